#include "calc/propagation/LineObstacle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <vector>

#include "calc/SceneFacesTestUtil.h"
#include "model/Building.h"
#include "model/Vertex2D.h"
#include "platform/core/Archive.h"
#include "support/ArchiveTestUtil.h"

using scene_faces_test::Box;

namespace {

::testing::AssertionResult Near(const CVertex2D& actual, const CVertex2D& expected, double tolerance = 1e-9) {
  if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << actual.x << ", " << actual.y << "), expected (" << expected.x
                                       << ", " << expected.y << ")";
}

// The edge (0,0) -> (10,0) of a building that lies above it.
const CLineObstacle kBottomWall{{0, 0}, {10, 0}, 0};

TEST(LineObstacle, IntersectSegmentFindsTheEdgeLineOnTheSegmentOrAtItsEnds) {
  struct Case {
    const char* name;
    CVertex2D A, B;
    int result;
    CVertex2D X;
    int strict;
  };
  const Case cases[] = {
      {"across the edge", {5, 5}, {5, -5}, 1, {5, 0}, 1},
      {"across the line beyond the edge", {15, 5}, {15, -5}, 1, {15, 0}, 0},
      {"through the edge's end", {10, 5}, {10, -5}, 1, {10, 0}, 0},
      {"short of the line by 1 m", {5, 5}, {5, 1}, 0, {}, 0},
      // 5 mm short of the line: within the 0.01 m tolerance of B.
      {"short of the line within the tolerance", {5, 5}, {5, 0.005}, 1, {5, 0}, 0},
      {"parallel", {0, 1}, {10, 1}, 0, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CVertex2D X{-99, -99};
    int strict = -1;
    EXPECT_EQ(kBottomWall.IntersectSegment(c.A, c.B, X, strict), c.result);
    if (c.result) {
      EXPECT_TRUE(Near(X, c.X));
      EXPECT_EQ(strict, c.strict);
    } else {
      EXPECT_TRUE(Near(X, {-99, -99})) << "untouched";
      EXPECT_EQ(strict, -1);
    }
  }
}

TEST(LineObstacle, ImageSegmentGivesTheReflectionPoint) {
  // From A = (2, 4) towards the image of B = (8, 2), which is (8, -2): the
  // line y = 0 is met after 4 of the 6 m drop, at x = 2 + 6 * 4/6 = 6. The
  // angles agree: (2,4)->(6,0) falls 45 degrees, (6,0)->(8,2) rises 45.
  CVertex2D X;
  int strict = 0;
  ASSERT_EQ(kBottomWall.IntersectImageSegment({2, 4}, {8, 2}, X, strict), 1);
  EXPECT_TRUE(Near(X, {6, 0}));
  EXPECT_EQ(strict, 1);
  // B on the other side of the wall: its image lies on A's side.
  EXPECT_EQ(kBottomWall.IntersectImageSegment({2, 4}, {8, -2}, X, strict), 0);
}

TEST(LineObstacle, ImageCrossingMeetsTheTargetSegmentOrComesWithinTheTolerance) {
  // The image of A = (0, 2) is (0, -2); the line from there through
  // B = (2, 0) rises at 45 degrees and meets y = 4 at x = 6.
  struct Case {
    const char* name;
    CVertex2D C, D;
    int result;
  };
  const Case cases[] = {
      {"on the segment", {0, 4}, {10, 4}, 1},
      {"1 m beyond its end", {0, 4}, {5, 4}, 0},
      {"5 mm beyond its end", {0, 4}, {5.995, 4}, 1},
      {"parallel", {0, 2}, {4, 6}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CVertex2D X{-99, -99};
    EXPECT_EQ(kBottomWall.GetImageCrossing({0, 2}, {2, 0}, c.C, c.D, X), c.result);
    EXPECT_TRUE(Near(X, c.result ? CVertex2D{6, 4} : CVertex2D{-99, -99}));
  }
}

TEST(LineObstacle, EdgesOfABuildingCarryTheSideOfItsInterior) {
  // Corners counter-clockwise: the interior lies left of every edge.
  std::vector<CLineObstacle> lines;
  Box(0, 0, 10, 5, 10).GetEdgeLines(lines);
  // Corners clockwise: right of every edge. Appended after the others.
  CBuilding clockwise;
  clockwise.m_corners[0] = {0, 0};
  clockwise.m_corners[1] = {0, 5};
  clockwise.m_corners[2] = {10, 5};
  clockwise.m_corners[3] = {10, 0};
  clockwise.GetEdgeLines(lines);

  ASSERT_EQ(lines.size(), 8u);
  const CVertex2D ccw[] = {{0, 0}, {10, 0}, {10, 5}, {0, 5}};
  const CVertex2D cw[] = {{0, 0}, {0, 5}, {10, 5}, {10, 0}};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(lines[k].m_ptStart, ccw[k]);
    EXPECT_EQ(lines[k].m_ptEnd, ccw[(k + 1) % 4]);
    EXPECT_EQ(lines[k].m_bInteriorOnRight, 0);
    EXPECT_EQ(lines[4 + k].m_ptStart, cw[k]);
    EXPECT_EQ(lines[4 + k].m_ptEnd, cw[(k + 1) % 4]);
    EXPECT_EQ(lines[4 + k].m_bInteriorOnRight, 1);
  }
}

TEST(LineObstacle, StoredFormIsTwoPointsAndTheFlag) {
  const CLineObstacle line{{1.5, -2}, {3, 4.25}, 1};
  const archive_test::Bytes expected = archive_test::Form().Doubles({1.5, -2, 3, 4.25}).Int(1);
  EXPECT_EQ(archive_test::Store(line), expected);
  CLineObstacle loaded;
  EXPECT_EQ(archive_test::LoadInto(loaded, expected), 0u);
  EXPECT_EQ(loaded.m_ptStart, line.m_ptStart);
  EXPECT_EQ(loaded.m_ptEnd, line.m_ptEnd);
  EXPECT_EQ(loaded.m_bInteriorOnRight, 1);
}

// Two walls facing each other across a street: wall 1 along y = 10 with its
// building above, wall 2 along y = -10 (drawn right to left) with its
// building below. The point P = (2, 0) and the source S = (8, 0) stand in the
// street.
const std::vector<CLineObstacle> kStreet = {{{0, 10}, {10, 10}, 0}, {{10, -10}, {0, -10}, 0}};

std::vector<CLineReflectionChain> AllChains(const std::vector<CLineObstacle>& lines, const CVertex2D& P,
                                            const CVertex2D& S) {
  std::vector<CLineReflectionChain> chains;
  const int count = static_cast<int>(lines.size());
  for (int length = 1; length <= 2; ++length) {
    std::vector<int> sequence(static_cast<std::size_t>(length));
    for (int e = 1; e <= count; ++e) {
      sequence[0] = e;
      EnumerateLineReflectionSequences(1, length, count, sequence, P, S, lines, chains);
    }
  }
  return chains;
}

TEST(LineReflectionChains, EverySequenceIsTriedAndOnlyImagesBehindTheirWallsAreKept) {
  const CVertex2D P{2, 0};
  const CVertex2D S{8, 0};
  const std::vector<CLineReflectionChain> chains = AllChains(kStreet, P, S);

  // Tried: [1], [2], [1,1], [1,2], [2,1], [2,2]. Twice in one wall brings
  // the image back to P, in front of that wall: [1,1] and [2,2] are
  // rejected. Kept, in order:
  //   [1]: image (2, 20); S -> image meets y = 10 halfway, at (5, 10).
  //   [2]: image (2, -20); reflection point (5, -10).
  //   [1,2]: images (2, 20), then (2, -40) in y = -10. S -> (2, -40) meets
  //     y = -10 a quarter of the way, at (6.5, -10); (6.5, -10) -> (2, 20)
  //     meets y = 10 two thirds of the way, at (3.5, 10).
  //   [2,1]: mirrored, (6.5, 10) and (3.5, -10).
  struct Expected {
    std::vector<int> edges;
    std::vector<CVertex2D> images;
    std::vector<CVertex2D> reflections;
  };
  const Expected expected[] = {
      {{1}, {{2, 20}}, {{5, 10}}},
      {{2}, {{2, -20}}, {{5, -10}}},
      {{1, 2}, {{2, 20}, {2, -40}}, {{3.5, 10}, {6.5, -10}}},
      {{2, 1}, {{2, -20}, {2, 40}}, {{3.5, -10}, {6.5, 10}}},
  };
  ASSERT_EQ(chains.size(), std::size(expected));
  for (std::size_t i = 0; i < chains.size(); ++i) {
    SCOPED_TRACE(i);
    const CLineReflectionChain& chain = chains[i];
    const Expected& e = expected[i];
    ASSERT_EQ(chain.size(), e.edges.size() + 2);
    EXPECT_EQ(chain.front().m_pLine, nullptr);
    EXPECT_EQ(chain.front().m_ptImage, P);
    EXPECT_EQ(chain.front().m_nStatus, 1);
    EXPECT_EQ(chain.back().m_pLine, nullptr);
    EXPECT_EQ(chain.back().m_ptImage, S);
    EXPECT_EQ(chain.back().m_nStatus, 1);
    for (std::size_t k = 0; k < e.edges.size(); ++k) {
      const CPathLineRInfo& r = chain[k + 1];
      // The record points at the edge in the caller's vector itself.
      EXPECT_EQ(r.m_pLine, &kStreet[static_cast<std::size_t>(e.edges[k] - 1)]);
      EXPECT_TRUE(Near(r.m_ptImage, e.images[k]));
      EXPECT_TRUE(Near(r.m_ptReflection, e.reflections[k]));
      EXPECT_EQ(r.m_nStatus, 1);
    }
  }
}

// The chain P -> image in each edge -> S, as the chain builder lays it out
// before the check.
CLineReflectionChain Chain(const CVertex2D& P, const std::vector<const CLineObstacle*>& edges, const CVertex2D& S) {
  CLineReflectionChain chain(1);
  chain[0].m_ptImage = chain[0].m_ptReflection = P;
  chain[0].m_nStatus = 1;
  for (const CLineObstacle* e : edges) {
    CPathLineRInfo r;
    r.m_pLine = e;
    r.m_ptImage = r.m_ptReflection = e->Mirror(chain.back().m_ptImage);
    chain.push_back(r);
  }
  CPathLineRInfo last;
  last.m_ptImage = last.m_ptReflection = S;
  last.m_nStatus = 1;
  chain.push_back(last);
  return chain;
}

TEST(LineReflectionChains, CheckReportsWhereTheReflectionPointsLie) {
  const CLineObstacle* wall1 = &kStreet[0];
  const CLineObstacle* wall2 = &kStreet[1];
  struct Case {
    const char* name;
    CVertex2D P;
    std::vector<const CLineObstacle*> edges;
    CVertex2D S;
    int result;
    int status;
    std::vector<int> recordStatus;
    std::vector<CVertex2D> reflections;
  };
  const Case cases[] = {
      {"on the wall", {2, 0}, {wall1}, {8, 0}, 1, 1, {1}, {{5, 10}}},
      // S -> image (2, 20) meets y = 10 at (16, 10), beyond the wall's end.
      {"beyond the wall", {2, 0}, {wall1}, {30, 0}, 1, 2, {2}, {{16, 10}}},
      // S above the wall's line: S -> (2, 20) never reaches y = 10; the
      // chain is kept, its reflection point is the image itself.
      {"no reflection point", {2, 0}, {wall1}, {30, 15}, 1, 0, {0}, {{2, 20}}},
      // P behind the wall: its image (2, 5) lies outside the building.
      {"image in front of the wall", {2, 15}, {wall1}, {8, 0}, 0, -1, {}, {}},
      // S = (30, 0) -> (2, -40) meets y = -10 at (23, -10), off wall 2;
      // (23, -10) -> (2, 20) meets y = 10 at (9, 10), on wall 1: a 2 once
      // reported stays.
      {"off one wall, on the other", {2, 0}, {wall1, wall2}, {30, 0}, 1, 2, {1, 2}, {{9, 10}, {23, -10}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CLineReflectionChain chain = Chain(c.P, c.edges, c.S);
    int status = -1;
    EXPECT_EQ(CheckLineReflectionPoints(chain, status), c.result);
    if (!c.result) continue;
    EXPECT_EQ(status, c.status);
    for (std::size_t k = 0; k < c.recordStatus.size(); ++k) {
      EXPECT_EQ(chain[k + 1].m_nStatus, c.recordStatus[k]) << k;
      EXPECT_TRUE(Near(chain[k + 1].m_ptReflection, c.reflections[k])) << k;
    }
  }
}

TEST(LineReflectionChains, AWalkEndedEarlyLeavesTheRecordsNearerPUnchecked) {
  // P = (2, 15) stands behind wall 1: its image (2, 5) lies in front of the
  // wall, which the check rejects whenever it reaches record 1. The image
  // of (2, 5) in wall 2 is (2, -25), behind wall 2.
  const std::vector<const CLineObstacle*> walls{&kStreet[0], &kStreet[1]};
  int status = -1;
  // S = (8, -50) -> (2, -25) stays below y = -10: record 2 has no
  // reflection point, the walk ends there and the chain is kept.
  CLineReflectionChain unreached = Chain({2, 15}, walls, {8, -50});
  EXPECT_EQ(CheckLineReflectionPoints(unreached, status), 1);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(unreached[2].m_nStatus, 0);
  // S = (8, 0) -> (2, -25) meets y = -10 at (5.6, -10), on wall 2: the walk
  // goes on to record 1 and rejects the chain.
  CLineReflectionChain reached = Chain({2, 15}, walls, {8, 0});
  EXPECT_EQ(CheckLineReflectionPoints(reached, status), 0);
}

}  // namespace
