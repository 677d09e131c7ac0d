/*
 * Writes or reads the rectangle through the archive as four ints, in left, top, right, bottom
 * order.
 */
#include "platform/core/ViewInfo.h"

#include "platform/core/Archive.h"

void CViewInfo::Serialize(CArchive& ar) {
  ar.Exchange(m_nLeft);
  ar.Exchange(m_nTop);
  ar.Exchange(m_nRight);
  ar.Exchange(m_nBottom);
}
