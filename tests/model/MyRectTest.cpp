#include "model/MyRect.h"

#include <gtest/gtest.h>

#include <vector>

#include "GeometryTestUtil.h"

namespace {

using geometry_test::Near;

struct RectCase {
  const char* name;
  CMyRect rect;
  CVector3D corners[4];
  CVertex2D planCorners[4];
  CVector3D center;
};

// Edge A from the origin along (0.6, 0.8) in plan; the opposite edge lies 5 m
// to its left and 2 m higher, and m_pt[2] is any point of that edge's line.
const RectCase kCases[] = {
    {"vertical wall",
     {{0, 0, 0}, {4, 0, 0}, {7, 0, 3}},
     {{0, 0, 0}, {4, 0, 0}, {4, 0, 3}, {0, 0, 3}},
     {{0, 0}, {4, 0}, {4, 0}, {0, 0}},
     {2, 0, 1.5}},
    {"slanted face",
     {{0, 0, 0}, {3, 4, 0}, {0.2, 8.6, 2}},
     {{0, 0, 0}, {3, 4, 0}, {-1, 7, 2}, {-4, 3, 2}},
     {{0, 0}, {3, 4}, {-1, 7}, {-4, 3}},
     {-0.5, 3.5, 1}},
    // Edge A rises: in plan the feet are taken along its plan direction, not
    // projected from the feet in space.
    {"rising edge A",
     {{0, 0, 0}, {3, 4, 5}, {-4, 3, 2}},
     {{0, 0, 0}, {3, 4, 5}, {-1.6, 6.2, 6}, {-4.6, 2.2, 1}},
     {{0, 0}, {3, 4}, {-1, 7}, {-4, 3}},
     {-0.8, 3.1, 3}},
    {"edge A of no length",
     {{1, 2, 3}, {1, 2, 3}, {5, 5, 5}},
     {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}},
     {{1, 2}, {1, 2}, {5, 5}, {5, 5}},
     {1, 2, 3}},
    // A vertical edge A stands on one plan point, so the opposite edge stands
    // on m_pt[2]: seen from above the face is the segment between them.
    {"vertical edge A",
     {{1, 1, 0}, {1, 1, 5}, {4, 5, 2}},
     {{1, 1, 0}, {1, 1, 5}, {4, 5, 5}, {4, 5, 0}},
     {{1, 1}, {1, 1}, {4, 5}, {4, 5}},
     {2.5, 3, 2.5}},
};

TEST(MyRectTest, CornersPlanCornersAndCenter) {
  for (const RectCase& c : kCases) {
    SCOPED_TRACE(c.name);
    CVector3D corners[4];
    c.rect.GetCorners(corners);
    CVertex2D plan[4];
    c.rect.GetPlanCorners(plan);
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      EXPECT_TRUE(Near(corners[i], c.corners[i]));
      EXPECT_TRUE(Near(plan[i], c.planCorners[i]));
    }
    EXPECT_TRUE(Near(c.rect.GetCenter(), c.center));
  }
}

TEST(MyRectTest, PlanPolygonReplacesTheVectorsContents) {
  const RectCase& c = kCases[1];
  std::vector<CVertex2D> polygon{{9, 9}, {8, 8}, {7, 7}, {6, 6}, {5, 5}};
  c.rect.GetPlanPolygon(polygon);
  ASSERT_EQ(polygon.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(Near(polygon[i], c.planCorners[i])) << i;
}

}  // namespace
