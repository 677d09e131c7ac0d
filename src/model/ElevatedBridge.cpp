/*
 * Exchanges the elevated road's fields with the archive in a fixed order; only the upper-edge
 * flags depend on the file's version.
 */
#include "model/ElevatedBridge.h"

#include <algorithm>

void CElevatedBridge::Serialize(CArchive& ar) {
  ar.Exchange(m_dStart);
  ar.Exchange(m_dEnd);
  ar.Exchange(m_nBridgeKind);
  ar.Exchange(m_nReflectionType);
  m_undersideAbsorption.Serialize(ar);
  for (int& v : m_bLowerDiffraction) ar.Exchange(v);
  // Storing always writes the flags; loading a version-1 or older file skips them and zeroes the
  // array, since those files do not hold them.
  if (ar.IsStoring() || ar.GetLoadedVersion() > 1) {
    for (int& v : m_bUpperDiffraction) ar.Exchange(v);
  } else {
    std::fill(std::begin(m_bUpperDiffraction), std::end(m_bUpperDiffraction), 0);
  }
  SerializeVector(ar, m_virtualLanes, CTrafficLane::kMinArchiveBytes);
  ar.Exchange(m_dGirderHeight);
  ar.Exchange(m_strMemo);
}
