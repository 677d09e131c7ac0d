// Levels of sources inside tunnels and semi-underground sections and the
// dispatch of a road's sources, through the open-air propagation.
//
// The scenes have no ground line in use (its surface switch is off): the
// only ground face absorbs everything and gives no ground effect, so a path
// that meets no face has the level of a free field:
//   L = LWA + 10 log10 Q - 11 - 20 log10 r + Aair(r),  Q = 2,
// Aair at 20 degrees and 60 % as the formula library gives it.

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "calc/BreakdownCapture.h"
#include "ThrownText.h"
#include "calc/propagation/PropagationTerms.h"
#include "calc/propagation/RTNTransmission.h"
#include "calc/propagation/Sound.h"
#include "model/Enums.h"
#include "model/PredictivePoint.h"
#include "model/RoadTrafficNoise.h"
#include "model/Wall.h"
#include "support/RunScenes.h"

namespace {

using breakdown_capture::Capture;
using breakdown_capture::CountOf;
using breakdown_capture::ToCp932;

double Energy(double level) { return std::pow(10.0, level / 10.0); }
double Level(double energy) { return 10 * std::log10(energy); }
double Distance(const CVector3D& a, const CVector3D& b) { return (b - a).GetLength(); }

// Free-field level at r of a source of power LWA with the spectrum type.
double FreeField(double LWA, double r, int spectrum) {
  return LWA + 10 * std::log10(2.0) - 11 - 20 * std::log10(r) +
         CRTNTransmission::GetAirAbsorptionCorrection(r, 20, 60, spectrum);
}

bool Contains(const std::string& bytes, const char* utf8) { return bytes.find(ToCp932(utf8)) != std::string::npos; }

// The numbers that follow each occurrence of the label, in order.
std::vector<double> ValuesAfter(const std::string& bytes, const char* utf8) {
  const std::string label = ToCp932(utf8);
  std::vector<double> values;
  for (std::size_t at = bytes.find(label); at != std::string::npos; at = bytes.find(label, at + 1))
    values.push_back(std::stod(bytes.substr(at + label.size())));
  return values;
}

int Count(const std::string& bytes, const char* utf8) { return static_cast<int>(CountOf(bytes, ToCp932(utf8))); }

// A 400 m ground line along +x carrying one road 10 m wide, 0.5 m up, on
// porous pavement, the model's current road.
class StructureScene : public ::testing::Test {
 protected:
  StructureScene() {
    CGroundLine line;
    line.m_polyline.m_points = {{0, 0, 0}, {400, 0, 0}};
    line.m_bGenerateSurface = 0;
    CRoad road;
    road.m_dWidth = 10;
    road.m_dVerticalOffset = 0.5;
    road.m_nPavement = EPavementKind::Porous;
    road.m_lanes.resize(1);
    line.m_roads.push_back(road);
    m_model.m_groundLines.push_back(line);
  }

  CRoad& Road() { return m_model.m_groundLines[0].m_roads[0]; }

  // A vehicle of power LWA at the station, on the road's centre line.
  CSound Vehicle(double station, double LWA) {
    CSound sound;
    sound.m_ptPosition = {station, 0, 0.51};
    sound.m_power = MakeUniformBand(LWA);
    sound.m_dStation = station;
    sound.m_nSpectrumType = Road().m_nPavement;
    sound.m_pGroundLine = &m_model.m_groundLines[0];
    return sound;
  }

  // A point computing the fixture's lane.
  CPredictivePoint Point(const CVector3D& at) {
    CPredictivePoint point;
    point.m_ptPosition = at;
    point.m_nCurGroundLine = point.m_nCurRoad = point.m_nCurLane = 0;
    return point;
  }

  // A scattering underside of an elevated road on another ground line, 15
  // m up over the first 40 m: sources near the start reach a point there
  // also over it, and those paths are reported apart.
  void AddScatteringUnderside() {
    CGroundLine other = m_model.m_groundLines[0];
    CRoad& elevated = other.m_roads[0];
    elevated.m_dVerticalOffset = 16;
    elevated.m_lanes.clear();
    elevated.m_bridges.resize(1);
    elevated.m_bridges[0].m_dEnd = 40;
    elevated.m_bridges[0].m_nReflectionType = EReflectionType::Scattered;
    m_model.m_groundLines.push_back(other);
  }

