/*
 * Reads or writes a lane in stored field order, memo last.
 */
#include "model/TrafficLane.h"

void CTrafficLane::Serialize(CArchive& ar) {
  ar.Exchange(m_dStart);
  ar.Exchange(m_dEnd);
  ar.Exchange(m_dOffset);
  ar.Exchange(m_nDirection);
  // Every element of each fixed array is exchanged, so the array sizes fix the layout.
  for (int& v : m_nVolume) ar.Exchange(v);
  ar.Exchange(m_dSpeed);
  SerializeVector(ar, m_sections, CRunningSection::kMinArchiveBytes);
  for (int& v : m_bOutput) ar.Exchange(v);
  ar.Exchange(m_dOutputFrom);
  ar.Exchange(m_dOutputTo);
  ar.Exchange(m_nOutputCount);
  ar.Exchange(m_strMemo);
}
