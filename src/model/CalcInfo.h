#pragma once
// The prediction set-up: how the prediction points are given, the points
// themselves and the grid that generates them.

#include <cstddef>
#include <vector>

#include "model/Enums.h"
#include "model/PredictivePoint.h"
#include "platform/core/Archive.h"
#include "platform/core/Text.h"

class CCalcInfo {
 public:
  // Bytes of a stored set-up with no listed or grid points and empty texts.
  static constexpr std::size_t kMinArchiveBytes = 100;

  int m_nMode = EPredictionMode::Single;
  CPredictivePoint m_point;                // the single point
  std::vector<CPredictivePoint> m_points;  // the listed points
  // Divisions of the grid's vertical side (along y for a horizontal grid,
  // from the lower to the upper height for a vertical one) and of its
  // horizontal side (along x, or along the base line). A grid holds
  // (m_nDivH + 1) x (m_nDivV + 1) points.
  int m_nDivV = 10;
  int m_nDivH = 10;
  double m_dHeightFrom = 1.5;  // above ground, m: a horizontal grid's height, a vertical grid's lower bound
  double m_dHeightTo = 3.0;    // a vertical grid's upper bound, m
  double m_dLineX1 = 0;        // the vertical grid's base line, m
  double m_dLineY1 = 0;
  double m_dLineX2 = 10.0;
  double m_dLineY2 = 10.0;
  // Generated when the prediction dialog applies its input, stored line by
  // line: m_nDivH + 1 lines of m_nDivV + 1 points.
  std::vector<CPredictivePoint> m_gridPoints;
  CString m_strMemo;

  // The stored order differs from the declaration order: the upper height and
  // the base line follow the memo.
  void Serialize(CArchive& ar);
};