  CRoadTrafficNoise m_model;
};

// The energy of the held levels of a tunnel's start portal whose source
// lies 50 m inside, as its breakdown writes them: the held sum of the
// interior source first, then those of the ten opening sources, which take
// their directivity correction and 10 log10(eta + 1) as their levels do.
double HeldEnergyOfTheStartPortal(const std::string& bytes) {
  const std::vector<double> sums = ValuesAfter(bytes, "【合成保留A特性音圧レベル[dB](交差散乱反射音)】→, ");
  const std::vector<double> D = ValuesAfter(bytes, "指向性補正量[dB]→, ");
  EXPECT_EQ(sums.size(), 11u);
  EXPECT_EQ(D.size(), 10u);
  if (sums.size() != 11 || D.size() != 10) return 0;
  const double spread = 10 * std::log10(1.6 * (1 - std::exp(-5.0)) + 1);
  double expected = Energy(sums[0]);
  for (std::size_t k = 0; k < 10; ++k) expected += Energy(D[k] + sums[k + 1] + spread);
  return expected;
}

// A tunnel from station 20 to 300 with a 6 m rectangular portal at its
// start only: the portal centre C = (20, 0, 0.5), A = (20, 5, 0.5) on the
// left, a = -x. Untreated lining on porous pavement: mean absorption 0.1.
class TunnelLevel : public StructureScene {
 protected:
  TunnelLevel() {
    m_tunnel.m_dStart = 20;
    m_tunnel.m_dEnd = 300;
    m_tunnel.m_dPortalHeight = 6;
    m_tunnel.m_nEndPortalSound = EPortalSound::Absent;
  }

  double Calc(const CVector3D& source, CPredictivePoint& point, double LWA) {
    return m_tunnel.CalcLevel(m_model, source, point, LWA, m_held);
  }

