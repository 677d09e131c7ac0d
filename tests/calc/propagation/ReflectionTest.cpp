#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <initializer_list>
#include <memory>
#include <vector>

#include "calc/BreakdownCapture.h"
#include "TestFaces.h"
#include "calc/propagation/RTNTransmission.h"
#include "calc/propagation/RectObstacle.h"
#include "calc/propagation/Sound.h"
#include "model/Band.h"
#include "model/PredictivePoint.h"

namespace {

using breakdown_capture::Capture;
using breakdown_capture::IdleJob;
using test_faces::Near;
using test_faces::UprightAtY;

// ---------------------------------------------------------------------------
// Cutting a face near two points, and its cells.

// A horizontal face at z = 10 from x = -50 to 50 (edge 0, along +x) and from
// y = 0 to 20 (edge 1, along +y); side 1 faces up.
CRectObstacle Deck() {
  CRectObstacle f;
  f.m_rect = CMyRect({-50, 0, 10}, {50, 0, 10}, {50, 20, 10});
  return f;
}

TEST(FaceCells, ClipAroundKeepsThePartNearTheTwoPoints) {
  struct Case {
    const char* what;
    CVector3D A, B;
    double margin;
    int result;
    CVector3D c0, c2;  // opposite corners of the cut face
  };
  const Case cases[] = {
      // Feet at x = 0 and 10, y = 5 and 8: widened by 5 to x -5..15 and
      // y 0..13 (cut at the face's edge y = 0).
      {"feet inside", {0, 5, 0}, {10, 8, 2}, 5, 1, {-5, 0, 10}, {15, 13, 10}},
      {"B's foot before A's", {10, 8, 0}, {0, 5, 0}, 5, 1, {-5, 0, 10}, {15, 13, 10}},
      // Coincident feet widen along the edges' own directions.
      {"one point", {3, 4, 0}, {3, 4, 7}, 2, 1, {1, 2, 10}, {5, 6, 10}},
      {"beyond the end", {55, 10, 0}, {56, 10, 0}, 7, 1, {48, 3, 10}, {50, 17, 10}},
      {"too far beyond", {70, 10, 0}, {70, 10, 0}, 5, 0, {-50, 0, 10}, {50, 20, 10}},
  };
  for (const Case& c : cases) {
    CRectObstacle f = Deck();
    EXPECT_EQ(f.ClipAround(c.A, c.B, c.margin), c.result) << c.what;
    CVector3D corners[4];
    f.m_rect.GetCorners(corners);
    EXPECT_TRUE(Near(corners[0], c.c0)) << c.what;
    EXPECT_TRUE(Near(corners[2], c.c2)) << c.what;
    // The cut face keeps its orientation: side 1 still faces up.
    EXPECT_EQ(f.GetSide({0, 0, 20}), 1) << c.what;
  }
}

TEST(FaceCells, SubdivideCountsAndCentresRowByRow) {
  // 10 m along edge 0 and 4 m along edge 1 in cells of at most 3 m:
  // ceil(10/3) = 4 cells of 2.5 m by ceil(4/3) = 2 cells of 2 m.
  CRectObstacle f;
  f.m_rect = CMyRect({0, 0, 0}, {10, 0, 0}, {10, 4, 0});
  std::vector<CVector3D> centres{{1, 1, 1}};
  int I = 0, J = 0;
  f.Subdivide(3, centres, I, J);
  EXPECT_EQ(I, 4);
  EXPECT_EQ(J, 2);
  ASSERT_EQ(centres.size(), 8u);
  const CVector3D expected[] = {{1.25, 1, 0}, {3.75, 1, 0}, {6.25, 1, 0}, {8.75, 1, 0},
                                {1.25, 3, 0}, {3.75, 3, 0}, {6.25, 3, 0}, {8.75, 3, 0}};
  for (int k = 0; k < 8; ++k) EXPECT_TRUE(Near(centres[k], expected[k])) << k;
}

TEST(FaceCells, AFaceWithAnEdgeOfLengthZeroHasNoCells) {
  // The third point lies on edge A's line: edge 1 has length 0.
  CRectObstacle f;
  f.m_rect = CMyRect({-5, 0, 10}, {5, 0, 10}, {0, 0, 10});
  EXPECT_EQ(f.ClipAround({0, 0, 0}, {1, 0, 0}, 2), 1);
  EXPECT_DOUBLE_EQ(f.GetEdgeLength(0), 5.0);  // x from -2 to 3
  EXPECT_DOUBLE_EQ(f.GetEdgeLength(1), 0.0);
  std::vector<CVector3D> centres;
  int I = -1, J = -1;
  f.Subdivide(1, centres, I, J);
  EXPECT_EQ(I, 5);
  EXPECT_EQ(J, 0);
  EXPECT_TRUE(centres.empty());
}

TEST(FaceCells, ACellCountBeyondAnyFaceIsAnError) {
  CRectObstacle f = Deck();
  std::vector<CVector3D> centres;
  int I = 0, J = 0;
  EXPECT_THROW(f.Subdivide(0.001, centres, I, J), CString);
}

// ---------------------------------------------------------------------------
// Specular reflection.

// A wall 2 m high in the plane y = 10 from x = -50 to 50; the points below
// are on its side 2 (y < 10), whose reflected-sound flags are set per case.
// Corners (-50,10,2), (50,10,2), (50,10,0), (-50,10,0): edge 0 the top,
// edge 1 the side at x = 50, edge 2 the bottom, edge 3 the side at x = -50.
CRectObstacle ReflectingWall(std::initializer_list<int> edges) {
  CRectObstacle f = UprightAtY(10, -50, 50, 0, 2);
  for (int k = 0; k < 4; ++k) f.m_bRightReflDiffraction[k] = 0;
  for (int k : edges) f.m_bRightReflDiffraction[k] = 1;
  f.m_strName = u"遮音壁";
  return f;
}

// The mirror image A' of A = (0,0,z) is (0,20,z), B = (20,0,z): the
// reflection point is (10,10,z) and |A'B| = sqrt(800). The foot of the
// reflection point on each edge: top (10,10,2), bottom (10,10,0), sides
// (50,10,z) and (-50,10,z).
const double kAB = std::sqrt(800.0);
// The point 1 m from an edge, in line: |A'F| = |FB| = sqrt(201).
const double kOneMetre = 2 * std::sqrt(201.0) - kAB;
// The feet on the sides at x = 50 and x = -50, in the plane of A and B.
const double kSide50 = std::sqrt(2600.0) + std::sqrt(1000.0) - kAB;
const double kSideMinus50 = std::sqrt(2600.0) + std::sqrt(5000.0) - kAB;

// Edge weights with t = 100 (c = 1): inside 0.5 / (t delta + 1), outside
// 1 - 0.5 / (t |delta| + 1).
double Inside(double delta) { return 0.5 / (100 * delta + 1); }
double Db(double x) { return 10 * std::log10(x); }

TEST(SpecularReflection, CorrectionByReflectionCase) {
  struct Case {
    const char* what;
    std::initializer_list<int> edges;
    double z;  // of A and B
    double expected;
  };
  const Case cases[] = {
      {"no bounding edge", {}, 1, 0.0},
      {"one edge, reflection point on it", {0}, 2, Db(0.5)},
      // 1 m above the top edge: outside, 1 - w = 0.5 / (t |delta| + 1).
      {"one edge, point outside", {0}, 3, Db(0.5 / (100 * kOneMetre + 1))},
      // Both weights at least 0.5 outside: the floor.
      {"strip, point outside", {0, 2}, 3, -130.0},
      // 1 m from the top and from the bottom edge.
      {"strip, point inside", {0, 2}, 1, Db(1 - 2 * Inside(kOneMetre))},
      {"two adjacent edges", {0, 1}, 1, Db(1 - Inside(kSide50)) + Db(1 - Inside(kOneMetre))},
      // Edge 3 free: edge 1 alone and the pair (2, 0).
      {"three edges", {0, 1, 2}, 1, Db(1 - 2 * Inside(kOneMetre)) + Db(1 - Inside(kSide50))},
      {"four edges", {0, 1, 2, 3}, 1,
       Db(1 - Inside(kSide50) - Inside(kSideMinus50)) + Db(1 - 2 * Inside(kOneMetre))},
  };
  const CSound source;
  const CPredictivePoint point;
  for (const Case& c : cases) {
    const CRectObstacle wall = ReflectingWall(c.edges);
    double correction = 99;
    EXPECT_EQ(CRTNTransmission::CalcSpecularReflection({0, 0, c.z}, {20, 0, c.z}, wall, source, point, correction), 1)
        << c.what;
    EXPECT_NEAR(correction, c.expected, 1e-9) << c.what;
  }
}

TEST(SpecularReflection, SourceOnThePlaneIsATotalReflection) {
  const CRectObstacle wall = ReflectingWall({0, 1, 2, 3});
  double correction = 99;
  EXPECT_EQ(CRTNTransmission::CalcSpecularReflection({0, 10, 1}, {20, 0, 1}, wall, CSound(), CPredictivePoint(),
                                                      correction),
            1);
  EXPECT_EQ(correction, 0.0);
}

TEST(SpecularReflection, NoReflectionWhenThePointsFaceOppositeSides) {
  // A's mirror image and B both lie beyond the wall.
  const CRectObstacle wall = ReflectingWall({0});
  double correction = 99;
  EXPECT_EQ(CRTNTransmission::CalcSpecularReflection({0, 0, 1}, {20, 20, 1}, wall, CSound(), CPredictivePoint(),
                                                      correction),
            0);
  EXPECT_EQ(correction, 0.0);
  CBand band;
  EXPECT_EQ(GetSpecularReflectionBands({0, 0, 1}, {20, 20, 1}, wall, CPredictivePoint(), band), 0);
}

TEST(SpecularReflection, BandFormTakesTheFresnelNumberOfEachBand) {
  // Reflection point 1 m inside the top edge: t delta becomes
  // 20 N = 40 delta fc / 343.7.
  auto expected = [](double fc) { return Db(1 - 0.5 / (40 * kOneMetre * fc / 343.7 + 1)); };
  CBand band;
  band.m_strName = u"name";
  ASSERT_EQ(GetSpecularReflectionBands({0, 0, 1}, {20, 0, 1}, ReflectingWall({0}), CPredictivePoint(), band), 1);
  EXPECT_EQ(band.m_nType, EBandType::ThirdOctave);
  EXPECT_NEAR(band.m_dThird[0], expected(50), 1e-9);
  EXPECT_NEAR(band.m_dThird[3], expected(100), 1e-9);
  EXPECT_NEAR(band.m_dThird[20], expected(5000), 1e-9);
  for (int j = 1; j < CBand::kThirdCount; ++j) EXPECT_GT(band.m_dThird[j], band.m_dThird[j - 1]) << j;
  EXPECT_LT(band.m_dThird[20], 0.0);
  // One band alone is that band's value, bit for bit, read at any frequency
  // within it.
  for (double f : {50.0, 100.0, 110.0, 1000.0, 5000.0}) {
    double one = 99;
    ASSERT_EQ(GetSpecularReflectionAt({0, 0, 1}, {20, 0, 1}, ReflectingWall({0}), f, one), 1) << f;
    EXPECT_EQ(one, band.GetValue(f)) << f;
  }
  double none = 99;
  EXPECT_EQ(GetSpecularReflectionAt({0, 0, 1}, {20, 20, 1}, ReflectingWall({0}), 100, none), 0);
  // A total reflection leaves every band at 0.
  ASSERT_EQ(GetSpecularReflectionBands({0, 0, 1}, {20, 0, 1}, ReflectingWall({}), CPredictivePoint(), band), 1);
  for (double v : band.m_dThird) EXPECT_EQ(v, 0.0);
}

// ---------------------------------------------------------------------------
// Scattered reflection.

// A horizontal face at z = 10 whose side 1 faces down, from x0 to x1 (edge
// 1) and y0 to y1 (edge 0).
CRectObstacle Underside(double x0, double x1, double y0, double y1) {
  CRectObstacle f;
  f.m_rect = CMyRect({x0, y0, 10}, {x0, y1, 10}, {x1, y1, 10});
  f.m_nReflectionType1 = EReflectionType::Scattered;
  f.m_strName = u"高架裏面";
  return f;
}

// A 2 m square face 4 m above A = (0,0,6) and 8 m above B = (0,0,2): cells
// of max(1, 4/4) = 1 m, four of them, centres (+-0.5, +-0.5, 10). Each is
// r1 = sqrt(16.5) from A and r2 = sqrt(64.5) from B, with cos(theta1) =
// 4 / r1 and cos(theta2) = 8 / r2, so the sum is
// 4 * 32 / (r1 r2)^3 = 128 / (16.5 * 64.5)^1.5.
const double kSquareSum = 128.0 / std::pow(16.5 * 64.5, 1.5);

TEST(ScatteredReflection, SumOverTheCellsThatBothPointsReach) {
  const std::vector<CRectObstacle> none;
  double correction = 0;
  ASSERT_EQ(CRTNTransmission::CalcScatteredReflection({0, 0, 6}, {0, 0, 2}, none, Underside(-1, 1, -1, 1), {},
                                                       CPredictivePoint(), correction),
            1);
  EXPECT_NEAR(correction, Db(kSquareSum), 1e-9);
  CBand band;
  ASSERT_EQ(GetScatteredReflectionBands({0, 0, 6}, {0, 0, 2}, none, Underside(-1, 1, -1, 1), {}, CPredictivePoint(),
                                        band),
            1);
  EXPECT_EQ(band.m_nType, EBandType::ThirdOctave);
  for (double v : band.m_dThird) EXPECT_NEAR(v, Db(kSquareSum), 1e-9);
}

TEST(ScatteredReflection, EveryCellHiddenGivesTheFloor) {
  // A plate without diffraction edges at z = 8 between A and the face.
  CRectObstacle plate;
  plate.m_rect = CMyRect({-50, -50, 8}, {50, -50, 8}, {50, 50, 8});
  for (int k = 0; k < 4; ++k) plate.m_bLeftDiffraction[k] = plate.m_bRightDiffraction[k] = 0;
  const std::vector<CRectObstacle> faces{plate};
  double correction = 0;
  ASSERT_EQ(CRTNTransmission::CalcScatteredReflection({0, 0, 6}, {0, 0, 2}, faces, Underside(-1, 1, -1, 1), {},
                                                       CPredictivePoint(), correction),
            1);
  EXPECT_EQ(correction, -130.0);
  CBand band;
  ASSERT_EQ(GetScatteredReflectionBands({0, 0, 6}, {0, 0, 2}, faces, Underside(-1, 1, -1, 1), {}, CPredictivePoint(),
                                        band),
            1);
  for (double v : band.m_dThird) EXPECT_EQ(v, -130.0);
}

TEST(ScatteredReflection, APointOnACellCentreAddsNothingFromThatCell) {
  // B lies on the face at the centre of a cell: no direction to it, so that
  // cell adds nothing; from the other cells B lies in the face's plane,
  // at right angles to the normal, so they add practically nothing either.
  double correction = 0;
  ASSERT_EQ(CRTNTransmission::CalcScatteredReflection({0, 0, 6}, {0.5, 0.5, 10}, {}, Underside(-1, 1, -1, 1), {},
                                                       CPredictivePoint(), correction),
            1);
  EXPECT_TRUE(std::isfinite(correction));
  EXPECT_EQ(correction, -130.0);
}

TEST(ScatteredReflection, AFaceWithAnEdgeOfLengthZeroGivesTheFloorInBothForms) {
  CRectObstacle face = Underside(-1, 1, 0, 0);
  face.m_nKind = EObstacleKind::BridgeUnderside;
  face.m_bOnSourceGroundLine = 0;  // the single value takes it whole
  double correction = 0;
  ASSERT_EQ(CRTNTransmission::CalcScatteredReflection({0, 0, 6}, {0, 0, 2}, {}, face, {}, CPredictivePoint(),
                                                       correction),
            1);
  EXPECT_EQ(correction, -130.0);
  CBand band;
  ASSERT_EQ(GetScatteredReflectionBands({0, 0, 6}, {0, 0, 2}, {}, face, {}, CPredictivePoint(), band), 1);
  for (double v : band.m_dThird) EXPECT_EQ(v, -130.0);
}

TEST(ScatteredReflection, NothingLeftAfterTheCutReturnsZero) {
  // A and B 100 m beside a 2 m face, 4 m below its plane: the cut keeps
  // 4 + 15 m around their feet, which miss the face.
  double correction = 5;
  EXPECT_EQ(CRTNTransmission::CalcScatteredReflection({100, 0, 6}, {100, 0, 2}, {}, Underside(-1, 1, -1, 1), {},
                                                       CPredictivePoint(), correction),
            0);
  EXPECT_EQ(correction, 0.0);
  CBand band;
  EXPECT_EQ(GetScatteredReflectionBands({100, 0, 6}, {100, 0, 2}, {}, Underside(-1, 1, -1, 1), {},
                                        CPredictivePoint(), band),
            0);
}

// ---------------------------------------------------------------------------
// Breakdown lines.

// Code page 932 bytes of UTF-8 text, each "\n" written as CR LF.
std::string ToCp932Lines(std::string_view utf8) {
  std::string text;
  for (char ch : utf8) text += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  return breakdown_capture::ToCp932(text);
}

// A point writing to a breakdown file of its own, as the run sets it up.
class ReflectionBreakdown : public ::testing::Test {
 protected:
  // Closes the file and returns its bytes.
  std::string Bytes() { return m_capture->Bytes(); }

