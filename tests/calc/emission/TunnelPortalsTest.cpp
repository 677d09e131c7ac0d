// Tunnel portals: where a portal stands, the lining's mean absorption, the
// portal's two faces and its virtual sources.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "ThrownText.h"
#include "calc/propagation/PathSearch.h"
#include "calc/propagation/RectObstacle.h"
#include "model/Enums.h"
#include "model/GeometryTestUtil.h"
#include "model/Polyline.h"
#include "model/PredictivePoint.h"
#include "model/Road.h"
#include "model/Tunnel.h"
#include "platform/core/Text.h"

namespace {

using geometry_test::Near;

CPolyline StraightLine(double length) {
  CPolyline line;
  line.m_points = {{0, 0, 0}, {length, 0, 0}};
  return line;
}

CRoad Road(double width, double height, int pavement) {
  CRoad road;
  road.m_dWidth = width;
  road.m_dVerticalOffset = height;
  road.m_nPavement = pavement;
  return road;
}

CTunnel Tunnel(double start, double end, double portalHeight) {
  CTunnel tunnel;
  tunnel.m_dStart = start;
  tunnel.m_dEnd = end;
  tunnel.m_dPortalHeight = portalHeight;
  return tunnel;
}

TEST(TunnelMeanAbsorption, LengthWeightedOverTheLiningUpToTheDistance) {
  CTunnel twoEntries;
  twoEntries.m_lining = {{20.0, ELiningFinish::SideWalls}, {50.0, ELiningFinish::None}};
  CTunnel oneEntry;
  oneEntry.m_lining = {{20.0, ELiningFinish::FullCircumference}};
  const CTunnel untreated;
  struct Case {
    const CTunnel* tunnel;
    double x;
    int porous;
    double expected;
  } cases[] = {
      // (0.4 * 20 + 0.1 * 10) / 30
      {&twoEntries, 30, 1, 0.3},
      // (0.4 * 20 + 0.1 * 30 + 0.1 * 30) / 80: beyond the last entry untreated
      {&twoEntries, 80, 1, 0.175},
      // within the first entry
      {&twoEntries, 10, 1, 0.4},
      // dense: (0.2 * 20 + 0.04 * 10) / 30
      {&twoEntries, 30, 0, 4.4 / 30},
      // (0.6 * 20 + 0.04 * 20) / 40
      {&oneEntry, 40, 0, 0.32},
      // porous: (0.7 * 20 + 0.1 * 20) / 40
      {&oneEntry, 40, 1, 0.4},
      {&untreated, 35, 1, 0.1},
      {&untreated, 35, 0, 0.04},
      {&twoEntries, 0, 1, 0.0},
      {&twoEntries, -5, 1, 0.0},
  };
  for (const Case& c : cases) EXPECT_TRUE(Near(c.tunnel->GetMeanAbsorption(c.x, c.porous), c.expected)) << "x " << c.x;
}

TEST(TunnelMeanAbsorption, AnEntryNotBeyondTheOnesBeforeItCoversNothing) {
  // A file may hold the entries out of order: the 10 m entry after the 20 m
  // one adds no stretch, so no length counts twice or negatively.
  CTunnel tunnel;
  tunnel.m_lining = {{20.0, ELiningFinish::FullCircumference}, {10.0, ELiningFinish::SideWalls}};
  // (0.7 * 20 + 0.1 * 10) / 30
  EXPECT_TRUE(Near(tunnel.GetMeanAbsorption(30, 1), 0.5));
}

TEST(TunnelPortal, StartAndEndPortalFaceOutOfTheTunnel) {
  const CPolyline line = StraightLine(100);
  const CRoad road = Road(10, 2, EPavementKind::DenseGraded);
  const CTunnel tunnel = Tunnel(20, 60, 6);
  CTunnelPortal p;
  ASSERT_EQ(tunnel.GetStartPortal(line, road, p), 1);
  // Into the tunnel along +x: a = -x, A on the left (+y).
  EXPECT_TRUE(Near(p.C, {20, 0, 2}));
  EXPECT_TRUE(Near(p.T, {20, 0, 8}));
  EXPECT_TRUE(Near(p.X, {30, 0, 2}));
  EXPECT_TRUE(Near(p.a, {-1, 0, 0}));
  EXPECT_TRUE(Near(p.A, {20, 5, 2}));
  EXPECT_TRUE(Near(p.B, {20, -5, 2}));
  ASSERT_EQ(tunnel.GetEndPortal(line, road, p), 1);
  // Into the tunnel along -x: a = +x, A on the left of -x (-y).
  EXPECT_TRUE(Near(p.C, {60, 0, 2}));
  EXPECT_TRUE(Near(p.T, {60, 0, 8}));
  EXPECT_TRUE(Near(p.X, {50, 0, 2}));
  EXPECT_TRUE(Near(p.a, {1, 0, 0}));
  EXPECT_TRUE(Near(p.A, {60, -5, 2}));
  EXPECT_TRUE(Near(p.B, {60, 5, 2}));
}

TEST(TunnelPortal, AtTheLineStartKeepsTheRoadHeight) {
  CTunnelPortal p;
  ASSERT_EQ(Tunnel(0, 60, 6).GetStartPortal(StraightLine(100), Road(10, 2, 0), p), 1);
  EXPECT_TRUE(Near(p.C, {0, 0, 2}));
}

TEST(TunnelPortal, UnusedWithoutSoundOrLine) {
  CTunnel tunnel = Tunnel(20, 60, 6);
  tunnel.m_nStartPortalSound = EPortalSound::Absent;
  CTunnelPortal p;
  EXPECT_EQ(tunnel.GetStartPortal(StraightLine(100), Road(10, 0, 0), p), 0);
  EXPECT_EQ(tunnel.GetEndPortal(StraightLine(100), Road(10, 0, 0), p), 1);
  CPolyline onePoint;
  onePoint.m_points = {{0, 0, 0}};
  EXPECT_EQ(tunnel.GetEndPortal(onePoint, Road(10, 0, 0), p), 0);
}

TEST(TunnelPortal, StationOffTheLineThrowsItsText) {
  const CTunnel tunnel = Tunnel(-1, 150, 6);
  CTunnelPortal p;
  for (const auto& portal :
       {std::pair{0, u"トンネルの始点に相当する線分取得失敗"}, std::pair{1, u"トンネルの終点に相当する線分取得失敗"}}) {
    const int end = portal.first;  // captured below: a plain name, not a binding
    const char16_t* text = portal.second;
    EXPECT_EQ(ThrownText([&] {
                if (end == 0)
                  tunnel.GetStartPortal(StraightLine(100), Road(10, 0, 0), p);
                else
                  tunnel.GetEndPortal(StraightLine(100), Road(10, 0, 0), p);
              }),
              CString(text));
  }
}

// A 100 m tunnel from station 20 on a straight line, portal 6 m high, road
// 12 m wide at the line's height, porous without lining (mean absorption
// 0.1), and what BuildPortalEdges gives at one portal.
class PortalEdges : public ::testing::Test {
 protected:
  PortalEdges() : m_line(StraightLine(200)), m_road(Road(12, 0, EPavementKind::Porous)), m_tunnel(Tunnel(20, 120, 6)) {
    m_tunnel.m_nStartPortalWallKind = EWallKind::RightAngleWedge;
    m_tunnel.m_nEndPortalWallKind = EWallKind::OverhangT;
  }

