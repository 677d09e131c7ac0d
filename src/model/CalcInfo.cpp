/*
 * Reads or writes the prediction set-up through one archive, field by field in a fixed order;
 * loading and storing share this sequence, so moving a line changes the stored layout.
 */
#include "model/CalcInfo.h"

void CCalcInfo::Serialize(CArchive& ar) {
  ar.Exchange(m_nMode);
  m_point.Serialize(ar);  // loaded in place: its run-time part stays
  SerializeVector(ar, m_points, CPredictivePoint::kMinArchiveBytes);
  ar.Exchange(m_nDivV);
  ar.Exchange(m_nDivH);
  ar.Exchange(m_dHeightFrom);
  SerializeVector(ar, m_gridPoints, CPredictivePoint::kMinArchiveBytes);
  ar.Exchange(m_strMemo);
  ar.Exchange(m_dHeightTo);
  ar.Exchange(m_dLineX1);
  ar.Exchange(m_dLineY1);
  ar.Exchange(m_dLineX2);
  ar.Exchange(m_dLineY2);
}
