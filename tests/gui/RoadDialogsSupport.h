#pragma once
// Helpers of the tests of the dialogs below a road: a scene of one ground
// line, the program's road dialogs (and every dialog of the program below
// them) under the test chain's ground-line stand-ins, the road list entered
// as the ground-line editor enters it, and the scripts and checks the steps
// share.

#include <functional>
#include <string>
#include <vector>

#include "EditingSupport.h"
#include "app/KerodinDoc.h"

class ReportList;

namespace road_dialogs {

constexpr int Mode(EEditMode mode) { return static_cast<int>(mode); }

// The ground line of every scene: 100 m up a slope (80 m in plan, 60 m up),
// then 10 m by 10 m in plan, so 100 + √200 = 114.14213562373095 m long and
// 94.142 m in plan. On the default view (5 pixels a metre, world y up from
// client y 300) it runs from (0, 250) to (400, 250) and on to (450, 200).
inline constexpr double kLineLength = 114.14213562373095;

// That ground line carrying the roads.
CRoadTrafficNoise LineScene(std::vector<CRoad> roads);

// The program's road and lane dialogs below the test chain's ground-line
// stand-ins, and the program's dialogs of the structures; with
// structureLists, stand-ins for the lists of running sections, tunnels,
// elevated roads and semi-underground roads instead.
CKerodinDoc* OpenRoads(AppSession& s, const std::string& name, const CRoadTrafficNoise& model,
                       bool structureLists = false);

// The road list of the first ground line, entered as the ground-line
// list's Change and its editor's "道路..." enter it.
void EnterRoadList(CKerodinDoc& doc);

const CRoad& WorkingRoad(CKerodinDoc* doc, std::size_t i = 0);
const CRoad& CommittedRoad(CKerodinDoc* doc, std::size_t i = 0);

// Scripts of the steps: a button pressed; a row selected and "変更..."
// pressed.
std::function<void(DialogBase&)> Press(int id);
std::function<void(DialogBase&)> ChangeRow(int row);

// From the road list up through the ground-line stand-ins, each pressing
// the button (OK commits the ground lines, Cancel discards).
DialogSteps& UpFromTheRoadList(DialogSteps& steps, int button);

std::vector<CString> RowTexts(const ReportList& list, int row);
std::vector<CString> ColumnTitles(const ReportList& list);

}  // namespace road_dialogs
