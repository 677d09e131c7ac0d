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

// How far from a face's plane a meeting point that the meeting test puts on
// it may lie: the test's plane tolerance, and ample room for rounding [m].
constexpr double kMeetingSlab = 10 * kFacePlaneTolerance;
// Room for the rounding of the points where a triangle's sides leave that
// slab, and of the meeting points themselves [m].
constexpr double kSlabCutSlack = 10 * kBoxSlack;
// A side whose distance from the plane changes by less than this fraction
// of its length runs too nearly along the plane for the point where it
// leaves the slab to be placed within kSlabCutSlack (coordinates up to
// 1e5 m): it is kept whole.
constexpr double kSteepSide = 1e-4;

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

bool CObstacleFaces::IsEdgeShared(std::size_t i, int k) const {
  const CGeometry& g = m_geometry[i];
  const CVector3D& a = g.corners[k];
  const CVector3D& b = g.corners[(k + 1) & 3];
  // Ends this close are one end, as the joins take them [m].
  constexpr double kSameEnd = 1e-9;
  auto same = [](const CVector3D& p, const CVector3D& q) {
    const CVector3D gap = p - q;
    return Dot(gap, gap) <= kSameEnd * kSameEnd;
  };
  auto sharedWith = [&](std::size_t j, int x) {
    const CVector3D& c = m_geometry[j].corners[x];
    const CVector3D& d = m_geometry[j].corners[(x + 1) & 3];
    return j != i && ((same(a, c) && same(b, d)) || (same(a, d) && same(b, c)));
  };
  // A long list knows the edges that share an end with this one.
  if (!m_firstJoin.empty()) {
    const std::size_t e = 4 * i + static_cast<std::size_t>(k);
    for (std::size_t n = m_firstJoin[e]; n < m_firstJoin[e + 1]; ++n)
      if (sharedWith(m_joinEdges[n] / 4, static_cast<int>(m_joinEdges[n] % 4))) return true;
    return false;
  }
  for (std::size_t j = 0; j < m_geometry.size(); ++j)
    for (int x = 0; x < 4; ++x)
      if (sharedWith(j, x)) return true;
  return false;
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

bool CObstacleFaces::MayMeetInsideAlong(std::size_t i, const CVector3D& P, const CVector3D& Q0,
                                        const CVector3D& Q1) const {
  const CGeometry& g = m_geometry[i];
  // The points of the triangle within kMeetingSlab of the plane lie in the
  // hull of its corners in that slab and the points where its sides cross
  // the slab's two planes: none where the triangle lies beyond the slab.
  const CVector3D corner[3] = {P, Q0, Q1};
  double offset[3];
  for (int k = 0; k < 3; ++k) offset[k] = Dot(corner[k] - g.corners[0], g.normal);
  if (!std::isfinite(offset[0] + offset[1] + offset[2])) return true;
  if (std::min({offset[0], offset[1], offset[2]}) > kMeetingSlab ||
      std::max({offset[0], offset[1], offset[2]}) < -kMeetingSlab)
    return false;
  CVector3D cut[15];
  int n = 0;
  for (int k = 0; k < 3; ++k) {
    const int m = k == 2 ? 0 : k + 1;
    if (std::fabs(offset[k]) <= kMeetingSlab) cut[n++] = corner[k];
    const double lo = std::min(offset[k], offset[m]), hi = std::max(offset[k], offset[m]);
    const CVector3D side = corner[m] - corner[k];
    for (const double level : {-kMeetingSlab, kMeetingSlab}) {
      if (!(lo < level && level < hi)) continue;
      if (hi - lo < kSteepSide * side.GetLength()) {
        cut[n++] = corner[k];
        cut[n++] = corner[m];
      } else {
        cut[n++] = corner[k] + ((level - offset[k]) / (offset[m] - offset[k])) * side;
      }
    }
  }
  if (n == 0) return false;
  // The separating-axis test of the hull of those points and the reach grown
  // by the slack, about the reach's centre: the box's axes, the triangle's
  // normal, and the crossings of the axes with the sides of the triangle
  // and with the lines along which it meets the slab's planes.
  const CVector3D c = 0.5 * (g.reach.lo + g.reach.hi);
  const CVector3D r = 0.5 * (g.reach.hi - g.reach.lo) + CVector3D(kSlabCutSlack, kSlabCutSlack, kSlabCutSlack);
  for (int k = 0; k < n; ++k) cut[k] = cut[k] - c;
  const auto apart = [&](const CVector3D& w) {
    double lo = Dot(w, cut[0]), hi = lo;
    for (int k = 1; k < n; ++k) {
      const double x = Dot(w, cut[k]);
      lo = std::min(lo, x);
      hi = std::max(hi, x);
    }
    const double reach = r.x * std::fabs(w.x) + r.y * std::fabs(w.y) + r.z * std::fabs(w.z);
    return lo > reach || hi < -reach;
  };
  if (apart({1.0, 0.0, 0.0}) || apart({0.0, 1.0, 0.0}) || apart({0.0, 0.0, 1.0})) return false;
  const CVector3D normal = Cross(Q0 - P, Q1 - P);
  if (apart(normal)) return false;
  const CVector3D lines[4] = {Q0 - P, Q1 - Q0, P - Q1, Cross(normal, g.normal)};
  for (const CVector3D& e : lines)
    if (apart({0.0, -e.z, e.y}) || apart({e.z, 0.0, -e.x}) || apart({-e.y, e.x, 0.0})) return false;
  return true;
}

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
