#pragma once
// A rectangular building: its height and the four corners of its footprint.

#include <cstddef>

#include "model/Vertex2D.h"
#include "platform/core/Archive.h"
#include "platform/core/Text.h"

class CBuilding {
 public:
  // Bytes of a stored building with an empty memo: the height, four corners
  // of two doubles each, and the memo.
  static constexpr std::size_t kMinArchiveBytes = 76;

  double m_dHeight = 0;  // m
  // The corners in order around the footprint; the building editor makes them
  // a rectangle, a loaded file may hold any four points.
  CVertex2D m_corners[4];
  CString m_strMemo;

  void Serialize(CArchive& ar);

  // 1 when the plan point lies strictly inside the footprint; a point on an
  // edge or at a corner gives 0.
  int IsPointInside(const CVertex2D& p) const;
};
