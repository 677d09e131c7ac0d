// Corrections of one route and of one leg: air absorption, the diffraction
// cases, near-miss edges, ground effect and the sound let through barrier
// panels. Routes are built by hand; the faces they name live in the test.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "calc/BreakdownCapture.h"
#include "TestFaces.h"
#include "calc/propagation/PropagationPaths.h"
#include "calc/propagation/RTNTransmission.h"
#include "calc/propagation/RectObstacle.h"
#include "calc/propagation/Sound.h"
#include "model/Enums.h"
#include "model/GroundLine.h"
#include "model/PredictivePoint.h"
#include "model/RoadTrafficNoise.h"

namespace {

using breakdown_capture::Capture;
using breakdown_capture::ToCp932;
using test_faces::UprightAtY;

// The source S and the point P of most cases, 40 m apart along y.
const CVector3D kS{0, 0, 1};
const CVector3D kP{0, 40, 1};
// Air absorption is 0 at exactly 50 degrees.
constexpr double kNoAir = 50.0;

// Knife-edge diffraction correction for the path difference delta, c = 1,
// dense-graded spectrum.
double Ldif(double delta) { return CRTNTransmission::GetdeltaLdif(delta, EWallKind::KnifeEdge, 1.0, 0); }

// Path differences by hand, S = (0, 0, 1), P = (0, 40, 1), faces at y = 20:
//   over the top edge at E = (0, 20, 3): 2 sqrt(20^2 + 2^2) - 40 = 0.199502
//     (Ldif -13.366347);
//   over the side edge at E = (10, 20, 1): 2 sqrt(20^2 + 10^2) - 40 = 4.721360
//     (Ldif -26.740671);
//   over the foot (0, 20, 0): 2 sqrt(20^2 + 1) - 40 = 0.049969 (Ldif
//     -9.836878; negated, min(0, -5 + 17 asinh(0.049969^0.415)) = -0.163122).
const double kTopDelta = 2 * std::sqrt(404.0) - 40;
const double kSideDelta = 2 * std::sqrt(500.0) - 40;
const double kFootDelta = 2 * std::sqrt(401.0) - 40;
const CVector3D kTop{0, 20, 3};
const CVector3D kSide{10, 20, 1};

CSound Source(int kind = ESoundSourceKind::Vehicle) {
  CSound s;
  s.m_ptPosition = kS;
  s.m_nKind = kind;
  return s;
}

CPredictivePoint Point(const CVector3D& at = kP) {
  CPredictivePoint p;
  p.m_ptPosition = at;
  return p;
}

// A barrier in the plane y = 20 from x = -10 to 10, 3 m high.
CRectObstacle Barrier(const char16_t* name = u"遮音壁") {
  CRectObstacle f = UprightAtY(20, -10, 10, 0, 3);
  f.m_strName = name;
  return f;
}

CDiffractionWall Edge(const CRectObstacle& face, int k, const CVector3D& E, const CVector3D& prev,
                      const CVector3D& next, int crossing = 1) {
  CDiffractionWall w;
  w.m_pObstacle = &face;
  w.m_nEdge = k;
  w.m_ptEdge = E;
  w.m_ptPrev = prev;
  w.m_ptNext = next;
  w.m_bCrossing = crossing;
  return w;
}

CDiffractionPath Over(std::vector<CDiffractionWall> crossed, std::vector<CDiffractionWall> nearMiss = {}) {
  CDiffractionPath r;
  r.m_crossed = std::move(crossed);
  r.m_nearMiss = std::move(nearMiss);
  return r;
}

double Route(const CDiffractionPath& route, const CSound& source, const CVector3D& A = kS,
             const CRoadTrafficNoise& model = CRoadTrafficNoise(), double T = kNoAir, const CVector3D& B = kP) {
  const CPredictivePoint point = Point(B);
  double correction = 99;
  CRTNTransmission::CalcRouteCorrection(A, B, {}, T, 60, route, source, point, model, nullptr, {}, correction);
  return correction;
}

TEST(RouteCorrection, DiffractionCases) {
  const CRectObstacle barrier = Barrier();
  CRectObstacle improved = Barrier();
  improved.m_nWallKind = EWallKind::TopImproved;
  improved.m_dEdgeCorrection = -2.0;
  CRectObstacle low = Barrier();
  low.m_nKind = EObstacleKind::LowBarrier;
  // Two barriers at y = 15 and y = 25. E1 = (0, 15, 3), E2 = (0, 25, 3):
  //   d1 = sqrt(15^2 + 4) + sqrt(25^2 + 4) - 40 = 0.212618, d2 the same, so
  //   E1 leads; d21 = 10 + sqrt(15^2 + 4) - sqrt(25^2 + 4) = 0.052874 (E1-P
  //   meets the second face inside). L = -13.576... + ... = -23.521833.
  const CRectObstacle first = UprightAtY(15, -10, 10, 0, 3);
  const CRectObstacle second = UprightAtY(25, -10, 10, 0, 3);
  const CVector3D E1{0, 15, 3}, E2{0, 25, 3};
  const double d1 = std::sqrt(229.0) + std::sqrt(629.0) - 40;
  const double d21 = 10 + std::sqrt(229.0) - std::sqrt(629.0);
  // A leg after a reflection starts elsewhere; the path difference stays
  // the one from S to P.
  const CVector3D R{5, 10, 1};
  // Near-miss edge point (0.5, 20, 1): 2 sqrt(20^2 + 0.5^2) - 40 = 0.012498;
  // beside the line of sight min(0, -5 + 17 asinh(0.012498^0.415)) =
  // -2.253681, as a crossing -7.746319.
  const double nearDelta = 2 * std::sqrt(400.25) - 40;
  const CVector3D nearE{0.5, 20, 1};
  // A semi-underground source with the face 20 m away: Pd lies 40 m from S
  // along S->E, so S-E-Pd is straight (delta 0, -5 dB) and the second term
  // is the ordinary one.
  CSound semi = Source(ESoundSourceKind::SemiUnderground);
  semi.m_dDistanceLimit = 20.01;
  CSound semiShort = semi;
  semiShort.m_dDistanceLimit = 19.99;
  // Rounding leaves the straight detour S-E-Pd a few 1e-15 m off 0, which
  // the exponent 0.415 turns into some 1e-5 dB.
  constexpr double kStraightDetour = 1e-4;

  struct Case {
    const char* name;
    CDiffractionPath route;
    CSound source;
    CVector3D A;
    double expected;
    double tolerance = 1e-9;
  };
  const Case cases[] = {
      {"straight", Over({}), Source(), kS, 0.0},
      {"single", Over({Edge(barrier, 0, kTop, kS, kP)}), Source(), kS, Ldif(kTopDelta)},
      {"single after a reflection", Over({Edge(barrier, 0, kTop, R, kP)}), Source(), R, Ldif(kTopDelta)},
      {"improved top", Over({Edge(improved, 0, kTop, kS, kP)}), Source(), kS, Ldif(kTopDelta) - 2.0},
      {"double", Over({Edge(first, 0, E1, kS, E2), Edge(second, 0, E2, E1, kP)}), Source(), kS, Ldif(d1) + Ldif(d21)},
      // -13.366347 - (-0.163122) = -13.203224.
      {"low barrier on level ground", Over({Edge(low, 0, kTop, kS, kP)}), Source(), kS,
       Ldif(kTopDelta) - Ldif(-kFootDelta)},
      {"low barrier after a reflection", Over({Edge(low, 0, kTop, R, kP)}), Source(), R, Ldif(kTopDelta)},
      {"low barrier, tunnel source", Over({Edge(low, 0, kTop, kS, kP)}), Source(ESoundSourceKind::TunnelPortal), kS,
       Ldif(kTopDelta)},
      {"low barrier, edge point off its top edge", Over({Edge(low, 1, kSide, kS, kP)}), Source(), kS, Ldif(kSideDelta)},
      {"semi-underground within its limit", Over({Edge(barrier, 0, kTop, kS, kP)}), semi, kS, Ldif(kTopDelta) - 5.0,
       kStraightDetour},
      {"semi-underground beyond its limit", Over({Edge(barrier, 0, kTop, kS, kP)}), semiShort, kS, Ldif(kTopDelta)},
      {"semi-underground with a near-miss edge",
       Over({Edge(barrier, 0, kTop, kS, kP)}, {Edge(barrier, 3, nearE, kS, kP, 0)}), semi, kS,
       Ldif(kTopDelta) + Ldif(-nearDelta)},
      {"near-miss beside", Over({}, {Edge(barrier, 3, nearE, kS, kP, 0)}), Source(), kS, Ldif(-nearDelta)},
      // On an open line of sight the sound over the edge adds to the direct
      // sound: 10 log10(1 + 10^(-0.7746319)) = 0.674513.
      {"near-miss crossing", Over({}, {Edge(barrier, 3, nearE, kS, kP, 1)}), Source(), kS,
       10 * std::log10(1 + std::pow(10, Ldif(nearDelta) / 10))},
      {"two near-misses crossing", Over({}, {Edge(barrier, 3, nearE, kS, kP, 1), Edge(barrier, 3, nearE, kS, kP, 1)}),
       Source(), kS, 10 * std::log10(1 + 2 * std::pow(10, Ldif(nearDelta) / 10))},
      // Over edges the sound over a crossing near miss goes the route's
      // way: it scales the diffraction by the same 10 log10(1 + sum
      // 10^(x / 10)), here -13.366347 + 0.674513 = -12.691834 (the energy
      // sum of the two, -6.69 dB, would lift the route to the near miss's
      // own level). The other kind is added.
      {"crossing near miss over an edge", Over({Edge(barrier, 0, kTop, kS, kP)}, {Edge(barrier, 3, nearE, kS, kP, 1)}),
       Source(), kS, Ldif(kTopDelta) + 10 * std::log10(1 + std::pow(10, Ldif(nearDelta) / 10))},
      // + 10 log10(1 + 2 x 10^-0.7746319) = 1.258212.
      {"two crossing near misses over an edge",
       Over({Edge(barrier, 0, kTop, kS, kP)}, {Edge(barrier, 3, nearE, kS, kP, 1), Edge(barrier, 3, nearE, kS, kP, 1)}),
       Source(), kS, Ldif(kTopDelta) + 10 * std::log10(1 + 2 * std::pow(10, Ldif(nearDelta) / 10))},
      {"crossing near miss over two edges",
       Over({Edge(first, 0, E1, kS, E2), Edge(second, 0, E2, E1, kP)}, {Edge(barrier, 3, nearE, kS, kP, 1)}), Source(),
       kS, Ldif(d1) + Ldif(d21) + 10 * std::log10(1 + std::pow(10, Ldif(nearDelta) / 10))},
      {"crossing near miss over a low barrier",
       Over({Edge(low, 0, kTop, kS, kP)}, {Edge(barrier, 3, nearE, kS, kP, 1)}), Source(), kS,
       Ldif(kTopDelta) - Ldif(-kFootDelta) + 10 * std::log10(1 + std::pow(10, Ldif(nearDelta) / 10))},
      {"near-miss of both kinds over an edge",
       Over({Edge(barrier, 0, kTop, kS, kP)}, {Edge(barrier, 3, nearE, kS, kP, 0), Edge(barrier, 3, nearE, kS, kP, 1)}),
       Source(), kS, Ldif(kTopDelta) + 10 * std::log10(1 + std::pow(10, Ldif(nearDelta) / 10)) + Ldif(-nearDelta)},
  };
  EXPECT_NEAR(Ldif(kTopDelta), -13.366347, 1e-6);
  EXPECT_NEAR(Ldif(d1) + Ldif(d21), -23.521833, 1e-6);
  EXPECT_NEAR(Ldif(-nearDelta), -2.253681, 1e-6);
  EXPECT_NEAR(Route(Over({}, {Edge(barrier, 3, nearE, kS, kP, 1)}), Source(), kS), 0.674513, 1e-6);
  EXPECT_NEAR(Route(Over({Edge(barrier, 0, kTop, kS, kP)}, {Edge(barrier, 3, nearE, kS, kP, 1)}), Source(), kS),
              -12.691834, 1e-6);
  for (const Case& c : cases) EXPECT_NEAR(Route(c.route, c.source, c.A), c.expected, c.tolerance) << c.name;
}

TEST(RouteCorrection, AirAbsorptionOverTheRouteLength) {
  // At 20 degrees and 60 % the cubic in km: over the top edge the route is
  // 40.199502 m, x = 0.0401995: -5.4 x + 0.52 x^2 - 0.022 x^3 = -0.216238.
  const CRectObstacle barrier = Barrier();
  const double x = (40 + kTopDelta) / 1000;
  const double air = -5.4 * x + 0.52 * x * x - 0.022 * x * x * x;
  EXPECT_NEAR(air, -0.216238, 1e-6);
  EXPECT_NEAR(Route(Over({Edge(barrier, 0, kTop, kS, kP)}), Source(), kS, CRoadTrafficNoise(), 20.0),
              air + Ldif(kTopDelta), 1e-12);
  // A straight route between coincident points is 0.1 m long.
  EXPECT_NEAR(Route(Over({}), Source(), kS, CRoadTrafficNoise(), 20.0, kS), -5.4e-4 + 0.52e-8 - 0.022e-12, 1e-15);
}

// A model whose ground is soft farmland at height 0 left of the line y = -10.
CRoadTrafficNoise Farmland() {
  CRoadTrafficNoise model;
  CGroundLine g;
  g.m_polyline.m_points = {{-100, -10, 0}, {100, -10, 0}};
  g.m_nLeftGroundKind = EGroundKind::SoftFarmland;
  model.m_groundLines.push_back(g);
  return model;
}

TEST(RouteCorrection, GroundEffectAlongTheStraightPiecesFlooredAt30) {
  const CRoadTrafficNoise model = Farmland();
  const CVector3D S{0, 0, 0};
  auto ground = [&](const CVector3D& A, const CVector3D& B) {
    return CRTNTransmission::GetdeltaLgrnd(A, 0, B, 0, EGroundKind::SoftFarmland);
  };
  // Both ends on the ground: H = 0.6, K = 15.1 + 3.93 sqrt(0.681) = 18.343,
  // r0 = 35.1 * 0.6^2.09 = 12.07: over 100 m -16.845550; over 1000 m
  // -35.188693, floored at -30.
  const CVector3D P100{0, 100, 0}, P1000{0, 1000, 0};
  EXPECT_NEAR(ground(S, P100), -16.845550, 1e-6);
  EXPECT_NEAR(Route(Over({}), Source(), S, model, kNoAir, P100), ground(S, P100), 1e-12);
  EXPECT_NEAR(ground(S, P1000), -35.188693, 1e-6);
  EXPECT_EQ(Route(Over({}), Source(), S, model, kNoAir, P1000), -30.0);

  // Over an edge 5 m up at y = 50 the ground is taken from S to E and from E
  // to P: delta = 2 sqrt(50^2 + 5^2) - 100.
  const CRectObstacle face = UprightAtY(50, -10, 10, 0, 5);
  const CVector3D E{0, 50, 5};
  CSound source = Source();
  source.m_ptPosition = S;
  const double delta = 2 * std::sqrt(2525.0) - 100;
  EXPECT_NEAR(Route(Over({Edge(face, 0, E, S, P100)}), source, S, model, kNoAir, P100),
              Ldif(delta) + ground(S, E) + ground(E, P100), 1e-12);
}

TEST(RouteCorrection, LowBarrierOnSlopingGroundGetsTheOrdinaryCorrection) {
  // The ground rises along y by 0.1 m per metre: under S 10 m, under P 14 m.
  CRoadTrafficNoise model;
  CGroundLine g;
  g.m_polyline.m_points = {{-30, -100, 0}, {-30, 100, 20}};
  model.m_groundLines.push_back(g);
  ASSERT_NEAR(model.GetGroundHeight(kP) - model.GetGroundHeight(kS), 4.0, 1e-9);
  CRectObstacle low = Barrier();
  low.m_nKind = EObstacleKind::LowBarrier;
  EXPECT_NEAR(Route(Over({Edge(low, 0, kTop, kS, kP)}), Source(), kS, model), Ldif(kTopDelta), 1e-12);
}

TEST(TransmissionPath, EnergyBetweenTheEdgeAndItsOppositeEdge) {
  // Over the top edge (0, 20, 3) and the foot (0, 20, 0) of the barrier from
  // S to P: 10 log10(10^(-9.836878/10) - 10^(-13.366347/10)) = -12.383497;
  // the same from the bottom edge, whose opposite is the top. From the side
  // edge at x = 10 the opposite edge lies as far the other way: nothing.
  const CRectObstacle barrier = Barrier();
  struct Case {
    int edge;
    CVector3D E;
    double expected;
  };
  const Case cases[] = {{0, kTop, -12.383497}, {2, {0, 20, 0}, -12.383497}, {1, kSide, -130.0}};
  for (const Case& c : cases)
    EXPECT_NEAR(CRTNTransmission::GetTransmissionPathCorrection(Source(), kP, Edge(barrier, c.edge, c.E, kS, kP)),
                c.expected, 1e-6)
        << c.edge;
}

// The section correction of a node with the routes, and its breakdown.
struct Section {
  double value;
  std::string bytes;
};

Section SectionOf(std::vector<CDiffractionPath> routes, const CVector3D& A = kS) {
  COnePath node;
  node.m_ptNode = kP;
  node.m_routes = std::move(routes);
  CPredictivePoint point = Point();
  Capture capture(point);
  double correction = 99;
  CRTNTransmission::CalcSectionCorrection(A, kP, {}, kNoAir, 60, node, Source(), point, CRoadTrafficNoise(), nullptr,
                                          {}, correction);
  return {correction, capture.Bytes()};
}

int Count(const std::string& bytes, const char* utf8) {
  const std::string needle = ToCp932(utf8);
  int n = 0;
  for (std::size_t at = bytes.find(needle); at != std::string::npos; at = bytes.find(needle, at + 1)) ++n;
  return n;
}

TEST(SectionCorrection, EnergySumOfItsRoutes) {
  const CRectObstacle barrier = Barrier();
  const CDiffractionPath top = Over({Edge(barrier, 0, kTop, kS, kP)});
  const CDiffractionPath side = Over({Edge(barrier, 1, kSide, kS, kP)});
  struct Case {
    const char* name;
    std::vector<CDiffractionPath> routes;
    double expected;
  };
  const Case cases[] = {
      {"no route", {}, 0.0},
      {"a straight route of 0 dB", {Over({})}, 0.0},
      // 0 dB stands for nothing summed: the diffracted route alone counts.
      {"0 dB and a diffracted route", {Over({}), top}, Ldif(kTopDelta)},
      // 10 log10(10^-1.3366347 + 10^-2.6740671) = -13.175...
      {"two diffracted routes",
       {top, side},
       10 * std::log10(std::pow(10, Ldif(kTopDelta) / 10) + std::pow(10, Ldif(kSideDelta) / 10))},
  };
  for (const Case& c : cases) {
    const Section s = SectionOf(c.routes);
    EXPECT_NEAR(s.value, c.expected, 1e-9) << c.name;
    EXPECT_EQ(Count(s.bytes, "<1回回折遮音壁透過音補正量"), 0) << c.name;
  }
}

TEST(SectionCorrection, BarrierTransmissionOncePerFaceWithinItsBounds) {
  CRectObstacle barrier = Barrier();
  barrier.m_transmissionLoss = MakeUniformBand(10);
  CRectObstacle other = Barrier(u"透過壁");
  other.m_transmissionLoss = MakeUniformBand(10);
  const CRectObstacle solid = Barrier();  // transmission loss 0
  const CDiffractionPath top = Over({Edge(barrier, 0, kTop, kS, kP)});
  const CDiffractionPath side = Over({Edge(barrier, 1, kSide, kS, kP)});
  // The top edge lets through -12.383497 dB (above), less TL 10: -22.383497.
  const double e = -12.383497 - 10;
  const double routes = DecibelSum(Ldif(kTopDelta), Ldif(kSideDelta));
  // From a leg start A = (0, 10, 1): over the top sqrt(104) + sqrt(404) - 30
  // = 0.297790, over the foot sqrt(101) + sqrt(401) - 30 = 0.074860:
  // 10 log10(10^(Ldif(0.074860)/10) - 10^(Ldif(0.297790)/10)) = -12.862790.
  const CVector3D A{0, 10, 1};
  struct Case {
    const char* name;
    std::vector<CDiffractionPath> routes;
    CVector3D A;
    double expected;
    int lines;
    const char* line;
  };
  const Case cases[] = {
      {"shorter detour first",
       {top, side},
       kS,
       DecibelSum(routes, e),
       1,
       "透過音補正量[dB]>, -22.38, <音響透過損失TL[dB]>, 10.00"},
      {"shorter detour replaces",
       {side, top},
       kS,
       DecibelSum(routes, e),
       1,
       "透過音補正量[dB]>, -22.38, <音響透過損失TL[dB]>, 10.00"},
      // Nothing passes between the two side edges: the floor.
      {"floor",
       {side},
       kS,
       DecibelSum(Ldif(kSideDelta), -130.0),
       1,
       "透過音補正量[dB]>, -130.00, <音響透過損失TL[dB]>, 10.00"},
      {"no transmission loss", {Over({Edge(solid, 0, kTop, kS, kP)})}, kS, Ldif(kTopDelta), 0, ""},
      {"route with a near-miss edge",
       {Over({Edge(barrier, 0, kTop, kS, kP)}, {Edge(solid, 3, kSide, kS, kP, 0)})},
       kS,
       Ldif(kTopDelta) + Ldif(-kSideDelta),
       0,
       ""},
      {"two faces",
       {top, Over({Edge(other, 0, kTop, kS, kP)})},
       kS,
       DecibelSum(DecibelSum(DecibelSum(Ldif(kTopDelta), Ldif(kTopDelta)), e), e),
       2,
       "<遮音壁>, 透過壁, 角1_X[m]→, -10.000"},
      {"sent from the leg's start",
       {Over({Edge(barrier, 0, kTop, A, kP)})},
       A,
       DecibelSum(Ldif(kTopDelta), -12.862790 - 10),
       1,
       "透過音補正量[dB]>, -22.86"},
  };
  for (const Case& c : cases) {
    const Section s = SectionOf(c.routes, c.A);
    EXPECT_NEAR(s.value, c.expected, 1e-6) << c.name;
    EXPECT_EQ(Count(s.bytes, "<1回回折遮音壁透過音補正量"), c.lines) << c.name;
    EXPECT_NE(s.bytes.find(ToCp932(c.line)), std::string::npos) << c.name;
  }
}

// The breakdown text of a face: its corners, then its edges with only edge
// 0 flagged for every kind of diffraction.
std::string FaceText(const std::vector<CVector3D>& corners) {
  std::string text;
  char buffer[200];
  for (int k = 0; k < 4; ++k) {
    const CVector3D& c = corners[static_cast<std::size_t>(k)];
    std::snprintf(buffer, sizeof buffer, ", 角%d_X[m]→, %.3f, 角%d_Y[m]→, %.3f, 角%d_Z[m]→, %.3f", k + 1, c.x, k + 1,
                  c.y, k + 1, c.z);
    text += buffer;
  }
  return text +
         ", 辺(角1-角2)_左回折あり_右回折あり_反射左回折あり_反射右回折あり"
         ", 辺(角2-角3)_左回折無し_右回折無し_反射左回折無し_反射右回折無し"
         ", 辺(角3-角4)_左回折無し_右回折無し_反射左回折無し_反射右回折無し"
         ", 辺(角4-角1)_左回折無し_右回折無し_反射左回折無し_反射右回折無し";
}

std::string Position(const char* label, double x, double y, double z) {
  char buffer[200];
  std::snprintf(buffer, sizeof buffer, "%s, X[m]→, %.3f, Y[m]→, %.3f, Z[m]→, %.3f", label, x, y, z);
  return buffer;
}

TEST(SectionCorrection, BreakdownOfItsRoutes) {
  CRectObstacle first = UprightAtY(15, -10, 10, 0, 3);
  first.m_strName = u"壁1";
  CRectObstacle second = UprightAtY(25, -10, 10, 0, 3);
  second.m_strName = u"壁2";
  const CRectObstacle barrier = Barrier();
  const CVector3D E1{0, 15, 3}, E2{0, 25, 3};
  const CVector3D nearE{0.5, 20, 1};
  const Section s = SectionOf({Over({Edge(first, 0, E1, kS, E2), Edge(second, 0, E2, E1, kP)}),
                               Over({}, {Edge(barrier, 3, nearE, kS, kP, 1), Edge(barrier, 3, nearE, kS, kP, 0)})});
  // Route 1: -23.521833 (above); route 2, an open line of sight:
  // 10 log10(1 + 10^-0.7746319) - 2.253681 = 0.674513 - 2.253681 = -1.579168.
  // Section: 10 log10(10^-2.3521833 + 10^-0.1579168) (not written).
  const std::string ends = Position("<開始位置>", 0, 0, 1) + Position(", <終了位置>", 0, 40, 1);
  const std::string lines =
      "\r\n★一区間経路(1/2)"
      "\r\n , ◆" +
      ends +
      ", <空気音響吸収補正量[dB]>→, 0.00"
      "\r\n , ◆【2回回折】, 壁1, 壁2" +
      Position(", <回折位置1>", 0, 15, 3) + Position(", <回折位置2>", 0, 25, 3) + ", <回折壁1>" +
      FaceText({{-10, 15, 3}, {10, 15, 3}, {10, 15, 0}, {-10, 15, 0}}) +
      ", <音響透過損失TL1[dB]>, 0[Hz]バンド→, 0.00"
      ", <回折壁2>" +
      FaceText({{-10, 25, 3}, {10, 25, 3}, {10, 25, 0}, {-10, 25, 0}}) +
      ", <音響透過損失TL2[dB]>, 0[Hz]バンド→, 0.00"
      "\r\n , ◆<2回回折補正量[dB]>, -23.52"
      "\r\n , ◆<地表面効果補正量[dB]>, 0.00"
      "\r\n★<一区間経路補正量[dB]>, -23.52"
      "\r\n★一区間経路(2/2)"
      "\r\n , ◆" +
      ends +
      ", <空気音響吸収補正量[dB]>→, 0.00"
      "\r\n , ◆【交差しない回折壁の交差回折】, 遮音壁" +
      Position(", <回折位置>", 0.5, 20, 1) + ", <回折壁>" +
      FaceText({{-10, 20, 3}, {10, 20, 3}, {10, 20, 0}, {-10, 20, 0}}) +
      "\r\n , ◆<交差しない回折壁の交差回折補正量[dB]>, -7.75"
      "\r\n , ◆【交差なし回折】, 遮音壁" +
      Position(", <回折位置>", 0.5, 20, 1) + ", <回折壁>" +
      FaceText({{-10, 20, 3}, {10, 20, 3}, {10, 20, 0}, {-10, 20, 0}}) +
      "\r\n , ◆<交差無し回折補正量[dB]>, -2.25"
      "\r\n , ◆<地表面効果補正量[dB]>, 0.00"
      "\r\n★<一区間経路補正量[dB]>, -1.58";
  EXPECT_EQ(s.bytes, ToCp932(lines));
  EXPECT_NEAR(s.value, DecibelSum(-23.521833, -1.579168), 1e-6);
}

TEST(RouteCorrection, BreakdownNearASemiUndergroundRoad) {
  const CRectObstacle barrier = Barrier();
  CSound semi = Source(ESoundSourceKind::SemiUnderground);
  semi.m_dDistanceLimit = 25;
  CPredictivePoint point = Point();
  Capture capture(point, 1);
  double correction = 0;
  CRTNTransmission::CalcRouteCorrection(kS, kP, {}, kNoAir, 60, Over({Edge(barrier, 0, kTop, kS, kP)}), semi, point,
                                        CRoadTrafficNoise(), nullptr, {}, correction);
  // Pd = S + 40 (0, 20, 2) / sqrt(404) = (0, 39.801, 4.980); P' = P.
  // D1 = -5 (S, E, Pd in line), D2 = -13.366347, D = -18.366347.
  EXPECT_EQ(capture.Bytes(),
            ToCp932("\r\n , ◆" + Position("<開始位置>", 0, 0, 1) + Position(", <終了位置>", 0, 40, 1) +
                    ", <空気音響吸収補正量[dB]>→, 0.00"
                    "\r\n , ◆【半地下構造道路近傍1回回折】, 遮音壁" +
                    Position(", <回折位置>", 0, 20, 3) + ", <回折壁>" +
                    FaceText({{-10, 20, 3}, {10, 20, 3}, {10, 20, 0}, {-10, 20, 0}}) +
                    ", <音響透過損失TL[dB]>, 0[Hz]バンド→, 0.00" + Position(", <予測位置Pd>", 0, 39.801, 4.980) +
                    Position(", <予測位置P'>", 0, 40, 1) +
                    "\r\n , ◆<半地下構造道路近傍1回回折補正量[dB]>, -18.37, <S'→O→Pdにおける1回回折補正量[dB]>, "
                    "-5.00, <S'→O→P'orPにおける1回回折補正量[dB]>, -13.37"
                    "\r\n , ◆<地表面効果補正量[dB]>, 0.00"));
  EXPECT_NEAR(correction, -18.366347, 1e-4);
}

}  // namespace
