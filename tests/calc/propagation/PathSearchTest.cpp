#include "calc/propagation/PathSearch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <array>
#include <cstddef>
#include <numbers>
#include <string>
#include <vector>

#include "calc/SceneFacesTestUtil.h"
#include "TestFaces.h"
#include "calc/propagation/DiffractionRoutes.h"
#include "model/Enums.h"
#include "model/PredictivePoint.h"
#include "platform/core/LongJob.h"

namespace {

using scene_faces_test::Point;
using test_faces::Near;
using test_faces::SetDiffractionEdges;
using test_faces::UprightAtX;
using test_faces::UprightAtY;

std::vector<CPropagationPaths> Paths(const CVector3D& source, const CVector3D& receiver,
                                     const std::vector<CRectObstacle>& faces) {
  std::vector<CPropagationPaths> result;
  FindPropagationPaths(source, Point(receiver), faces, result);
  return result;
}

// A wall in the plane y = y0 from x = -50 to 50 and 0 to `high`, reflecting
// on the side facing -y (its side 2) with absorption 0.2.
CRectObstacle WallFacingMinusY(double y0, double high) {
  CRectObstacle f = UprightAtY(y0, -50, 50, 0, high);
  f.m_absorption2 = MakeUniformBand(0.2);
  return f;
}

bool IsStraight(const COnePath& node) {
  return node.m_routes.size() == 1 && node.m_routes[0].m_crossed.empty();
}

bool IsDiffracted(const COnePath& node) {
  return !node.m_routes.empty() && !node.m_routes[0].m_crossed.empty();
}

TEST(PathSearch, EmptyListYieldsOnlyTheDirectPath) {
  const CVector3D S{0, 0, 1}, R{20, 5, 1.2};
  const auto result = Paths(S, R, {});
  ASSERT_EQ(result.size(), 1u);
  const auto& nodes = result[0].m_nodes;
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ(nodes[0].m_ptNode, S);
  EXPECT_TRUE(nodes[0].m_routes.empty());
  EXPECT_EQ(nodes[1].m_ptNode, R);
  EXPECT_EQ(nodes[1].m_pReflector, nullptr);
  EXPECT_TRUE(IsStraight(nodes[1]));
}

// A job that only carries the cancel flag.
class IdleJob : public CLongJob {
 public:
  int Run() override { return 0; }
};

TEST(PathSearch, ACancelStopsTheSearchOfReflections) {
  // The search of one source position along long reflecting walls can take
  // seconds; a cancel must not wait for it to end.
  const std::vector<CRectObstacle> faces{WallFacingMinusY(10, 5)};
  IdleJob job;
  CPredictivePoint receiver = Point({20, 5, 1.2});
  receiver.m_pJob = &job;
  std::vector<CPropagationPaths> result;
  FindPropagationPaths({0, 0, 1}, receiver, faces, result);
  EXPECT_EQ(result.size(), 2u);
  job.RequestCancel();
  result.clear();
  EXPECT_THROW(FindPropagationPaths({0, 0, 1}, receiver, faces, result), int);
}

TEST(PathSearch, EachReflectingFaceSideIsACandidate) {
  // The wall y = 10 faces -y with its side 2 and +y with its side 1.
  struct Case {
    const char* what;
    double y;           // source and receiver at this y
    double absorption1; // of side 1 (+y)
    double absorption2; // of side 2 (-y)
    int reflects2;
    std::size_t paths;  // direct and reflected
    int side;           // m_nSide of the reflection
  };
  const Case cases[] = {
      {"both sides usable, points on side 2", 0, 0.5, 0.5, 1, 2, 0},
      {"both sides usable, points on side 1", 20, 0.5, 0.5, 1, 2, 1},
      {"side 2 absorbs everything", 0, 0.5, 1.0, 1, 1, 0},
      {"side 2 does not reflect", 0, 0.5, 0.5, 0, 1, 0},
  };
  for (const Case& c : cases) {
    std::vector<CRectObstacle> faces{UprightAtY(10, -50, 50, 0, 5)};
    faces[0].m_absorption1 = MakeUniformBand(c.absorption1);
    faces[0].m_absorption2 = MakeUniformBand(c.absorption2);
    faces[0].m_bReflects2 = c.reflects2;
    const auto result = Paths({0, c.y, 1}, {20, c.y, 1}, faces);
    ASSERT_EQ(result.size(), c.paths) << c.what;
    if (c.paths == 2) {
      ASSERT_EQ(result[1].m_nodes.size(), 3u) << c.what;
      EXPECT_EQ(result[1].m_nodes[1].m_nSide, c.side) << c.what;
      EXPECT_TRUE(Near(result[1].m_nodes[1].m_ptNode, {10, 10, 1})) << c.what;
    }
  }
}

TEST(PathSearch, OneReflectingWallGivesTheDirectPathAndOneAtTheMirrorPoint) {
  // S = (0,0,1) mirrored in y = 10 is (0,20,1); the line to R = (20,0,1)
  // meets y = 10 half-way, at (10,10,1).
  const std::vector<CRectObstacle> faces{WallFacingMinusY(10, 5)};
  const CVector3D S{0, 0, 1}, R{20, 0, 1};
  const auto result = Paths(S, R, faces);
  ASSERT_EQ(result.size(), 2u);
  EXPECT_EQ(result[0].m_nodes.size(), 2u);
  const auto& nodes = result[1].m_nodes;
  ASSERT_EQ(nodes.size(), 3u);
  EXPECT_EQ(nodes[1].m_pReflector, &faces[0]);
  EXPECT_EQ(nodes[1].m_nSide, 0);
  EXPECT_TRUE(Near(nodes[1].m_ptNode, {10, 10, 1}));
  EXPECT_TRUE(Near(nodes[1].m_ptImage, {0, 20, 1}));
  EXPECT_TRUE(IsStraight(nodes[1]));
  EXPECT_TRUE(IsStraight(nodes[2]));
  EXPECT_EQ(nodes[2].m_ptNode, R);
}

// An upright face 3 m high over the plan segment from p0 to p1, reflecting
// on its left (side 1) with absorption 0.2; of its edges only the top
// bounds the reflected sound, as a wall's faces have it.
CRectObstacle UprightFace(const CVertex2D& p0, const CVertex2D& p1) {
  CRectObstacle f;
  f.m_rect = CMyRect({p0.x, p0.y, 3}, {p1.x, p1.y, 3}, {p1.x, p1.y, 0});
  f.m_absorption1 = MakeUniformBand(0.2);
  return f;
}

TEST(PathSearch, AReflectionBeyondTheJointOfABentWallIsTheNextFaces) {
  // A wall along the x axis up to the origin, then turned 2 degrees to the
  // right, away from S and P: the two faces share the upright edge at the
  // origin. From S the first face's plane reflects towards P at x = (S.x +
  // P.x) / 2, on the face or beyond the joint (in front of the second
  // face); the second face's plane reflects 0.87 or 0.92 m before its start
  // (in front of the first face), or 3.30 m along it. Beyond the joint a
  // reflection is the other face's: each face of a wall drawn along a curve
  // would otherwise reflect as if the wall went on straight, and a
  // reflection at the joint would count on both faces. Within the faces'
  // margin of the joint it is the face's own.
  const double turn = -2 * std::numbers::pi / 180;
  const CRectObstacle first = UprightFace({-20, 0}, {0, 0});
  const CRectObstacle second = UprightFace({0, 0}, {20 * std::cos(turn), 20 * std::sin(turn)});
  const CVector3D S{-10, 5, 1};
  struct Case {
    const char* what;
    CVector3D P;
    bool withSecond;
    const char* reflectors;  // of the paths with one reflection: 1 first, 2 second
  };
  const Case cases[] = {
      {"on the joint, within the faces' margin", {10.001, 5, 1}, true, "1"},
      {"5 cm before the joint", {9.9, 5, 1}, true, "1"},
      {"5 m past the joint", {20, 5, 1}, true, "2"},
      {"the first face alone reflects as if it went on", {20, 5, 1}, false, "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<CRectObstacle> faces{first};
    if (c.withSecond) faces.push_back(second);
    std::string reflectors;
    for (const CPropagationPaths& path : Paths(S, c.P, faces))
      if (path.m_nodes.size() == 3) reflectors += path.m_nodes[1].m_pReflector == &faces[0] ? "1" : "2";
    EXPECT_EQ(reflectors, c.reflectors);
  }
}

TEST(PathSearch, ReceiverWithinTheTouchDistanceOfTheReflectorHasNoReflectedPath) {
  const std::vector<CRectObstacle> faces{WallFacingMinusY(10, 5)};
  EXPECT_EQ(Paths({0, 0, 1}, {20, 9.8, 1}, faces).size(), 1u);
  EXPECT_EQ(Paths({0, 0, 1}, {20, 9.6, 1}, faces).size(), 2u);
}

TEST(PathSearch, DiffractedLegIntoTheReceiverAfterOneReflectionIsForked) {
  // Reflecting ground z = 0 and a barrier 3 m high at x = 10 between
  // S = (0,0,0.5) and R = (20,0,1.5), all in the plane y = 0.
  // Traced: S -> ground -> over the edge point (10,0,3) -> R; the image of S,
  // (0,0,-0.5), and the edge point meet z = 0 at x = 10 * 0.5/3.5 = 10/7.
  // Fork: S -> over the edge point -> ground -> R; the edge point and the
  // image of R, (20,0,-1.5), meet z = 0 at x = 10 + 10 * 3/4.5 = 50/3.
  CRectObstacle ground;
  ground.m_rect = CMyRect({-50, -50, 0}, {50, -50, 0}, {50, 50, 0});
  ground.m_nKind = EObstacleKind::GroundSurface;
  ground.m_absorption1 = MakeUniformBand(0.5);
  SetDiffractionEdges(ground, {});
  const std::vector<CRectObstacle> faces{ground, UprightAtX(10, -50, 50, 0, 3)};
  const auto result = Paths({0, 0, 0.5}, {20, 0, 1.5}, faces);
  // The direct path, the fork, the traced path, and the path reflected on
  // the ground on both sides of the barrier.
  ASSERT_EQ(result.size(), 4u);
  EXPECT_EQ(result[0].m_nodes.size(), 2u);
  EXPECT_TRUE(IsDiffracted(result[0].m_nodes[1]));

  const auto& fork = result[1].m_nodes;
  ASSERT_EQ(fork.size(), 3u);
  EXPECT_TRUE(Near(fork[1].m_ptNode, {50.0 / 3.0, 0, 0}));
  ASSERT_TRUE(IsDiffracted(fork[1]));
  EXPECT_TRUE(Near(fork[1].m_routes[0].m_crossed[0].m_ptEdge, {10, 0, 3}));
  EXPECT_TRUE(IsStraight(fork[2]));

  const auto& traced = result[2].m_nodes;
  ASSERT_EQ(traced.size(), 3u);
  EXPECT_TRUE(Near(traced[1].m_ptNode, {10.0 / 7.0, 0, 0}));
  EXPECT_TRUE(IsStraight(traced[1]));
  ASSERT_TRUE(IsDiffracted(traced[2]));
  EXPECT_TRUE(Near(traced[2].m_routes[0].m_crossed[0].m_ptEdge, {10, 0, 3}));

  EXPECT_EQ(result[3].m_nodes.size(), 4u);
}

// Every leg of every path is a whole: a straight route is open, and a
// diffracted route starts at the node before and ends at its own node.
void ExpectLegsJoin(const std::vector<CPropagationPaths>& paths, const std::vector<CRectObstacle>& faces) {
  for (std::size_t p = 0; p < paths.size(); ++p) {
    const std::vector<COnePath>& nodes = paths[p].m_nodes;
    for (std::size_t k = 1; k < nodes.size(); ++k) {
      const COnePath& from = nodes[k - 1];
      const COnePath& to = nodes[k];
      SCOPED_TRACE(testing::Message() << "path " << p << ", leg " << k);
      for (const CDiffractionPath& route : to.m_routes) {
        if (route.m_crossed.empty()) {
          const int kindA = from.m_pReflector ? EPathPointKind::ReflectionPoint : EPathPointKind::Source;
          const int kindB = to.m_pReflector ? EPathPointKind::ReflectionPoint : EPathPointKind::Receiver;
          const std::array<const CRectObstacle*, 2> ends{from.m_pReflector, to.m_pReflector};
          EXPECT_EQ(IsLegBlocked(from.m_ptNode, to.m_ptNode, kindA, kindB, 0.3, faces, ends), 0);
        } else {
          EXPECT_TRUE(Near(route.m_crossed.front().m_ptPrev, from.m_ptNode, 1e-6));
          EXPECT_TRUE(Near(route.m_crossed.back().m_ptNext, to.m_ptNode, 1e-6));
        }
      }
    }
  }
}

TEST(PathSearch, ReflectedPathOverABarrierKeepsItsLegsWhereTheReflectionSettles) {
  // A wall at y = -6 reflecting towards +y behind the source and a barrier
  // 3 m high at y = 10. The reflected path settles where the reflection
  // point R lies on the line from the image of S, S' = (4.17, -13.75, 0.01),
  // to the edge point E, and E is the point of the edge line nearest to the
  // line R-P: iterated independently to R = (3.654498, -6, 0.985684),
  // E = (2.590237, 10, 3). The fork that first aims the reflection from the
  // mirror of an edge point settles onto the same path and counts once;
  // before, its last leg ran straight through the barrier.
  //
  // The rounds that settle R find only the routes that place it; the path
  // keeps every route of its legs, near misses included: with a kerb 0.3 m
  // high at y = -2, which the leg from S to R passes about 0.18 m above, both
  // legs keep the kerb's edge.
  for (const bool kerb : {false, true}) {
    SCOPED_TRACE(kerb ? "with the kerb" : "without the kerb");
    CRectObstacle wall = UprightAtY(-6, -50, 50, 0, 4);
    wall.m_absorption1 = MakeUniformBand(0.1);
    std::vector<CRectObstacle> faces{wall, UprightAtY(10, -50, 50, 0, 3)};
    if (kerb) faces.push_back(UprightAtY(-2, -50, 50, 0, 0.3));
    const auto result = Paths({4.17, 1.75, 0.01}, {0.6, 40.1, 4.2}, faces);
    ASSERT_EQ(result.size(), 2u);
    ExpectLegsJoin(result, faces);
    const auto& reflected = result[1].m_nodes;
    ASSERT_EQ(reflected.size(), 3u);
    EXPECT_TRUE(Near(reflected[1].m_ptNode, {3.654498, -6, 0.985684}, 1e-6));
    ASSERT_TRUE(IsStraight(reflected[1]));
    ASSERT_TRUE(IsDiffracted(reflected[2]));
    EXPECT_TRUE(Near(reflected[2].m_routes[0].m_crossed[0].m_ptEdge, {2.590237, 10, 3}, 1e-6));
    const auto& nearMiss = reflected[1].m_routes[0].m_nearMiss;
    ASSERT_EQ(nearMiss.size(), kerb ? 1u : 0u);
    if (kerb) {
      EXPECT_EQ(nearMiss[0].m_pObstacle, &faces[2]);
    }
    EXPECT_EQ(reflected[2].m_routes[0].m_nearMiss.size(), kerb ? 1u : 0u);
  }
}

TEST(PathSearch, SpecularPointJustOutsideAFiniteFaceSurvivesWhileItPassesSound) {
  // The wall is 2 m high; S and R at 2.5 m put the reflection point 0.5 m
  // above its top edge. With only the top edge bounding the reflector
  // (semi-infinite) the 100 Hz correction is about -4 dB; with the top and
  // bottom edges (a strip) it is the floor, -130 dB, and the path goes.
  struct Case {
    const char* what;
    double z;  // of S and R
    bool strip;
    std::size_t paths;
  };
  const Case cases[] = {
      {"outside, top edge only", 2.5, false, 2},
      {"outside, strip", 2.5, true, 1},
      {"inside, strip", 1.5, true, 2},
  };
  for (const Case& c : cases) {
    std::vector<CRectObstacle> faces{WallFacingMinusY(10, 2)};
    faces[0].m_bRightReflDiffraction[2] = c.strip ? 1 : 0;
    EXPECT_EQ(Paths({0, 0, c.z}, {20, 0, c.z}, faces).size(), c.paths) << c.what;
  }
}

TEST(PathSearch, ScatteringPointOutsideItsFaceSurvivesAboveMinus60Decibels) {
  // The wall scatters on side 2; S and R 0.5 m above its 2 m top put the
  // reflection point outside it. 10 m in front: cells of 2.5 m over x -25
  // to 45 (the cut, 10 + 15 m around the feet), each about 14 m from both
  // points with cosines about 0.7: some 1e-5 per square metre, about -33 dB
  // in all. 200 m in front: two cells of 100 m2 about 200 m from both, the
  // sum about 2 * 100 / 200^4 = 1.2e-7, -69 dB: the path goes.
  struct Case {
    double y;  // of S and R
    std::size_t paths;
  };
  for (const Case& c : {Case{0, 2}, Case{-190, 1}}) {
    std::vector<CRectObstacle> faces{WallFacingMinusY(10, 2)};
    faces[0].m_nReflectionType2 = EReflectionType::Scattered;
    EXPECT_EQ(Paths({0, c.y, 2.5}, {20, c.y, 2.5}, faces).size(), c.paths) << c.y;
  }
}

TEST(PathSearch, DoubleReflectionBetweenBarriersOfOneGroundLineKeepsTheMedianNearMiss) {
  // Barriers along the x axis at y = -10 and y = 10, both drawn along +x:
  // the one at -10 reflects on its side 1 (+y), the one at +10 on its side 2
  // (-y). A median barrier 1 m high at y = 0; S and R 3 m high at y = 5.
  // Images: S in y = -10 is (0,-25,3), that in y = 10 is (0,45,3); the
  // reflection points are (7.5,-10,3) and (17.5,10,3). The middle leg passes
  // 2 m over the median: near-miss edge point (12.5,0,1), met at (12.5,0,3).
  std::vector<CRectObstacle> faces{UprightAtY(-10, -50, 50, 0, 5), UprightAtY(10, -50, 50, 0, 5),
                                   UprightAtY(0, -50, 50, 0, 1)};
  faces[0].m_absorption1 = MakeUniformBand(0.2);
  faces[1].m_absorption2 = MakeUniformBand(0.2);
  const auto result = Paths({0, 5, 3}, {20, 5, 3}, faces);
  // Direct; over the barrier at -10; at +10; over both, in each order.
  ASSERT_EQ(result.size(), 5u);
  const std::vector<std::vector<const CRectObstacle*>> reflectors{
      {}, {&faces[0]}, {&faces[1]}, {&faces[0], &faces[1]}, {&faces[1], &faces[0]}};
  for (std::size_t i = 0; i < result.size(); ++i) {
    const auto& nodes = result[i].m_nodes;
    ASSERT_EQ(nodes.size(), reflectors[i].size() + 2) << "path " << i;
    for (std::size_t j = 0; j < reflectors[i].size(); ++j) EXPECT_EQ(nodes[j + 1].m_pReflector, reflectors[i][j]);
  }
  const auto& nodes = result[3].m_nodes;
  EXPECT_TRUE(Near(nodes[1].m_ptNode, {7.5, -10, 3}));
  EXPECT_TRUE(Near(nodes[2].m_ptNode, {17.5, 10, 3}));
  ASSERT_TRUE(IsStraight(nodes[2]));
  const auto& nearMiss = nodes[2].m_routes[0].m_nearMiss;
  ASSERT_EQ(nearMiss.size(), 1u);
  EXPECT_EQ(nearMiss[0].m_pObstacle, &faces[2]);
  EXPECT_EQ(nearMiss[0].m_nEdge, 0);
  EXPECT_EQ(nearMiss[0].m_bCrossing, 0);
  EXPECT_TRUE(Near(nearMiss[0].m_ptEdge, {12.5, 0, 1}));
  EXPECT_TRUE(Near(nearMiss[0].m_ptCrossing, {12.5, 0, 3}));
}

TEST(PathSearch, ReflectedPathIntoAReceiverAtGroundHeightSurvives) {
  // A level ground face without flags under everything, the receiver on it.
  CRectObstacle ground;
  ground.m_rect = CMyRect({-50, -50, 0}, {50, -50, 0}, {50, 50, 0});
  ground.m_nKind = EObstacleKind::GroundSurface;
  SetDiffractionEdges(ground, {});
  const std::vector<CRectObstacle> faces{ground, WallFacingMinusY(10, 5)};
  const auto result = Paths({0, 0, 0.5}, {20, 0, 0}, faces);
  ASSERT_EQ(result.size(), 2u);
  const auto& nodes = result[1].m_nodes;
  ASSERT_EQ(nodes.size(), 3u);
  EXPECT_EQ(nodes[1].m_pReflector, &faces[1]);
  // (0,20,0.5) to (20,0,0) meets y = 10 half-way.
  EXPECT_TRUE(Near(nodes[1].m_ptNode, {10, 10, 0.25}));
  EXPECT_TRUE(IsStraight(nodes[2]));
}

TEST(PathSearch, ReflectionTowardsAReceiverBehindTheReflectorsPlaneNeedsAnEdgeInFrontOfIt) {
  // A wall at y = 0 from x = -20 to 12 reflecting towards +y; the receiver
  // R = (20,-2,1.2) lies behind its plane. A barrier 50 m high at x = 15
  // reaches from y = -30 to y = `end` and blocks every line from the wall to
  // R; its vertical edges and its top diffract. With its end in front of the
  // wall's plane (y = 5), the route round that end leaves the reflection
  // towards an edge point in front of the plane: S -> wall -> (15,5,z) ->
  // R. The image of S, (0,-5,1), and the edge point meet y = 0 at x = 7.5.
  // With the whole barrier behind the plane no route leaves the reflection
  // forwards, and only the direct path is left.
  struct Case {
    double end;
    std::size_t paths;
  };
  for (const Case& c : {Case{5, 2}, Case{-1, 1}}) {
    SCOPED_TRACE(testing::Message() << "barrier end at y = " << c.end);
    CRectObstacle wall = UprightAtY(0, -20, 12, 0, 4);
    wall.m_absorption1 = MakeUniformBand(0.1);
    CRectObstacle barrier = UprightAtX(15, -30, c.end, 0, 50);
    SetDiffractionEdges(barrier, {0, 1, 3});
    const std::vector<CRectObstacle> faces{wall, barrier};
    const auto result = Paths({0, 5, 1}, {20, -2, 1.2}, faces);
    ASSERT_EQ(result.size(), c.paths);
    ExpectLegsJoin(result, faces);
    if (c.paths < 2) continue;
    const auto& nodes = result[1].m_nodes;
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes[1].m_pReflector, &faces[0]);
    EXPECT_NEAR(nodes[1].m_ptNode.x, 7.5, 1e-6);
    EXPECT_NEAR(nodes[1].m_ptNode.y, 0.0, 1e-9);
    EXPECT_TRUE(IsStraight(nodes[1]));
    // The shortest of the routes over the top and round either end.
    CVector3D edge, last;
    ASSERT_TRUE(nodes[2].GetShortestRouteEnds(edge, last));
    EXPECT_NEAR(edge.x, 15.0, 1e-9);
    EXPECT_NEAR(edge.y, 5.0, 1e-9);
  }
}

TEST(PathSearch, ValidatePathPlacesReflectionPointsAndRejectsNearPoints) {
  const CRectObstacle wall = WallFacingMinusY(10, 5);
  auto path = [&](const CVector3D& S, const CVector3D& R) {
    CPropagationPaths p;
    p.m_nodes.resize(3);
    p.m_nodes[0].m_ptNode = S;
    p.m_nodes[1].m_pReflector = &wall;
    p.m_nodes[1].m_nSide = 0;
    p.m_nodes[1].m_routes.resize(1);
    p.m_nodes[2].m_ptNode = R;
    p.m_nodes[2].m_routes.resize(1);
    return p;
  };
  CPropagationPaths valid = path({0, 0, 1}, {20, 4, 3});
  ASSERT_EQ(ValidatePath(0.3, valid), 1);
  // (0,0,1) to the mirror of R, (20,16,3), meets y = 10 at 10/16 of the way.
  EXPECT_TRUE(Near(valid.m_nodes[1].m_ptNode, {12.5, 10, 2.25}));
  CPropagationPaths sourceNear = path({0, 9.75, 1}, {20, 4, 3});
  EXPECT_EQ(ValidatePath(0.3, sourceNear), 0);
  CPropagationPaths receiverNear = path({0, 0, 1}, {20, 9.75, 3});
  EXPECT_EQ(ValidatePath(0.3, receiverNear), 0);
  CPropagationPaths direct;
  direct.m_nodes.resize(2);
  EXPECT_EQ(ValidatePath(0.3, direct), 1);
}

}  // namespace

