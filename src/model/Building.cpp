#include "model/Building.h"

void CBuilding::Serialize(CArchive& ar) {
  ar.Exchange(m_dHeight);
  for (CVertex2D& c : m_corners) c.Serialize(ar);
  ar.Exchange(m_strMemo);
}

int CBuilding::IsPointInside(const CVertex2D& p) const {
  const CVertex2D& c0 = m_corners[0];
  const CVertex2D& c1 = m_corners[1];
  const CVertex2D& c2 = m_corners[2];
  const CVertex2D& c3 = m_corners[3];
  // The two halves of the footprint leave its diagonal C0-C2 uncovered; the
  // two triangles on the edge midpoints cover the diagonal's inner points.
  const CVertex2D m01 = 0.5 * (c0 + c1);
  const CVertex2D m23 = 0.5 * (c2 + c3);
  if (c0.IsOutsideTriangle(c1, c2, p) == 0) return 1;
  if (c2.IsOutsideTriangle(c3, c0, p) == 0) return 1;
  if (c0.IsOutsideTriangle(c1, m23, p) == 0) return 1;
  if (m01.IsOutsideTriangle(c2, c3, p) == 0) return 1;
  return 0;
}
