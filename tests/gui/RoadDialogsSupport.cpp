/*
 * Builds test scenes whose one ground line holds the given roads, opens them with the road-level
 * edit dialogs registered, and can put a document straight into the road list as though it had
 * been reached through the ground line change dialog. OpenRoads comes first; EnterRoadList and the
 * step helpers then drive the dialogs, and the readers return a list's cells and titles for
 * checks.
 */
#include "RoadDialogsSupport.h"

#include <gtest/gtest.h>

#include "TestChain.h"
#include "app/ControlIds.h"
#include "app/EditDialogTable.h"
#include "dialogs/EditDialogs.h"
#include "platform/qt/DialogBase.h"
#include "platform/qt/ReportList.h"

namespace road_dialogs {

using namespace test_chain;

CRoadTrafficNoise LineScene(std::vector<CRoad> roads) {
  CRoadTrafficNoise model;
  CGroundLine& line = model.m_groundLines.emplace_back();
  line.m_polyline.m_points = {{0, 10, 0}, {80, 10, 60}, {90, 20, 60}};
  line.m_roads = std::move(roads);
  return model;
}

CKerodinDoc* OpenRoads(AppSession& s, const std::string& name, const CRoadTrafficNoise& model, bool structureLists) {
  CKerodinApp& app = StartWithDialogs(s);
  RegisterTestChain(app.m_editDialogs);
  if (structureLists) RegisterStructureLists(app.m_editDialogs);
  CEditDialogTable program;
  RegisterEditDialogs(program);
  // Registers each mode from RoadList through LaneChange in enum order; each lambda holds its own
  // copy of program, so the local table may go out of scope.
  for (int mode = Mode(EEditMode::RoadList); mode <= Mode(EEditMode::LaneChange); ++mode)
    app.m_editDialogs.Register(static_cast<EEditMode>(mode),
                               [program, mode](CKerodinDoc& doc, QWidget* p) { return program.Create(mode, doc, p); });
  CKerodinDoc* doc = OpenScene(s, name, model);
  ResetRecords();
  return doc;
}

void EnterRoadList(CKerodinDoc& doc) {
  doc.m_workingModel = doc.m_committedModel;
  doc.ResetEditGroups();
  CEditGroup<CGroundLine>& lines = doc.m_groundLineGroup;
  lines.SetTarget({});
  lines.m_nSelIndex = 0;
  lines.m_nEntryMode = Mode(EEditMode::GroundLineChange);
  lines.m_editBackup = doc.m_workingModel.m_groundLines;
  lines.m_parentSnapshot = doc.m_workingModel.m_groundLines.at(0);
  doc.m_roadGroup.SetTarget({0});
  doc.m_nEditMode = Mode(EEditMode::RoadList);
  doc.OnEditGroundLines();
}

// at() throws std::out_of_range when the line or road index is missing.
const CRoad& WorkingRoad(CKerodinDoc* doc, std::size_t i) {
  return doc->m_workingModel.m_groundLines.at(0).m_roads.at(i);
}

const CRoad& CommittedRoad(CKerodinDoc* doc, std::size_t i) {
  return doc->m_committedModel.m_groundLines.at(0).m_roads.at(i);
}

std::function<void(DialogBase&)> Press(int id) {
  return [id](DialogBase& d) { DialogDriver(d).Click(id); };
}

std::function<void(DialogBase&)> ChangeRow(int row) {
  return [row](DialogBase& d) {
    d.GetItem<ReportList>(IDC_LIST)->SelectRow(row);
    DialogDriver(d).Click(IDC_CHANGE);
  };
}

// Presses the same button on the road list and then on both ground line dialogs above it,
// returning steps for chaining.
DialogSteps& UpFromTheRoadList(DialogSteps& steps, int button) {
  return steps.On(EEditMode::RoadList, Press(button))
      .On(EEditMode::GroundLineChange, Press(button))
      .On(EEditMode::GroundLineList, Press(button));
}

std::vector<CString> RowTexts(const ReportList& list, int row) {
  std::vector<CString> texts;
  for (int column = 0; column < list.columnCount(); ++column) texts.push_back(list.GetItemText(row, column));
  return texts;
}

std::vector<CString> ColumnTitles(const ReportList& list) {
  std::vector<CString> titles;
  for (int column = 0; column < list.columnCount(); ++column) titles.push_back(list.GetColumnTitle(column));
  return titles;
}

}  // namespace road_dialogs
