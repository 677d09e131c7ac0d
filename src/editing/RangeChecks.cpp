/*
 * Measures the edited ground line and holds the range and lateral-offset checks that editors along
 * a ground line share. Each Check function returns std::nullopt when the input passes, otherwise a
 * CInputCheckFailure with the message and the control to focus. CheckStationRange chains the order
 * check and the on-line check and stops at the first refusal.
 */
#include "editing/RangeChecks.h"

#include <cmath>

#include "model/Polyline.h"
#include "platform/core/Format.h"

double GetEditedLineLength(const CEditGroup<CGroundLine>& group, CRoadTrafficNoise& model) {
  const CGroundLine* line = group.GetSelItem(model);
  return line != nullptr ? line->m_polyline.GetLength() : 0.0;
}

double FloorToMillimetre(double length) {
  if (!std::isfinite(length)) return length;
  // length × 1000 is rounded once: the whole number below it may be one too
  // high or one too low; the comparison in metres decides.
  double k = std::floor(length * 1000.0);
  // These two corrections undo a rounding error in the product. If floor gives 299 for a length
  // that is the double 0.3, then (299 + 1) / 1000 ≤ 0.3 and k becomes 300. If the product rounded
  // up past the length, k / 1000 > length and k drops by one.
  if (k / 1000.0 > length) k -= 1.0;
  if ((k + 1.0) / 1000.0 <= length) k += 1.0;
  return k / 1000.0;
}

CInputCheckResult CheckRangeOrder(double start, double end, int focusId) {
  // Equal start and end are refused, so a range needs a positive length.
  if (end > start) return std::nullopt;
  return CInputCheckFailure{u"範囲終点（地表線開始点からの長さ[m]）を始点より後ろにしてください", focusId};
}

CInputCheckResult CheckRangeOnLine(double end, double lineLength, int focusId) {
  if (!IsBeyondLineEnd(end, lineLength)) return std::nullopt;
  return CInputCheckFailure{u"範囲が属する地表線範囲を超えています", focusId};
}

CInputCheckResult CheckStationRange(double start, double end, double lineLength, int endFocusId) {
  if (CInputCheckResult order = CheckRangeOrder(start, end, endFocusId)) return order;
  return CheckRangeOnLine(end, lineLength, endFocusId);
}

bool IsOffsetInRoad(double offset, double roadWidth) {
  const double half = roadWidth / 2.0;
  // Both edges are inclusive. A width of 7 gives a half of 3.5, so 3.5 and −3.5 pass while 3.6
  // fails.
  return offset <= half && offset >= -half;
}

CInputCheckResult CheckOffsetInRoad(double offset, double roadWidth, int focusId) {
  if (IsOffsetInRoad(offset, roadWidth)) return std::nullopt;
  const double half = roadWidth / 2.0;
  // %g prints the bounds without trailing zeros, so a width of 7 shows −3.5 and 3.5.
  return CInputCheckFailure{Format(u"道幅範囲内でありません\n%gから%gの範囲内の数値にしてください", -half, half),
                            focusId};
}
