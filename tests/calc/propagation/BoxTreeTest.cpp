#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "calc/propagation/BoxTree.h"

namespace {

CPlanBox Box(double x0, double y0, double x1, double y1) { return {x0, y0, x1, y1}; }

TEST(BoxTree, FindsTheBoxesAQueryMeetsInTheirOrder) {
  // More boxes than a node of the tree holds, so that it has levels; the
  // boxes that the query (0, 0)-(10, 10) meets are spread over them.
  std::vector<CPlanBox> boxes;
  std::vector<std::size_t> meeting;
  for (int i = 0; i < 60; ++i) {
    const double x = 40.0 - 2.0 * i;  // from x = 40 down to x = -78
    boxes.push_back(Box(x, 4, x + 1, 5));
    if (x <= 10 && x + 1 >= 0) meeting.push_back(boxes.size() - 1);
  }
  struct Case {
    const char* name;
    CPlanBox box;
    bool meets;
  } const cases[] = {
      {"inside", Box(2, 2, 3, 3), true},
      {"touching an edge", Box(10, 2, 12, 3), true},
      {"touching a corner", Box(-3, -3, 0, 0), true},
      {"within the slack", Box(10 + 0.5 * kBoxSlack, 2, 12, 3), true},
      {"beyond the slack", Box(10 + 2 * kBoxSlack, 2, 12, 3), false},
      {"around it", Box(-5, -5, 15, 15), true},
      {"without points", CPlanBox(), false},
  };
  for (const Case& c : cases) {
    boxes.push_back(c.box);
    if (c.meets) meeting.push_back(boxes.size() - 1);
  }
  const CPlanBoxTree tree(boxes);
  std::vector<std::size_t> found{99};
  tree.Find(Box(0, 0, 10, 10), found);
  EXPECT_EQ(found, meeting);
  tree.Find(Box(100, 100, 101, 101), found);
  EXPECT_TRUE(found.empty());
}

TEST(BoxTree, FindsThePlanBoxesASlantingSegmentMeets) {
  // A grid of 20 x 20 unit boxes 5 m apart, more than a node of the tree
  // holds; the segment from (0.5, 0.5) to (95.5, 95.5) runs through the
  // diagonal ones only, though its own box holds them all.
  std::vector<CPlanBox> boxes;
  std::vector<std::size_t> meeting;
  for (int i = 0; i < 20; ++i) {
    for (int j = 0; j < 20; ++j) {
      boxes.push_back(Box(5.0 * i, 5.0 * j, 5.0 * i + 1, 5.0 * j + 1));
      if (i == j) meeting.push_back(boxes.size() - 1);
    }
  }
  // Boxes whose corner lies off the line y = x towards the lower right,
  // half the slack and twice the slack from it.
  const double d = 0.25 * kBoxSlack * std::sqrt(2.0);
  struct Case {
    const char* name;
    CPlanBox box;
    bool meets;
  } const cases[] = {
      {"corner within the slack", Box(50.5 + d, 40, 52, 50.5 - d), true},
      {"corner beyond the slack", Box(50.5 + 4 * d, 40, 52, 50.5 - 4 * d), false},
      {"beyond the segment's end on its line", Box(96, 96, 97, 97), false},
      {"at the segment's end", Box(95.5, 95.5, 97, 97), true},
  };
  for (const Case& c : cases) {
    boxes.push_back(c.box);
    if (c.meets) meeting.push_back(boxes.size() - 1);
  }
  const CPlanBoxTree tree(boxes);
  std::vector<std::size_t> found{999};
  tree.FindAlong({0.5, 0.5}, {95.5, 95.5}, found);
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, meeting);
  // Either way along, and a segment of no length: the box it lies in.
  tree.FindAlong({95.5, 95.5}, {0.5, 0.5}, found);
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, meeting);
  tree.FindAlong({10.5, 20.5}, {10.5, 20.5}, found);
  EXPECT_EQ(found, (std::vector<std::size_t>{2 * 20 + 4}));
}

TEST(BoxTree, FindsTheSpaceBoxesASegmentsBoxMeets) {
  std::vector<CSpaceBox> boxes(3);
  boxes[0].Add({0, 0, 0});
  boxes[0].Add({1, 1, 1});
  boxes[1].Add({5, 5, 5});
  boxes[1].Add({6, 6, 6});
  boxes[2].Add({0, 0, 3});
  boxes[2].Add({1, 1, 4});
  const CSpaceBoxTree tree(boxes);
  std::vector<std::size_t> found;
  // The segment's box spans x, y 0.5..5.5 at heights 0.5..5.5.
  tree.FindAlong({5.5, 5.5, 5.5}, {0.5, 0.5, 0.5}, found);
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::size_t>{0, 1, 2}));
  // Above the first box and below the third.
  tree.FindAlong({0.5, 0.5, 2}, {0.6, 0.6, 2}, found);
  EXPECT_TRUE(found.empty());
}

}  // namespace
