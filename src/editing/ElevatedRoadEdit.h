#pragma once
// The elevated-road and virtual-lane dialogs apart from any window: the rows
// of their lists, the items their lists add, the rewriting of the virtual
// lanes when an elevated road is applied, and the checks of the breakdown
// ranges of the virtual lanes against the elevated range.
//
// A virtual lane carries the structure sound of its elevated road; the
// calculation marches over the lane's own range, so the lane's range and
// direction follow the elevated road and are not edited on their own.

#include <array>

#include "editing/RangeChecks.h"
#include "model/ElevatedBridge.h"

// The four diffraction flags of an elevated road's underside (left, right,
// start side, end side): "左:有, 右:有, 始:無, 終:無"; any value other than 0
// reads 有.
CString FormatDiffractionFlags(const int (&flags)[4]);

// The elevated-road list's cells: station range ("%.3f[m]～%.3f[m]"), the
// bridge kind's name ("???" outside its table), the lower and the upper
// diffraction flags, the reflection type ("鏡面反射", "散乱反射", "???"), the
// underside absorption ("%g", or the weighted "%g(of密粒舗装走行)" for a band
// of frequency values), the virtual lanes ("無し" without any, else
// "No.%d:道路中心線相対水平距離%.3f[m]:大型車類交通量%d[台/h]:走行速度%.1f[km/h] "
// for each in order, run together), the girder height ("%.3f[m]"), the memo.
std::array<CString, 9> GetElevatedRoadRowTexts(const CElevatedBridge& bridge);

// The virtual-lane list's cells: offset ("%.3f[m]"), large-vehicle volume
// ("%d[台/h]"), speed ("%.1f[km/h]"), memo.
std::array<CString, 4> GetVirtualLaneRowTexts(const CTrafficLane& lane);

// The elevated road that the list's Add appends on a ground line lineLength
// long (3-D): a copy of the selected one (its virtual lanes included, which
// take the new range at the first apply) or, without a selection, a default
// one; either way over [0, lineLength cut down to the millimetre].
CElevatedBridge MakeNewElevatedRoad(const CElevatedBridge* selected, double lineLength);

// The virtual lane that the list's Add appends to the elevated road: a copy
// of the selected lane or, without one, a default lane (300 large vehicles
// an hour at 50 km/h, offset 0, no breakdown output); its range and its
// breakdown range are the elevated range.
CTrafficLane MakeNewVirtualLane(const CTrafficLane* selected, const CElevatedBridge& bridge);

// What the elevated-road editor's apply does to the virtual lanes: each
// runs forward over the elevated range, without running sections.
void FitVirtualLanesToBridge(CElevatedBridge& bridge);

// The elevated-road editor's OK: the first virtual lane (1-based) whose
// breakdown range starts before the elevated road or ends after it gives
// "%d番目の高架構造物音仮想車線の計算内訳出力範囲が高架橋範囲を超えています",
// whether or not its breakdown output is switched on.
CInputCheckResult CheckVirtualLaneOutputRanges(const CElevatedBridge& bridge, int focusId);

// The virtual-lane editor's breakdown range [from, to]: end ≤ start gives the
// range-order message; a bound outside the elevated range (its ends
// included) gives "範囲が属する高架橋範囲(%.1f～%.1f)を超えています" with the
// elevated road's start and end. The focus goes to focusId either way.
CInputCheckResult CheckOutputRangeOnBridge(double from, double to, const CElevatedBridge& bridge, int focusId);
