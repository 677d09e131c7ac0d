#include "calc/propagation/ObstacleFaces.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>

namespace {

// How far a point that the inside test of a face accepts may lie from the
// face's corners: its margin and its tolerance off the plane (1 mm each),
// with room for rounding [m].
constexpr double kInsideReach = 0.01;

const std::vector<CRectObstacle> kNoFaces;

// From this many faces on, the faces that a leg may meet inside are found in
// an index: below, testing every face's box costs less than the index (along
// a curved road of many faces, lists of 48 to 127 faces are searched faster
// without it).
constexpr std::size_t kIndexedFaces = 128;
// From this many faces on, the joins of all edges are worked out with the
// list: a path search asks for the same ones many times over.
constexpr std::size_t kJoinedFaces = 16;

}  // namespace

CObstacleFaces::CObstacleFaces(const std::vector<CRectObstacle>& faces) : m_faces(faces) {
  m_geometry.reserve(faces.size());
  for (const CRectObstacle& face : faces) {
    CVector3D c[4];
    face.m_rect.GetCorners(c);
    CSpaceBox box;
    for (const CVector3D& corner : c) box.Add(corner);
    CVector3D directions[4];
    for (int k = 0; k < 4; ++k) {
      const CVector3D edge = c[(k + 1) & 3] - c[k];
      if (Dot(edge, edge) == 0.0) continue;
      directions[k] = edge;
      directions[k].Normalize();
    }
    unsigned diffracting[2] = {0, 0};
    for (int k = 0; k < 4; ++k) {
      if (face.m_bLeftDiffraction[k] != 0) diffracting[0] |= 1u << k;
      if (face.m_bRightDiffraction[k] != 0) diffracting[1] |= 1u << k;
    }
    CVertex2D outline[4];
    face.m_rect.GetPlanCorners(outline);
    m_geometry.push_back({{c[0], c[1], c[2], c[3]},
                          CVector3D::PlaneNormal(c[0], c[1], c[2]),
                          {directions[0], directions[1], directions[2], directions[3]},
                          CRectObstacle::MakeInsideTest(c),
                          {diffracting[0], diffracting[1]},
                          box.Widened(kInsideReach),
                          {},
                          CPlanBox::Of(outline)});
    CGeometry::CPlan& plan = m_geometry.back().plan;
    plan.minX = plan.maxX = c[0].x;
    plan.minY = plan.maxY = c[0].y;
    plan.finite = true;
    for (int k = 0; k < 4; ++k) {
      plan.finite = plan.finite && std::isfinite(c[k].x) && std::isfinite(c[k].y);
      plan.minX = std::min(plan.minX, c[k].x);
      plan.maxX = std::max(plan.maxX, c[k].x);
      plan.minY = std::min(plan.minY, c[k].y);
      plan.maxY = std::max(plan.maxY, c[k].y);
      const CVertex2D point{c[k].x, c[k].y};
      if (std::find(plan.points, plan.points + plan.count, point) == plan.points + plan.count)
        plan.points[plan.count++] = point;
    }
  }
  for (std::size_t i = 0; i < faces.size(); ++i)
    if (faces[i].m_nKind == EObstacleKind::CompositeCentre) m_compositeCentres.push_back(i);
  m_planes.reserve(m_geometry.size());
  for (const CGeometry& g : m_geometry) m_planes.push_back({g.corners[0], g.normal});
  if (faces.size() >= kIndexedFaces) {
    std::vector<CSpaceBox> reaches;
    for (const CGeometry& g : m_geometry) reaches.push_back(g.reach);
    m_tree = std::make_unique<CSpaceBoxTree>(reaches);
  } else {
    m_runReach.resize((m_geometry.size() + kRunFaces - 1) / kRunFaces);
    for (std::size_t i = 0; i < m_geometry.size(); ++i) {
      // Bounds that ignore a face whose reach is not a number: that face meets
      // no box anyway.
      const CSpaceBox& reach = m_geometry[i].reach;
      CSpaceBox& run = m_runReach[i / kRunFaces];
      run.lo = {std::min(run.lo.x, reach.lo.x), std::min(run.lo.y, reach.lo.y), std::min(run.lo.z, reach.lo.z)};
      run.hi = {std::max(run.hi.x, reach.hi.x), std::max(run.hi.y, reach.hi.y), std::max(run.hi.z, reach.hi.z)};
    }
  }
  if (faces.size() >= kJoinedFaces) FindEdgeJoins();
}

