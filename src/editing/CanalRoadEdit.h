#pragma once
// The semi-underground dialogs apart from any window: the rows of their
// list, the section the list adds, and the limit of the opening.

#include <array>

#include "editing/RangeChecks.h"
#include "model/CanalRoad.h"

// The list's cells: the station range ("%.3f[m]～%.3f[m]"), the depth, the
// opening width and the overhang thickness ("%.3f[m]"), the road surface's
// absorption ("%g" of αA,RTN weighted by the spectrum of the road's
// pavement; "???" for a pavement that has no spectrum and a band that
// needs one), ΔLlouver ("%.2f[dB]") and the memo.
std::array<CString, 7> GetCanalRoadRowTexts(const CCanalRoad& section, int pavement);

// The section that the list's Add appends to a road roadWidth wide on a
// ground line lineLength long (3-D): a copy of the selected section, or
// without a selection one 5 m deep, open over half the road's width, with an
// overhang 1 m thick (absorption and ΔLlouver 0); either way over the whole
// line, cut down to the millimetre.
CCanalRoad MakeNewCanalRoad(const CCanalRoad* selected, double roadWidth, double lineLength);

// An opening of 75 % of the road's width or more:
// "上部の開口率が75%以上です。\n半地下構造道路は上部の開口率が75%未満に適用します".
CInputCheckResult CheckOpeningRatio(double openingWidth, double roadWidth, int focusId);