  CTunnel m_tunnel;
  std::vector<double> m_held{55.0};
};

TEST_F(TunnelLevel, PortalSumsTheInteriorAndTheOpeningsSources) {
  // Source 50 m inside: the interior source 0.1 * 50 = 5 m inside on the
  // axis. The point in front of the portal and to its left sees every
  // source through the opening, past no face.
  CPredictivePoint point = Point({0, 3, 1.7});
  Capture capture(point, 2);
  const double LWA = 100;
  const double level = Calc({70, 0, 0.51}, point, LWA);

  const int porous = EPavementKind::Porous;
  const double LTD = FreeField(LWA, Distance({25, 0, 0.5}, point.m_ptPosition), porous);
  // Opening power, rectangular: Ws = 10^10 * 1e-12 W, h = 5, H = 6,
  // E = 30, F = 61, alpha d = 5, d = 50.
  const double Ws = 1e-2;
  const double Po = (Ws / std::numbers::pi) *
                    (std::atan(30 / (5 * std::sqrt(25.0 + 61))) - std::atan(30 / (50 * std::sqrt(2500.0 + 61))));
  const double Lv = 10 * std::log10(Po / 1e-12) - 10;  // shared by 10 sources
  const double eta = 1.6 * (1 - std::exp(-5.0));       // no absorbing lining
  // Columns at y = 5 - 10 i / 6, rows at 0.5 + 1.5 and 0.5 + 4.5.
  double sum = 0;
  for (int i = 1; i <= 5; ++i) {
    for (double z : {2.0, 5.0}) {
      const CVector3D at{20, 5 - 10.0 * i / 6, z};
      const double r = Distance(at, point.m_ptPosition);
      const double D = eta * 10 * std::log10(20 / r);  // cos of the angle to -x
      sum += Energy(D + FreeField(Lv, r, porous) + 10 * std::log10(eta + 1));
    }
  }
  EXPECT_NEAR(level, Level(Energy(LTD) + sum), 1e-9);
  EXPECT_TRUE(m_held.empty());
  EXPECT_EQ(capture.Depth(), 2);
  const std::string bytes = capture.Bytes();
  EXPECT_TRUE(Contains(bytes, "トンネル内"));
  EXPECT_TRUE(Contains(bytes, "終点側坑口音無し"));
  EXPECT_EQ(Count(bytes, "仮想面音源を10分割した仮想点音源"), 10);
}

TEST_F(TunnelLevel, HeldLevelsOfEverySourceAreKeptApart) {
  // Every source reaches the point also over the underside.
  CPredictivePoint point = Point({0, 3, 1.7});
  const double unheld = Calc({70, 0, 0.51}, point, 100);
  AddScatteringUnderside();

  Capture capture(point);
  const double level = Calc({70, 0, 0.51}, point, 100);
  EXPECT_NEAR(level, unheld, 1e-9);
  ASSERT_FALSE(m_held.empty());
  double held = 0;
  for (double h : m_held) held += Energy(h);
  // Figures written with two decimals.
  EXPECT_NEAR(Level(held), Level(HeldEnergyOfTheStartPortal(capture.Bytes())), 0.02);
}

TEST_F(TunnelLevel, PointBehindThePortalPlaneHearsOnlyTheInteriorSource) {
  // Beside the tunnel, 10 m behind the portal plane: every opening source
  // faces away; the interior source reaches it round the jamb.
  CPredictivePoint point = Point({30, 20, 1.7});
  Capture capture(point);
  const double level = Calc({70, 0, 0.51}, point, 100);
  const std::string bytes = capture.Bytes();
  EXPECT_EQ(Count(bytes, "道路進行方向と予測点方向のなす角度が90度以上なので無しとする"), 10);
  EXPECT_FALSE(Contains(bytes, "トンネルの反射音・拡散音の仮想音源の寄与"));
  // Only the direct sound: the portal's level is the interior source's
  // level (written with two decimals) plus 1e-13 of energy.
  const std::vector<double> direct = ValuesAfter(bytes, "仮想点音源からの直接音の寄与ＬA_TD[dB]→, ");
  ASSERT_EQ(direct.size(), 1u);
  const double LTD = direct[0];
  EXPECT_GT(LTD, kNoSoundLevel);
  EXPECT_NEAR(level, LTD, 0.006);
}

TEST_F(TunnelLevel, SourceAtThePortalHasOnlyItsDirectSound) {
  // d = 0: the opening passes no reflected sound, and the interior source
  // stands at the portal centre.
  CPredictivePoint point = Point({0, 3, 1.7});
  Capture capture(point);
  const double level = Calc({20, 0, 0.51}, point, 100);
  EXPECT_NEAR(level, FreeField(100, Distance({20, 0, 0.5}, point.m_ptPosition), EPavementKind::Porous), 1e-9);
  EXPECT_FALSE(Contains(capture.Bytes(), "仮想面音源"));
}

TEST_F(TunnelLevel, PointAboveThePortalHearsTheInteriorSourceOverTheLintel) {
  // Portal 10 m wide and 6 m high; the interior source 5 m inside at
  // (25, 0, 0.5). The point 10 m in front and 20 m up: the line of sight
  // passes the portal plane 7 m up and meets the ceiling.
  CPredictivePoint point = Point({10, 0, 20.5});
  Capture capture(point);
  const double level = Calc({70, 0, 0.51}, point, 100);
  EXPECT_GT(level, kNoSoundLevel);
  const std::string bytes = capture.Bytes();
  EXPECT_FALSE(Contains(bytes, "【伝搬経路無し】"));
  EXPECT_TRUE(Contains(bytes, "【1回回折】, 坑口回折トンネル上壁"));
}

TEST_F(TunnelLevel, NoPortalSoundGivesNoSound) {
  m_tunnel.m_nStartPortalSound = EPortalSound::Absent;
  CPredictivePoint point = Point({0, 3, 1.7});
  Capture capture(point, 1);
  EXPECT_EQ(Calc({70, 0, 0.51}, point, 100), kNoSoundLevel);
  EXPECT_TRUE(m_held.empty());
  EXPECT_EQ(capture.Depth(), 1);
  const std::string bytes = capture.Bytes();
  EXPECT_TRUE(Contains(bytes, "始点側坑口音無し"));
  EXPECT_TRUE(Contains(bytes, "終点側坑口音無し"));
}

TEST_F(TunnelLevel, BothPortalsAddUp) {
  // The end portal at 300 sees the point at the far side; one portal's
  // level alone is what the tunnel gives with the other portal silent.
  m_tunnel.m_nEndPortalSound = EPortalSound::Present;
  CPredictivePoint point = Point({160, 60, 1.7});
  const double both = Calc({160, 0, 0.51}, point, 100);
  m_tunnel.m_nEndPortalSound = EPortalSound::Absent;
  const double start = Calc({160, 0, 0.51}, point, 100);
  m_tunnel.m_nEndPortalSound = EPortalSound::Present;
  m_tunnel.m_nStartPortalSound = EPortalSound::Absent;
  const double end = Calc({160, 0, 0.51}, point, 100);
  // Symmetric about station 160: both portals give the same level.
  EXPECT_NEAR(start, end, 1e-9);
  EXPECT_NEAR(both, start + 10 * std::log10(2.0), 1e-9);
}

// A semi-underground section over the whole road, 5 m deep with a 2.5 m
// opening and overhang 1 on the 10 m road (classes 20, 1 and 25), a surface
// without absorption and a louver of -2 dB: the opening line lies 5.5 m up.
class SemiUndergroundLevel : public StructureScene {
 protected:
  SemiUndergroundLevel() {
    m_section.m_dStart = 0;
    m_section.m_dEnd = 400;
    m_section.m_dDepth = 5;
    m_section.m_dOpeningWidth = 2.5;
    m_section.m_dOverhangThickness = 1;
    m_section.m_surfaceAbsorption = MakeUniformBand(0);
    m_section.m_dLouverCorrection = -2;
  }