  // The scattered line of the cell count and area, up to the first cell,
  // written into a fresh file.
  std::string CellLine(const CVector3D& A, const CVector3D& B, const CRectObstacle& face, bool band) {
    m_capture.reset();
    m_capture = std::make_unique<Capture>(m_point, 0, &m_job);
    double correction = 0;
    CBand bands;
    if (band)
      GetScatteredReflectionBands(A, B, {}, face, {}, m_point, bands);
    else
      CRTNTransmission::CalcScatteredReflection(A, B, {}, face, {}, m_point, correction);
    const std::string bytes = Bytes();
    const std::size_t at = bytes.find(ToCp932Lines("<分割矩形数>"));
    if (at == std::string::npos) return {};
    const std::size_t end = std::min(bytes.find(ToCp932Lines(", <Bj位置>"), at), bytes.find('\r', at));
    return bytes.substr(at, end - at);
  }

  IdleJob m_job;
  CPredictivePoint m_point;
  std::unique_ptr<Capture> m_capture = std::make_unique<Capture>(m_point, 0, &m_job);
};

// Per edge, the four flags of a face whose edge 0 alone carries flags, for
// direct and reflected sound from both sides.
std::string EdgeFlags() {
  return ", 辺(角1-角2)_左回折あり_右回折あり_反射左回折あり_反射右回折あり"
         ", 辺(角2-角3)_左回折無し_右回折無し_反射左回折無し_反射右回折無し"
         ", 辺(角3-角4)_左回折無し_右回折無し_反射左回折無し_反射右回折無し"
         ", 辺(角4-角1)_左回折無し_右回折無し_反射左回折無し_反射右回折無し";
}

TEST_F(ReflectionBreakdown, SpecularLines) {
  *m_point.m_pBreakdownDepth = 1;
  double correction = 0;
  ASSERT_EQ(CRTNTransmission::CalcSpecularReflection({0, 0, 2}, {20, 0, 2}, ReflectingWall({0}), CSound(), m_point,
                                                      correction),
            1);
  EXPECT_EQ(Bytes(), ToCp932Lines("\n , ◆【半無限反射】, 遮音壁, <到来位置>, X[m]→, 0.000, Y[m]→, 0.000, Z[m]→, 2.000"
                             ", <反射位置>, X[m]→, 10.000, Y[m]→, 10.000, Z[m]→, 2.000"
                             ", <到達位置>, X[m]→, 20.000, Y[m]→, 0.000, Z[m]→, 2.000, <反射面>"
                             ", 角1_X[m]→, -50.000, 角1_Y[m]→, 10.000, 角1_Z[m]→, 2.000"
                             ", 角2_X[m]→, 50.000, 角2_Y[m]→, 10.000, 角2_Z[m]→, 2.000"
                             ", 角3_X[m]→, 50.000, 角3_Y[m]→, 10.000, 角3_Z[m]→, 0.000"
                             ", 角4_X[m]→, -50.000, 角4_Y[m]→, 10.000, 角4_Z[m]→, 0.000" +
                             EdgeFlags() + "\n , ◆<反射補正量[dB]>, -3.01"));
}

TEST_F(ReflectionBreakdown, CancelIsNoticedWithOutputOff) {
  m_point.m_bBreakdownOutput = 0;
  m_job.RequestCancel();
  double correction = 0;
  EXPECT_THROW(CRTNTransmission::CalcSpecularReflection({0, 0, 2}, {20, 0, 2}, ReflectingWall({0}), CSound(), m_point,
                                                         correction),
               int);
  EXPECT_THROW(CRTNTransmission::CalcScatteredReflection({0, 0, 6}, {0, 0, 2}, {}, Underside(-1, 1, -1, 1), {},
                                                          m_point, correction),
               int);
  EXPECT_EQ(Bytes(), "");
}

TEST_F(ReflectionBreakdown, TotalReflectionWritesNoCorrectionLine) {
  double correction = 0;
  ASSERT_EQ(CRTNTransmission::CalcSpecularReflection({0, 10, 1}, {20, 0, 1}, ReflectingWall({0}), CSound(), m_point,
                                                      correction),
            1);
  const std::string bytes = Bytes();
  EXPECT_EQ(bytes.find(ToCp932Lines("\n★【全反射】, 遮音壁, <到来位置>, X[m]→, 0.000, Y[m]→, 10.000")), 0u);
  EXPECT_EQ(bytes.find(ToCp932Lines("<反射補正量")), std::string::npos);
  EXPECT_EQ(bytes.find('\n', 2), std::string::npos);  // one line only
}

TEST_F(ReflectionBreakdown, ScatteredLines) {
  double correction = 0;
  ASSERT_EQ(CRTNTransmission::CalcScatteredReflection({0, 0, 6}, {0, 0, 2}, {}, Underside(-1, 1, -1, 1), {},
                                                       m_point, correction),
            1);
  // The sum of the 2 m square face: 10 log10(0.0036867) = -24.33 dB.
  EXPECT_EQ(Bytes(), ToCp932Lines("\n★【散乱反射】, 高架裏面, <到来位置>, X[m]→, 0.000, Y[m]→, 0.000, Z[m]→, 6.000"
                             ", <到達位置>, X[m]→, 0.000, Y[m]→, 0.000, Z[m]→, 2.000, <反射面>"
                             ", 角1_X[m]→, -1.000, 角1_Y[m]→, -1.000, 角1_Z[m]→, 10.000"
                             ", 角2_X[m]→, -1.000, 角2_Y[m]→, 1.000, 角2_Z[m]→, 10.000"
                             ", 角3_X[m]→, 1.000, 角3_Y[m]→, 1.000, 角3_Z[m]→, 10.000"
                             ", 角4_X[m]→, 1.000, 角4_Y[m]→, -1.000, 角4_Z[m]→, 10.000" +
                             EdgeFlags() +
                             "\n★<分割矩形数>, 4, <分割矩形面積>, 1.000"
                             ", <Bj位置>, X[m]→, -0.500, Y[m]→, -0.500, Z[m]→, 10.000"
                             ", <Bj位置>, X[m]→, -0.500, Y[m]→, 0.500, Z[m]→, 10.000"
                             ", <Bj位置>, X[m]→, 0.500, Y[m]→, -0.500, Z[m]→, 10.000"
                             ", <Bj位置>, X[m]→, 0.500, Y[m]→, 0.500, Z[m]→, 10.000"
                             "\n★<散乱反射補正量[dB]>, -24.3"));
}

TEST_F(ReflectionBreakdown, CellsAreAQuarterOfTheDistanceAndAtLeastOneMetre) {
  // 4 m below a 10 m square: 1 m cells. 40 m below a 30 m square: 10 m
  // cells, the cut (40 + 15 m around the feet) keeping the whole face.
  EXPECT_EQ(CellLine({0, 0, 6}, {0, 0, 2}, Underside(-5, 5, -5, 5), false),
            ToCp932Lines("<分割矩形数>, 100, <分割矩形面積>, 1.000"));
  EXPECT_EQ(CellLine({0, 0, -30}, {0, 0, -20}, Underside(-15, 15, -15, 15), false),
            ToCp932Lines("<分割矩形数>, 9, <分割矩形面積>, 100.000"));
  // 0.4 m below: still 1 m cells.
  EXPECT_EQ(CellLine({0, 0, 9.6}, {0, 0, 2}, Underside(-1, 1, -1, 1), false),
            ToCp932Lines("<分割矩形数>, 4, <分割矩形面積>, 1.000"));
}

TEST_F(ReflectionBreakdown, UndersideOfAnotherGroundLineIsTakenWholeByTheSingleValue) {
  // 8 m across (edge 0) and 60 m along x (edge 1), 4 m above A: whole it
  // has 8 x 60 cells; cut to 4 + 15 m either side of the feet at x = 0,
  // 8 x 38.
  CRectObstacle face = Underside(-30, 30, -4, 4);
  face.m_nKind = EObstacleKind::BridgeUnderside;
  face.m_bOnSourceGroundLine = 0;
  EXPECT_EQ(CellLine({0, 0, 6}, {0, 0, 2}, face, false), ToCp932Lines("<分割矩形数>, 480, <分割矩形面積>, 1.000"));
  EXPECT_EQ(CellLine({0, 0, 6}, {0, 0, 2}, face, true), ToCp932Lines("<分割矩形数>, 304, <分割矩形面積>, 1.000"));
  face.m_bOnSourceGroundLine = 1;
  EXPECT_EQ(CellLine({0, 0, 6}, {0, 0, 2}, face, false), ToCp932Lines("<分割矩形数>, 304, <分割矩形面積>, 1.000"));
}

TEST_F(ReflectionBreakdown, AFaceWithAnEdgeOfLengthZeroHasNoCellsAndNoCellArea) {
  for (bool band : {false, true})
    EXPECT_EQ(CellLine({0, 0, 6}, {0, 0, 2}, Underside(-1, 1, 0, 0), band),
              ToCp932Lines("<分割矩形数>, 0, <分割矩形面積>, 0.000"))
        << band;
}

}  // namespace
