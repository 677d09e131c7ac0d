#include "calc/propagation/BuildingGroup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "calc/BreakdownCapture.h"
#include "calc/SceneFacesTestUtil.h"
#include "model/Building.h"
#include "model/ElevatedBridge.h"
#include "model/GroundLine.h"
#include "model/PredictivePoint.h"
#include "model/Road.h"
#include "model/RoadTrafficNoise.h"
#include "model/TrafficLane.h"
#include "model/Vector3D.h"
#include "model/Vertex2D.h"

using breakdown_capture::Capture;
using breakdown_capture::ToCp932;
using scene_faces_test::Box;
using scene_faces_test::LaneScene;
using scene_faces_test::Line;
using scene_faces_test::Point;
using scene_faces_test::SetCurrentLane;

namespace {

// The scene of most cases: the lane along the x axis, the source at the
// origin, the prediction point P = (0, 50) 1.2 m above its ground (at height
// 0). The source line runs from Q2 = (-5, 0) to Q1 = (5, 0); P sees it
// under Phi = 2 atan(5/50).
const CVector3D kLaneStart{-100, 0, 0};
const CVector3D kLaneEnd{100, 0, 0};
const CVector3D kSource{0, 0, 0};
const CVector3D kPoint{0, 50, 1.2};
const CVertex2D kP{0, 50};
const CVertex2D kQ1{5, 0};
const CVertex2D kQ2{-5, 0};
const double kPhi = 2 * std::atan(0.1);

// Practical example: building 1 (x 1..10, y 20..30, 10 m) hides the end Q1
// of the source line; building 2 (x -6..-3, y 40..44, 6 m) stands in the
// strip beside every sight line.
const CBuilding kHidesQ1 = Box(1, 20, 10, 30, 10);
const CBuilding kBeside = Box(-6, 40, -3, 44, 6);
// A building behind P, in the corridor (which reaches 7.5 m beyond P) but
// not in the strip (which ends at P).
const CBuilding kBehind = Box(-2, 51, 2, 55, 10);
// A building across the line of sight, in the strip.
const CBuilding kMiddle = Box(-1, 20, 1, 30, 10);
// A building of which P is corner 0, in the corridor but touching the strip
// only along its end.
const CBuilding kAtP = Box(0, 50, 4, 54, 12);

TEST(BuildingGroup, VisibleAngleOfTheSourceLine) {
  struct Case {
    const char* name;
    std::vector<CBuilding> buildings;
    double expected;
  };
  const Case cases[] = {
      {"nothing hides it", {}, kPhi},
      // Corners (1, 20) and (1, 30) lie inside the triangle P, Q1, Q2; seen
      // from P they fall on the source line at x = 50/30 and x = 2.5.
      // P -> (2.5, 0) enters the building at (1, 30) and leaves it through
      // y = 20; P -> Q1 crosses it; P -> (5/3, 0) only touches (1, 20).
      // Visible: (5/3, 0) and Q2.
      {"a building hides one end", {kHidesQ1}, std::atan(1.0 / 30) + std::atan(0.1)},
      // The corners (+-1, 30) fall at x = +-2.5 and are seen; (+-1, 20) at
      // x = +-5/3 are not. Visible Q1, (2.5, 0), (-2.5, 0), Q2: the two
      // stretches outside |x| < 2.5.
      {"a building hides the middle", {kMiddle}, 2 * (std::atan(0.1) - std::atan(0.05))},
      // Its corners lie outside the triangle; both ends are hidden.
      {"every candidate hidden", {Box(-20, 20, 20, 30, 10)}, 0},
      // The building reaches across the source line (x 1..3, y -5..10):
      // (1, 10) falls at x = 1.25 inside it, (3, 10) at x = 3.75 is seen,
      // Q1 and Q2 are seen. Ordered from Q1: Q1, (3.75, 0), Q2; the last two
      // pair and Q1 is left over, although x 3.75..5 is open too.
      {"three visible points", {Box(1, -5, 3, 10, 10)}, std::atan(0.075) + std::atan(0.1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(GetVisibleAngle(kP, kQ1, kQ2, CBuildingIndex(c.buildings)), c.expected, 1e-12);
  }
}

// Two buildings left and right of the line from the origin to P = (0, 50).
// Seen from P, the left one's outline ends at its corner (-3.2, 35.4),
// which falls on the lane line at x = -3.2 * 50 / 14.6 = -10.9589; the
// right one's at (1.3, 20.7) and (4.9, 27.1).
const CBuilding kLeftOfSight = Box(-7.3, 35.4, -3.2, 37.4, 8);
const CBuilding kRightOfSight = Box(1.3, 20.7, 4.9, 27.1, 12);

TEST(BuildingGroup, VisibleAngleKeepsAPointWhoseRayOnlyTouchesACorner) {
  // The source line from Q1 = (-3, 0) to Q2 = (-13, 0). Inside the triangle
  // P, Q1, Q2 lie the corners (-3.2, 35.4), falling at x = -10.9589, and
  // (-3.2, 37.4), falling at x = -3.2 * 50 / 12.6 = -12.6984. P -> Q1 passes
  // the building at x -0.88..-0.76; P -> (-10.9589, 0) only touches the
  // corner; P -> (-12.6984, 0) enters at (-3.2, 37.4) and reaches y = 35.4
  // at x = -3.708, inside; P -> Q2 reaches y = 35.4 at x = -3.796, inside.
  // Visible: Q1 and (-10.9589, 0), seen under atan(3.2 / 14.6) - atan(0.06).
  // Rounding finds the touching ray's crossing on one wall only here.
  const std::vector<CBuilding> buildings{kLeftOfSight};
  EXPECT_NEAR(GetVisibleAngle(kP, {-3, 0}, {-13, 0}, CBuildingIndex(buildings)),
              std::atan(3.2 / 14.6) - std::atan(0.06), 1e-12);
}

TEST(BuildingGroup, DetailedCorrectionFollowsTheSourceWithoutJumps) {
  // The source steps 0.1 m at a time from x = -10 to 10 along the lane line
  // behind the two buildings. The visible stretches, the corners that
  // diffract and the reflections change little from one step to the next:
  // no step may move the correction by as much as 1 dB. (A ray from P that
  // only touches a corner and was taken as passing through the building hid
  // the stretch x -10.96..-3 up to x = -6 and raised the correction by
  // 6.6 dB on the next step.)
  const std::vector<CBuilding> buildings{kLeftOfSight, kRightOfSight};
  double before = 0;
  for (int i = 0; i <= 200; ++i) {
    const double x = -10 + 0.1 * i;
    const CPredictivePoint point = Point(kPoint);
    const double dLB = CalcBuildingGroupDetailed(kLaneStart, kLaneEnd, {x, 0, 0}, point, 0, buildings);
    ASSERT_TRUE(std::isfinite(dLB)) << x;
    if (i > 0) {
      EXPECT_LT(std::fabs(dLB - before), 1.0) << "from x = " << x - 0.1 << " to " << x;
    }
    before = dLB;
  }
}

// The chain from P over the edges of the sequence (1-based, in the order
// GetEdgeLines gives them) to the source at the origin; lines must outlive
// the chain.
CLineReflectionChain ChainOver(const std::vector<CBuilding>& buildings, std::vector<CLineObstacle>& lines,
                               const CVertex2D& P, const std::vector<int>& sequence) {
  for (const CBuilding& b : buildings) b.GetEdgeLines(lines);
  std::vector<CLineReflectionChain> chains;
  BuildLineReflectionPath(sequence, P, {0, 0}, lines, chains);
  EXPECT_EQ(chains.size(), 1u);
  return chains.empty() ? CLineReflectionChain{} : chains.front();
}

TEST(BuildingGroup, VisibleAngleThroughOneWall) {
  // The wall x = 3 from y = 10 to 45 (edge 4 of its building, which lies
  // to the right), P = (0, 50), its image I = (6, 50).
  // The wall's line cuts the source line at (3, 0): Q1 = (5, 0) lies behind
  // the wall, so Q1 moves to (3, 0). The rays from (3, 0) and Q2 to I meet
  // the wall's line at (3, 0) and (3, 400/11): the window is y 10..36.4.
  // Seen from I through it, the source line runs from x = 2.25 (through
  // (3, 10)) to x = -5: Q1 = (2.25, 0), Q2 = (-5, 0).
  const CBuilding wall = Box(3, 10, 13, 45, 10);
  // A building between P and the window, x 1..1.5, y 40..41. Its corners,
  // traced from P to the wall and back from I to the source line:
  //   (1, 40) -> (3, 20) -> (1, 0): its ray back to P only touches the corner
  //   (1.5, 40) -> (3, 30) -> (-1.5, 0): hidden by the building
  //   (1, 41) -> (3, 23) -> (4/9, 0): hidden
  //   (1.5, 41) -> (3, 32) -> (-7/3, 0): only touches the corner
  // Visible in order from Q1: 2.25, 1, -7/3, -5; the pairs span
  // x -7/3..-5 and 1..2.25 seen from I.
  const CBuilding nearP = Box(1, 40, 1.5, 41, 10);
  struct Case {
    const char* name;
    std::vector<CBuilding> buildings;
    double expected;
  };
  const Case cases[] = {
      {"the wall's line cuts the source line", {wall}, std::atan(11.0 / 50) - std::atan(3.75 / 50)},
      {"a building between P and the wall",
       {wall, nearP},
       std::atan(11.0 / 50) - std::atan(25.0 / 3 / 50) + std::atan(5.0 / 50) - std::atan(3.75 / 50)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<CLineObstacle> lines;
    const CLineReflectionChain chain = ChainOver(c.buildings, lines, kP, {4});
    CVertex2D q1 = kQ1;
    CVertex2D q2 = kQ2;
    EXPECT_NEAR(GetVisibleAngleOfImage1(kP, q1, q2, CBuildingIndex(c.buildings), chain), c.expected, 1e-9);
    EXPECT_NEAR(q1.x, 2.25, 1e-9);
    EXPECT_NEAR(q2.x, -5, 1e-9);
  }
}

TEST(BuildingGroup, VisibleAngleThroughTwoWalls) {
  // A street between the walls x = 3 (F, edge 4, building to the right) and
  // x = -3 (G, edge 6, building to the left), both from y = 10 to 45;
  // P = (0, 40) between them. Images I1 = (6, 40) in F, I2 = (-12, 40) in G.
  // The source must lie right of G: Q2 moves to (-3, 0). The rays from
  // Q1 and (-3, 0) to I2 meet G at y = 320/17 and 0: G's window is y
  // 10..18.8; reflected to I1 it meets F at y 30..32.9. Seen from I2
  // through G's window the source line runs from x = 5 to 0.
  const CBuilding right = Box(3, 10, 13, 45, 10);
  const CBuilding left = Box(-13, 10, -3, 45, 10);
  // A building in the street, x -0.5..0.5, y 20..21, between the windows.
  // Its corners (-0.5, 20) and (-0.5, 21), traced from I1 to G and from I2
  // to the source line, give x = 1 and 32/19. The path of 0 (from (-3, 10)
  // to (3, 30)) and of 1 runs through it; that of 32/19 touches its corner.
  // Visible: 5 and 32/19.
  const CBuilding inStreet = Box(-0.5, 20, 0.5, 21, 10);
  struct Case {
    const char* name;
    std::vector<CBuilding> buildings;
    double expected;
  };
  const Case cases[] = {
      {"the open street", {right, left}, std::atan(17.0 / 40) - std::atan(12.0 / 40)},
      {"a building in the street", {right, left, inStreet}, std::atan(17.0 / 40) - std::atan(13.0 / 38)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<CLineObstacle> lines;
    const CLineReflectionChain chain = ChainOver(c.buildings, lines, {0, 40}, {4, 6});
    CVertex2D q1 = kQ1;
    CVertex2D q2 = kQ2;
    EXPECT_NEAR(GetVisibleAngleOfImage2({0, 40}, q1, q2, CBuildingIndex(c.buildings), chain), c.expected, 1e-9);
    EXPECT_NEAR(q1.x, 5, 1e-9);
    EXPECT_NEAR(q2.x, 0, 1e-9);
  }
}

TEST(BuildingGroup, PairedAnglesAreTakenInOrderFromTheOriginWithDuplicatesMerged) {
  // In the order Q2, q, Q1, q with q = (2.5, 0) twice: ordered from Q1 and
  // merged, Q1, q, Q2; the pair q, Q2 spans atan(2.5/50) + atan(5/50) at P.
  const CVertex2D q{2.5, 0};
  EXPECT_NEAR(SumPairedAngles(kP, {kQ2, q, kQ1, q}, kQ1), std::atan(0.05) + std::atan(0.1), 1e-12);
  // Without the duplicate all four pair: (Q1, q) and (q, Q2).
  EXPECT_NEAR(SumPairedAngles(kP, {kQ2, q, kQ1, {2.5, 1e-9}}, kQ1), kPhi, 1e-9);
}

TEST(BuildingGroup, PracticalMethodWritesItsFiguresAndResult) {
  CPredictivePoint point = Point(kPoint);
  Capture capture(point, 2);
  // Phi = 2 atan(0.1) = 0.19934; phi = atan(1/30) + atan(0.1) = 0.13299.
  // Strip x -7.5..7.5, y 0..50: Sr = 750; building 1 has 6.5 x 10 = 65 m2
  // in it, building 2 all its 3 x 4 = 12: U = 77. W = 50. H = (10 + 6) / 2
  // = 8, zP = 1.2, X = 8 - 1.2 - 8.8 = -2.
  // Y = 10^(-0.0904 * 77/750 * 50) = 0.343516.
  // dLB = 10 log10(1.01 * 0.13299/0.19934 + 0.046 + 0.554 * 0.343516)
  //       * (1 - 0.034) + 0.126
  //     = 10 log10(0.673821 + 0.046 + 0.190304) * 0.966 + 0.126 = -0.269023.
  EXPECT_NEAR(CalcBuildingGroupPractical(kLaneStart, kLaneEnd, kSource, point, 0, {kHidesQ1, kBeside}), -0.269023,
              1e-6);
  EXPECT_EQ(capture.Bytes(),
            ToCp932("\r\n , , ■建物群による減衰に関する補正量ΔＬB_i[dB]を実用計算法で求める"
                    ", 建物群背後における騒音の実用計算, 建物群高さ[m]→, 8.000, 予測点高さ[m]→, 1.200"
                    ", 見通し角Φ[rad]→, 0.199, 建物群見通し角φ[rad]→, 0.133"
                    ", 音源と予測点の水平距離[m]→, 50.000, 建物群の長方形内の面積[m2]→, 77.000"
                    ", 建物群減衰補正量ΔLbldg[dB]→, -0.27"));
}

TEST(BuildingGroup, PracticalFormulaCases) {
  struct Case {
    const char* name;
    std::vector<CBuilding> buildings;
    double expected;
  };
  const Case cases[] = {
      // phi = 0. U = 15 x 10 + 12 = 162, Y = 10^(-0.0904 * 162/750 * 50)
      // = 0.105604; H = 8, X = -2:
      // 10 log10(0.046 + 0.554 * 0.105604) * 0.966 + 0.126 = -9.349153.
      {"every candidate hidden", {Box(-20, 20, 20, 30, 10), kBeside}, -9.349153},
      // Nothing in the strip: U = 0, Y = 1; phi = Phi; H = 10, X = 0:
      // 10 log10(1.01 + 0.046 + 0.554) = +2.068259 dB, a rise in level.
      {"a building only behind the point", {kBehind}, 2.068259},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CPredictivePoint point = Point(kPoint);
    EXPECT_NEAR(CalcBuildingGroupPractical(kLaneStart, kLaneEnd, kSource, point, 0, c.buildings), c.expected, 1e-6);
  }
}

// The result and the breakdown of one call.
struct Outcome {
  double value;
  std::string bytes;
};

template <class Call>
Outcome CallAndCapture(Call call) {
  CPredictivePoint point = Point(kPoint);
  Capture capture(point, 1);
  const double value = call(point);
  return {value, capture.Bytes()};
}

TEST(BuildingGroup, OneBuildingInTheStripGivesTheSingleBuildingCorrection) {
  // The line of sight x = 0 passes through (-3..10, 20..30).
  const CBuilding crossed = Box(-3, 20, 10, 30, 10);
  const Outcome single = CallAndCapture([&](CPredictivePoint& p) { return crossed.GetSingleBuildingCorrection(kSource, p, 0); });
  ASSERT_NE(single.value, 0);
  ASSERT_NE(single.bytes, "");

  // Practical: a further corridor building outside the strip changes nothing.
  const Outcome practical = CallAndCapture([&](CPredictivePoint& p) {
    return CalcBuildingGroupPractical(kLaneStart, kLaneEnd, kSource, p, 0, {crossed, kBehind});
  });
  EXPECT_EQ(practical.value, single.value);
  EXPECT_EQ(practical.bytes, single.bytes);

  // Detailed: only when the corridor holds that building alone.
  const Outcome alone = CallAndCapture([&](CPredictivePoint& p) {
    return CalcBuildingGroupDetailed(kLaneStart, kLaneEnd, kSource, p, 0, {crossed});
  });
  EXPECT_EQ(alone.value, single.value);
  EXPECT_EQ(alone.bytes, single.bytes);
  const Outcome group = CallAndCapture([&](CPredictivePoint& p) {
    return CalcBuildingGroupDetailed(kLaneStart, kLaneEnd, kSource, p, 0, {crossed, kBehind});
  });
  EXPECT_NE(group.bytes.find(ToCp932("詳細計算法で求める")), std::string::npos);
}

TEST(BuildingGroup, DegenerateGeometryGivesZeroAndWritesNothing) {
  struct Case {
    const char* name;
    CVector3D laneStart, laneEnd, source, point;
    std::vector<CBuilding> buildings;
  };
  const Case cases[] = {
      {"no building", kLaneStart, kLaneEnd, kSource, kPoint, {}},
      // The lane line's segment rises straight up or is a point: it gives no
      // direction for the source line.
      {"vertical lane segment", {0, 0, 0}, {0, 0, 5}, kSource, kPoint, {kHidesQ1, kBeside}},
      {"lane segment of no length", {3, 3, 3}, {3, 3, 3}, kSource, kPoint, {kHidesQ1, kBeside}},
      // P = (6, 6) lies on the lane line y = x beyond Q1 = 5 (1, 1)/sqrt 2:
      // P -> Q1 and P -> Q2 point the same way, and rounding puts the cosine
      // of their angle 2.2e-16 above 1. The angle is 0, not "no number".
      // No strip from the source to a point straight above it.
      {"point above the source", kLaneStart, kLaneEnd, kSource, {0, 0, 1.2}, {kHidesQ1, kBeside}},
      {"point in line with the source line", {0, 0, 0}, {10, 10, 0}, kSource, {6, 6, 1.2}, {kHidesQ1, kBeside}},
      // P on the end Q1 of the source line: no direction to it, no angle.
      {"point at a source line end", kLaneStart, kLaneEnd, kSource, {5, 0, 1.2}, {kHidesQ1, kBeside}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool detailed : {false, true}) {
      SCOPED_TRACE(detailed ? "detailed" : "practical");
      CPredictivePoint point = Point(c.point);
      Capture capture(point);
      const double value =
          detailed ? CalcBuildingGroupDetailed(c.laneStart, c.laneEnd, c.source, point, 0, c.buildings)
                   : CalcBuildingGroupPractical(c.laneStart, c.laneEnd, c.source, point, 0, c.buildings);
      EXPECT_EQ(value, 0);
      EXPECT_EQ(capture.Bytes(), "");
    }
  }
}

TEST(BuildingGroup, DetailedMethodWithAWallBehindThePoint) {
  // The building behind P alone: in the corridor, not in the strip (U = 0,
  // Y = 1). Nothing hides the source line: phi = Phi = 0.199. H = 10,
  // zP = 1.2, X = 0; M = 50.
  //
  // Of its walls only the bottom one (y = 51) has P in front of it; P's
  // image there is I = (0, 52). The rays from Q1 and Q2 to I meet y = 51 at
  // x = +-5/52, inside the wall, and nothing stands between: I sees the
  // whole source line, Phi1 = phi1 = 2 atan(5/52) = 0.192, W1 = 52.
  // Two reflections: a chain kept over two walls mirrors P twice in the
  // same side wall or in the top wall and has its image I2 = P; the source
  // line then lies on the image's side of the second wall, or its reflection
  // points miss the window: each sees nothing.
  // No sight line from a point source to P passes through the building: no
  // corner diffracts.
  // R = 0.201 * (1 * 50/52) = 0.193269;
  // dLB = 10 log10(0.288 * 1 + 1.16 * 1 + 0.039 + 0.193269) = 2.253789.
  CPredictivePoint point = Point(kPoint);
  Capture capture(point);
  EXPECT_NEAR(CalcBuildingGroupDetailed(kLaneStart, kLaneEnd, kSource, point, 0, {kBehind}), 2.253789, 1e-6);
  EXPECT_EQ(capture.Bytes(),
            ToCp932("\r\n★建物群による減衰に関する補正量ΔＬB_i[dB]を詳細計算法で求める"
                    ", 建物群背後における騒音の詳細計算, 建物群高さ[m]→, 10.000, 予測点高さ[m]→, 1.200"
                    ", 見通し角Φ[rad]→, 0.199, 建物群見通し角φ[rad]→, 0.199"
                    ", 音源と予測点の水平距離[m]→, 50.000, 建物群の長方形内の面積[m2]→, 0.000"
                    ", 予測点から音源への垂線距離[m]→, 50.000"
                    ", 【1次反射音成分の計算】"
                    ", 「1次反射音虚像点」 X[m]→, 0.000, Y[m]→, 52.000"
                    ", 1次反射音見通し角Φ[rad]→, 0.192, 1次反射音建物群見通し角[rad]→, 0.192"
                    ", 1次虚像点から音源への垂線距離[m]→, 52.000"
                    ", 【2次反射音成分の計算】"
                    ", 【1次回折音成分の計算】, 1次回折点なし"
                    ", 建物群減衰補正量ΔLB[dB]→, 2.25"));
}

// The detailed method over the middle building and the building of which P
// is a corner, worked through by hand.
//
// Direct: the middle building hides |x| < 2.5: phi = 2 (atan 0.1 - atan
// 0.05) = 0.099421. Strip: only the middle building, U = 20 (m = 1, but the
// corridor holds two buildings: the formula applies). Y = 10^(-0.0904 *
// 20/750 * 50) = 0.757647. H = (10 + 12) / 2 = 11, zP = 1.2, X = 1. M = 50.
//
// One reflection: only the middle building's top wall (y = 30) has P in
// front; its image (0, 10) lies on the source line's side: nothing.
//
// Two reflections: of the chains kept, one sees the source line: off the
// bottom wall of the building at P (y = 50), then off the top wall of the
// middle building (y = 30). Images I1 = (0, 10), I2 = (0, 90). The windows
// narrow to x 0..2 on y = 50 and 0..1 on y = 30, the source line to x
// 0..4.5. The middle building's corners (1, 20) and (1, 30) lie between the
// second wall and the source line and fall at x = 90/70 and 1.5 seen from
// I2. Of the points 4.5, 0, 1.2857 and 1.5, the rays from 0 and 1.2857 to
// y = 50 run through the middle building: 4.5 and 1.5 remain.
// Phi2 = 2 atan(5/90) = 0.110997, phi2 = atan(4.5/90) - atan(1.5/90) =
// 0.033293, W2 = max(10, 90) = 90. R = 0.201 * 0.033293/0.110997 * 50/90
// = 0.033494.
// The other kept chains mirror P twice in one side wall (I2 = P: the
// window's reflection points let only one point of the source line through,
// or miss the window), meet the bottom wall after the top wall, or leave the
// source line on I2's side of the second wall: nothing.
//
// Diffraction: the sight lines from x = -2, -1, 0, 1, 2 cross the middle
// building. From 0 every corner is hidden from the source or from P; from
// the others only the top corner on the source's side is free:
//   x = +-2, (+-1, 30): delta = sqrt 401 + sqrt 901 - sqrt 2504 = 0.001662
//   x = +-1, (+-1, 30): delta = sqrt 401 + 30 - sqrt 2501 = 0.014985
// Dsum = 2 (0.251/(0.522 * 0.001662 + 1) + 0.251/(0.522 * 0.014985 + 1)),
// D = 0.346 Dsum / 4 = 0.086471.
//
// dLB = 10 log10(0.288 * 0.757647 + 1.16 * 0.099421/0.199337 + 0.039
//       + 0.033494 + 0.086471) * 1.017 - 0.063 = -0.263020.
const char kDetailedBlock[] =
    "\r\n★建物群による減衰に関する補正量ΔＬB_i[dB]を詳細計算法で求める"
    ", 建物群背後における騒音の詳細計算, 建物群高さ[m]→, 11.000, 予測点高さ[m]→, 1.200"
    ", 見通し角Φ[rad]→, 0.199, 建物群見通し角φ[rad]→, 0.099"
    ", 音源と予測点の水平距離[m]→, 50.000, 建物群の長方形内の面積[m2]→, 20.000"
    ", 予測点から音源への垂線距離[m]→, 50.000"
    ", 【1次反射音成分の計算】"
    ", 【2次反射音成分の計算】"
    ", 「2次反射音虚像点」 X[m]→, 0.000, Y[m]→, 10.000"
    ", 「1次反射音虚像点」 X[m]→, 0.000, Y[m]→, 90.000"
    ", 2次反射音見通し角Φ[rad]→, 0.111, 2次反射音建物群見通し角[rad]→, 0.033"
    ", 虚像点から音源への垂線距離[m]→, 90.000"
    ", 【1次回折音成分の計算】"
    ", 「離散点音源」 X[m]→, -2.000, Y[m]→, 0.000, 1次回折点 X[m]→, -1.000, Y[m]→, 30.000, 経路差[m]→, 0.002"
    ", 「離散点音源」 X[m]→, -1.000, Y[m]→, 0.000, 1次回折点 X[m]→, -1.000, Y[m]→, 30.000, 経路差[m]→, 0.015"
    ", 「離散点音源」 X[m]→, 1.000, Y[m]→, 0.000, 1次回折点 X[m]→, 1.000, Y[m]→, 30.000, 経路差[m]→, 0.015"
    ", 「離散点音源」 X[m]→, 2.000, Y[m]→, 0.000, 1次回折点 X[m]→, 1.000, Y[m]→, 30.000, 経路差[m]→, 0.002"
    ", 建物群減衰補正量ΔLB[dB]→, -0.26";
constexpr double kDetailedResult = -0.263020;

TEST(BuildingGroup, DetailedMethodWithReflectionsAndDiffraction) {
  CPredictivePoint point = Point(kPoint);
  Capture capture(point);
  EXPECT_NEAR(CalcBuildingGroupDetailed(kLaneStart, kLaneEnd, kSource, point, 0, {kMiddle, kAtP}), kDetailedResult,
              1e-6);
  EXPECT_EQ(capture.Bytes(), ToCp932(kDetailedBlock));
}

TEST(BuildingGroup, DetailedMethodLeavesOutAnImageOnTheLaneLine) {
  // A source 3 m beside the lane line y = 0, at S = (0, -3), and P =
  // (10, 6). A building's wall runs from (7, -3) to (10, 0) on the line
  // y = x - 10, the building on its lower right. P's image in it is
  // (16, 0), on the lane line. The source line y = -3, x -5..5, lies on P's
  // side; the rays from it to the image meet the wall between (7.75, -2.25)
  // and (9, -1): the image sees the whole source line (phi1 = Phi1 > 0) at
  // distance 0 from the lane line, where M / W1 has no value.
  const CBuilding wall{10, {{7, -3}, {10, 0}, {12, -2}, {9, -5}}, u""};
  const CBuilding aside = Box(0.5, 5.5, 1.5, 6.5, 5);
  const CVector3D S{0, -3, 0};
  CPredictivePoint point = Point({10, 6, 1.2});
  Capture capture(point);
  const double value = CalcBuildingGroupDetailed(kLaneStart, kLaneEnd, S, point, 0, {wall, aside});
  EXPECT_TRUE(std::isfinite(value)) << value;
  EXPECT_LT(value, 10);
  EXPECT_EQ(capture.Bytes().find(ToCp932("「1次反射音虚像点」 X[m]→, 16.000")), std::string::npos);
}

const CVector3D kSceneSource{0, 0, 2.3};
const CVector3D kScenePoint{0, 50, 3.2};
// Outside the corridor (7.5 m each side of the line from the source to P):
// were it counted, the mean height would change.
const CBuilding kFar = Box(30, 20, 40, 30, 30);

TEST(BuildingCorrection, SelectsTheCorridorAndTheLaneAndSwitchesTheMethod) {
  CRoadTrafficNoise practical = LaneScene({kFar, kHidesQ1, kBeside});
  ASSERT_EQ(practical.GetGroundHeight(kScenePoint), 2.0);
  CPredictivePoint point = Point(kScenePoint);
  SetCurrentLane(point);
  {
    Capture capture(point, 0, &practical);
    // The practical example above.
    EXPECT_NEAR(practical.GetBuildingCorrection(kSceneSource, point), -0.269023, 1e-6);
    EXPECT_NE(capture.Bytes().find(ToCp932("実用計算法で求める")), std::string::npos);
  }
  {
    CRoadTrafficNoise detailed = LaneScene({kMiddle, kFar, kAtP});
    detailed.m_bDetailedBuildings = 1;
    Capture capture(point, 0, &detailed);
    EXPECT_NEAR(detailed.GetBuildingCorrection(kSceneSource, point), kDetailedResult, 1e-6);
    EXPECT_EQ(capture.Bytes(), ToCp932(kDetailedBlock));
  }
  {
    // The same scene by the practical method: one building in the strip.
    CRoadTrafficNoise switched = LaneScene({kMiddle, kFar, kAtP});
    Capture capture(point, 0, &switched);
    const double single = kMiddle.GetSingleBuildingCorrection(kSceneSource, point, 2.0);
    ASSERT_NE(single, 0);
    EXPECT_EQ(switched.GetBuildingCorrection(kSceneSource, point), single);
  }
  {
    // On an elevated road the current lane is its virtual lane.
    CRoadTrafficNoise bridge = LaneScene({kHidesQ1, kBeside});
    CRoad& road = bridge.m_groundLines[0].m_roads[0];
    road.m_lanes[0].m_dOffset = -20;
    CElevatedBridge b;
    CTrafficLane virtualLane;
    virtualLane.m_dOffset = 1.5;
    b.m_virtualLanes.push_back(virtualLane);
    road.m_bridges.push_back(b);
    CPredictivePoint onBridge = point;
    SetCurrentLane(onBridge, 0, 0, 0, 0);
    Capture capture(onBridge, 0, &bridge);
    EXPECT_NEAR(bridge.GetBuildingCorrection(kSceneSource, onBridge), -0.269023, 1e-6);
  }
}

TEST(BuildingCorrection, ZeroAndNothingWrittenWhenNoBuildingActs) {
  struct Case {
    const char* name;
    std::vector<CBuilding> buildings;
    CVector3D source;
    std::vector<CVector3D> groundLine;
  };
  const std::vector<CVector3D> straight = {{-100, -3.5, 2}, {100, -3.5, 2}};
  const Case cases[] = {
      {"no building", {}, kSceneSource, straight},
      {"none in the corridor", {kFar}, kSceneSource, straight},
      {"source at the point", {kHidesQ1, kBeside}, kScenePoint, straight},
      // The ground line rises straight up: the lane line's segment has no
      // plan extent.
      {"vertical lane segment", {kHidesQ1, kBeside}, kSceneSource, {{0, -3.5, 0}, {0, -3.5, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRoadTrafficNoise model = LaneScene(c.buildings);
    model.m_groundLines[0].m_polyline.m_points = c.groundLine;
    CPredictivePoint point = Point(kScenePoint);
    SetCurrentLane(point);
    Capture capture(point, 0, &model);
    EXPECT_EQ(model.GetBuildingCorrection(c.source, point), 0);
    EXPECT_EQ(capture.Bytes(), "");
  }
}

}  // namespace