  double Calc(CPredictivePoint& point) { return m_section.CalcLevel(m_model, m_source, point, 90, m_held); }

  CCanalRoad m_section;
  CVector3D m_source{50, 1.5, 0.51};
  std::vector<double> m_held{55.0};
};

TEST_F(SemiUndergroundLevel, OpenAirLevelOfTheVirtualSourceWithTheOpeningsDirectivity) {
  // Porous pavement, alpha 0: alpha' = 0, W = 10, b = 2.5, h = 5:
  // dLdim = 10 log10(7.5 * 2.5 / 25 + (2 / pi) atan(0.25) + pi * 12.5 / 300)
  const double dim = 10 * std::log10(0.75 + (2 / std::numbers::pi) * std::atan(0.25) + std::numbers::pi * 12.5 / 300);
  // Coefficients (20, 1, 25), reflecting: q1 0.15, q2 1.4, q3 1.7, q4 1.61;
  // no absorption correction.
  const double power = 90 + dim + 1.61 + 0 - 2;
  const CVector3D S{50, 0, 5.51};
  struct Case {
    const char* what;
    CVector3D at;
    double dL;
  } cases[] = {
      {"straight above: theta1 0", {50, 0, 40}, 0},
      // theta1 = 90 degrees, theta2 about 90: 10 log10 q1
      {"level and across", {50, 30, 5.51}, 10 * std::log10(0.15)},
      // theta1 = 45, theta2 about 90: q1 + (1 - q1) cos 45 ^ 1.4
      {"45 degrees up, across", {50, 30, 35.51}, 10 * std::log10(0.15 + 0.85 * std::pow(std::sqrt(0.5), 1.4))},
      // Below the opening plane cos theta1 < 0 counts as 0: 10 log10 q1.
      {"below the opening", {50, 30, 1.2}, 10 * std::log10(0.15)},
  };
  for (const Case& c : cases) {
    CPredictivePoint point = Point(c.at);
    Capture capture(point, 3);
    const double level = Calc(point);
    EXPECT_NEAR(level, FreeField(power, Distance(S, c.at), EPavementKind::Porous) + c.dL, 1e-6) << c.what;
    EXPECT_TRUE(m_held.empty()) << c.what;
    EXPECT_EQ(capture.Depth(), 3) << c.what;
    EXPECT_TRUE(Contains(capture.Bytes(), "半地下構造道路, 仮想点音源S' X[m]→, 50.000, Y[m]→, 0.000, Z[m]→, 5.510"))
        << c.what;
  }
}

TEST_F(SemiUndergroundLevel, DenseGradedPavementTakesNoAbsorptionInTheOpeningCorrection) {
  // Absorption on dense pavement: dLdim with alpha' = 0 (as above), the
  // absorbing coefficients (20, 1, 25): q4 2.68, and dLabs -1 dB above an
  // absorption of 0.15, 0 up to it.
  Road().m_nPavement = EPavementKind::DenseGraded;
  const double dim = 10 * std::log10(0.75 + (2 / std::numbers::pi) * std::atan(0.25) + std::numbers::pi * 12.5 / 300);
  struct Case {
    double absorption, dLabs;
  } cases[] = {{0.2, -1}, {0.15, 0}, {0.1501, -1}};
  for (const Case& c : cases) {
    m_section.m_surfaceAbsorption = MakeUniformBand(c.absorption);
    const double power = 90 + dim + 2.68 + c.dLabs - 2;
    CPredictivePoint point = Point({50, 0, 40});
    EXPECT_NEAR(Calc(point), FreeField(power, 34.49, EPavementKind::DenseGraded), 1e-6) << c.absorption;
  }
}

TEST_F(SemiUndergroundLevel, ClosedOpeningGivesNoSound) {
  struct Case {
    const char* what;
    double opening, depth, width;
    int pavement;
  } cases[] = {
      {"no width, dense (0 / 0)", 0, 5, 10, EPavementKind::DenseGraded},
      {"no width, porous (log of 0)", 0, 5, 10, EPavementKind::Porous},
      // (10 - 30) * 30 / (30 * 10) + (2 / pi) atan(150) + pi * 3 / 300 < 0
      {"wider than the road", 30, 0.1, 10, EPavementKind::DenseGraded},
      {"road without width", 2.5, 5, 0, EPavementKind::Porous},
  };
  for (const Case& c : cases) {
    m_section.m_dOpeningWidth = c.opening;
    m_section.m_dDepth = c.depth;
    Road().m_dWidth = c.width;
    Road().m_nPavement = c.pavement;
    m_held = {55.0};
    CPredictivePoint point = Point({50, 30, 10});
    Capture capture(point, 2);
    EXPECT_EQ(Calc(point), kNoSoundLevel) << c.what;
    EXPECT_TRUE(m_held.empty()) << c.what;
    EXPECT_EQ(capture.Depth(), 2) << c.what;
    EXPECT_TRUE(Contains(capture.Bytes(), "開口部が閉じているので音源無しとする")) << c.what;
  }
}

TEST_F(SemiUndergroundLevel, SourceBeyondTheOpeningLineTakesItsEnd) {
  // 50 m beyond the end of the line the virtual source stands at the end of
  // the opening, (400, 0, 5.51); straight above it the level is the free
  // field's with the power of the first case.
  m_source = {450, 0, 0.51};
  const double dim = 10 * std::log10(0.75 + (2 / std::numbers::pi) * std::atan(0.25) + std::numbers::pi * 12.5 / 300);
  CPredictivePoint point = Point({400, 0, 40});
  Capture capture(point);
  EXPECT_NEAR(Calc(point), FreeField(90 + dim + 1.61 - 2, 34.49, EPavementKind::Porous), 1e-6);
  EXPECT_TRUE(Contains(capture.Bytes(), "仮想点音源S' X[m]→, 400.000, Y[m]→, 0.000, Z[m]→, 5.510"));

  // A ground line without a segment has no opening line.
  m_model.m_groundLines[0].m_polyline.m_points.resize(1);
  EXPECT_EQ(ThrownText([&] { Calc(point); }), CString(u"半地下構造情報取得エラー"));
}

class SourceDispatch : public StructureScene {
 protected:
  // The level of a vehicle at the station through the road's dispatch,
  // with the breakdown it writes.
  double Dispatch(double station, const CVector3D& at, std::string& bytes) {
    std::vector<double> held;
    return Dispatch(station, at, bytes, held);
  }
  // The same with the held levels it reports to its caller.
  double Dispatch(double station, const CVector3D& at, std::string& bytes, std::vector<double>& held) {
    CSound sound = Vehicle(station, 95);
    CPredictivePoint point = Point(at);
    Capture capture(point);
    held = {55.0};
    const double level = Road().CalcSourceLevel(m_model, sound, point, held);
    bytes = capture.Bytes();
    return level;
  }