TEST(PathSearch, SourceBehindTheFirstReflectorReachesItRoundAnEdgeInFrontOfIt) {
  // Walls at y = 0 (x from 0 to 24, reflecting towards +y) and y = 10 (x
  // from 0 to 40, reflecting towards -y), and a barrier at x = 25 from
  // y = -10 to 6 whose upright edges diffract. S = (30,-3,1) lies behind the
  // first wall; sound reaches its reflecting side round the barrier's end
  // E = (25,6,1). On the first wall alone: E and R's image (10,-5,1) meet
  // y = 0 at x = 25 - 15 * 6/11. On both: E and R's image in both walls,
  // (10,-15,1), meet y = 0 at x = 25 - 15 * 6/21 = 145/7, and that point and
  // R's image (10,15,1) meet y = 10 at x = 95/7. The image of S in the
  // first wall lies in front of it: these paths are found only where the
  // diffraction moves in front of the first reflection.
  CRectObstacle first = UprightAtY(0, 0, 24, 0, 50);
  first.m_absorption1 = MakeUniformBand(0.1);
  first.m_absorption2 = MakeUniformBand(1.0);
  SetDiffractionEdges(first, {});
  CRectObstacle second = UprightAtY(10, 0, 40, 0, 50);
  second.m_absorption1 = MakeUniformBand(1.0);
  second.m_absorption2 = MakeUniformBand(0.1);
  SetDiffractionEdges(second, {});
  CRectObstacle barrier = UprightAtX(25, -10, 6, 0, 50);
  barrier.m_absorption1 = barrier.m_absorption2 = MakeUniformBand(1.0);
  SetDiffractionEdges(barrier, {1, 3});
  const std::vector<CRectObstacle> faces{first, second, barrier};
  const auto result = Paths({30, -3, 1}, {10, 5, 1}, faces);
  // Direct; on the first wall; on the second; on both, in each order.
  const std::vector<std::vector<const CRectObstacle*>> reflectors{
      {}, {&faces[0]}, {&faces[1]}, {&faces[0], &faces[1]}, {&faces[1], &faces[0]}};
  ASSERT_EQ(result.size(), reflectors.size());
  for (std::size_t i = 0; i < result.size(); ++i) {
    const auto& nodes = result[i].m_nodes;
    ASSERT_EQ(nodes.size(), reflectors[i].size() + 2) << "path " << i;
    for (std::size_t j = 0; j < reflectors[i].size(); ++j) EXPECT_EQ(nodes[j + 1].m_pReflector, reflectors[i][j]);
  }
  ExpectLegsJoin(result, faces);
  const CVector3D E{25, 6, 1};
  CVector3D edge, last;
  const auto& once = result[1].m_nodes;
  EXPECT_TRUE(Near(once[1].m_ptNode, {25 - 15.0 * 6 / 11, 0, 1}, 1e-6));
  ASSERT_TRUE(once[1].GetShortestRouteEnds(edge, last));
  EXPECT_TRUE(Near(last, E));
  const auto& twice = result[3].m_nodes;
  EXPECT_TRUE(Near(twice[1].m_ptNode, {145.0 / 7, 0, 1}, 1e-6));
  EXPECT_TRUE(Near(twice[2].m_ptNode, {95.0 / 7, 10, 1}, 1e-6));
  ASSERT_TRUE(twice[1].GetShortestRouteEnds(edge, last));
  EXPECT_TRUE(Near(last, E));
  EXPECT_TRUE(IsStraight(twice[2]));
  EXPECT_TRUE(IsStraight(twice[3]));
}
