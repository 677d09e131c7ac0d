#pragma once
// The obstacle list of one source position and one prediction point as the
// tests of a leg read it: besides the faces themselves, the corners, unit
// normal and bounding box of each face, worked out once for the whole path
// search rather than at every test of a leg against a face.
//
// It refers to the list and copies nothing: the list must outlive it and
// must not change while it exists. A list made for one test (a building's
// walls, the crests of a barrier) converts to it on the spot.

#include <cstddef>
#include <vector>

#include "calc/RectObstacle.h"
#include "model/Boxes.h"
#include "model/Vector3D.h"

class CObstacleFaces {
 public:
  // What the leg tests read of one face.
  struct CGeometry {
    CVector3D corners[4];  // as CMyRect::GetCorners gives them
    CVector3D normal;      // CVector3D::PlaneNormal of the first three corners
    // The corners' box widened by what a meeting point inside the face may
    // lie off the face (the margin of the inside test, its tolerance off the
    // plane, and rounding).
    CSpaceBox reach;
  };

  CObstacleFaces(const std::vector<CRectObstacle>& faces);  // NOLINT: converts on purpose
  // No faces.
  CObstacleFaces();

  const std::vector<CRectObstacle>& GetList() const { return m_faces; }
  std::size_t size() const { return m_faces.size(); }
  bool empty() const { return m_faces.empty(); }
  const CRectObstacle& operator[](std::size_t i) const { return m_faces[i]; }
  std::vector<CRectObstacle>::const_iterator begin() const { return m_faces.begin(); }
  std::vector<CRectObstacle>::const_iterator end() const { return m_faces.end(); }

  const CGeometry& GetGeometry(std::size_t i) const { return m_geometry[i]; }

  // CRectObstacle::IntersectSegment of face i, from its stored corners and
  // normal: the same results.
  int IntersectSegment(std::size_t i, const CVector3D& P, const CVector3D& Q, CVector3D& X, int& inside, int& sideP,
                       int& sideQ) const;
  int IntersectSegment(std::size_t i, const CVector3D& P, const CVector3D& Q, CVector3D& X, int& inside) const;

  // False when the segment P-Q cannot meet face i inside it: the segment's
  // box lies apart from the face's reach.
  bool MayMeetInside(std::size_t i, const CVector3D& P, const CVector3D& Q) const {
    return m_geometry[i].reach.MeetsBoxOf(P, Q);
  }

  // The position of the face in the list; the size of the list for a face
  // that is no part of it.
  std::size_t IndexOf(const CRectObstacle* face) const;

 private:
  const std::vector<CRectObstacle>& m_faces;
  std::vector<CGeometry> m_geometry;
};
