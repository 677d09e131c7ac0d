/*
 * These tests check the diffraction path helpers: an edge's detour length, the length of a route,
 * and which diffracted route a node reports as shortest. Edge and Route build the inputs, chaining
 * edge points so that each edge knows the points on either side of it. In every case tested, a
 * node whose routes include a straight one, or that has no routes, reports 0 and leaves its
 * outputs unchanged.
 */
#include "calc/propagation/PropagationPaths.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace {

// A diffraction edge at E between the points before and after it.
CDiffractionWall Edge(const CVector3D& prev, const CVector3D& E, const CVector3D& next) {
  CDiffractionWall w;
  w.m_ptPrev = prev;
  w.m_ptEdge = E;
  w.m_ptNext = next;
  w.m_bCrossing = 1;
  return w;
}

// A route from A over the given edge points to B.
CDiffractionPath Route(const CVector3D& A, const std::vector<CVector3D>& edges, const CVector3D& B) {
  CDiffractionPath r;
  for (std::size_t i = 0; i < edges.size(); ++i) {
    // The first edge's previous point is A and the last edge's next point is B, so a single edge
    // gets both A and B.
    const CVector3D& prev = i == 0 ? A : edges[i - 1];
    const CVector3D& next = i + 1 == edges.size() ? B : edges[i + 1];
    r.m_crossed.push_back(Edge(prev, edges[i], next));
  }
  return r;
}

TEST(PropagationPaths, DetourLengthOfAnEdge) {
  // The detour is the sum of the two legs, not their excess over the direct line: |(3,0,4)| = 5
  // plus |(0,12,5)| = 13.
  EXPECT_DOUBLE_EQ(Edge({0, 0, 0}, {3, 0, 4}, {3, 12, 9}).GetDetourLength(), 5.0 + 13.0);
}

TEST(PropagationPaths, GetRouteLength) {
  const CVector3D A{0, 0, 0};
  const CVector3D far{100, 100, 100};
  const struct {
    const char* name;
    CDiffractionPath route;
    CVector3D a, b;
    double length;
  } cases[] = {
      {"straight", {}, A, {3, 4, 0}, 5.0},
      {"straight between coincident points", {}, {2, 2, 2}, {2, 2, 2}, 0.1},
      {"straight shorter than 0.1 m", {}, A, {0.05, 0, 0}, 0.1},
      // Diffracted routes are measured along their own points; the leg ends
      // passed in are not used.
      {"over one edge", Route(A, {{3, 0, 4}}, {3, 12, 9}), far, far, 18.0},
      {"over two edges", Route(A, {{0, 0, 2}, {0, 3, 6}}, {4, 3, 9}), far, -1.0 * far, 2.0 + 5.0 + 5.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The tolerance is relative, so the 0.1 m floor cases are held as tightly as the longer ones.
    EXPECT_NEAR(GetRouteLength(c.route, c.a, c.b), c.length, 1e-9 * c.length);
  }
}

TEST(PropagationPaths, GetShortestRouteEnds) {
  const CVector3D A{0, 0, 0};
  const CVector3D B{10, 0, 0};
  const CDiffractionPath over{Route(A, {{5, 0, 3}}, B)};           // 11.66 m
  const CDiffractionPath higher{Route(A, {{5, 0, 4}}, B)};         // 12.81 m
  const CDiffractionPath beside{Route(A, {{5, -3, 0}}, B)};        // 11.66 m, same as over
  // The legs are sqrt(5), 6 and sqrt(5), giving 10.47 m, the shortest here even with two edges.
  const CDiffractionPath twoEdges{Route(A, {{2, 0, 1}, {8, 0, 1}}, B)};  // 10.47 m
  const CDiffractionPath straight;
  const CVector3D sentinel{-9, -9, -9};
  const struct {
    const char* name;
    std::vector<CDiffractionPath> routes;
    int result;
    CVector3D first, last;
  } cases[] = {
      {"no routes", {}, 0, sentinel, sentinel},
      {"only the straight route", {straight}, 0, sentinel, sentinel},
      {"a straight route after diffracted ones", {higher, over, straight}, 0, sentinel, sentinel},
      {"one diffracted route", {higher}, 1, {5, 0, 4}, {5, 0, 4}},
      {"the shorter comes second", {higher, over}, 1, {5, 0, 3}, {5, 0, 3}},
      {"equal lengths keep the first", {beside, over}, 1, {5, -3, 0}, {5, -3, 0}},
      {"equal lengths keep the first, reversed", {over, beside}, 1, {5, 0, 3}, {5, 0, 3}},
      {"two edges give first and last", {over, twoEdges, higher}, 1, {2, 0, 1}, {8, 0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    COnePath node;
    node.m_ptNode = B;
    node.m_routes = c.routes;
    // Both outputs start at the sentinel, so a call that writes nothing leaves them equal to it.
    CVector3D first = sentinel;
    CVector3D last = sentinel;
    EXPECT_EQ(node.GetShortestRouteEnds(first, last), c.result);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(last, c.last);
    // The same ends, or the fallback.
    EXPECT_EQ(node.GetFirstEdgeOr(sentinel), c.first);
    EXPECT_EQ(node.GetLastEdgeOr(sentinel), c.last);
  }
}

}  // namespace
