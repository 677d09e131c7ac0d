#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "calc/propagation/GroundCrossing.h"
#include "calc/propagation/GroundEffectSegment.h"
#include "calc/propagation/RectObstacle.h"
#include "calc/SceneFacesTestUtil.h"
#include "model/GeometryTestUtil.h"
#include "model/RoadTrafficNoise.h"

using geometry_test::Near;
using scene_faces_test::Line;

namespace {

using Pieces = std::vector<std::pair<CVector3D, CVector3D>>;

// A horizontal ground face at height z over x0..x1, y0..y1 (side 1 up).
CRectObstacle GroundFace(double x0, double x1, double y0, double y1, double z, int kind) {
  CRectObstacle f;
  f.SetGroundSurface({x0, y0, z}, {x1, y0, z}, {x1, y1, z}, MakeUniformBand(0.5), kind);
  return f;
}

std::vector<CGroundEffectSegment> Collect(const CRoadTrafficNoise& model, const CVector3D& A, const CVector3D& B,
                                          const std::vector<CRectObstacle>& faces) {
  std::vector<CGroundEffectSegment> out;
  model.CollectGroundEffectSegments(A, B, faces, out);
  return out;
}

void ExpectSegment(const CGroundEffectSegment& s, const CVector3D& start, const CVector3D& end, double startHeight,
                   double endHeight, int kind) {
  EXPECT_TRUE(Near(s.m_ptStart, start));
  EXPECT_TRUE(Near(s.m_ptEnd, end));
  EXPECT_TRUE(Near(s.m_dStartGroundHeight, startHeight));
  EXPECT_TRUE(Near(s.m_dEndGroundHeight, endHeight));
  EXPECT_EQ(s.m_nGroundKind, kind);
}

// The footprint x = 0..10, y = 0..10; corners in the order (0,0), (10,0),
// (10,10), (0,10). The legs' heights grow along them.
TEST(SplitSegment, PiecesOfALegOverAFootprint) {
  const CRectObstacle f = GroundFace(0, 10, 0, 10, 0, EGroundKind::Grassland);
  Pieces out, in;

  // Through: cut at x = 10 (edge 1, found first) and x = 0 (edge 3); the
  // cut nearer to A opens the inside piece. Heights 2 + (x + 5) / 10.
  ASSERT_EQ(f.SplitSegment({-5, 5, 2}, {15, 5, 4}, out, in), 1);
  ASSERT_EQ(out.size(), 2u);
  ASSERT_EQ(in.size(), 1u);
  EXPECT_TRUE(Near(out[0].first, {-5, 5, 2}));
  EXPECT_TRUE(Near(out[0].second, {0, 5, 2.5}));
  EXPECT_TRUE(Near(out[1].first, {10, 5, 3.5}));
  EXPECT_TRUE(Near(out[1].second, {15, 5, 4}));
  EXPECT_TRUE(Near(in[0].first, {0, 5, 2.5}));
  EXPECT_TRUE(Near(in[0].second, {10, 5, 3.5}));

  // Leaving: heights 1 + (x - 5) / 10.
  ASSERT_EQ(f.SplitSegment({5, 5, 1}, {15, 5, 2}, out, in), 1);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_TRUE(Near(out[0].first, {10, 5, 1.5}));
  EXPECT_TRUE(Near(in[0].second, {10, 5, 1.5}));
  EXPECT_TRUE(Near(in[0].first, {5, 5, 1}));

  // Entering: heights 1 + (x + 5) / 10.
  ASSERT_EQ(f.SplitSegment({-5, 5, 1}, {5, 5, 2}, out, in), 1);
  EXPECT_TRUE(Near(out[0].second, {0, 5, 1.5}));
  EXPECT_TRUE(Near(in[0].first, {0, 5, 1.5}));
  EXPECT_TRUE(Near(in[0].second, {5, 5, 2}));

  // Wholly inside.
  ASSERT_EQ(f.SplitSegment({2, 2, 0}, {8, 8, 1}, out, in), 1);
  EXPECT_TRUE(out.empty());
  ASSERT_EQ(in.size(), 1u);
  EXPECT_TRUE(Near(in[0].second, {8, 8, 1}));

  // Beside it; across a corner with the cuts sqrt(2) m apart; through a
  // corner point alone.
  EXPECT_EQ(f.SplitSegment({-5, -5, 0}, {-5, 20, 0}, out, in), 0);
  EXPECT_EQ(f.SplitSegment({-1, 2, 0}, {2, -1, 0}, out, in), 0);
  EXPECT_EQ(f.SplitSegment({-1, 1, 0}, {1, -1, 0}, out, in), 0);

  // An upright face has no area in plan: its cuts coincide.
  CRectObstacle upright;
  upright.m_rect = CMyRect({0, 0, 3}, {10, 0, 3}, {10, 0, 0});
  EXPECT_EQ(upright.SplitSegment({5, -5, 1}, {5, 5, 1}, out, in), 0);
}

// No ground line: the ground is at 0 and of kind 0 everywhere.
TEST(GroundEffectSegments, OverFaces) {
  const CRoadTrafficNoise model;
  const CVector3D A{0, 0, 1}, B{20, 0, 2};

  // Wholly over one grass face: one segment from A to B.
  std::vector<CGroundEffectSegment> s =
      Collect(model, A, B, {GroundFace(-10, 30, -10, 10, 0, EGroundKind::Grassland)});
  ASSERT_EQ(s.size(), 1u);
  ExpectSegment(s[0], A, B, 0, 0, EGroundKind::Grassland);

  // A leg that starts 0.3 m above the face belongs to it: the face is
  // passed over and the whole leg lies over the ground of kind 0.
  s = Collect(model, {0, 0, 0.3}, B, {GroundFace(-10, 30, -10, 10, 0, EGroundKind::Grassland)});
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].m_nGroundKind, EGroundKind::ConcreteOrDense);

  // A face reflecting only on its lower side does not cut a leg above it.
  CRectObstacle downward = GroundFace(-10, 30, -10, 10, 0, EGroundKind::Grassland);
  std::swap(downward.m_bReflects1, downward.m_bReflects2);
  s = Collect(model, A, B, {downward});
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].m_nGroundKind, EGroundKind::ConcreteOrDense);

  // An upright reflecting face across the leg, and a footprint the leg
  // crosses in under 3 m, cut nothing.
  CRectObstacle upright;
  upright.m_rect = CMyRect({10, -5, 3}, {10, 5, 3}, {10, 5, 0});
  s = Collect(model, A, B, {upright, GroundFace(8, 10.5, -10, 10, 0, EGroundKind::Grassland)});
  ASSERT_EQ(s.size(), 1u);
  ExpectSegment(s[0], A, B, 0, 0, EGroundKind::ConcreteOrDense);
}