  // A tunnel and a semi-underground section 5 m deep with a 4 m opening
  // over the stations.
  void AddTunnel(double start, double end, int portalSound) {
    CTunnel& tunnel = Road().m_tunnels.emplace_back();
    tunnel.m_dStart = start;
    tunnel.m_dEnd = end;
    tunnel.m_nStartPortalSound = tunnel.m_nEndPortalSound = portalSound;
  }
  void AddSection(double start, double end) {
    CCanalRoad& section = Road().m_canalRoads.emplace_back();
    section.m_dStart = start;
    section.m_dEnd = end;
    section.m_dDepth = 5;
    section.m_dOpeningWidth = 4;
    section.m_dOverhangThickness = 1;
  }
};

TEST_F(SourceDispatch, TunnelAndSemiUndergroundSourcesReachAPointOutside) {
  AddTunnel(20, 100, EPortalSound::Present);
  AddSection(200, 300);
  std::string bytes;
  const double inTunnel = Dispatch(60, {0, 20, 1.2}, bytes);
  EXPECT_TRUE(std::isfinite(inTunnel));
  EXPECT_GT(inTunnel, kNoSoundLevel);
  EXPECT_TRUE(Contains(bytes, "トンネル内"));
  const double inCut = Dispatch(250, {250, 40, 1.2}, bytes);
  EXPECT_TRUE(std::isfinite(inCut));
  EXPECT_GT(inCut, kNoSoundLevel);
  EXPECT_TRUE(Contains(bytes, "半地下構造道路"));
}

TEST_F(SourceDispatch, HeldLevelsOfATunnelsSourcesReachTheCaller) {
  // The tunnel of the tunnel scenes with a scattering underside over its
  // start portal: the vehicle 50 m inside reaches the point in front of
  // the portal through every opening source also over the underside.
  AddTunnel(20, 300, EPortalSound::Present);
  Road().m_tunnels[0].m_nEndPortalSound = EPortalSound::Absent;
  AddScatteringUnderside();
  std::string bytes;
  std::vector<double> held;
  Dispatch(70, {0, 3, 1.7}, bytes, held);
  ASSERT_FALSE(held.empty());
  double energy = 0;
  for (double h : held) energy += Energy(h);
  EXPECT_NEAR(Level(energy), Level(HeldEnergyOfTheStartPortal(bytes)), 0.02);
}

TEST_F(SourceDispatch, FirstTunnelWinsAndEndsCount) {
  // A tunnel entered from its end, overlapping a semi-underground section:
  // its end station and every station inside both go to the tunnel.
  AddTunnel(100, 60, EPortalSound::Absent);
  AddSection(40, 150);
  struct Case {
    double station;
    bool tunnel;
  } cases[] = {{60, true}, {80, true}, {100, true}, {59.9, false}, {120, false}};
  for (const Case& c : cases) {
    std::string bytes;
    const double level = Dispatch(c.station, {c.station, 40, 1.2}, bytes);
    EXPECT_EQ(Contains(bytes, "トンネル内"), c.tunnel) << c.station;
    EXPECT_EQ(Contains(bytes, "半地下構造道路"), !c.tunnel) << c.station;
    if (c.tunnel) {
      EXPECT_EQ(level, kNoSoundLevel) << c.station;
    }
  }
}

TEST_F(SourceDispatch, OpenAirSourceKeepsItsResult) {
  // Outside every structure the vehicle itself is propagated: straight
  // across at 20 m, below 40 km/h (no directivity).
  CSound sound = Vehicle(200, 95);
  CPredictivePoint point = Point({200, 20, 0.51});
  std::vector<double> held;
  const double level = Road().CalcSourceLevel(m_model, sound, point, held);
  EXPECT_NEAR(level, FreeField(95, 20, EPavementKind::Porous), 1e-9);
  EXPECT_EQ(sound.m_result.m_dValue, level);
}

// The road of the dispatch scenes with a barrier 3 m high 8 m to its left
// along the first 120 m, reflecting towards the road, a semi-underground
// section from 120 to 180 m, a tunnel from 200 to 300 m radiating from its
// start portal only, and a scattering underside of another ground line
// over the first 40 m.
class KeptTerms : public SourceDispatch {
 protected:
  KeptTerms() {
    AddScatteringUnderside();
    CWall barrier = MakeBarrier(EWallKind::KnifeEdge, 0, 120, 8, 3);
    barrier.m_bRightReflects = 1;
    barrier.m_rightAbsorption = MakeUniformBand(0.3);
    m_model.m_groundLines[0].m_walls = {barrier};
    AddSection(120, 180);
    AddTunnel(200, 300, EPortalSound::Present);
    Road().m_tunnels[0].m_nEndPortalSound = EPortalSound::Absent;
  }

