/*
 * Reads or writes a road field by field; this order is the stored layout.
 */
#include "model/Road.h"

void CRoad::Serialize(CArchive& ar) {
  ar.Exchange(m_dVerticalOffset);
  ar.Exchange(m_dHorizontalOffset);
  ar.Exchange(m_dWidth);
  // The four structure lists follow in this order, each with its minimum record size.
  SerializeVector(ar, m_lanes, CTrafficLane::kMinArchiveBytes);
  SerializeVector(ar, m_tunnels, CTunnel::kMinArchiveBytes);
  SerializeVector(ar, m_bridges, CElevatedBridge::kMinArchiveBytes);
  SerializeVector(ar, m_canalRoads, CCanalRoad::kMinArchiveBytes);
  ar.Exchange(m_nPavement);
  ar.Exchange(m_nRoadKind);
  ar.Exchange(m_dYearsAfterPaving);
  ar.Exchange(m_strMemo);
}