TEST(GroundEffectSegments, PiecesBesideAFaceGoOnOverTheFacesAfterIt) {
  // The leg z = 1 + 0.2 x. Face 0, 0.2 m above A's height, belongs to A's
  // leg and is passed over; face 1 (soft farmland, x = 10..20) cuts the leg;
  // the pieces beside it are searched over the faces after face 1 only, so
  // face 0 (x = 25..40), far below the second piece's start, cuts nothing.
  const CRoadTrafficNoise model;
  const CVector3D A{0, 0, 1}, B{40, 0, 9};
  const std::vector<CGroundEffectSegment> s =
      Collect(model, A, B,
              {GroundFace(25, 40, -10, 10, 1.2, EGroundKind::HardGroundOrPorous),
               GroundFace(10, 20, -10, 10, 0, EGroundKind::SoftFarmland)});
  ASSERT_EQ(s.size(), 3u);
  ExpectSegment(s[0], {10, 0, 3}, {20, 0, 5}, 0, 0, EGroundKind::SoftFarmland);
  ExpectSegment(s[1], A, {10, 0, 3}, 0, 0, EGroundKind::ConcreteOrDense);
  ExpectSegment(s[2], {20, 0, 5}, B, 0, 0, EGroundKind::ConcreteOrDense);
}

TEST(GroundEffectSegments, NothingUnderAnUnderside) {
  // Grass everywhere (right of a distant ground line); the underside over
  // x = 10..30 is of ground kind 0 and leaves its part of the leg out.
  CRoadTrafficNoise model;
  CGroundLine far = Line({{-100, 100, 0}, {100, 100, 0}});
  far.m_nRightGroundKind = EGroundKind::Grassland;
  model.m_groundLines = {far};
  CRectObstacle underside;
  underside.m_rect = CMyRect({10, 5, 7}, {30, 5, 7}, {30, -5, 7});  // side 1 below
  underside.m_bReflects1 = 1;
  underside.m_bReflects2 = 0;
  underside.m_nKind = EObstacleKind::BridgeUnderside;
  underside.m_nGroundKind = 0;
  const std::vector<CGroundEffectSegment> s = Collect(model, {0, 0, 1}, {40, 0, 1}, {underside});
  ASSERT_EQ(s.size(), 2u);
  ExpectSegment(s[0], {0, 0, 1}, {10, 0, 1}, 0, 0, EGroundKind::Grassland);
  ExpectSegment(s[1], {30, 0, 1}, {40, 0, 1}, 0, 0, EGroundKind::Grassland);
}

