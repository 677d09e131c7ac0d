#pragma once
// A plane in space, by its unit normal and its offset along that normal.

#include "model/Vector3D.h"

class CArchive;

class CPlane {
 public:
  // Components of the unit normal.
  double m_dNx = 0.0;
  double m_dNy = 0.0;
  double m_dNz = 0.0;
  // normal . P for every point P of the plane.
  double m_dOffset = 0.0;

  constexpr CPlane() = default;
  constexpr CPlane(double nx, double ny, double nz, double offset)
      : m_dNx(nx), m_dNy(ny), m_dNz(nz), m_dOffset(offset) {}
  // The plane with the given unit normal that holds the point.
  constexpr CPlane(const CVector3D& normal, const CVector3D& point)
      : CPlane(normal.x, normal.y, normal.z, Dot(normal, point)) {}

  constexpr bool operator==(const CPlane&) const = default;

  constexpr CVector3D GetNormal() const { return {m_dNx, m_dNy, m_dNz}; }

  // Archive form: the normal's x, y, z, then the offset, as little-endian
  // doubles (32 bytes).
  void Serialize(CArchive& ar);
};

// Where the segment P-Q meets the plane. An end within 1e-6 m of the plane
// is itself the intersection. Returns 0, leaving out untouched, when both
// ends lie in the plane or both lie strictly on one side; else 1.
int IntersectSegmentPlane(CVector3D& out, const CVector3D& P, const CVector3D& Q, const CPlane& plane);
