#pragma once
// The road and lane dialogs apart from any window: the rows of the road and
// lane lists, the lane the lane list adds, and the checks of the road and
// lane editors that look beyond their own fields (the lanes and structures
// of a road against its ground line and its width, the running sections of
// a lane against the lane).

#include <array>

#include "editing/RangeChecks.h"
#include "model/Road.h"

// The road list's cells: vertical offset, horizontal offset and width
// ("%.3f[m]"), the pavement's name, the road kind's name ("???" for a value
// that is none), years since paving ("%.0f[年]"), the numbers of lanes,
// tunnels, elevated roads and semi-underground sections, the memo.
std::array<CString, 11> GetRoadRowTexts(const CRoad& road);

// The lane list's cells: station range ("%.3f[m]～%.3f[m]"), offset
// ("%.3f[m]"), direction ("逆方向" for 0, "順方向" for any other value), the
// five volumes ("小型車(%d) 中型車(%d) 大型車(%d) 二輪車(%d) 大型バス(%d)"),
// default speed ("%.1f[km/h]"), the number of running sections, the memo.
std::array<CString, 7> GetLaneRowTexts(const CTrafficLane& lane);

// The lane that the lane list's Add appends to a road roadWidth wide on a
// ground line lineLength long (3-D).
// - Without a selected lane: a default lane, forward, at offset 0, 50 km/h.
// - With one: a copy of it (volumes, speed, breakdown settings, running
//   sections and memo) that runs the other way on the other side of the
//   centre line: its offset negated, or a quarter of the road's width to the
//   left when that gives 0.
// Either way the lane and its breakdown range span the ground line from 0
// to its length cut down to the millimetre.
CTrafficLane MakeNewLane(const CTrafficLane* selected, double roadWidth, double lineLength);

// The buttons of the road editor that open the lists of a road's children;
// a refusal puts the focus on the button of the offending child's list.
struct CRoadChildButtons {
  int lanes = 0;
  int tunnels = 0;
  int elevatedRoads = 0;
  int canalRoads = 0;
};

// What the road editor's OK checks after it wrote the road's own fields,
// child by child in this order, naming the first offending one (1-based):
// - each lane: ending beyond the ground line
//   ("%d番目の車線の範囲が地表線範囲を超えています"), else lying outside the
//   road's width ("%d番目の車線が道幅範囲内にありません\n%gから%gの範囲内の数値に
//   してください" with -width / 2 and width / 2; exactly half the width passes);
// - each tunnel ending beyond the line ("%d番目のトンネルの範囲が...");
// - each semi-underground section ("%d番目の半地下構造の範囲が...");
// - each elevated road ("%d番目の高架の範囲が...").
// Only end stations are compared with the line's length; an end exactly at
// it passes.
CInputCheckResult CheckRoadOnLine(const CRoad& road, double lineLength, const CRoadChildButtons& buttons);

// What the lane editor's OK checks after it wrote the lane: each running
// section (1-based) lies within the lane's range; the first that starts
// before the lane or ends after it gives
// "%d番目の走行開始区間の範囲が車線範囲を超えています".
CInputCheckResult CheckSectionsInLane(const CTrafficLane& lane, int focusId);
