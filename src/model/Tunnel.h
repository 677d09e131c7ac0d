#pragma once
// A tunnel section of a road.

#include <cstddef>
#include <utility>
#include <vector>

#include "model/Enums.h"
#include "platform/core/Archive.h"
#include "platform/core/Text.h"

class CTunnel {
 public:
  // Bytes of a stored tunnel without lining sections and with an empty memo.
  static constexpr std::size_t kMinArchiveBytes = 52;
  // Bytes of one stored lining section: a double distance and an int finish.
  static constexpr std::size_t kLiningArchiveBytes = 12;

  double m_dStart = 0;
  double m_dEnd = 0;
  double m_dPortalHeight = 5.0;  // m
  int m_nPortalShape = EPortalShape::Rectangular;
  // Lining of both portals: entry j covers the distance from the portal from
  // the previous entry's distance (0 for the first) up to its own, with its
  // ELiningFinish; beyond the last entry the lining is untreated.
  std::vector<std::pair<double, int>> m_lining;
  int m_nStartPortalSound = EPortalSound::Present;
  int m_nEndPortalSound = EPortalSound::Present;
  int m_nStartPortalWallKind = EWallKind::KnifeEdge;
  int m_nEndPortalWallKind = EWallKind::KnifeEdge;
  CString m_strMemo;

  void Serialize(CArchive& ar);
};
