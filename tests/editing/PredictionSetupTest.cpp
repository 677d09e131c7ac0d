// The prediction dialog's rules that need no window: the vertical grid's
// checks, the grid it generates over the ground, and the sources a
// calculation needs.

#include <gtest/gtest.h>

#include <vector>

#include "editing/PredictionSetup.h"

namespace {

// Focus ids the vertical-grid refusals return: the first with the height refusal, the second with
// the same-point refusal.
constexpr int kHeightTo = 1188;
constexpr int kLineEnd = 1021;

const CString kHeights = u"左側より高くしてください";
const CString kSamePoint = u"鉛直格子状の水平直線の開始点と終了点が等しいです";

// Heights are checked first, and the second must lie strictly above the first. Then start and end
// must differ in plan, compared on both coordinates, so a line along either axis passes.
TEST(PredictionSetup, VerticalGridChecksInTheirOrder) {
  struct Case {
    const char* name;
    double from, to, x1, y1, x2, y2;
    CInputCheckResult expected;
  };
  const Case cases[] = {
      {"sound", 1.5, 3.0, 0, 0, 10, 0, std::nullopt},
      {"equal heights", 3.0, 3.0, 0, 0, 10, 0, CInputCheckFailure{kHeights, kHeightTo}},
      {"lower above upper", 3.0, 2.0, 0, 0, 10, 0, CInputCheckFailure{kHeights, kHeightTo}},
      {"one point", 1.5, 3.0, 5, 5, 5, 5, CInputCheckFailure{kSamePoint, kLineEnd}},
      {"both wrong: the heights first", 3.0, 2.0, 5, 5, 5, 5, CInputCheckFailure{kHeights, kHeightTo}},
      {"a vertical line in plan", 1.5, 3.0, 5, 0, 5, 1, std::nullopt},
      {"a horizontal line in plan", 1.5, 3.0, 0, 5, 1, 5, std::nullopt},
  };
  // The optional results are compared whole, so a refusal must match in both text and focus.
  for (const Case& c : cases)
    EXPECT_EQ(CheckVerticalGridInput(c.from, c.to, c.x1, c.y1, c.x2, c.y2, kHeightTo, kLineEnd), c.expected)
        << c.name;
}

// A ground line in use from (0, 0) at 2 m to (10, 0) at 4 m.
CRoadTrafficNoise SlopingGround() {
  CRoadTrafficNoise model;
  CGroundLine& line = model.m_groundLines.emplace_back();
  // The grid's heights are added to the ground under each column. At x = 5 the line is at 3 m, so
  // 1 and 2 m above become 4 and 5 m.
  line.m_polyline.m_points = {{0, 0, 2}, {10, 0, 4}};
  return model;
}

CCalcInfo GridSetup(double x1, double y1, double x2, double y2, int divH, int divV, double from, double to) {
  CCalcInfo info;
  info.m_nMode = EPredictionMode::VerticalGrid;
  info.m_dLineX1 = x1;
  info.m_dLineY1 = y1;
  info.m_dLineX2 = x2;
  info.m_dLineY2 = y2;
  info.m_nDivH = divH;
  info.m_nDivV = divV;
  info.m_dHeightFrom = from;
  info.m_dHeightTo = to;
  // A grid of an earlier apply, which the new one replaces.
  info.m_gridPoints.resize(7);
  info.m_gridPoints[0].m_ptPosition = {99, 99, 99};
  return info;
}

// The grid has divH + 1 columns spaced evenly from the first point to the second, each with divV +
// 1 heights, stored column by column with empty names. With no ground line the heights are taken
// as given, and the backwards line steps by (−4, −3). A division of 0 either way leaves no points.
// In every case the seven old points are replaced, not kept.
TEST(PredictionSetup, VerticalGridRunsAlongTheLineAndUpEachColumn) {
  struct Case {
    const char* name;
    CCalcInfo info;
    CRoadTrafficNoise ground;
    std::vector<CVector3D> points;
  };
  const Case cases[] = {
      {"flat ground, 2 x 3 divisions",
       GridSetup(0, 0, 10, 0, 2, 3, 1.5, 3.0),
       {},
       {{0, 0, 1.5}, {0, 0, 2.0}, {0, 0, 2.5}, {0, 0, 3.0},
        {5, 0, 1.5}, {5, 0, 2.0}, {5, 0, 2.5}, {5, 0, 3.0},
        {10, 0, 1.5}, {10, 0, 2.0}, {10, 0, 2.5}, {10, 0, 3.0}}},
      {"above a sloping ground line",
       GridSetup(0, 0, 10, 0, 2, 1, 1.0, 2.0),
       SlopingGround(),
       {{0, 0, 3}, {0, 0, 4}, {5, 0, 4}, {5, 0, 5}, {10, 0, 5}, {10, 0, 6}}},
      {"a slanted line, drawn backwards",
       GridSetup(10, 10, -2, 1, 3, 1, 0.5, 2.5),
       {},
       {{10, 10, 0.5}, {10, 10, 2.5}, {6, 7, 0.5}, {6, 7, 2.5}, {2, 4, 0.5}, {2, 4, 2.5}, {-2, 1, 0.5}, {-2, 1, 2.5}}},
      // Accepted when the vertical grid is chosen: the columns run downwards.
      {"lower height above the upper one",
       GridSetup(0, 0, 0, 4, 1, 2, 3.0, 2.0),
       {},
       {{0, 0, 3.0}, {0, 0, 2.5}, {0, 0, 2.0}, {0, 4, 3.0}, {0, 4, 2.5}, {0, 4, 2.0}}},
      {"one division each way", GridSetup(1, 2, 3, 2, 1, 1, 1.5, 3.0), {}, {{1, 2, 1.5}, {1, 2, 3.0}, {3, 2, 1.5}, {3, 2, 3.0}}},
      {"no horizontal division", GridSetup(0, 0, 10, 0, 0, 3, 1.5, 3.0), {}, {}},
      {"no vertical division", GridSetup(0, 0, 10, 0, 2, 0, 1.5, 3.0), {}, {}},
  };
  for (const Case& c : cases) {
    CCalcInfo info = c.info;
    GenerateVerticalGrid(info, c.ground);
    // The size is asserted first, so the loop never indexes past the generated points.
    ASSERT_EQ(info.m_gridPoints.size(), c.points.size()) << c.name;
    for (std::size_t k = 0; k < c.points.size(); ++k) {
      const CVector3D& p = info.m_gridPoints[k].m_ptPosition;
      EXPECT_NEAR(p.x, c.points[k].x, 1e-12) << c.name << " point " << k;
      EXPECT_NEAR(p.y, c.points[k].y, 1e-12) << c.name << " point " << k;
      EXPECT_NEAR(p.z, c.points[k].z, 1e-12) << c.name << " point " << k;
      EXPECT_TRUE(info.m_gridPoints[k].m_strName.empty()) << c.name << " point " << k;
    }
  }
}

}  // namespace
