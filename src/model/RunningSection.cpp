/*
 * Reads or writes a section in stored field order; m_bFallback is left out because it lives only
 * during a run.
 */
#include "model/RunningSection.h"

void CRunningSection::Serialize(CArchive& ar) {
  ar.Exchange(m_dStart);
  ar.Exchange(m_dEnd);
  ar.Exchange(m_bGradient);
  ar.Exchange(m_nRunningState);
  ar.Exchange(m_nTrafficType);
  ar.Exchange(m_dSpeedStart);
  ar.Exchange(m_dSpeedEnd);
  ar.Exchange(m_dStopTime);
  ar.Exchange(m_nCycleVolume);
  ar.Exchange(m_dRedTime);
  ar.Exchange(m_dCycleTime);
  ar.Exchange(m_dStopLine);
  ar.Exchange(m_strMemo);
}
