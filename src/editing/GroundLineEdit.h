#pragma once
// The ground-line editor's rules apart from any window: the checks of the
// polyline and of what hangs on the line before the editor confirms it, the
// proportional heights over a range of points, the deletion of several
// points at once, and the ground-line list's row.
//
// The checks give nothing when the line passes, or the message and the
// control to focus (the ids come from the caller), as RangeChecks.h does.

#include <array>
#include <vector>

#include "editing/RangeChecks.h"
#include "model/GroundLine.h"

// Fewer than two points: "地表線ポリライン論理座標値は２個以上必要です.". Two
// consecutive points at the same plan position (equal X and equal Y, Z not
// compared): "地表線ポリライン論理座標値が連続して同じ点です。%d番目と%d番目の点を確認してください。"
// with the 1-based numbers of the first such pair. Both focus focusId.
CInputCheckResult CheckGroundLinePolyline(const CPolyline& polyline, int focusId);

// The end stations of what hangs on the line against the line's 3-D length
// L: per road (1-based r) its lanes, tunnels, semi-underground sections and
// elevated sections in that order (1-based k within each), an end beyond L
// gives "%d番目道路の%d番目車線の範囲が地表線範囲を超えています" (トンネル,
// 半地下構造, 高架) with r and k and the focus roadsFocusId; then per wall or
// shoulder k "%d番目の壁・法肩の範囲が地表線範囲を超えています" with the focus
// wallsFocusId. An end exactly at L passes; start stations are not looked at.
CInputCheckResult CheckGroundLineRanges(const CGroundLine& line, int roadsFocusId, int wallsFocusId);

// A shoulder (wall kind 8) on a line that is not to generate its ground
// surface: "法肩は地表面を生成しない場合に設定できません\n地表面を生成するか、法肩を削除してください".
CInputCheckResult CheckShouldersHaveSurface(const CGroundLine& line, int generateSurface, int focusId);

enum class EDistributeZ {
  NoSelection,  // no row selected: nothing to do, nothing to say
  NeedsRange,   // one row: the user is asked to select a range
  ZeroLength,   // the range has no length in plan
  Distributed
};

// The proportional heights over the selected rows (ascending): from the
// first selected point a to the last b, every point takes part, selected or
// not. a gets firstZ, b lastZ, and every point between them the height at
// its plan distance along the polyline from a, in proportion of the whole
// plan length from a to b. X and Y stay; the points change only when the
// result is Distributed. Rows outside the points count as no selection.
EDistributeZ DistributeZ(std::vector<CVector3D>& points, const std::vector<int>& rows, double firstZ, double lastZ);

// Erases the points of the rows (ascending, each once). Returns the row to
// select afterwards, the one that now follows the last erased point (the
// caller clamps it into the table), or -1 when nothing was erased.
int DeletePoints(std::vector<CVector3D>& points, const std::vector<int>& rows);

// The ground-line list's cells: number of points "%d", ground surface
// "Yes"/"No", the left and right ground kinds and absorptions ("---"
// without ground surface), number of roads, number of walls and shoulders,
// memo.
std::array<CString, 9> GetGroundLineRowTexts(const CGroundLine& line);
