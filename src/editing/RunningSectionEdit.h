#pragma once
// The running-section dialogs apart from any window: the list's row, the
// section its Add appends, the ordering its OK gives a lane's sections, and
// the editor's checks of one section against its lane.
//
// The checks give nothing when the section passes, or the message and the
// control to focus (the ids come from the caller), as RangeChecks.h does.
// They read the section as the editor would write it: for a steady or
// non-steady section the end speed is the start speed.

#include <array>
#include <vector>

#include "editing/RangeChecks.h"
#include "model/TrafficLane.h"

// The list's cells: station range ("%.3f[m]～%.3f[m]"), the running state's
// and the traffic type's names, the speed ("%.1f[km/h]→%.1f[km/h]" for a
// decelerating or accelerating section, else "%.1f[km/h]" of the start
// speed), the stop time ("%.2f[s]" for a decelerating section that ends at
// exactly 0 km/h), for the practical signal method only the vehicles per
// cycle ("%d[台/サイクル]"), red time and cycle time ("%.2f[s]") and stop
// line ("%.3f[m]"), the gradient correction ("適用する"/"適用しない"), the
// memo. A cell that does not apply shows "---".
std::array<CString, 11> GetRunningSectionRowTexts(const CRunningSection& section);

// The section the list's Add appends: a copy of the selected one, or
// without a selection a default section over the lane's range at the lane's
// speed with 25 vehicles per cycle, a cycle of 30 s, a red time of 15 s and
// the stop line in the middle of the lane, cut down to the millimetre.
CRunningSection MakeNewRunningSection(const CRunningSection* selected, const CTrafficLane& lane);

// Puts a lane's sections in order of their start stations (equal starts
// keep their order), cuts each section's end back to the start of the next
// one where they overlap, and removes the sections left without length. Of
// two sections with one start only the later one in the list survives.
void NormalizeRunningSections(std::vector<CRunningSection>& sections);

// The editor's controls that a refusal puts the focus on.
struct CRunningSectionControls {
  int runningState = 0;
  int start = 0;
  int end = 0;
  int speed = 0;
  int endSpeed = 0;
  int cycleTime = 0;
  int stopLine = 0;
};

// The speeds for the running state (start speed v, end speed w):
// - steady: v from 10 to 140 km/h ("定常走行区間の車速は140km/h以下にしてください");
// - non-steady: v from 10 to 60 km/h;
// - decelerating: w below v (focus on the end speed), then v from 10 to 140;
// - accelerating: w above v, then w at most 140 (both on the end speed).
CInputCheckResult CheckSectionSpeeds(const CRunningSection& section, const CRunningSectionControls& ids);

// The range in order (focus on the end) and within the lane's range (focus
// on the start when the section starts before the lane, else on the end).
CInputCheckResult CheckSectionRange(const CRunningSection& section, const CTrafficLane& lane,
                                    const CRunningSectionControls& ids);

// A roundabout ring is steady (focus on the running state) at exactly
// 20 km/h (focus on the speed); a signal section has its stop line within
// the section, its ends included.
CInputCheckResult CheckSectionTrafficType(const CRunningSection& section, const CRunningSectionControls& ids);

// A signal section: a green time of at least 5 s in the cycle (focus on the
// cycle time), then room for the queue that stops on red and for the
// vehicles pulling away (focus on the start), with n the vehicles stopping
// on red and x the lane's heavy-vehicle share (0 for a lane without
// vehicles):
// - simplified method: the first vehicle accelerates at 1 m/s² from the
//   stop line to the approach speed before the section's far end, and the
//   queue of n vehicles 6(1 + x) m each starts within the section; the
//   acceleration is reported first;
// - practical method: the queue geometry of the calculation, first for the
//   last queued vehicle (none when n is 0), then for the first; a stop or a
//   braking start before the section gives the shortfall of the stopping
//   part, an acceleration end beyond it that of the accelerating part. For
//   the last vehicle only the stopping part is reported: where it lacks only
//   room to pull away, so does the first vehicle, which says so.
// Other traffic types pass.
CInputCheckResult CheckSignalSection(const CRunningSection& section, const CTrafficLane& lane,
                                     const CRunningSectionControls& ids);

// The length a decelerating or accelerating section needs to change its
// speed at the acceleration of its traffic type, against its length
// ("加減速に要する長さが%.3f[m]不足しています", focus on the start). Other
// running states pass.
CInputCheckResult CheckSectionLength(const CRunningSection& section, const CRunningSectionControls& ids);

// Every check above in the editor's order: speeds, range, traffic type,
// signal, length.
CInputCheckResult CheckRunningSection(const CRunningSection& section, const CTrafficLane& lane,
                                      const CRunningSectionControls& ids);
