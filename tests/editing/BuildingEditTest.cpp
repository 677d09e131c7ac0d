// The building editor's rectangle from edge A and a point of line C, and the
// building list's cells.

#include <gtest/gtest.h>

#include "editing/BuildingEdit.h"

namespace {

TEST(BuildingEdit, RectangleFromEdgeAAndAPointOfLineC) {
  struct Case {
    const char* what;
    double x1, y1, x2, y2, x3, y3;
    EBuildingRectCheck check;
    CVertex2D p3, p4;  // P1 and P2 are the edge's ends
  };
  const Case cases[] = {
      // u = (1, 0), P1 -> (3, 8) = (3, 8): along 3, across n = (0, 8).
      {"point over edge A", 0, 0, 10, 0, 3, 8, EBuildingRectCheck::Ok, {10, 8}, {0, 8}},
      // Only the offset across A counts: (25, 8) has the same n.
      {"point beyond edge A's end", 0, 0, 10, 0, 25, 8, EBuildingRectCheck::Ok, {10, 8}, {0, 8}},
      {"point on the right of A", 0, 0, 10, 0, 3, -8, EBuildingRectCheck::Ok, {10, -8}, {0, -8}},
      // Length 1 and depth 1 exactly are enough.
      {"one metre each", 0, 0, 1, 0, 0, 1, EBuildingRectCheck::Ok, {1, 1}, {0, 1}},
      {"edge A 0.999 m", 0, 0, 0.999, 0, 0, 5, EBuildingRectCheck::EdgeTooShort, {}, {}},
      {"a new building", 0, 0, 0, 0, 0, 0, EBuildingRectCheck::EdgeTooShort, {}, {}},
      // |(8.999 - 8) * 10 - 0| / 10 = 0.999 from A's line y = 8.
      {"depth 0.999 m", 0, 8, 10, 8, 4, 8.999, EBuildingRectCheck::DepthTooShort, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CVertex2D corners[4] = {{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}};
    EXPECT_EQ(MakeBuildingCorners(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, corners), c.check);
    if (c.check != EBuildingRectCheck::Ok) {
      EXPECT_EQ(corners[0], CVertex2D(-1, -1)) << "a refused rectangle writes nothing";
      continue;
    }
    EXPECT_EQ(corners[0], CVertex2D(c.x1, c.y1));
    EXPECT_EQ(corners[1], CVertex2D(c.x2, c.y2));
    EXPECT_EQ(corners[2], c.p3);
    EXPECT_EQ(corners[3], c.p4);
  }
}

TEST(BuildingEdit, SlantedEdge) {
  // Edge A (0, 0) -> (3, 4): u = (0.6, 0.8). The point (-2.8, 4.6) lies 2 m
  // along A from (-4, 3), which is 5 m across it: n = (-4, 3), so
  // P3 = (3, 4) + n = (-1, 7) and P4 = (-4, 3).
  CVertex2D corners[4];
  ASSERT_EQ(MakeBuildingCorners(0, 0, 3, 4, -2.8, 4.6, corners), EBuildingRectCheck::Ok);
  EXPECT_NEAR(corners[2].x, -1, 1e-12);
  EXPECT_NEAR(corners[2].y, 7, 1e-12);
  EXPECT_NEAR(corners[3].x, -4, 1e-12);
  EXPECT_NEAR(corners[3].y, 3, 1e-12);
}

TEST(BuildingEdit, ListRow) {
  CBuilding b;
  b.m_dHeight = 6;
  b.m_corners[0] = {0, 0};
  b.m_corners[1] = {10, 0};
  b.m_corners[2] = {10, 8};
  b.m_corners[3] = {0, 8};
  b.m_strMemo = u"倉庫";
  const std::array<CString, 5> row = GetBuildingRowTexts(b);
  EXPECT_EQ(row[0], u"10.000[m] × 8.000[m]");
  EXPECT_EQ(row[1], u"6.000000");
  EXPECT_EQ(row[2], u"(0.000, 0.000)→(10.000, 0.000)");
  EXPECT_EQ(row[3], u"(0.000, 8.000)");
  EXPECT_EQ(row[4], u"倉庫");
  // A 3-4-5 edge and a depth of 2.5: lengths, not coordinate differences.
  b.m_corners[1] = {3, 4};
  b.m_corners[3] = {-2, 1.5};
  EXPECT_EQ(GetBuildingRowTexts(b)[0], u"5.000[m] × 2.500[m]");
}

}  // namespace
