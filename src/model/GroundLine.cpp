/*
 * Passes a ground line's fields through one archive in a fixed order; changing that order changes
 * the archive layout.
 */
#include "model/GroundLine.h"

void CGroundLine::Serialize(CArchive& ar) {
  m_polyline.Serialize(ar);
  ar.Exchange(m_bGenerateSurface);
  ar.Exchange(m_nLeftGroundKind);
  ar.Exchange(m_nRightGroundKind);
  m_leftAbsorption.Serialize(ar);
  m_rightAbsorption.Serialize(ar);
  SerializeVector(ar, m_roads, CRoad::kMinArchiveBytes);
  SerializeVector(ar, m_walls, CWall::kMinArchiveBytes);
  ar.Exchange(m_strMemo);
}
