/*
 * Writes or reads a tunnel through the archive in one fixed order for both directions: the range,
 * portal height and shape, the lining as a count followed by distance and finish pairs, then the
 * portal settings and the memo.
 */
#include "model/Tunnel.h"

void CTunnel::Serialize(CArchive& ar) {
  ar.Exchange(m_dStart);
  ar.Exchange(m_dEnd);
  ar.Exchange(m_dPortalHeight);
  ar.Exchange(m_nPortalShape);
  if (ar.IsStoring()) {
    ar.WriteCount(m_lining.size());
    for (const auto& [distance, finish] : m_lining) ar << distance << finish;
  } else {
    const int n = ar.ReadCount(kLiningArchiveBytes);
    // Without clearing first, a load into an existing tunnel would append to its old lining.
    m_lining.clear();
    for (int i = 0; i < n; ++i) {
      std::pair<double, int> section;
      ar >> section.first >> section.second;
      m_lining.push_back(section);
    }
  }
  ar.Exchange(m_nStartPortalSound);
  ar.Exchange(m_nEndPortalSound);
  ar.Exchange(m_nStartPortalWallKind);
  ar.Exchange(m_nEndPortalWallKind);
  ar.Exchange(m_strMemo);
}
