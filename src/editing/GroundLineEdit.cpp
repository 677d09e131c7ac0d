/*
 * Implements the ground-line editor's checks, the proportional-height and multi-row delete
 * operations on its point table, and the list row. Each check returns at its first failure, in a
 * fixed order, so the user sees one message at a time. The point operations change a vector the
 * caller owns and report outcomes. The dialog turns those outcomes into messages or selections.
 */
#include "editing/GroundLineEdit.h"

#include <cmath>

#include "editing/CellTexts.h"
#include "model/Polyline.h"
#include "platform/core/Format.h"

namespace {

// The first item of the vector whose end lies beyond the length: its
// 1-based number, 0 when none does.
template <class T>
int FirstBeyond(const std::vector<T>& items, double length) {
  // The scan runs in order and stops at the first offender, so only the lowest number is reported.
  // IsBeyondLineEnd decides whether an end is beyond.
  for (std::size_t k = 0; k < items.size(); ++k)
    if (IsBeyondLineEnd(items[k].m_dEnd, length)) return static_cast<int>(k) + 1;
  return 0;
}

// Z is ignored, so heights are distributed by horizontal distance and a steep segment counts only
// its plan length.
double PlanDistance(const CVector3D& a, const CVector3D& b) { return std::hypot(b.x - a.x, b.y - a.y); }

}  // namespace

CInputCheckResult CheckGroundLinePolyline(const CPolyline& polyline, int focusId) {
  const std::vector<CVector3D>& points = polyline.m_points;
  if (points.size() < 2) return CInputCheckFailure{u"地表線ポリライン論理座標値は２個以上必要です.", focusId};
  for (std::size_t k = 0; k + 1 < points.size(); ++k) {
    // Only exact equality counts: points any small distance apart pass.
    if (points[k].x != points[k + 1].x || points[k].y != points[k + 1].y) continue;
    const int number = static_cast<int>(k) + 1;
    return CInputCheckFailure{
        Format(u"地表線ポリライン論理座標値が連続して同じ点です。%d番目と%d番目の点を確認してください。", number,
               number + 1),
        focusId};
  }
  return std::nullopt;
}

CInputCheckResult CheckGroundLineRanges(const CGroundLine& line, int roadsFocusId, int wallsFocusId) {
  // The length is computed once and shared by every road and wall check.
  const double length = line.m_polyline.GetLength();
  for (std::size_t r = 0; r < line.m_roads.size(); ++r) {
    const CRoad& road = line.m_roads[r];
    const int number = static_cast<int>(r) + 1;
    // All four scans run for a road before any is reported; the first nonzero entry in table order
    // wins.
    const std::pair<int, const char16_t*> beyond[] = {
        {FirstBeyond(road.m_lanes, length), u"%d番目道路の%d番目車線の範囲が地表線範囲を超えています"},
        {FirstBeyond(road.m_tunnels, length), u"%d番目道路の%d番目トンネルの範囲が地表線範囲を超えています"},
        {FirstBeyond(road.m_canalRoads, length), u"%d番目道路の%d番目半地下構造の範囲が地表線範囲を超えています"},
        {FirstBeyond(road.m_bridges, length), u"%d番目道路の%d番目高架の範囲が地表線範囲を超えています"},
    };
    // Roads are checked in full before walls, so a bad wall is reported only when every road
    // passes.
    for (const auto& [k, text] : beyond)
      if (k != 0) return CInputCheckFailure{Format(text, number, k), roadsFocusId};
  }
  if (const int k = FirstBeyond(line.m_walls, length); k != 0)
    return CInputCheckFailure{Format(u"%d番目の壁・法肩の範囲が地表線範囲を超えています", k), wallsFocusId};
  return std::nullopt;
}

CInputCheckResult CheckShouldersHaveSurface(const CGroundLine& line, int generateSurface, int focusId) {
  // Any nonzero generateSurface passes, whatever the walls hold.
  if (generateSurface != 0) return std::nullopt;
  for (const CWall& wall : line.m_walls)
    if (wall.m_nKind == EWallKind::Shoulder)
      return CInputCheckFailure{
          u"法肩は地表面を生成しない場合に設定できません\n地表面を生成するか、法肩を削除してください", focusId};
  return std::nullopt;
}

EDistributeZ DistributeZ(std::vector<CVector3D>& points, const std::vector<int>& rows, double firstZ, double lastZ) {
  // Only the first and last rows are range-checked; since rows are ascending, the middle ones lie
  // between them.
  if (rows.empty() || rows.front() < 0 || rows.back() >= static_cast<int>(points.size()))
    return EDistributeZ::NoSelection;
  // A single row cannot span a range, because a and b would coincide.
  if (rows.size() < 2) return EDistributeZ::NeedsRange;
  const auto a = static_cast<std::size_t>(rows.front());
  const auto b = static_cast<std::size_t>(rows.back());
  // Plan distance along the polyline from a to each point up to b.
  std::vector<double> along(b - a + 1, 0.0);
  // Example: plan points (0,0), (3,4), (6,8) give along = 0, 5, 10.
  for (std::size_t i = a + 1; i <= b; ++i) along[i - a] = along[i - a - 1] + PlanDistance(points[i - 1], points[i]);
  const double total = along.back();
  // The negated comparison also rejects a NaN total, not only zero.
  if (!(total > 0)) return EDistributeZ::ZeroLength;
  // Continuing the example with firstZ 2 and lastZ 12, the middle point gets 2 + 5 × (12 − 2) / 10
  // = 7.
  for (std::size_t i = a + 1; i < b; ++i) points[i].z = firstZ + along[i - a] * (lastZ - firstZ) / total;
  // The ends are assigned exactly rather than computed, so rounding cannot shift them.
  points[a].z = firstZ;
  points[b].z = lastZ;
  return EDistributeZ::Distributed;
}

int DeletePoints(std::vector<CVector3D>& points, const std::vector<int>& rows) {
  int erased = 0;
  int last = -1;
  // Highest first, so that the rows still to erase keep their places.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    // Rows outside the current points are skipped and do not count as erased.
    if (*it < 0 || *it >= static_cast<int>(points.size())) continue;
    if (last < 0) last = *it;
    points.erase(points.begin() + *it);
    ++erased;
  }
  // Example: points 0 to 5 and rows {1, 3}. Erasing 3 and then 1 gives last = 3, and 3 + 1 − 2 =
  // 2, the row that now holds the old point 4.
  return erased == 0 ? -1 : last + 1 - erased;
}

std::array<CString, 9> GetGroundLineRowTexts(const CGroundLine& line) {
  // The surface flag is read once and drives both the Yes/No cell and the four ground cells that
  // depend on it.
  const int surface = line.m_bGenerateSurface;
  return {FormatCount(line.m_polyline.m_points.size()),
          surface != 0 ? CString(u"Yes") : CString(u"No"),
          GetGroundKindCell(surface, line.m_nLeftGroundKind),
          GetGroundKindCell(surface, line.m_nRightGroundKind),
          GetAbsorptionCell(surface, line.m_leftAbsorption),
          GetAbsorptionCell(surface, line.m_rightAbsorption),
          FormatCount(line.m_roads.size()),
          FormatCount(line.m_walls.size()),
          line.m_strMemo};
}
