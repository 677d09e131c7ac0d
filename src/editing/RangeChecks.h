#pragma once
// The checks that editors of objects placed along a ground line share, and
// the ground line's length they measure against. A check gives nothing when
// the values pass, or the message to show (captioned "入力チェック") and the
// control that then gets the focus; the editor shows the first failure and
// writes nothing.
//
//   if (!PassesInputCheck(*this, CheckStationRange(m_dStart, m_dEnd, L, IDC_RANGE_END))) return false;

#include <optional>

#include "editing/EditGroup.h"
#include "platform/core/Text.h"

// A refused input: the message and the control to focus (0 for none).
struct CInputCheckFailure {
  CString text;
  int focusId = 0;
  bool operator==(const CInputCheckFailure&) const = default;
};
using CInputCheckResult = std::optional<CInputCheckFailure>;

// The 3-D length of the ground line being edited (the ground-line group's
// selected line), which bounds every station of the objects on it; 0 when
// no line is selected, so that every range is then refused.
double GetEditedLineLength(const CEditGroup<CGroundLine>& group, CRoadTrafficNoise& model);

// A length cut down to whole millimetres: the largest k / 1000 that is not
// beyond length. Where length × 1000 rounds onto a whole number the result
// still never exceeds length (a range ending there passes the end check) and
// a length that is a whole number of millimetres keeps it.
double FloorToMillimetre(double length);

// end ≤ start: "範囲終点（地表線開始点からの長さ[m]）を始点より後ろにしてください".
CInputCheckResult CheckRangeOrder(double start, double end, int focusId);
// end beyond lineLength (IsBeyondLineEnd): "範囲が属する地表線範囲を超えています".
// An end at the line's length, or within the rounding of a summed length
// past it, passes.
CInputCheckResult CheckRangeOnLine(double end, double lineLength, int focusId);
// Both, in that order, with the focus on the end's control.
CInputCheckResult CheckStationRange(double start, double end, double lineLength, int endFocusId);
// Whether a lateral offset lies within [-width / 2, width / 2], the road's
// edges included; a value that is no number does not.
bool IsOffsetInRoad(double offset, double roadWidth);
// A lateral offset outside [-width / 2, width / 2]:
// "道幅範囲内でありません\n%gから%gの範囲内の数値にしてください" with the two bounds.
// An offset of exactly half the width passes.
CInputCheckResult CheckOffsetInRoad(double offset, double roadWidth, int focusId);
