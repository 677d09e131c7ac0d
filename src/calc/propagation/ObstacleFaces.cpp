#include "calc/propagation/ObstacleFaces.h"

#include <functional>
#include <memory>

namespace {

// How far a point that the inside test of a face accepts may lie from the
// face's corners: its margin and its tolerance off the plane (1 mm each),
// with room for rounding [m].
constexpr double kInsideReach = 0.01;

const std::vector<CRectObstacle> kNoFaces;

// From this many faces on, the faces that a leg may meet inside are found in
// an index: below, testing every face's box costs less than the index.
constexpr std::size_t kIndexedFaces = 48;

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
    m_geometry.push_back({{c[0], c[1], c[2], c[3]},
                          CVector3D::PlaneNormal(c[0], c[1], c[2]),
                          {directions[0], directions[1], directions[2], directions[3]},
                          CRectObstacle::MakeInsideTest(c),
                          box.Widened(kInsideReach)});
  }
  if (faces.size() >= kIndexedFaces) {
    std::vector<CSpaceBox> reaches;
    for (const CGeometry& g : m_geometry) reaches.push_back(g.reach);
    m_tree = std::make_unique<CSpaceBoxTree>(reaches);
  }
}

int CObstacleFaces::IntersectSegment(std::size_t i, const CVector3D& P, const CVector3D& Q, CVector3D& X, int& inside,
                                     int& sideP, int& sideQ) const {
  const CGeometry& g = m_geometry[i];
  inside = 0;
  if (!MeetFacePlane(g.corners[0], g.normal, P, Q, X, sideP, sideQ)) return 0;
  // A meeting point cannot lie on a face whose reach lies apart from the
  // segment: the inside test is left out.
  if (MayMeetInside(i, P, Q)) inside = g.insideTest.Contains(X);
  return 1;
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
