#include "calc/propagation/RTNTransmission.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "calc/propagation/RectObstacle.h"
#include "calc/propagation/Sound.h"
#include "model/Enums.h"
#include "model/PredictivePoint.h"
#include "platform/core/Text.h"

namespace {

// Relative comparison at 1e-9 (absolute near 0).
void ExpectNear(double actual, double expected, const char* what) {
  EXPECT_NEAR(actual, expected, 1e-9 * std::max(1.0, std::fabs(expected))) << what;
}

CBand ThirdOctave(double x) {
  CBand b;
  b.m_nType = EBandType::ThirdOctave;
  b.SetAll(x);
  return b;
}

// Index of a centre in CBand's one-third-octave array (0 = 50 Hz).
int Third(double f) { return CBand::GetThirdOctaveIndex(f); }

TEST(RTNTransmission, BandTable) {
  const std::pair<int, double> frequencies[] = {{-7, 10}, {-1, 40}, {0, 50}, {3, 100}, {20, 5000}, {26, 20000}};
  for (auto [index, f] : frequencies) EXPECT_EQ(CRTNTransmission::GetBandFrequency(index), f) << index;

  const std::pair<double, int> indices[] = {{100, 3},  {5000, 20}, {40, -1},    {99.9, -1}, {20000, 26},
                                            {50, 0},   {1000, 13}, {6300, 21},  {10, -1},   {0, -1},
                                            {1001, -1}, {-100, -1}, {25000, -1}, {std::nan(""), -1}};
  for (auto [f, index] : indices) EXPECT_EQ(CRTNTransmission::GetBandIndex(f), index) << f;
}

TEST(RTNTransmission, RelativeBandSpectra) {
  struct Case {
    double f;
    int type;
    double expected;
  };
  const Case cases[] = {
      {250, 0, -18.8},  {4000, 0, -18.8}, {630, 1, -7.7},  {800, 1, -7.7},   {630, 3, -7.7},
      {800, 3, -7.7},   {50, 4, -29.0},   {63, 4, -29.0},  {50, 0, -38.7},   {5000, 0, -21.7},
      {100, 2, -27.9},  {5000, 2, -24.2}, {1000, 4, -9.2}, {5000, 4, -29.5}, {80, 1, -26.8},
  };
  for (const Case& c : cases) EXPECT_EQ(CRTNTransmission::GetdeltaLWAfc(c.f, c.type), c.expected) << c.f;

  // Two-layer porous shares the porous column in every band.
  for (int i = 0; i <= 20; ++i) {
    const double f = CRTNTransmission::GetBandFrequency(i);
    EXPECT_EQ(CRTNTransmission::GetdeltaLWAfc(f, 3), CRTNTransmission::GetdeltaLWAfc(f, 1)) << f;
  }

  const std::pair<double, int> failing[] = {{6300, 0}, {1000, 5}, {1000, -1}, {40, 0}, {999.9, 0}, {20000, 4}};
  for (auto [f, type] : failing) {
    try {
      CRTNTransmission::GetdeltaLWAfc(f, type);
      ADD_FAILURE() << "no throw for " << f << " Hz, type " << type;
    } catch (const CString& message) {
      EXPECT_EQ(message, u"CRTNTransmission::GetdeltaLWAfc");
    }
  }
}

TEST(RTNTransmission, WeightedAbsorptionAndTransmissionLoss) {
  // A single value passes through, whatever the spectrum type (even one
  // without a table).
  const CBand single = MakeUniformBand(0.3);
  for (int type : {0, 2, 4, 9}) {
    EXPECT_EQ(CRTNTransmission::GetalphaARTN(single, type), 0.3) << type;
    EXPECT_EQ(CRTNTransmission::GetTL(MakeUniformBand(12.0), type), 12.0) << type;
  }

  // Uniform spectra: the weights cancel.
  CBand octave;
  octave.m_nType = EBandType::Octave;
  octave.SetAll(0.3);
  for (int type = 0; type <= 4; ++type) {
    ExpectNear(CRTNTransmission::GetalphaARTN(ThirdOctave(0.3), type), 0.3, "third-octave alpha");
    ExpectNear(CRTNTransmission::GetalphaARTN(octave, type), 0.3, "octave alpha");
    ExpectNear(CRTNTransmission::GetTL(ThirdOctave(25.0), type), 25.0, "third-octave TL");
  }

  // The bands 50 to 80 Hz take part in no sum.
  CBand low = ThirdOctave(0.3);
  CBand lowTL = ThirdOctave(25.0);
  for (double f : {50.0, 63.0, 80.0}) {
    low.m_dThird[Third(f)] = 1.0;
    lowTL.m_dThird[Third(f)] = 0.0;
  }
  ExpectNear(CRTNTransmission::GetalphaARTN(low, 0), 0.3, "alpha ignores 50-80 Hz");
  ExpectNear(CRTNTransmission::GetTL(lowTL, 0), 25.0, "TL ignores 50-80 Hz");

  // One band carries the whole value: its weight 10^(-7.2/10) over the sum of
  // the dense-graded weights 100 Hz to 5 kHz.
  CBand only1k = ThirdOctave(0.0);
  only1k.m_dThird[Third(1000)] = 1.0;
  ExpectNear(CRTNTransmission::GetalphaARTN(only1k, 0), 0.19047569975829998, "alpha of 1 kHz alone");
  CBand tl1k = ThirdOctave(0.0);
  tl1k.m_dThird[Third(1000)] = 40.0;
  ExpectNear(CRTNTransmission::GetTL(tl1k, 0), 0.9175989155374091, "TL of 1 kHz alone");

  EXPECT_THROW(CRTNTransmission::GetalphaARTN(ThirdOctave(0.3), 5), CString);
  EXPECT_THROW(CRTNTransmission::GetTL(ThirdOctave(25.0), -1), CString);
}

TEST(RTNTransmission, AirAttenuationOfOneBand) {
  ExpectNear(GetAirAttenuation(1000, 100, 20, 60), -0.4788290007667477, "1 kHz");
  EXPECT_NEAR(GetAirAttenuation(1000, 100, 20, 60), -0.479, 5e-4);
  ExpectNear(GetAirAttenuation(4000, 50, 10, 80), -1.4509321903885157, "4 kHz");
  // Proportional to the distance.
  ExpectNear(GetAirAttenuation(1000, 300, 20, 60), 3 * GetAirAttenuation(1000, 100, 20, 60), "linear in r");
  EXPECT_EQ(GetAirAttenuation(1000, 0, 20, 60), 0.0);
}

TEST(RTNTransmission, AirAbsorptionCorrectionOfARoute) {
  struct Case {
    double r, T, h;
    int type;
    double expected;
  };
  const Case cases[] = {
      // At exactly +-50 deg C nothing is absorbed, not even for a type
      // without a table.
      {1000, 50, 60, 0, 0.0},
      {5000, -50, 10, 4, 0.0},
      {1000, 50, 60.5, 9, 0.0},
      // At exactly 20 deg C and 60 % the cubic in km.
      {1000, 20, 60, 0, -5.4 + 0.52 - 0.022},
      {2000, 20, 60, 0, -5.4 * 2 + 0.52 * 4 - 0.022 * 8},
      {1000, 20, 60, 1, -4.0 + 0.37 - 0.016},
      {1000, 20, 60, 3, -4.0 + 0.37 - 0.016},
      {1000, 20, 60, 2, -5.3 + 0.49 - 0.019},
      {1000, 20, 60, 4, -3.6 + 0.32 - 0.013},
      {1000, 20, 60, 9, -3.6 + 0.32 - 0.013},
      {0, 20, 60, 0, 0.0},
      // Otherwise the weighted band sum.
      {1000, 20, 60.5, 0, -5.012623776012609},
      // The porous and high-performance columns weight the bands differently.
      {1000, 20, 60.5, 1, -3.7529461228268635},
      {1000, 20, 60.5, 2, -4.839142834241543},
      {300, 25, 60, 4, -1.2753744904570672},
  };
  for (const Case& c : cases)
    ExpectNear(CRTNTransmission::GetAirAbsorptionCorrection(c.r, c.T, c.h, c.type), c.expected,
               (std::to_string(c.r) + " m, " + std::to_string(c.T) + " C, type " + std::to_string(c.type)).c_str());
  EXPECT_NEAR(CRTNTransmission::GetAirAbsorptionCorrection(1000, 20, 60, 0), -4.902, 1e-12);
  EXPECT_THROW(CRTNTransmission::GetAirAbsorptionCorrection(1000, 20, 60.5, 9), CString);
}

TEST(RTNTransmission, BandDiffractionCorrectionRows) {
  // At 343.7 Hz the wavelength is 1 m, so N = 2 delta.
  const double f = 343.7;
  struct Case {
    double delta;
    int wedge;
    double expected;
  };
  const Case cases[] = {
      {0.5, 0, -13.0},
      {0.5, 1, -10.5},
      {5.0, 0, -13.0 - 10.0},
      {5.0, 7, -10.5 - 10.0},  // any non-zero flag is the wedge set
      {0.0, 0, -5.0},
      {0.0, 1, -2.5},
      {0.25, 0, -5.0 - 9.08 * std::asinh(std::pow(0.5, 0.485))},
      {0.25, 1, -2.5 - 9.08 * std::asinh(std::pow(0.5, 0.485))},
      {-0.05, 0, -5.0 + 9.08 * std::asinh(std::pow(0.1, 0.485))},
      // N on the lower bound uses the third row; below it nothing.
      {-0.162, 0, -5.0 + 9.08 * std::asinh(std::pow(0.324, 0.485))},
      {-0.1621, 0, 0.0},
      {-0.0359, 1, -2.5 + 9.08 * std::asinh(std::pow(0.0718, 0.485))},
      {-0.0360, 1, 0.0},
      {-0.05, 1, 0.0},
  };
  for (const Case& c : cases)
    ExpectNear(GetBandDiffractionCorrection(f, c.delta, c.wedge), c.expected, std::to_string(c.delta).c_str());
  // N scales with the frequency.
  ExpectNear(GetBandDiffractionCorrection(2 * 343.7, 0.25, 0), -13.0, "N = 1 at twice the frequency");
}

TEST(RTNTransmission, EdgeDiffractionByChartFormula) {
  const int knife[] = {EWallKind::KnifeEdge, EWallKind::UnifiedBarrier, EWallKind::TopImproved};
  const int wedge[] = {EWallKind::RightAngleWedge, EWallKind::OverhangT, EWallKind::OverhangL,
                       EWallKind::OverhangY,       EWallKind::OverhangHalfY, EWallKind::Shoulder};
  struct Case {
    double delta, c;
    double knife, wedge;  // kind 1 adds its own term for delta > 0
  };
  const Case cases[] = {
      {0.0, 1.0, -5.0, -2.5},
      {2.0, 0.5, -20.0, -17.5},
      {1.0, 1.0, -20.0, -17.5},
      {10.0, 1.0, -30.0, -27.5},
      {20.0, 1.0, -20.0 - 10 * std::log10(20.0), -17.5 - 10 * std::log10(20.0)},
      {0.5, 1.0, -5.0 - 17 * std::asinh(std::pow(0.5, 0.415)), -2.5 - 17 * std::asinh(std::pow(0.5, 0.415))},
      {1.0, 0.6, -5.0 - 17 * std::asinh(std::pow(0.6, 0.415)), -2.5 - 17 * std::asinh(std::pow(0.6, 0.415))},
      // Behind the line of sight the correction rises to 0 and stays there.
      {-0.02, 1.0, -5.0 + 17 * std::asinh(std::pow(0.02, 0.415)), 0.0},
      {-0.005, 1.0, -5.0 + 17 * std::asinh(std::pow(0.005, 0.415)), -2.5 + 17 * std::asinh(std::pow(0.005, 0.415))},
      {-0.06, 1.0, 0.0, 0.0},
      {-0.1, 0.6, 0.0, 0.0},
      {-5.0, 1.0, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    const std::string what = "delta " + std::to_string(c.delta) + ", c " + std::to_string(c.c);
    for (int kind : knife) {
      const double extra = kind == EWallKind::UnifiedBarrier && c.delta > 0 ? -0.5 * std::log10(20 * c.delta + 1) : 0;
      ExpectNear(CRTNTransmission::GetdeltaLdif(c.delta, kind, c.c, 0), c.knife + extra,
                 (what + ", kind " + std::to_string(kind)).c_str());
    }
    for (int kind : wedge)
      ExpectNear(CRTNTransmission::GetdeltaLdif(c.delta, kind, c.c, 0), c.wedge,
                 (what + ", kind " + std::to_string(kind)).c_str());
  }
  EXPECT_NEAR(CRTNTransmission::GetdeltaLdif(1.0, EWallKind::UnifiedBarrier, 1.0, 0), -20.66, 0.005);
}

TEST(RTNTransmission, EdgeDiffractionReachesZeroBehindTheLineOfSight) {
  // The negative branch crosses 0 where 17 asinh(x^0.415) equals 5 (knife
  // edge) or 2.5 (wedge).
  struct Case {
    int kind;
    double base;
    double approx;
  };
  const Case cases[] = {{EWallKind::KnifeEdge, 5.0, 0.0542}, {EWallKind::RightAngleWedge, 2.5, 0.00995}};
  for (const Case& c : cases) {
    const double x0 = std::pow(std::sinh(c.base / 17.0), 1.0 / 0.415);
    EXPECT_NEAR(x0, c.approx, 5e-5);
    EXPECT_LT(CRTNTransmission::GetdeltaLdif(-x0 * (1 - 1e-6), c.kind, 1.0, 0), 0.0);
    EXPECT_EQ(CRTNTransmission::GetdeltaLdif(-x0 * (1 + 1e-6), c.kind, 1.0, 0), 0.0);
  }
}

TEST(RTNTransmission, EdgeDiffractionBehindTheLineOfSightScalesWithTheCoefficient) {
  // Behind the line of sight x = |delta| c, so the zero crossing moves to
  // about -0.0542 / c (knife edge) and -0.00995 / c (wedge). Each case lies
  // inside the crossing for its c and outside it for c = 1.
  // knife = min(0, -5 + 17 asinh(x^0.415)), wedge = min(0, -2.5 + 17 asinh(x^0.415)):
  //   x = 0.048:  x^0.415 = 0.28380, asinh = 0.27997 -> knife -0.24110, wedge 0
  //   x = 0.052:  x^0.415 = 0.28853, asinh = 0.28459 -> knife -0.08463, wedge 0
  //   x = 0.0096: x^0.415 = 0.14521, asinh = 0.14470 -> knife -2.53639, wedge -0.03639
  struct Case {
    double delta, c;
    double knife, wedge;
  };
  const Case cases[] = {
      {-0.08, 0.6, -0.24109956953286993, 0.0},
      {-0.065, 0.8, -0.08463459016292774, 0.0},
      {-0.016, 0.6, -2.536387390940148, -0.0363873909401482},
      {-0.012, 0.8, -2.536387390940148, -0.0363873909401482},
  };
  for (const Case& c : cases) {
    const std::string what = "delta " + std::to_string(c.delta) + ", c " + std::to_string(c.c);
    for (int kind : {EWallKind::KnifeEdge, EWallKind::UnifiedBarrier, EWallKind::TopImproved})
      ExpectNear(CRTNTransmission::GetdeltaLdif(c.delta, kind, c.c, 0), c.knife, what.c_str());
    for (int kind : {EWallKind::RightAngleWedge, EWallKind::OverhangL, EWallKind::Shoulder})
      ExpectNear(CRTNTransmission::GetdeltaLdif(c.delta, kind, c.c, 0), c.wedge, what.c_str());
    // The wedge cases all lie beyond the wedge crossing for c = 1.
    EXPECT_EQ(CRTNTransmission::GetdeltaLdif(c.delta, EWallKind::RightAngleWedge, 1.0, 0), 0.0) << what;
  }
  EXPECT_EQ(CRTNTransmission::GetdeltaLdif(-0.08, EWallKind::KnifeEdge, 1.0, 0), 0.0);
  EXPECT_EQ(CRTNTransmission::GetdeltaLdif(-0.065, EWallKind::KnifeEdge, 1.0, 0), 0.0);
}

TEST(RTNTransmission, EdgeDiffractionBeyondTwentyMetresIsTheBandSum) {
  // Just above 20 m the weighted band sum takes over: no coefficient, no
  // extra term for the unified barrier.
  const double delta = 20.000001;
  for (int kind : {0, 1, 7})
    for (double c : {1.0, 0.6})
      ExpectNear(CRTNTransmission::GetdeltaLdif(delta, kind, c, 0), -33.053756904681215, "knife band sum");
  ExpectNear(CRTNTransmission::GetdeltaLdif(30.0, EWallKind::OverhangY, 0.75, 4), -30.120078252939727,
             "wedge band sum");
  EXPECT_THROW(CRTNTransmission::GetdeltaLdif(30.0, 0, 1.0, 5), CString);
}

TEST(RTNTransmission, EdgeDiffractionRejectsAnUnknownWallKind) {
  for (int kind : {-1, 9, 100})
    for (double delta : {1.0, 30.0}) {
      try {
        CRTNTransmission::GetdeltaLdif(delta, kind, 1.0, 0);
        ADD_FAILURE() << "no throw for kind " << kind;
      } catch (const CString& message) {
        EXPECT_EQ(message, u"CRTNTransmission::GetdeltaLdif");
      }
    }
}

TEST(RTNTransmission, GroundEffect) {
  struct Case {
    const char* what;
    CVector3D A;
    double gA;
    CVector3D B;
    double gB;
    int kind;
    double expected;
  };
  const double r1 = std::sqrt(50.0 * 50.0 + 1.8 * 1.8);
  const Case cases[] = {
      {"concrete", {0, 0, 5}, 0, {500, 0, 5}, 0, EGroundKind::ConcreteOrDense, 0.0},
      // hA 1, hB 3: H 2, m 0.5, K 20, v = 2.09 - 0.124*0.1 + 0.711*0.01 - 2.47*0.001,
      // A = 35.1 + 3.26*0.5 - 61.2*0.25 + 30.3*0.125.
      {"farmland H 2", {0, 0, 1}, 0, {200, 0, 3}, 0, EGroundKind::SoftFarmland,
       -20 * std::log10(std::sqrt(200.0 * 200 + 4) / (25.2175 * std::pow(2.0, 2.08224)))},
      // H 2, m 0: K 20, v 2.09, A 35.1.
      {"farmland H 2, m 0", {0, 0, 2}, 0, {500, 0, 2}, 0, EGroundKind::SoftFarmland,
       -20 * std::log10(500 / (35.1 * std::pow(2.0, 2.09)))},
      // hA 0.1, hB 1.9: H 1, m 0.9, K = 15.1 + 3.93 sqrt(1.081),
      // v = 2.0 - 1.72*0.1 + 21.6*0.01 - 189*0.001, A = 35.1 + 2.934 - 49.572 + 22.0887; r0 = A.
      {"farmland H 1, m 0.9", {0, 0, 0.1}, 0, {50, 0, 1.9}, 0, EGroundKind::SoftFarmland,
       -(15.1 + 3.93 * std::sqrt(1.081)) * std::log10(r1 / 10.5507)},
      // Heights 1 above a ground at 10 m and 1 below a ground at 12 m: H 1,
      // m 0, K = 9.85 + 6.98 sqrt(0.463), r0 = 23.8.
      {"grassland H 1", {0, 0, 11}, 10, {0, 100, 11}, 12, EGroundKind::Grassland,
       -(9.85 + 6.98 * std::sqrt(0.463)) * std::log10(100 / 23.8)},
      // H 2, m 0.5: K = 16 + 2.48 sqrt(0.58), v = 2.3 - 0.0387 + 0.0092 - 0.00547,
      // A = 23.8 + 0.845 - 9.55 + 2.9125.
      {"grassland H 2", {0, 0, 1}, 0, {300, 0, 3}, 0, EGroundKind::Grassland,
       -(16 + 2.48 * std::sqrt(0.58)) * std::log10(std::sqrt(300.0 * 300 + 4) / (18.0075 * std::pow(2.0, 2.26503)))},
      {"grassland H 5", {0, 0, 5}, 0, {1000, 0, 5}, 0, EGroundKind::Grassland,
       -20 * std::log10(1000 / (23.8 * std::pow(5.0, 2.3)))},
      // Both ends on the ground: H 0.6, m 0, K = 5 + 4.97*0.6 - 0.472*0.36,
      // r0 = 10^(0.517 * (0.6 - 1.1)) * 1.1^2.3 * 18.6.
      {"porous on the ground", {0, 0, 0}, 0, {100, 0, 0}, 0, EGroundKind::HardGroundOrPorous,
       -(5 + 2.982 - 0.16992) * std::log10(100 / (std::pow(10.0, 0.517 * -0.5) * std::pow(1.1, 2.3) * 18.6))},
      // H 4, m 0: K = 15.3 + 1.53 sqrt(1.06), r0 = 18.6 * 4^2.3.
      {"porous H 4", {0, 0, 4}, 0, {1000, 0, 4}, 0, EGroundKind::HardGroundOrPorous,
       -(15.3 + 1.53 * std::sqrt(1.06)) * std::log10(1000 / (18.6 * std::pow(4.0, 2.3)))},
      // H 2, m 0.5: K = 5 + 9.94 - 1.888, v = 2.3 + 0.051 - 0.1242 - 0.017496,
      // A = 18.6 + 0.473 - 8.125 + 4.025.
      {"porous H 2", {0, 0, 1}, 0, {400, 0, 3}, 0, EGroundKind::HardGroundOrPorous,
       -(5 + 9.94 - 1.888) * std::log10(std::sqrt(400.0 * 400 + 4) / (14.973 * std::pow(2.0, 2.209304)))},
      // Any other kind: K 20, v 2.3, A(0) 18.6.
      {"other kind", {0, 0, 2}, 0, {500, 0, 2}, 0, 9, -20 * std::log10(500 / (18.6 * std::pow(2.0, 2.3)))},
      // Within r0 there is no ground effect.
      {"grassland r < r0", {0, 0, 1}, 0, {20, 0, 1}, 0, EGroundKind::Grassland, 0.0},
      {"farmland r = 0", {3, 4, 1}, 0, {3, 4, 1}, 0, EGroundKind::SoftFarmland, 0.0},
  };
  for (const Case& c : cases)
    ExpectNear(CRTNTransmission::GetdeltaLgrnd(c.A, c.gA, c.B, c.gB, c.kind), c.expected, c.what);
}

TEST(RTNTransmission, GroundEffectLowHeightsCountAsMeanHeightPointSix) {
  // Any two heights whose sum is below 1.2 m give H = 0.6 and m from it.
  // Grassland, hA 0.2, hB 0.6 m, 100 m apart in plan, worked out by hand:
  //   m = 0.4 / 1.2 = 1/3 (v 2.3 below m 0.4),
  //   A(m) = 23.8 + 1.69/3 - 38.2/9 + 23.3/27 = 20.981852,
  //   K = 9.85 + 6.98 sqrt(0.6 - 0.537) = 11.601966,
  //   r0 = A(m) 0.6^2.3 = 6.480249, r = sqrt(100^2 + 0.4^2) = 100.0008,
  //   dL = -K lg(r / r0) = -13.787913.
  ExpectNear(CRTNTransmission::GetdeltaLgrnd({0, 0, 0.2}, 0, {100, 0, 0.6}, 0, EGroundKind::Grassland),
             -13.787913204626, "H 0.6");
}

TEST(RTNTransmission, GroundEffectOnBothSidesOfEveryBranch) {
  // Segment (0, 0, hA) to (1000, 0, hB) over ground at height 0, so
  // r = sqrt(1000^2 + (hB - hA)^2); H = (hA + hB) / 2 (sum >= 1.2), m = |hA - hB| / 2H.
  // Expected values worked out independently of the program from the
  // branch table; K, v, A(m) and r0 of each case in its comment.
  struct Case {
    const char* what;
    double hA, hB;
    int kind;
    double expected;
  };
  const Case cases[] = {
      // Kind 3, H below 1.1 (the low-height r0): a source at 0.3 m and a
      // receiver at 1.2 m. H 0.75, m 0.6, K 8.462, v 2.105728, A 14.4228,
      // r0 = 10^((0.517 - 0.03552 - 0.468 + 0.25704)(-0.35)) 1.1^v A = 14.175204.
      {"hard, road case", 0.3, 1.2, EGroundKind::HardGroundOrPorous, -15.641760404910789},
      // Either side of H 1.1: H 1.05, m 0.714286, K 9.69812, v 1.93429,
      // A 14.428776, low-height r0 16.867037 (A H^v would give 15.857);
      // H 1.15, m 0.73913, K 10.09128, v 1.888995, A 14.546287, r0 = A H^v
      // = 18.941312 (the low-height rule would give 17.911).
      {"hard, H 1.05", 0.3, 1.8, EGroundKind::HardGroundOrPorous, -17.194395289206568},
      {"hard, H 1.15", 0.3, 2.0, EGroundKind::HardGroundOrPorous, -17.38314379904977},
      // H 2.5 below 3, m 0.8: K 14.475, v 1.765232, A 15.0432, r0 75.82225.
      {"hard, H 2.5, m 0.8", 0.5, 4.5, EGroundKind::HardGroundOrPorous, -16.21499353757449},
      // H exactly 3 takes the upper row: K = 15.3 + 1.53 sqrt(0.06) = 15.674772
      // (the lower row would give 15.662), v 2.209304, A 14.973, r0 169.595655.
      {"hard, H 3", 1.5, 4.5, EGroundKind::HardGroundOrPorous, -12.078779132974255},
      // m 0.1 below 0.2: v 2.3, A 18.4018, H 2, K 13.052, r0 90.621093.
      {"hard, m 0.1", 1.8, 2.2, EGroundKind::HardGroundOrPorous, -13.610243678315474},
      // Kind 1, H 1.25 below 1.5: K = 15.1 + 3.93 sqrt(1.331) = 19.634001; m
      // exactly 0.4 takes the middle v row (s = 0: 2.09); A 28.5512, r0 45.516231.
      {"farmland, H 1.25, m 0.4", 0.75, 1.75, EGroundKind::SoftFarmland, -26.34556813103996},
      // H exactly 1.5: K 20 (the lower row would give 20.0415); m 1/3, v 2.09,
      // A 30.508889, r0 71.196251.
      {"farmland, H 1.5", 1.0, 2.0, EGroundKind::SoftFarmland, -22.950861889466914},
      // H 2.5, m 0.2: v 2.09, A 33.5464, r0 227.688208.
      {"farmland, m 0.2", 2.0, 3.0, EGroundKind::SoftFarmland, -12.853193558322925},
      // m 0.7: s 0.3, v = 2.09 - 0.0372 + 0.06399 - 0.06669 = 2.0501, A 17.7869, r0 116.390377.
      {"farmland, m 0.7", 0.75, 4.25, EGroundKind::SoftFarmland, -18.681711696819242},
      // m exactly 0.8 takes the upper v row: v 2.0 (the middle row would give
      // 1.99608), A 14.0536, r0 87.835.
      {"farmland, m 0.8", 0.5, 4.5, EGroundKind::SoftFarmland, -21.126717373906683},
      // m 0.9 with H 2.5: s 0.1, v = 2.0 - 0.172 + 0.216 - 0.189 = 1.855,
      // A 10.5507, r0 57.737768.
      {"farmland, m 0.9", 0.25, 4.75, EGroundKind::SoftFarmland, -24.77088813350165},
      // Kind 2, H 1.25 below 1.5: K = 9.85 + 6.98 sqrt(0.713) = 15.743865, m
      // 0.4: v 2.3, A 19.8552, r0 33.171667.
      {"grassland, H 1.25", 0.75, 1.75, EGroundKind::Grassland, -23.288843485261747},
      // H exactly 1.5: K = 16 + 2.48 sqrt(0.08) = 16.70145, m 1/3, A 20.981852, r0 53.315528.
      {"grassland, H 1.5", 1.0, 2.0, EGroundKind::Grassland, -21.263392604102293},
      // H 3.5: K = 16 + 2.48 sqrt(2.08) = 19.576707, m 0.2, A 22.7964, r0 406.651867.
      {"grassland, H 3.5", 2.8, 4.2, EGroundKind::Grassland, -7.650139598085751},
      // H exactly 4: K 20 (the middle row would give 19.9835), m 0.25,
      // A 22.199063, r0 538.359789.
      {"grassland, H 4", 3.0, 5.0, EGroundKind::Grassland, -5.378565092162578},
  };
  for (const Case& c : cases)
    ExpectNear(CRTNTransmission::GetdeltaLgrnd({0, 0, c.hA}, 0, {1000, 0, c.hB}, 0, c.kind), c.expected, c.what);
}

TEST(RTNTransmission, PathDifference) {
  const CVector3D A{0, 0, 0}, B{10, 0, 0}, E{5, 0, 5};
  ExpectNear(GetPathDifference(A, B, E, 1), 2 * std::sqrt(50.0) - 10, "over the edge");
  ExpectNear(GetPathDifference(A, B, E, 0), 10 - 2 * std::sqrt(50.0), "beside the line of sight");
  ExpectNear(GetPathDifference(A, B, E, -3), 2 * std::sqrt(50.0) - 10, "any non-zero flag");
  EXPECT_EQ(GetPathDifference(A, B, {4, 0, 0}, 1), 0.0);
}

TEST(RTNTransmission, DecibelSum) {
  struct Case {
    double a, b, expected;
  };
  const Case cases[] = {
      {0, -30, -30},
      {-30, 0, -30},
      {0, 0, 0},
      {-30, -30, -30 + 10 * std::log10(2.0)},
      {10, 10, 10 + 10 * std::log10(2.0)},
      {3, -3, 10 * std::log10(std::pow(10.0, 0.3) + std::pow(10.0, -0.3))},
      {-200, -200, -130},  // energy floor
      {50, -200, 50},
  };
  for (const Case& c : cases) ExpectNear(DecibelSum(c.a, c.b), c.expected, std::to_string(c.a).c_str());
  EXPECT_NEAR(DecibelSum(-30, -30), -26.99, 0.005);
}

// Double diffraction over two upright faces standing across the x axis: the
// source and the receiver on the axis, the edge points at the tops.
class DoubleDiffraction : public ::testing::Test {
 protected:
  // A face in the plane x = a, 20 m wide, from the ground to height h, upper
  // edge first.
  static CRectObstacle Face(double a, double h, int wallKind) {
    CRectObstacle f;
    f.m_rect = CMyRect({a, -10, h}, {a, 10, h}, {a, 0, 0});
    f.m_nWallKind = wallKind;
    return f;
  }
  static double Dist(const CVector3D& a, const CVector3D& b) { return (b - a).GetLength(); }
  // Detour over E, written out: the expected values do not go through
  // GetPathDifference.
  static double Detour(const CVector3D& a, const CVector3D& b, const CVector3D& e) {
    return Dist(a, e) + Dist(e, b) - Dist(a, b);
  }

  double Run(const CVector3D& E1, const CVector3D& E2, const CRectObstacle& f1, const CRectObstacle& f2) const {
    return CRTNTransmission::GetdeltaLdifDouble(S, R, E1, E2, f1, f2);
  }
  double Dif(double delta, int kind) const {
    return CRTNTransmission::GetdeltaLdif(delta, kind, S.m_dC, S.m_nSpectrumType);
  }

  void SetUp() override {
    S.m_ptPosition = {0, 0, 1};
    S.m_dC = 0.75;
    S.m_nSpectrumType = EPavementKind::Porous;
    R.m_ptPosition = {20, 0, 1};
  }

  CSound S;
  CPredictivePoint R;
};

TEST(DoubleDiffractionOfADefaultSource, DiffractsWithCoefficientOneAndTheDenseGradedSpectrum) {
  // A source record left at its defaults stands for c = 1 and the
  // dense-graded spectrum. E1 leads with a detour above 20 m, where the
  // spectrum counts; the second edge's detour is below 20 m, where c counts.
  CSound S;
  S.m_ptPosition = {0, 0, 1};
  CPredictivePoint R;
  R.m_ptPosition = {20, 0, 1};
  const CVector3D E1{5, 0, 30}, E2{6, 0, 29};
  CRectObstacle f1, f2;
  f1.m_rect = CMyRect({5, -10, 30}, {5, 10, 30}, {5, 0, 0});
  f2.m_rect = CMyRect({6, -10, 29}, {6, 10, 29}, {6, 0, 0});
  f1.m_nWallKind = f2.m_nWallKind = EWallKind::KnifeEdge;
  auto length = [](const CVector3D& a, const CVector3D& b) { return (b - a).GetLength(); };
  const CVector3D& s = S.m_ptPosition;
  const CVector3D& r = R.m_ptPosition;
  const double delta1 = length(s, E1) + length(E1, r) - length(s, r);  // 42.08 m
  const double delta21 = length(E1, E2) + length(E2, r) - length(E1, r);
  ASSERT_GT(delta1, 20.0);
  ASSERT_LT(delta21, 20.0);
  const double expected = CRTNTransmission::GetdeltaLdif(delta1, EWallKind::KnifeEdge, 1.0, EPavementKind::DenseGraded) +
                          CRTNTransmission::GetdeltaLdif(delta21, EWallKind::KnifeEdge, 1.0, EPavementKind::DenseGraded);
  ExpectNear(CRTNTransmission::GetdeltaLdifDouble(S, R, E1, E2, f1, f2), expected, "default source");
  // Both terms depend on what the defaults stand for.
  EXPECT_NE(CRTNTransmission::GetdeltaLdif(delta1, EWallKind::KnifeEdge, 1.0, EPavementKind::Porous),
            CRTNTransmission::GetdeltaLdif(delta1, EWallKind::KnifeEdge, 1.0, EPavementKind::DenseGraded));
  EXPECT_NE(CRTNTransmission::GetdeltaLdif(delta21, EWallKind::KnifeEdge, 0.75, EPavementKind::DenseGraded),
            CRTNTransmission::GetdeltaLdif(delta21, EWallKind::KnifeEdge, 1.0, EPavementKind::DenseGraded));
}

TEST_F(DoubleDiffraction, OverhangTermOnlyForOneOverhangingKindAtLeastOneMetreApart) {
  struct Case {
    int kind1, kind2;
    double gap;  // distance between the two edge points, m
    double v, u;  // overhang term; u = 0 for none
  };
  const Case cases[] = {
      {EWallKind::OverhangT, EWallKind::OverhangT, 0.5, 0, 0},
      {EWallKind::OverhangT, EWallKind::OverhangT, 0.999, 0, 0},
      {EWallKind::OverhangT, EWallKind::OverhangT, 1.0, 1.0, 3.0},
      {EWallKind::OverhangT, EWallKind::OverhangT, 2.0, 1.0, 3.0},
      {EWallKind::OverhangL, EWallKind::OverhangL, 2.0, 1.5, 1.5},
      {EWallKind::OverhangHalfY, EWallKind::OverhangHalfY, 2.0, 1.5, 1.5},
      {EWallKind::OverhangY, EWallKind::OverhangY, 2.0, 2.0, 3.5},
      {EWallKind::OverhangT, EWallKind::OverhangL, 2.0, 0, 0},
      {EWallKind::RightAngleWedge, EWallKind::RightAngleWedge, 2.0, 0, 0},
      {EWallKind::KnifeEdge, EWallKind::KnifeEdge, 2.0, 0, 0},
  };
  for (const Case& c : cases) {
    // Equal heights: the nearer edge to the source has the larger detour.
    const CVector3D E1{5, 0, 3}, E2{5 + c.gap, 0, 3};
    const double delta1 = Detour(S.m_ptPosition, R.m_ptPosition, E1);
    ASSERT_GT(delta1, Detour(S.m_ptPosition, R.m_ptPosition, E2));
    double L = Dif(delta1, c.kind1) + Dif(Detour(E1, R.m_ptPosition, E2), c.kind2);
    if (c.u != 0) L = (std::pow(10 / (10 - L), c.v) - 1) * c.u + L;
    ExpectNear(Run(E1, E2, Face(E1.x, 3, c.kind1), Face(E2.x, 3, c.kind2)), L,
               ("kinds " + std::to_string(c.kind1) + "/" + std::to_string(c.kind2) + ", gap " +
                std::to_string(c.gap)).c_str());
  }
}

TEST_F(DoubleDiffraction, TheLargerDetourLeads) {
  // The second face is taller: its edge leads, and the first edge lies below
  // the line from the source to it, which passes above the first face, so
  // that detour counts negative.
  const CVector3D E1{5, 0, 3}, E2{6, 0, 4};
  const double delta2 = Detour(S.m_ptPosition, R.m_ptPosition, E2);
  ASSERT_GT(delta2, Detour(S.m_ptPosition, R.m_ptPosition, E1));
  const double delta12 = -Detour(S.m_ptPosition, E2, E1);
  ExpectNear(Run(E1, E2, Face(5, 3, EWallKind::KnifeEdge), Face(6, 4, EWallKind::RightAngleWedge)),
             Dif(delta2, EWallKind::RightAngleWedge) + Dif(delta12, EWallKind::KnifeEdge), "second edge leads");

  // Mirror-symmetric edges have equal detours: the first edge leads. The
  // kinds differ in a way that depends on the detour (the unified barrier's
  // extra term), so that the order shows.
  const CVector3D F1{5, 0, 3}, F2{15, 0, 3};
  const double a = Detour(S.m_ptPosition, R.m_ptPosition, F1);
  const double b = Detour(F1, R.m_ptPosition, F2);
  ASSERT_EQ(a, Detour(S.m_ptPosition, R.m_ptPosition, F2));
  ExpectNear(Run(F1, F2, Face(5, 3, EWallKind::UnifiedBarrier), Face(15, 3, EWallKind::KnifeEdge)),
             Dif(a, EWallKind::UnifiedBarrier) + Dif(b, EWallKind::KnifeEdge), "tie");
}

TEST_F(DoubleDiffraction, ImprovedTopAddsEachFacesEdgeCorrection) {
  const CVector3D E1{5, 0, 3}, E2{7, 0, 3};
  const double plain = Dif(Detour(S.m_ptPosition, R.m_ptPosition, E1), EWallKind::TopImproved) +
                       Dif(Detour(E1, R.m_ptPosition, E2), EWallKind::TopImproved);
  CRectObstacle f1 = Face(5, 3, EWallKind::TopImproved), f2 = Face(7, 3, EWallKind::TopImproved);
  f1.m_dEdgeCorrection = -1.0;
  f2.m_dEdgeCorrection = -2.5;
  ExpectNear(Run(E1, E2, f1, f2), plain - 3.5, "both faces improved");

  // Only a face of that kind adds its correction.
  CRectObstacle knife = Face(7, 3, EWallKind::KnifeEdge);
  knife.m_dEdgeCorrection = -2.5;
  ExpectNear(Run(E1, E2, f1, knife),
             Dif(Detour(S.m_ptPosition, R.m_ptPosition, E1), EWallKind::TopImproved) +
                 Dif(Detour(E1, R.m_ptPosition, E2), EWallKind::KnifeEdge) - 1.0,
             "one face improved");
}

TEST_F(DoubleDiffraction, UsesTheSourcesSpectrumBeyondTwentyMetres) {
  // Tall faces far apart: the leading detour (over the farther edge, which
  // sees the receiver at a steeper angle) exceeds 20 m, where the spectrum
  // type decides the band sum.
  S.m_nSpectrumType = EPavementKind::ElevatedStructure;
  R.m_ptPosition = {200, 0, 1};
  const CVector3D E1{100, 0, 60}, E2{130, 0, 60};
  const double delta2 = Detour(S.m_ptPosition, R.m_ptPosition, E2);
  ASSERT_GT(delta2, Detour(S.m_ptPosition, R.m_ptPosition, E1));
  ASSERT_GT(delta2, 20.0);
  const double L = Dif(delta2, EWallKind::OverhangY) + Dif(Detour(S.m_ptPosition, E2, E1), EWallKind::OverhangY);
  ExpectNear(Run(E1, E2, Face(100, 60, EWallKind::OverhangY), Face(130, 60, EWallKind::OverhangY)),
             (std::pow(10 / (10 - L), 2.0) - 1) * 3.5 + L, "band sum");
  S.m_nSpectrumType = 9;
  EXPECT_THROW(Run(E1, E2, Face(100, 60, 5), Face(130, 60, 5)), CString);
}

TEST_F(DoubleDiffraction, NothingWhenASegmentMissesItsFacesPlane) {
  const CVector3D E1{5, 0, 3}, E2{7, 0, 3};
  const CRectObstacle f1 = Face(5, 3, EWallKind::OverhangT), f2 = Face(7, 3, EWallKind::OverhangT);
  // The receiver stands between the faces: source to receiver never reaches
  // the second face's plane.
  R.m_ptPosition = {6, 0, 1};
  EXPECT_EQ(Run(E1, E2, f1, f2), 0.0);
  // The second face lies in the vertical plane through source and receiver.
  R.m_ptPosition = {20, 0, 1};
  CRectObstacle along;
  along.m_rect = CMyRect({0, 0, 3}, {20, 0, 3}, {10, 0, 0});
  along.m_nWallKind = EWallKind::OverhangT;
  EXPECT_EQ(Run(E1, {10, 0, 3}, f1, along), 0.0);
}

}  // namespace
