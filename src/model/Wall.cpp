/*
 * Loads or stores one wall record through a single sequence of Exchange calls, so the order of the
 * steps here is the record's layout in both directions. When loading a file whose version is 0 or
 * lower, the record carries an extra int and a single set of diffraction flags and a single
 * reflect flag; these are copied into both faces. The reflected-sound diffraction flags are then
 * taken from the direct-sound ones.
 */
#include "model/Wall.h"

#include <algorithm>

namespace {

void ExchangeFlags(CArchive& ar, int (&flags)[4]) {
  for (int& v : flags) ar.Exchange(v);
}

}  // namespace

void CWall::Serialize(CArchive& ar) {
  // Holds only when loading, so storing always writes the current layout. An old file that is
  // loaded and then stored comes out with separate left and right flags.
  const bool oldLayout = ar.IsLoading() && ar.GetLoadedVersion() <= 0;
  ar.Exchange(m_nKind);
  for (double* d : {&m_dStart, &m_dEnd, &m_dHorizontalOffset, &m_dVerticalOffset, &m_dHeight, &m_dRightHeight,
                    &m_dLeftDistance, &m_dRightDistance, &m_dMiddleHeight, &m_dTopOffset})
    ar.Exchange(*d);
  if (oldLayout) {
    // One int of no meaning, then one set of flags for both faces.
    int unused = 0;
    ar >> unused;
    ExchangeFlags(ar, m_bLeftDiffraction);
    // The right face receives the same four flags as the left face.
    std::copy(std::begin(m_bLeftDiffraction), std::end(m_bLeftDiffraction), m_bRightDiffraction);
  } else {
    ExchangeFlags(ar, m_bLeftDiffraction);
    ExchangeFlags(ar, m_bRightDiffraction);
  }
  m_transmissionLoss.Serialize(ar);
  if (oldLayout) {
    // One reflect flag for both faces; reflected sound diffracts where
    // direct sound does.
    ar >> m_bLeftReflects;
    m_bRightReflects = m_bLeftReflects;
    // This relies on the copy into m_bRightDiffraction having run first, so that both faces'
    // direct flags are already set.
    std::copy(std::begin(m_bLeftDiffraction), std::end(m_bLeftDiffraction), m_bLeftReflDiffraction);
    std::copy(std::begin(m_bRightDiffraction), std::end(m_bRightDiffraction), m_bRightReflDiffraction);
  } else {
    ar.Exchange(m_bLeftReflects);
    ar.Exchange(m_bRightReflects);
    ExchangeFlags(ar, m_bLeftReflDiffraction);
    ExchangeFlags(ar, m_bRightReflDiffraction);
  }
  for (CBand* b : {&m_leftAbsorption, &m_rightAbsorption, &m_topAbsorption, &m_bottomAbsorption, &m_startAbsorption,
                   &m_endAbsorption})
    b->Serialize(ar);
  ar.Exchange(m_nLeftReflectionType);
  ar.Exchange(m_nRightReflectionType);
  ar.Exchange(m_dEdgeCorrection);
  ar.Exchange(m_nSlopeSide);
  ar.Exchange(m_nSlopeGroundKind);
  // The memo is the record's last field, so its length alone makes stored walls differ in size.
  ar.Exchange(m_strMemo);
}
