#pragma once
// A semi-underground section of a road: the road in an open cut with an
// overhang at the opening.

#include <cstddef>

#include "model/Band.h"
#include "platform/core/Archive.h"
#include "platform/core/Text.h"

class CCanalRoad {
 public:
  // Bytes of a stored section with an empty band name and memo.
  static constexpr std::size_t kMinArchiveBytes = 292;

  double m_dStart = 0;
  double m_dEnd = 0;
  double m_dDepth = 0;              // depth of the cut, m
  double m_dOpeningWidth = 0;       // m
  double m_dOverhangThickness = 0;  // m
  CBand m_surfaceAbsorption;        // absorption coefficient of the road surface
  double m_dLouverCorrection = 0;   // correction for an absorptive louver, dB
  CString m_strMemo;

  void Serialize(CArchive& ar);
};
