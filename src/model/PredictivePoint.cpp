/*
 * Starts a point with no level and stores only position and name.
 */
#include "model/PredictivePoint.h"

CPredictivePoint::CPredictivePoint() { m_result.m_dValue = kNoSoundLevel; }

void CPredictivePoint::Serialize(CArchive& ar) {
  m_ptPosition.Serialize(ar);
  ar.Exchange(m_strName);
}
