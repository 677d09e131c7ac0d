#pragma once
// The tunnel dialogs apart from any window: the rows of the tunnel list, the
// tunnel the list adds, and the lining table of the tunnel editor, which is
// kept sorted by distance from the portal with every distance once.

#include <array>
#include <utility>
#include <vector>

#include "editing/RangeChecks.h"
#include "model/Tunnel.h"

using CLiningTable = std::vector<std::pair<double, int>>;

// The tunnel list's cells: the station range ("%.3f[m]～%.3f[m]"), the
// portal shape ("矩形", "半円形", "???"), the portal height ("%.3f[m]"), the
// portal sounds ("始点側無し" for 0, else "始点側有り", then " 終点側無し" or
// " 終点側有り" alike), the lining ("定義無し" without entries, else
// "%.3f[m]まで%s " per entry with the finish's name, all run together) and
// the memo.
std::array<CString, 6> GetTunnelRowTexts(const CTunnel& tunnel);

// The tunnel that the list's Add appends on a ground line lineLength long
// (3-D): a copy of the selected tunnel, or a default one (portal height 5 m)
// without a selection; either way over the whole line, cut down to the
// millimetre.
CTunnel MakeNewTunnel(const CTunnel* selected, double lineLength);

// A row of the editor's lining table: the distance ("%.3f[m]") and the
// finish's name ("???" for a value that is none).
std::array<CString, 2> GetLiningRowTexts(const std::pair<double, int>& entry);

// An entry other than the row (every entry for -1) at exactly the distance:
// "距離が重複しています".
CInputCheckResult CheckLiningDistance(const CLiningTable& lining, double distance, int exceptRow, int focusId);

// Appends the entry, or overwrites the row with it, and sorts the table by
// distance; gives the entry's row in the sorted table. The distance must be
// one that CheckLiningDistance passes.
int AddLiningEntry(CLiningTable& lining, const std::pair<double, int>& entry);
int ChangeLiningEntry(CLiningTable& lining, int row, const std::pair<double, int>& entry);
