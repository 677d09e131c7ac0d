#pragma once
// A window's normal-position rectangle: a view's child frame in the document
// file, the main frame in the workspace record.

#include <cstddef>

class CArchive;

class CViewInfo {
 public:
  static constexpr std::size_t kArchiveBytes = 16;

  int m_nLeft = 0;
  int m_nTop = 0;
  int m_nRight = 0;
  int m_nBottom = 0;

  // Left, top, right, bottom as 32-bit ints.
  void Serialize(CArchive& ar);

  // True for the rectangle (0, 0, 0, 0) and any other without area.
  bool IsEmpty() const { return m_nRight <= m_nLeft || m_nBottom <= m_nTop; }

  bool operator==(const CViewInfo&) const = default;
};
