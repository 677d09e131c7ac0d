/*
 * Builds the tunnel list's cells, the tunnel that the list adds and the lining table's rows, and
 * keeps that table ordered by distance. Adding and changing both write the entry, re-sort, and
 * find it again by its exact distance, so CheckLiningDistance has to pass first.
 */
#include "editing/TunnelEdit.h"

#include <algorithm>

#include "editing/CellTexts.h"
#include "model/EnumNames.h"
#include "platform/core/Format.h"

namespace {

// Sorts by distance and gives the row of the entry at the distance.
int SortLining(CLiningTable& lining, double distance) {
  // Stable, so entries at equal distances keep their order, and the search gives the first row at
  // exactly that distance: adding 50 to {20, 80} sorts to {20, 50, 80} and gives 1.
  std::stable_sort(lining.begin(), lining.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  const auto it = std::find_if(lining.begin(), lining.end(), [distance](const auto& e) { return e.first == distance; });
  return static_cast<int>(it - lining.begin());
}

}  // namespace

std::array<CString, 6> GetTunnelRowTexts(const CTunnel& tunnel) {
  CString sounds = tunnel.m_nStartPortalSound == EPortalSound::Absent ? u"始点側無し" : u"始点側有り";
  sounds += tunnel.m_nEndPortalSound == EPortalSound::Absent ? u" 終点側無し" : u" 終点側有り";
  CString lining;
  for (const auto& [distance, finish] : tunnel.m_lining)
    lining += Format(u"%.3f[m]まで%s ", distance, GetLiningFinishName(finish));
  // Set after the loop because the loop leaves the text empty only without entries; otherwise
  // every entry ends in a space, the last one too.
  if (tunnel.m_lining.empty()) lining = u"定義無し";
  return {FormatStationRange(tunnel.m_dStart, tunnel.m_dEnd),
          GetPortalShapeName(tunnel.m_nPortalShape),
          FormatMetres(tunnel.m_dPortalHeight),
          sounds,
          lining,
          tunnel.m_strMemo};
}

CTunnel MakeNewTunnel(const CTunnel* selected, double lineLength) {
  CTunnel tunnel;
  if (selected != nullptr)
    tunnel = *selected;
  else
    tunnel.m_dPortalHeight = 5.0;
  tunnel.m_dStart = 0;
  tunnel.m_dEnd = FloorToMillimetre(lineLength);
  return tunnel;
}

std::array<CString, 2> GetLiningRowTexts(const std::pair<double, int>& entry) {
  return {FormatMetres(entry.first), GetLiningFinishName(entry.second)};
}

CInputCheckResult CheckLiningDistance(const CLiningTable& lining, double distance, int exceptRow, int focusId) {
  for (std::size_t i = 0; i < lining.size(); ++i)
    if (static_cast<int>(i) != exceptRow && lining[i].first == distance)
      return CInputCheckFailure{u"距離が重複しています", focusId};
  return std::nullopt;
}

int AddLiningEntry(CLiningTable& lining, const std::pair<double, int>& entry) {
  lining.push_back(entry);
  return SortLining(lining, entry.first);
}

int ChangeLiningEntry(CLiningTable& lining, int row, const std::pair<double, int>& entry) {
  // An out-of-range row gives -1 and leaves the table unchanged and unsorted.
  if (row < 0 || row >= static_cast<int>(lining.size())) return -1;
  lining[static_cast<std::size_t>(row)] = entry;
  return SortLining(lining, entry.first);
}
