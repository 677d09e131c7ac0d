/*
 * Derives an obstacle face's four corners from its three stored points, in space or in plan, and
 * builds its plan polygon and centre from those corners.
 */
#include "model/MyRect.h"

#include "platform/core/Archive.h"

void CMyRect::Serialize(CArchive& ar) {
  for (CVector3D& p : m_pt) p.Serialize(ar);
}

void CMyRect::GetCorners(CVector3D out[4]) const {
  const CVector3D& p0 = m_pt[0];
  const CVector3D& p1 = m_pt[1];
  const CVector3D& p2 = m_pt[2];
  CVector3D d = p1 - p0;
  // Normalize returns edge A's length; with zero length there is no direction to project along, so
  // the face collapses to its two ends.
  if (d.Normalize() <= 0.0) {
    out[0] = p0;
    out[1] = p1;
    out[2] = p1;
    out[3] = p0;
    return;
  }
  // Feet of edge A's ends on the line through p2 with edge A's direction.
  const CVector3D f0 = p2 + d * Dot(p0 - p2, d);
  const CVector3D f1 = p2 + d * Dot(p1 - p2, d);
  out[0] = p0;
  out[1] = p1;
  out[2] = f1;
  out[3] = f0;
}

void CMyRect::GetPlanCorners(CVertex2D out[4]) const {
  const CVertex2D p0{m_pt[0].x, m_pt[0].y};
  const CVertex2D p1{m_pt[1].x, m_pt[1].y};
  const CVertex2D p2{m_pt[2].x, m_pt[2].y};
  CVertex2D d = p1 - p0;
  out[0] = p0;
  out[1] = p1;
  if (d.Normalize() <= 0.0) {
    // Edge A is vertical: the opposite edge stands above p2 in plan.
    out[2] = p2;
    out[3] = p2;
    return;
  }
  // Example: p0 (0,0), p1 (4,0), p2 (1,3) give d (1,0), out[2] (4,3) and out[3] (0,3).
  out[2] = p2 + d * Dot(p1 - p2, d);
  out[3] = p2 + d * Dot(p0 - p2, d);
}

void CMyRect::GetPlanPolygon(std::vector<CVertex2D>& v) const {
  CVertex2D corners[4];
  GetPlanCorners(corners);
  v.assign(std::begin(corners), std::end(corners));
}

CVector3D CMyRect::GetCenter() const {
  CVector3D corners[4];
  GetCorners(corners);
  const CVector3D sum = corners[0] + corners[1] + corners[2] + corners[3];
  return 0.25 * sum;
}
