#include "calc/ObstacleFaces.h"

#include <functional>

namespace {

// How far a point that the inside test of a face accepts may lie from the
// face's corners: its margin and its tolerance off the plane (1 mm each),
// with room for rounding [m].
constexpr double kInsideReach = 0.01;

const std::vector<CRectObstacle> kNoFaces;

}  // namespace

CObstacleFaces::CObstacleFaces(const std::vector<CRectObstacle>& faces) : m_faces(faces) {
  m_geometry.resize(faces.size());
  for (std::size_t i = 0; i < faces.size(); ++i) {
    CGeometry& g = m_geometry[i];
    faces[i].m_rect.GetCorners(g.corners);
    g.normal = CVector3D::PlaneNormal(g.corners[0], g.corners[1], g.corners[2]);
    CSpaceBox box;
    for (const CVector3D& c : g.corners) box.Add(c);
    g.reach = box.Widened(kInsideReach);
  }
}

int CObstacleFaces::IntersectSegment(std::size_t i, const CVector3D& P, const CVector3D& Q, CVector3D& X, int& inside,
                                     int& sideP, int& sideQ) const {
  const CGeometry& g = m_geometry[i];
  return IntersectFaceSegment(g.corners, g.normal, P, Q, X, inside, sideP, sideQ);
}

int CObstacleFaces::IntersectSegment(std::size_t i, const CVector3D& P, const CVector3D& Q, CVector3D& X,
                                     int& inside) const {
  int sideP = 0, sideQ = 0;
  return IntersectSegment(i, P, Q, X, inside, sideP, sideQ);
}

CObstacleFaces::CObstacleFaces() : m_faces(kNoFaces) {}

std::size_t CObstacleFaces::IndexOf(const CRectObstacle* face) const {
  // Pointers into one array compare by std::less without undefined
  // behaviour for a face from elsewhere.
  const CRectObstacle* first = m_faces.data();
  const std::less<const CRectObstacle*> before;
  if (face == nullptr || before(face, first) || !before(face, first + m_faces.size())) return m_faces.size();
  return static_cast<std::size_t>(face - first);
}
