/*
 * Exchanges the section's fields with the archive in stored order; the absorption band serializes
 * itself.
 */
#include "model/CanalRoad.h"

void CCanalRoad::Serialize(CArchive& ar) {
  ar.Exchange(m_dStart);
  ar.Exchange(m_dEnd);
  ar.Exchange(m_dDepth);
  ar.Exchange(m_dOpeningWidth);
  ar.Exchange(m_dOverhangThickness);
  m_surfaceAbsorption.Serialize(ar);
  ar.Exchange(m_dLouverCorrection);
  ar.Exchange(m_strMemo);
}