void CObstacleFaces::FindEdgeJoins() {
  // The ends of every edge with a direction, by x: two ends close enough to
  // be shared lie within a sliver of x of each other, so only neighbours in
  // this order are compared.
  struct CEnd {
    double x;
    std::size_t edge;
  };
  std::vector<CEnd> ends;
  for (std::size_t i = 0; i < m_geometry.size(); ++i)
    for (int k = 0; k < 4; ++k) {
      if (m_geometry[i].edgeDirections[k] == CVector3D()) continue;
      for (const CVector3D& end : {m_geometry[i].corners[k], m_geometry[i].corners[(k + 1) & 3]})
        if (std::isfinite(end.x)) ends.push_back({end.x, 4 * i + static_cast<std::size_t>(k)});
    }
  std::sort(ends.begin(), ends.end(), [](const CEnd& a, const CEnd& b) { return a.x < b.x; });
  // Wider than any shared end's distance in x, rounding included [m].
  constexpr double kSliver = 1e-8;
  std::vector<std::pair<std::size_t, std::size_t>> near;
  for (std::size_t a = 0; a < ends.size(); ++a)
    for (std::size_t b = a + 1; b < ends.size() && ends[b].x - ends[a].x <= kSliver; ++b)
      if (ends[a].edge != ends[b].edge) {
        near.emplace_back(ends[a].edge, ends[b].edge);
        near.emplace_back(ends[b].edge, ends[a].edge);
      }
  std::sort(near.begin(), near.end());
  near.erase(std::unique(near.begin(), near.end()), near.end());
  m_firstJoin.assign(4 * m_geometry.size() + 1, 0);
  for (const auto& [first, second] : near) {
    const CGeometry& g = m_geometry[first / 4];
    const CGeometry& h = m_geometry[second / 4];
    const int j = static_cast<int>(first % 4), x = static_cast<int>(second % 4);
    CEdgeJoin join;
    if (!FindEdgeJoin(g.corners[j], g.corners[(j + 1) & 3], g.edgeDirections[j], h.corners[x], h.corners[(x + 1) & 3],
                      h.edgeDirections[x], join))
      continue;
    m_joinEdges.push_back(second);
    m_joins.push_back(join);
    ++m_firstJoin[first + 1];
  }
  for (std::size_t e = 0; e + 1 < m_firstJoin.size(); ++e) m_firstJoin[e + 1] += m_firstJoin[e];
}

const CEdgeJoin* CObstacleFaces::FindJoin(std::size_t i, int j, std::size_t k, int x, CEdgeJoin& scratch) const {
  const CGeometry& g = m_geometry[i];
  const CGeometry& h = m_geometry[k];
  if (g.edgeDirections[j] == CVector3D() || h.edgeDirections[x] == CVector3D()) return nullptr;
  const bool joined = FindEdgeJoin(g.corners[j], g.corners[(j + 1) & 3], g.edgeDirections[j], h.corners[x],
                                   h.corners[(x + 1) & 3], h.edgeDirections[x], scratch);
  return joined ? &scratch : nullptr;
}

int CObstacleFaces::IntersectSegment(std::size_t i, const CVector3D& P, const CVector3D& Q, CVector3D& X,
                                     int& inside) const {
  int sideP = 0, sideQ = 0;
  return IntersectSegment(i, P, Q, X, inside, sideP, sideQ);
}

CObstacleFaces::CObstacleFaces() : m_faces(kNoFaces) {}

int CObstacleFaces::IntersectSegment(const CRectObstacle& face, const CVector3D& P, const CVector3D& Q, CVector3D& X,
                                     int& inside) const {
  const std::size_t i = IndexOf(&face);
  if (i < m_faces.size()) return IntersectSegment(i, P, Q, X, inside);
  return face.IntersectSegment(P, Q, X, inside);
}

std::size_t CObstacleFaces::IndexOf(const CRectObstacle* face) const {
  // Pointers into one array compare by std::less without undefined
  // behaviour for a face from elsewhere.
  const CRectObstacle* first = m_faces.data();
  const std::less<const CRectObstacle*> before;
  if (face == nullptr || before(face, first) || !before(face, first + m_faces.size())) return m_faces.size();
  return static_cast<std::size_t>(face - first);
}