  // A vehicle of the class at the speed, its power by the class.
  CSound ClassVehicle(double station, int vehicleClass, double speed) {
    CSound sound = Vehicle(station, 90 + vehicleClass);
    sound.m_nVehicleClass = vehicleClass;
    sound.m_dSpeed = speed;
    sound.m_dC = Road().GetDiffractionCoefficient(station);
    return sound;
  }

  struct Level {
    double level;
    std::vector<double> held;
  };
  // The level of the source through the road's dispatch, over the cache's
  // terms when one is given.
  Level Through(CSound sound, const CPredictivePoint& point, CPropagationCache* cache) {
    std::vector<double> held;
    const double level = Road().CalcSourceLevel(m_model, sound, point, held, cache);
    return {level, held};
  }
};

std::uint64_t Bits(double x) { return std::bit_cast<std::uint64_t>(x); }

TEST_F(KeptTerms, EveryClassAndSpeedGetsTheLevelOfTheWholePropagation) {
  // Behind the barrier, in front of it (paths over its reflection) and
  // near the underside (paths held apart); in the open air, the section
  // and the tunnel. Below 40 km/h no directivity, above it by the class.
  bool someHeld = false;
  for (const CVector3D& at : {CVector3D{100, 20, 1.5}, CVector3D{100, -20, 1.5}, CVector3D{20, -10, 1.7}}) {
    const CPredictivePoint point = Point(at);
    CPropagationCache cache;
    for (double station : {10.0, 30.0, 90.0, 150.0, 250.0, 270.0}) {
      std::size_t kept = 0;
      for (double speed : {30.0, 70.0}) {
        for (int c = 0; c < EVehicleClass::kCount; ++c) {
          SCOPED_TRACE(testing::Message() << "at y " << at.y << ", station " << station << ", speed " << speed
                                          << ", class " << c);
          const CSound sound = ClassVehicle(station, c, speed);
          const Level whole = Through(sound, point, nullptr);
          const Level fromTerms = Through(sound, point, &cache);
          EXPECT_EQ(Bits(fromTerms.level), Bits(whole.level));
          EXPECT_EQ(fromTerms.held, whole.held);
          someHeld = someHeld || !whole.held.empty();
          // The first vehicle at the station keeps the terms of its
          // sources; every other one finds them.
          if (speed == 30.0 && c == 0)
            kept = cache.GetEntryCount();
          else
            EXPECT_EQ(cache.GetEntryCount(), kept);
        }
      }
    }
  }
  EXPECT_TRUE(someHeld);
}

TEST_F(KeptTerms, TheTunnelsOpeningSourcesAreKeptForEveryVehicleInside) {
  // In front of the start portal: each vehicle inside adds the terms of
  // its interior source only; the ten sources of the opening are the same
  // for all.
  const CPredictivePoint point = Point({150, -20, 1.5});
  CPropagationCache cache;
  Through(ClassVehicle(250, EVehicleClass::Small, 50), point, &cache);
  EXPECT_EQ(cache.GetEntryCount(), 11u);
  Through(ClassVehicle(260, EVehicleClass::Large, 50), point, &cache);
  Through(ClassVehicle(270, EVehicleClass::TwoWheeler, 50), point, &cache);
  EXPECT_EQ(cache.GetEntryCount(), 13u);
}

TEST_F(KeptTerms, TermsAreSharedOnlyBySourcesAlikeToTheBit) {
  // Behind the barrier, where the diffraction takes the coefficient c.
  const CPredictivePoint point = Point({100, 20, 1.5});
  struct Case {
    const char* what;
    void (*change)(CSound&, const CRoadTrafficNoise&);
  } cases[] = {
      {"position one step along", [](CSound& s, const CRoadTrafficNoise&) {
         s.m_ptPosition.x = std::nextafter(s.m_ptPosition.x, 1e9);
       }},
      {"diffraction coefficient", [](CSound& s, const CRoadTrafficNoise&) { s.m_dC = 1.0; }},
      {"directivity factor", [](CSound& s, const CRoadTrafficNoise&) { s.m_dQ = 1; }},
      {"spectrum", [](CSound& s, const CRoadTrafficNoise&) { s.m_nSpectrumType = EPavementKind::DenseGraded; }},
      {"kind", [](CSound& s, const CRoadTrafficNoise&) { s.m_nKind = ESoundSourceKind::SemiUnderground; }},
      {"distance limit", [](CSound& s, const CRoadTrafficNoise&) { s.m_dDistanceLimit = 3; }},
      {"ground line", [](CSound& s, const CRoadTrafficNoise& m) { s.m_pGroundLine = &m.m_groundLines[1]; }},
  };
  for (const Case& c : cases) {
    CPropagationCache cache;
    const CSound base = ClassVehicle(90, EVehicleClass::Large, 70);
    Through(base, point, &cache);
    CSound other = base;
    c.change(other, m_model);
    const Level fromTerms = Through(other, point, &cache);
    EXPECT_EQ(cache.GetEntryCount(), 2u) << c.what;
    EXPECT_EQ(Bits(fromTerms.level), Bits(Through(other, point, nullptr).level)) << c.what;
  }
}

TEST_F(KeptTerms, ASourceWhoseBreakdownIsWrittenIsPropagatedWhole) {
  for (double station : {90.0, 150.0, 250.0}) {
    const CSound sound = ClassVehicle(station, EVehicleClass::Small, 70);
    CPredictivePoint plain = Point({100, -20, 1.5});
    std::string whole;
    {
      Capture capture(plain);
      Through(sound, plain, nullptr);
      whole = capture.Bytes();
    }
    CPredictivePoint cached = Point({100, -20, 1.5});
    Capture capture(cached);
    CPropagationCache cache;
    Through(sound, cached, &cache);
    EXPECT_EQ(cache.GetEntryCount(), 0u) << station;
    // With its lines off the same source is kept.
    cached.m_bBreakdownOutput = 0;
    Through(sound, cached, &cache);
    EXPECT_GT(cache.GetEntryCount(), 0u) << station;
    EXPECT_EQ(capture.Bytes(), whole) << station;
  }
}

TEST_F(KeptTerms, ACacheAtItsLimitKeepsNoMore) {
  const CPredictivePoint point = Point({100, -20, 1.5});
  CPropagationCache unlimited;
  Through(ClassVehicle(90, EVehicleClass::Small, 70), point, &unlimited);
  ASSERT_EQ(unlimited.GetEntryCount(), 1u);
  // Room for the first source's terms only, and for none.
  for (std::size_t limit : {unlimited.GetByteCount(), std::size_t{0}}) {
    CPropagationCache cache(limit);
    for (double station : {90.0, 60.0}) {
      for (int c : {EVehicleClass::Small, EVehicleClass::Large}) {
        const CSound sound = ClassVehicle(station, c, 70);
        EXPECT_EQ(Bits(Through(sound, point, &cache).level), Bits(Through(sound, point, nullptr).level));
      }
    }
    EXPECT_EQ(cache.GetEntryCount(), limit > 0 ? 1u : 0u);
    EXPECT_LE(cache.GetByteCount(), limit);
  }
}

// Threads that compute sources of one lane share its cache: the terms of a
// source are found once, by the first thread to ask, and used by one thread
// at a time.
TEST(SharedKeptTerms, TheTermsOfASourceAreFoundOnceAndUsedByOneThreadAtATime) {
  CPropagationCache cache;
  CSound source;
  source.m_ptPosition = {10, 20, 0.01};
  std::atomic<int> finds{0}, users{0}, overlaps{0};
  int uses = 0;  // counted inside the uses only
  auto work = [&] {
    for (int round = 0; round < 50; ++round) {
      const int found = cache.Use(
          source, {},
          [&](CPropagationTerms& terms) {
            ++finds;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            terms.found = 1;
          },
          [&](CPropagationTerms& terms) {
            if (users.fetch_add(1) > 0) ++overlaps;
            ++uses;
            users.fetch_sub(1);
            return terms.found;
          });
      EXPECT_EQ(found, 1);
    }
  };
  std::vector<std::thread> threads;
  for (int k = 0; k < 8; ++k) threads.emplace_back(work);
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(finds.load(), 1);
  EXPECT_EQ(overlaps.load(), 0);
  EXPECT_EQ(uses, 8 * 50);
  EXPECT_EQ(cache.GetEntryCount(), 1u);
}

TEST(SharedKeptTerms, TermsWhoseFindingFailsAreFoundByTheNextToAsk) {
  CPropagationCache cache;
  CSound source;
  auto use = [](CPropagationTerms& terms) { return terms.found; };
  auto finding = [](std::atomic<int>& finds) {
    return [&finds](CPropagationTerms& terms) {
      ++finds;
      terms.found = 1;
    };
  };
  // A thread that asks while the first one is finding them waits, and finds
  // them itself once the first has failed.
  std::atomic<bool> findingStarted{false};
  std::atomic<int> secondFinds{0};
  std::thread first([&] {
    EXPECT_THROW(cache.Use(
                     source, {},
                     [&](CPropagationTerms&) {
                       findingStarted = true;
                       std::this_thread::sleep_for(std::chrono::milliseconds(20));
                       throw -1;
                     },
                     use),
                 int);
  });
  while (!findingStarted) std::this_thread::yield();
  EXPECT_EQ(cache.Use(source, {}, finding(secondFinds), use), 1);
  first.join();
  EXPECT_EQ(secondFinds.load(), 1);
  EXPECT_EQ(cache.GetEntryCount(), 1u);
  // Kept now: nobody finds them again.
  std::atomic<int> laterFinds{0};
  EXPECT_EQ(cache.Use(source, {}, finding(laterFinds), use), 1);
  EXPECT_EQ(laterFinds.load(), 0);
}

}  // namespace