TEST(GroundEffectSegments, OverGroundLines) {
  // Two ground lines across the leg from (0, 0, 1) to (40, 0, 5), running
  // toward +y: x = 10 at height 0 (grass left, farmland right) and x = 30
  // at height 2 (porous left, concrete right). A lies left of both.
  CRoadTrafficNoise model;
  CGroundLine g1 = Line({{10, -50, 0}, {10, 50, 0}});
  g1.m_nLeftGroundKind = EGroundKind::Grassland;
  g1.m_nRightGroundKind = EGroundKind::SoftFarmland;
  CGroundLine g2 = Line({{30, -50, 2}, {30, 50, 2}});
  g2.m_nLeftGroundKind = EGroundKind::HardGroundOrPorous;
  model.m_groundLines = {g2, g1};  // found in this order, ordered from A
  const std::vector<CGroundEffectSegment> s = Collect(model, {0, 0, 1}, {40, 0, 5}, {});
  ASSERT_EQ(s.size(), 3u);
  // Ground heights: 0 under A and up to x = 10 (nothing crossed beyond A),
  // 2 from x = 30 on; the leg's heights 1 + 0.1 x.
  ExpectSegment(s[0], {0, 0, 1}, {10, 0, 2}, 0, 0, EGroundKind::Grassland);
  ExpectSegment(s[1], {10, 0, 2}, {30, 0, 4}, 0, 2, EGroundKind::HardGroundOrPorous);
  ExpectSegment(s[2], {30, 0, 4}, {40, 0, 5}, 2, 2, EGroundKind::ConcreteOrDense);

  // 3 m or shorter: nothing; a little longer: one segment of the ground
  // kind at its end.
  EXPECT_TRUE(Collect(model, {0, 0, 1}, {3, 0, 1}, {}).empty());
  const std::vector<CGroundEffectSegment> one = Collect(model, {0, 0, 1}, {3.1, 0, 1}, {});
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].m_nGroundKind, EGroundKind::Grassland);
}

// The ground line z = 10 along the x axis with a shoulder whose slope lies
// on its right, 3 m high with its toe 6 m to the right (toe line y = -6,
// z = 7).
CRoadTrafficNoise ShoulderScene() {
  CRoadTrafficNoise model;
  CGroundLine g = Line({{0, 0, 10}, {100, 0, 10}});
  g.m_nLeftGroundKind = EGroundKind::Grassland;
  g.m_nRightGroundKind = EGroundKind::SoftFarmland;
  CWall shoulder;
  shoulder.m_nKind = EWallKind::Shoulder;
  shoulder.m_dEnd = 100;
  shoulder.m_dHeight = 3;
  shoulder.m_dTopOffset = -6;
  shoulder.m_nSlopeSide = ESlopeSide::Right;
  g.m_walls = {shoulder};
  model.m_groundLines = {g};
  return model;
}

TEST(GroundEffectSegments, FromTheSlopeOfAShoulderAcrossItsLine) {
  // A on the slope 5 m right of the shoulder line: ground 7 + 3/6 = 7.5.
  // The first segment ends at the shoulder line with the toe's height, the
  // next starts there with the shoulder line's. The leg's height at the
  // line: 9 + 3 * 5/25 = 9.6.
  const CRoadTrafficNoise model = ShoulderScene();
  const std::vector<CGroundEffectSegment> s = Collect(model, {50, -5, 9}, {50, 20, 12}, {});
  ASSERT_EQ(s.size(), 2u);
  ExpectSegment(s[0], {50, -5, 9}, {50, 0, 9.6}, 7.5, 7, EGroundKind::SoftFarmland);
  ExpectSegment(s[1], {50, 0, 9.6}, {50, 20, 12}, 10, 10, EGroundKind::Grassland);
}

TEST(GroundEffectSegments, ToeHeightBeforeTheToeSegmentsStart) {
  // The ground line z = 0.1 x from x = 0, its toe line y = -6, z = 0.1 x - 3.
  // The line from (-5, -10) to (5, 10) crosses the ground line at its start
  // and the toe line's extension at x = -3, before the toe segment's start:
  // there the toe lies at -3 + 0.1 (-3) = -3.3, not -2.7.
  CRoadTrafficNoise model = ShoulderScene();
  model.m_groundLines[0].m_polyline.m_points = {{0, 0, 0}, {100, 0, 10}};
  const CVector3D S{-5, -10, 5}, R{5, 10, 5};
  std::vector<CGroundCrossing> profile;
  model.GetGroundProfile(S, R, profile);
  ASSERT_EQ(profile.size(), 1u);
  EXPECT_TRUE(Near(profile[0].m_ptBefore, {-3, -6, -3.3}));
  EXPECT_TRUE(Near(profile[0].m_ptAfter, {0, 0, 0}));

  const std::vector<CGroundEffectSegment> s = Collect(model, S, R, {});
  ASSERT_EQ(s.size(), 2u);
  EXPECT_TRUE(Near(s[0].m_dEndGroundHeight, -3.3));
  EXPECT_TRUE(Near(s[1].m_dStartGroundHeight, 0));
}

}  // namespace