  void Build(int which, const CVector3D& source, const CVector3D& target) {
    if (which == ETunnelPortal::Start)
      ASSERT_EQ(m_tunnel.GetStartPortal(m_line, m_road, m_portal), 1);
    else
      ASSERT_EQ(m_tunnel.GetEndPortal(m_line, m_road, m_portal), 1);
    m_tunnel.BuildPortalEdges(m_line, m_road, source, target, m_portal, which, m_d, m_interior, m_alpha, m_side, m_top,
                              m_sources);
  }

  CPolyline m_line;
  CRoad m_road;
  CTunnel m_tunnel;
  CTunnelPortal m_portal;
  double m_d = -1;
  double m_alpha = -1;
  CVector3D m_interior;
  CRectObstacle m_side, m_top;
  std::vector<CVector3D> m_sources{{9, 9, 9}};
};

TEST_F(PortalEdges, InteriorSourceLiesTheAbsorbedDistanceInside) {
  // A lane source at station 45, 1.5 m left of the line: 25 m from the
  // start portal, 75 m from the end portal.
  Build(ETunnelPortal::Start, {45, 1.5, 0.01}, {0, 0, 1.2});
  EXPECT_TRUE(Near(m_d, 25));
  EXPECT_TRUE(Near(m_alpha, 0.1));
  EXPECT_TRUE(Near(m_interior, {22.5, 0, 0}));  // 0.1 * 25 m inside
  Build(ETunnelPortal::End, {45, 1.5, 0.01}, {200, 0, 1.2});
  EXPECT_TRUE(Near(m_d, 75));
  EXPECT_TRUE(Near(m_interior, {112.5, 0, 0}));
}

TEST_F(PortalEdges, RectangularOpeningHasTenSourcesInTwoRows) {
  Build(ETunnelPortal::Start, {45, 0, 0.01}, {0, 0, 1.2});
  // A = (20, 6, 0) and across the opening towards B = (20, -6, 0) in steps
  // of 12 / 6 = 2 m; rows at 6 / 4 = 1.5 m and 4.5 m.
  const std::vector<CVector3D> expected = {{20, 4, 1.5}, {20, 4, 4.5},  {20, 2, 1.5},  {20, 2, 4.5},  {20, 0, 1.5},
                                           {20, 0, 4.5}, {20, -2, 1.5}, {20, -2, 4.5}, {20, -4, 1.5}, {20, -4, 4.5}};
  ASSERT_EQ(m_sources.size(), expected.size());
  for (size_t k = 0; k < expected.size(); ++k) EXPECT_TRUE(Near(m_sources[k], expected[k])) << "source " << k;
}

TEST_F(PortalEdges, SemicircularOpeningHasTwoSourcesInEachOfSixSectors) {
  m_tunnel.m_nPortalShape = EPortalShape::Semicircular;
  Build(ETunnelPortal::Start, {45, 0, 0.01}, {0, 0, 1.2});
  ASSERT_EQ(m_sources.size(), 12u);
  // r = 6, ri = 6 / sqrt 2 = 4.242641; angles from B's side (e = -y).
  // Sector 0: the triangle's centroid lies at ri (1 + cos 30) / 3 =
  // 2.638958 across and ri sin 30 / 3 = 0.707107 up; the band's mean at
  // (r + ri)(1 + cos 30) / 4 = 4.778257 across and (r + ri) sin 30 / 4 =
  // 1.280330 up. Sector 5 mirrors sector 0 to the A side.
  EXPECT_TRUE(Near(m_sources[0], {20, -2.638958, 0.707107}, 1e-6));
  EXPECT_TRUE(Near(m_sources[1], {20, -4.778257, 1.280330}, 1e-6));
  EXPECT_TRUE(Near(m_sources[10], {20, 2.638958, 0.707107}, 1e-6));
  EXPECT_TRUE(Near(m_sources[11], {20, 4.778257, 1.280330}, 1e-6));
  // Sector 2 (60 to 90 degrees): centroid at ri (cos 60 + cos 90) / 3 =
  // 0.707107 across and ri (sin 60 + 1) / 3 = 2.638958 up.
  EXPECT_TRUE(Near(m_sources[4], {20, -0.707107, 2.638958}, 1e-6));
}

TEST_F(PortalEdges, SideWallStandsOnThePointsSideAndItsJambFacesTheInside) {
  const CVector3D inside{40, 0, 1};
  struct Case {
    CVector3D target;
    double y;                                                               // of the wall
  } cases[] = {{{0, 30, 1.2}, 6}, {{0, -30, 1.2}, -6}, {{0, 0, 1.2}, -6}};  // on the axis: B's side
  for (const Case& c : cases) {
    Build(ETunnelPortal::Start, {45, 0, 0.01}, c.target);
    CVector3D corner[4];
    m_side.m_rect.GetCorners(corner);
    // Edge A along the top from the portal 300 m in; edge 3 the jamb.
    EXPECT_TRUE(Near(corner[0], {20, c.y, 6}));
    EXPECT_TRUE(Near(corner[1], {320, c.y, 6}));
    EXPECT_TRUE(Near(corner[2], {320, c.y, 0}));
    EXPECT_TRUE(Near(corner[3], {20, c.y, 0}));
    // Only the jamb diffracts, and only the sound from inside the tunnel.
    const int* fromInside = m_side.GetSide(inside) > 0 ? m_side.m_bLeftDiffraction : m_side.m_bRightDiffraction;
    const int* fromOutside = m_side.GetSide(inside) > 0 ? m_side.m_bRightDiffraction : m_side.m_bLeftDiffraction;
    EXPECT_EQ((std::vector<int>(fromInside, fromInside + 4)), (std::vector<int>{0, 0, 0, 1})) << c.y;
    EXPECT_EQ((std::vector<int>(fromOutside, fromOutside + 4)), (std::vector<int>{0, 0, 0, 0})) << c.y;
    EXPECT_EQ(m_side.m_nKind, EObstacleKind::PortalSideWall);
    EXPECT_EQ(m_side.m_nWallKind, EWallKind::RightAngleWedge);
    EXPECT_EQ(m_side.m_strName, CString(u"坑口回折トンネル側壁"));
    EXPECT_EQ(m_side.m_bReflects1 + m_side.m_bReflects2, 0);
  }
}

TEST_F(PortalEdges, TopWallLintelDiffractsTheSoundFromBelow) {
  Build(ETunnelPortal::End, {45, 0, 0.01}, {200, 0, 20});
  CVector3D corner[4];
  m_top.m_rect.GetCorners(corner);
  // End portal at x = 120: A = (120, -6, 0), B = (120, 6, 0), a = +x. The
  // ceiling at 6 m reaches 5000 m back into the tunnel; edge 3 runs from A
  // to B along the portal's top.
  EXPECT_TRUE(Near(corner[0], {120, 6, 6}));
  EXPECT_TRUE(Near(corner[1], {-4880, 6, 6}));
  EXPECT_TRUE(Near(corner[2], {-4880, -6, 6}));
  EXPECT_TRUE(Near(corner[3], {120, -6, 6}));
  // The interior and portal sources lie below the ceiling, on side 2.
  EXPECT_EQ(m_top.GetSide(m_interior), -1);
  EXPECT_EQ(m_top.GetSide(m_sources.back()), -1);
  EXPECT_EQ((std::vector<int>(m_top.m_bRightDiffraction, m_top.m_bRightDiffraction + 4)),
            (std::vector<int>{0, 0, 0, 1}));
  EXPECT_EQ((std::vector<int>(m_top.m_bLeftDiffraction, m_top.m_bLeftDiffraction + 4)), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(m_top.m_nKind, EObstacleKind::PortalTopWall);
  EXPECT_EQ(m_top.m_nWallKind, EWallKind::OverhangT);
  EXPECT_EQ(m_top.m_strName, CString(u"坑口回折トンネル上壁"));
  EXPECT_EQ(m_top.m_bReflects1 + m_top.m_bReflects2, 0);
}

TEST_F(PortalEdges, PointAboveThePortalHearsTheInteriorSourceOverTheLintel) {
  // Portal 12 m wide and 6 m high; a source 50 m inside puts the interior
  // source 0.1 * 50 = 5 m inside, at (25, 0, 0). The point 10 m in front
  // and 20 m up, (10, 0, 20): the line of sight crosses the portal plane
  // 20 * 5 / 15 = 6.67 m up, above the lintel, so it meets the ceiling.
  CPredictivePoint point;
  point.m_ptPosition = {10, 0, 20};
  Build(ETunnelPortal::Start, {70, 0, 0.01}, point.m_ptPosition);
  ASSERT_TRUE(Near(m_interior, {25, 0, 0}));
  const std::vector<CRectObstacle> faces = {m_side, m_top};
  std::vector<CPropagationPaths> paths;
  FindPropagationPaths(m_interior, point, faces, paths);
  ASSERT_EQ(paths.size(), 1u);
  ASSERT_EQ(paths[0].m_nodes.size(), 2u);
  ASSERT_EQ(paths[0].m_nodes[1].m_routes.size(), 1u);
  const std::vector<CDiffractionWall>& edges = paths[0].m_nodes[1].m_routes[0].m_crossed;
  ASSERT_EQ(edges.size(), 1u);
  EXPECT_EQ(edges[0].m_pObstacle, &faces[1]);
  EXPECT_EQ(edges[0].m_nEdge, 3);

  // Flagged on the side above the ceiling, the lintel would leave the
  // point without any path.
  std::vector<CRectObstacle> flaggedAbove = faces;
  std::swap(flaggedAbove[1].m_bLeftDiffraction[3], flaggedAbove[1].m_bRightDiffraction[3]);
  paths.clear();
  FindPropagationPaths(m_interior, point, flaggedAbove, paths);
  EXPECT_TRUE(paths.empty());
}

}  // namespace
