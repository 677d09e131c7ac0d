// The wall dialogs as a user meets them below the program's ground-line
// editor: the wall list with its cells, Add's mirror image and Delete; the
// wall editor with its checks, the shoulder's question, the fields each kind
// and each reflecting face offers, the band buttons, the stations clicked
// in the view, and OK, Cancel and All OK through the ground-line dialogs.

#include <gtest/gtest.h>

#include <algorithm>

#include "EditingSupport.h"
#include "ViewTestSupport.h"
#include "app/CommandIds.h"
#include "app/ControlIds.h"
#include "dialogs/BandDialogs.h"
#include "dialogs/DialogWL.h"
#include "platform/qt/FrameworkIds.h"
#include "platform/qt/ReportList.h"

namespace {

// The document keeps its edit mode as an int, so the tests compare it against this value. CloseAll
// expects 0 once every dialog has closed.
constexpr int Mode(EEditMode mode) { return static_cast<int>(mode); }

// The ground line of every scene, level: 80 m along y = 10, then 10 m by
// 10 m, so 80 + √200 = 94.14213562373095 m long. On the default view (5
// pixels a metre, world y up from client y 300) it runs from (0, 250) to
// (400, 250) and on to (450, 200).
CRoadTrafficNoise LineScene(std::vector<CWall> walls, int surface = 1) {
  // Each test gets exactly one ground line, so the helpers below can address it as
  // m_groundLines.at(0).
  CRoadTrafficNoise model;
  CGroundLine& line = model.m_groundLines.emplace_back();
  line.m_polyline.m_points = {{0, 10, 0}, {80, 10, 0}, {90, 20, 0}};
  // The surface flag is an int. The shoulder tests pass 0 so that choosing a shoulder raises the
  // question about generating a ground surface.
  line.m_bGenerateSurface = surface;
  // The walls keep the order they are given, which is the order of the wall list's rows.
  line.m_walls = std::move(walls);
  return model;
}

// The default range of 0 to 50 m lies inside the 94.142 m line. Every field not set here keeps
// CWall's default, which the list shows as a height of 2.500.
CWall Wall(int kind, double start = 0, double end = 50) {
  CWall wall;
  wall.m_nKind = kind;
  wall.m_dStart = start;
  wall.m_dEnd = end;
  return wall;
}

// The wall list shows a wedge's thickness as the sum of the two distances. For example, Wedge(0.5,
// 0.7) shows "1.200".
CWall Wedge(double leftDistance, double rightDistance) {
  CWall wall = Wall(EWallKind::RightAngleWedge);
  wall.m_dLeftDistance = leftDistance;
  wall.m_dRightDistance = rightDistance;
  return wall;
}

// The session is prepared for dialogs before the scene opens as a document under the given name.
CKerodinDoc* OpenWalls(AppSession& s, const std::string& name, const CRoadTrafficNoise& model) {
  StartWithDialogs(s);
  return OpenScene(s, name, model);
}

// The dialogs edit the working model; only the ground-line list's OK carries it into the committed
// model. at(0) throws when the scene has no ground line.
const CGroundLine& WorkingLine(CKerodinDoc* doc) { return doc->m_workingModel.m_groundLines.at(0); }
const CWall& WorkingWall(CKerodinDoc* doc, std::size_t i = 0) { return WorkingLine(doc).m_walls.at(i); }
// This reads what survived the whole OK chain. The tests read it after CloseAll or All OK, not
// while dialogs are open.
const CWall& CommittedWall(CKerodinDoc* doc, std::size_t i = 0) {
  return doc->m_committedModel.m_groundLines.at(0).m_walls.at(i);
}

// This returns a step that clicks the id in whichever dialog is open in the mode the step is
// registered for.
std::function<void(DialogBase&)> Press(int id) {
  return [id](DialogBase& d) { DialogDriver(d).Click(id); };
}

// The row selected, then the list's button pressed (Add or Change).
std::function<void(DialogBase&)> PressOnRow(int button, int row) {
  // A row of -1 skips the selection, so Add is pressed with nothing selected. This is the "no
  // wall" case.
  return [button, row](DialogBase& d) {
    if (row >= 0) d.GetItem<ReportList>(IDC_LIST)->SelectRow(row);
    DialogDriver(d).Click(button);
  };
}

// From the Edit menu down to the wall list of the first ground line: the
// ground-line list's Change, its editor's "壁・法肩...".
DialogSteps& DownToTheWalls(DialogSteps& steps) {
  // Each On returns the steps, so the helpers chain and can be extended with the wall list's own
  // step.
  return steps.On(EEditMode::GroundLineList, Press(IDC_CHANGE))
      .On(EEditMode::GroundLineChange, Press(IDC_GL_WALLS));
}

// From the wall list up through the ground-line dialogs, each pressing the
// button (OK commits the ground lines, Cancel discards).
DialogSteps& UpFromTheWallList(DialogSteps& steps, int button) {
  // The same button is pressed at all three levels. Mixing OK and Cancel along the way needs its
  // own steps, as in the shoulder tests.
  return steps.On(EEditMode::WallList, Press(button))
      .On(EEditMode::GroundLineChange, Press(button))
      .On(EEditMode::GroundLineList, Press(button));
}

// The wall editor opened by the list's button (Add or Change) on the row,
// once it is open.
DialogBase& OpenEditor(AppSession& s, CKerodinDoc* doc, int button, int row = 0) {
  // The step for the editor's mode does nothing, so Run returns while the editor is still open.
  // The open editor is then the document's dialog.
  DialogSteps steps(*doc);
  // Only Add opens the editor in WallAdd; any other button is taken as Change and opens
  // WallChange.
  const EEditMode mode = button == IDC_ADD ? EEditMode::WallAdd : EEditMode::WallChange;
  DownToTheWalls(steps).On(EEditMode::WallList, PressOnRow(button, row)).On(mode, [](DialogBase&) {});
  EXPECT_TRUE(steps.Run([&] { s.RunCommand(ID_EDIT_GROUND_LINES); }));
  // This throws instead of using an expectation, because the function must return a reference and
  // has no dialog to return.
  if (doc->m_pDialog == nullptr) throw std::logic_error("no wall editor");
  EXPECT_NE(dynamic_cast<CDialogWLEdit*>(doc->m_pDialog), nullptr);
  return *doc->m_pDialog;
}

// The editor's button, then every dialog up to the top pressing listButton.
void CloseAll(CKerodinDoc* doc, DialogBase& editor, int editorButton, int listButton) {
  // The steps are registered before the editor's click, because that click closes the editor and
  // the wall list is answered as soon as control returns to it.
  DialogSteps back(*doc);
  UpFromTheWallList(back, listButton);
  EXPECT_TRUE(back.Run([&] { DialogDriver(editor).Click(editorButton); }));
  EXPECT_EQ(doc->m_nEditMode, 0);
}

// The button pressed in the editor is refused with the input check's
// message and the focus on the control; the editor stays.
void ExpectRefusal(AppSession& s, DialogBase& editor, int button, const CString& text, int focus) {
  // The answer is queued before the click, because the message box appears during the click.
  s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
  DialogDriver(editor).Click(button);
  ExpectInputCheck(s, editor, text, focus);
  EXPECT_TRUE(editor.isVisible());
}

// One text is taken per column, in column order, so a row can be compared with a whole vector at
// once.
std::vector<CString> RowTexts(const ReportList& list, int row) {
  std::vector<CString> texts;
  for (int column = 0; column < list.columnCount(); ++column) texts.push_back(list.GetItemText(row, column));
  return texts;
}

// The fields of a wall that the checks' cases type.
void ExpectSameShape(const CWall& a, const CWall& b) {
  // Only the fields the check cases type are compared. Equality shows that a refused Apply left
  // the working wall as it was.
  EXPECT_EQ(a.m_nKind, b.m_nKind);
  EXPECT_EQ(a.m_dStart, b.m_dStart);
  EXPECT_EQ(a.m_dEnd, b.m_dEnd);
  EXPECT_EQ(a.m_dVerticalOffset, b.m_dVerticalOffset);
  EXPECT_EQ(a.m_dHeight, b.m_dHeight);
  EXPECT_EQ(a.m_dTopOffset, b.m_dTopOffset);
  EXPECT_EQ(a.m_dLeftDistance, b.m_dLeftDistance);
  EXPECT_EQ(a.m_dRightDistance, b.m_dRightDistance);
  EXPECT_EQ(a.m_dMiddleHeight, b.m_dMiddleHeight);
  EXPECT_EQ(a.m_dEdgeCorrection, b.m_dEdgeCorrection);
}

// Three walls of different kinds show which cells each kind fills and which it leaves as "---".
TEST(WallDialogs, ListShowsItsWalls) {
  AppSession s;
  CWall knife = Wall(EWallKind::KnifeEdge);
  knife.m_strMemo = u"K";
  CWall wedge = Wedge(0.5, 0.7);
  wedge.m_transmissionLoss = MakeUniformBand(25);
  CWall shoulder = Wall(EWallKind::Shoulder);
  shoulder.m_nSlopeSide = ESlopeSide::Right;
  shoulder.m_nSlopeGroundKind = EGroundKind::SoftFarmland;
  CKerodinDoc* doc = OpenWalls(s, "cells.krd", LineScene({knife, wedge, shoulder}));
  DialogSteps steps(*doc);
  DownToTheWalls(steps).On(EEditMode::WallList, [&](DialogBase& d) {
    EXPECT_NE(dynamic_cast<CDialogWLList*>(&d), nullptr);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("壁・法肩情報一覧"));
    const ReportList& rows = *d.GetItem<ReportList>(IDC_LIST);
    std::vector<CString> titles;
    for (int column = 0; column < rows.columnCount(); ++column) titles.push_back(rows.GetColumnTitle(column));
    // Two titles are padded with ideographic spaces (U+3000): 8 after the kind and 17 after the
    // comment, and the comment's title starts with a plain space.
    EXPECT_EQ(titles, (std::vector<CString>{u"種類" + CString(8, u'\u3000'),
                                            u"左側壁高さ[m]",
                                            u"右側壁高さ[m]",
                                            u"中央壁高さ[m]",
                                            u"壁厚さ[m]",
                                            u"上端から下端までの水平距離[m]",
                                            u"左面回折",
                                            u"右面回折",
                                            u"音響透過損失[dB]",
                                            u"左面反射",
                                            u"左面反射タイプ",
                                            u"左面反射回折",
                                            u"右面反射",
                                            u"右面反射タイプ",
                                            u"右面反射回折",
                                            u"左面吸音率",
                                            u"右面吸音率",
                                            u"上面吸音率",
                                            u"下面吸音率",
                                            u"始点側方面吸音率",
                                            u"終点側方面吸音率",
                                            u"先端改良遮音壁補正量Ｃdif,emb[dB]",
                                            u"法面側",
                                            u"法面地表面種類",
                                            u" コメント" + CString(17, u'\u3000')}));
    // A value the kind or a face that does not reflect leaves unused: "---".
    const CString u = u"---";
    // This is the diffraction text for the default flags, where only the first of the four flags
    // is set. Both the left and the right diffraction columns show it.
    const CString upper = u"上:有,下:無,始:無,終:無";
    // On a knife edge only the left height, the horizontal distance, the diffraction, transmission
    // loss and reflection columns carry values. The memo shows as "K".
    EXPECT_EQ(RowTexts(rows, 0), (std::vector<CString>{u"ナイフウェッジ", u"2.500", u, u, u, u"0.000", upper, upper,
                                                        u"0.0", u"無", u, u, u"無", u, u, u, u, u, u, u, u, u, u, u,
                                                        u"K"}));
    // The wedge adds a right height, a thickness of 1.200 (0.5 + 0.7) and the four face
    // absorptions of "1". Transmission loss shows 25.0 from the uniform band. An empty memo shows
    // "" and not "---".
    EXPECT_EQ(RowTexts(rows, 1),
              (std::vector<CString>{u"直角ウェッジ(厚みのある建物など)", u"2.500", u"2.500", u, u"1.200", u"0.000",
                                    upper, upper, u"25.0", u"無", u, u, u"無", u, u, u, u, u"1", u"1", u"1", u"1", u,
                                    u, u, u""}));
    // Only the shoulder fills the slope side and ground kind columns, here with the right side and
    // soft farmland set above.
    EXPECT_EQ(RowTexts(rows, 2), (std::vector<CString>{u"法肩", u"2.500", u, u, u, u"0.000", upper, upper, u"0.0",
                                                        u"無", u, u, u"無", u, u, u, u, u, u, u, u, u, u"右側",
                                                        u"柔らかい畑地", u""}));
    // Cancel from inside the list's step; the two steps below then close the ground-line dialogs.
    DialogDriver(d).Click(IDCANCEL);
  });
  // These steps are registered after the list's step. They answer the ground-line dialogs as the
  // Cancel chain returns to them.
  steps.On(EEditMode::GroundLineChange, Press(IDCANCEL)).On(EEditMode::GroundLineList, Press(IDCANCEL));
  // Run drives the whole chain from the Edit menu command and reports whether it finished.
  ASSERT_TRUE(steps.Run([&] { s.RunCommand(ID_EDIT_GROUND_LINES); }));
}

// Deleting the last wall leaves no row to select, so every button that needs a row is disabled.
TEST(WallDialogs, DeletingTheOnlyWallEmptiesTheListAndItsSelection) {
  AppSession s;
  CKerodinDoc* doc = OpenWalls(s, "delete.krd", LineScene({Wall(EWallKind::UnifiedBarrier)}));
  HintSpy spy(*doc);
  DialogSteps steps(*doc);
  DownToTheWalls(steps).On(EEditMode::WallList, [&](DialogBase& d) {
    DialogDriver drive(d);
    // The list opens with its first row selected.
    EXPECT_EQ(doc->m_wallGroup.m_nSelIndex, 0);
    // Hints from opening the dialogs are cleared, so only those raised by Delete are compared.
    spy.m_hints.clear();
    drive.Click(IDC_DELETE);
    EXPECT_EQ(d.GetItem<ReportList>(IDC_LIST)->rowCount(), 0);
    // With no rows the document's selection becomes -1 rather than staying at 0.
    EXPECT_EQ(doc->m_wallGroup.m_nSelIndex, -1);
    // Change, Delete, Up and Down all need a selected row.
    for (int id : {IDC_CHANGE, IDC_DELETE, IDC_UP, IDC_DOWN}) EXPECT_FALSE(drive.IsEnabled(id)) << id;
    // Delete raises exactly two hints, the base redraw and then the overlay redraw, and no others.
    EXPECT_EQ(spy.m_hints, (std::vector<int>{static_cast<int>(EUpdateHint::RedrawBase),
                                             static_cast<int>(EUpdateHint::RedrawOverlay)}));
    // OK here and at both ground-line levels commits the deletion.
    drive.Click(IDOK);
  });
  steps.On(EEditMode::GroundLineChange, Press(IDOK)).On(EEditMode::GroundLineList, Press(IDOK));
  ASSERT_TRUE(steps.Run([&] { s.RunCommand(ID_EDIT_GROUND_LINES); }));
  // The committed line has no walls, so the deletion passed through all three OKs.
  EXPECT_TRUE(doc->m_committedModel.m_groundLines.at(0).m_walls.empty());
}

// Add copies a selected wall that stands off the line to the other side, with the opposite offset.
// Otherwise the new wall gets the defaults: a knife edge over the whole line, 2.5 m high.
TEST(WallDialogs, AddMirrorsASelectedWallOffTheLine) {
  CWall barrier = Wall(EWallKind::UnifiedBarrier, 10, 40);
  barrier.m_dHorizontalOffset = 5;
  barrier.m_dHeight = 3;
  CWall onLine = Wall(EWallKind::OverhangL, 20, 30);
  onLine.m_dHeight = 4;
  struct Case {
    const char* name;
    std::vector<CWall> walls;
    // A value of -1 leads to PressOnRow's skip, so Add runs without a selection.
    int row;  // selected before Add; -1 for none
    // The new wall as the editor shows it.
    int kind;
    const char *offset, *start, *end, *height;
  };
  const Case cases[] = {
      {"a barrier 5 m left of the line", {barrier}, 0, EWallKind::UnifiedBarrier, "-5", "10", "40", "3"},
      {"a wall on the line", {barrier, onLine}, 1, EWallKind::KnifeEdge, "0", "0", "94.142", "2.5"},
      {"no wall", {}, -1, EWallKind::KnifeEdge, "0", "0", "94.142", "2.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppSession s;
    CKerodinDoc* doc = OpenWalls(s, "add.krd", LineScene(c.walls));
    // The new wall is appended, so its index equals the old count: 0, 2 and 0 for the three cases.
    const int newRow = static_cast<int>(c.walls.size());
    DialogSteps steps(*doc);
    DownToTheWalls(steps)
        .On(EEditMode::WallList, PressOnRow(IDC_ADD, c.row))
        .On(EEditMode::WallAdd,
            [&](DialogBase& d) {
              DialogDriver drive(d);
              // The selection moves to the new wall while the editor is open.
              EXPECT_EQ(doc->m_wallGroup.m_nSelIndex, newRow);
              EXPECT_EQ(drive.SelectedIndex(IDC_WL_KIND), c.kind);
              const std::pair<int, const char*> shown[] = {{IDC_WL_HORIZONTAL_OFFSET, c.offset},
                                                           {IDC_RANGE_START, c.start},
                                                           {IDC_RANGE_END, c.end},
                                                           {IDC_WL_HEIGHT, c.height}};
              // The end shows 94.142, which is the line's 94.14213562373095 m rounded to three
              // places.
              for (const auto& [id, text] : shown) EXPECT_EQ(drive.Text(id), QString::fromUtf8(text)) << id;
              drive.Click(IDOK);
            })
        .On(EEditMode::WallList, [&](DialogBase& d) {
          const ReportList& rows = *d.GetItem<ReportList>(IDC_LIST);
          EXPECT_EQ(rows.rowCount(), newRow + 1);
          // After the editor's OK the list keeps the new wall selected.
          EXPECT_EQ(rows.GetSelectedRow(), newRow) << "back on the new wall";
          DialogDriver(d).Click(IDOK);
        });
    steps.On(EEditMode::GroundLineChange, Press(IDOK)).On(EEditMode::GroundLineList, Press(IDOK));
    ASSERT_TRUE(steps.Run([&] { s.RunCommand(ID_EDIT_GROUND_LINES); }));
    // The committed end equals stod("94.142"). The wall therefore stores the rounded text the
    // editor showed, not the exact line length.
    const CWall& added = CommittedWall(doc, static_cast<std::size_t>(newRow));
    EXPECT_EQ(added.m_dHorizontalOffset, std::stod(c.offset));
    EXPECT_EQ(added.m_dEnd, std::stod(c.end));
  }
}

// One editor serves every case. Each case selects its kind, retypes the baseline over every field
// and then types its own texts. This way, neither a previous case's typing nor an accepted Apply
// carries into the next case.
TEST(WallDialogs, ApplyChecksTheWallBeforeWritingIt) {
  const CString order = u"範囲終点（地表線開始点からの長さ[m]）を始点より後ろにしてください";
  struct Case {
    const char* name;
    int kind;
    std::vector<std::pair<int, const char*>> texts;  // typed over the baseline
    // A null message means the case is accepted, and Apply writes the wall.
    const char16_t* message;                         // null: accepted
    int focus;
    // The editor's own checks come through ExpectRefusal. The data exchange's range limits are
    // checked by the text of the last prompt and the focus only.
    bool ownCheck;  // the editor's check, not the data exchange's limits
  };
  const Case cases[] = {
      {"a knife edge 0.3 high leaning 0.4", EWallKind::KnifeEdge, {{IDC_WL_HEIGHT, "0.3"}, {IDC_WL_TOP_OFFSET, "0.4"}},
       nullptr, 0, true},
      {"a knife edge 0.3 high leaning 0.3", EWallKind::KnifeEdge, {{IDC_WL_HEIGHT, "0.3"}, {IDC_WL_TOP_OFFSET, "0.3"}},
       u"壁高が低すぎます", IDC_WL_HEIGHT, true},
      {"no height and no lean", EWallKind::UnifiedBarrier, {{IDC_WL_HEIGHT, "0"}},
       u"壁の高さと壁上端から下端までの相対水平距離が両方0は設定できません", IDC_WL_HEIGHT, true},
      {"a wedge with walls 0.4 + 0.5 apart", EWallKind::RightAngleWedge,
       {{IDC_WL_LEFT_DISTANCE, "0.4"}, {IDC_WL_RIGHT_DISTANCE, "0.5"}}, u"左右壁の距離が少なすぎます",
       IDC_WL_RIGHT_DISTANCE, true},
      {"a wedge with a right wall 0.4 high", EWallKind::RightAngleWedge,
       {{IDC_WL_LEFT_DISTANCE, "1"}, {IDC_WL_RIGHT_HEIGHT, "0.4"}}, u"右側壁高が低すぎます", IDC_WL_RIGHT_HEIGHT,
       true},
      {"a wedge with walls 0.5 + 0.5 apart", EWallKind::RightAngleWedge,
       {{IDC_WL_LEFT_DISTANCE, "0.5"}, {IDC_WL_RIGHT_DISTANCE, "0.5"}}, nullptr, 0, true},
      {"a T-shaped barrier with a middle wall 0.2 high", EWallKind::OverhangT,
       {{IDC_WL_LEFT_DISTANCE, "0.5"}, {IDC_WL_RIGHT_DISTANCE, "0.5"}, {IDC_WL_MIDDLE_HEIGHT, "0.2"}},
       u"反射面となる中間壁高が低すぎます", IDC_WL_MIDDLE_HEIGHT, true},
      {"an end at the start", EWallKind::KnifeEdge, {{IDC_RANGE_START, "30"}, {IDC_RANGE_END, "30"}}, order.c_str(),
       IDC_RANGE_END, true},
      {"an end beyond the line", EWallKind::KnifeEdge, {{IDC_RANGE_END, "150"}}, nullptr, 0, true},
      {"a correction above 0 dB", EWallKind::TopImproved,
       {{IDC_WL_LEFT_DISTANCE, "1"}, {IDC_WL_EDGE_CORRECTION, "0.5"}}, u"-100 から 0 までの数字を入力してください。",
       IDC_WL_EDGE_CORRECTION, false},
      {"a gap below the ground", EWallKind::KnifeEdge, {{IDC_WL_VERTICAL_OFFSET, "-1"}},
       u"0 から 100 までの数字を入力してください。", IDC_WL_VERTICAL_OFFSET, false},
      {"a lean of 1001 m", EWallKind::KnifeEdge, {{IDC_WL_TOP_OFFSET, "1001"}},
       u"-1000 から 1000 までの数字を入力してください。", IDC_WL_TOP_OFFSET, false},
  };
  AppSession s;
  CKerodinDoc* doc = OpenWalls(s, "apply.krd", LineScene({Wall(EWallKind::KnifeEdge)}));
  DialogBase& editor = OpenEditor(s, doc, IDC_CHANGE);
  DialogDriver drive(editor);
  const std::pair<int, const char*> baseline[] = {
      {IDC_RANGE_START, "0"},        {IDC_RANGE_END, "50"},        {IDC_WL_VERTICAL_OFFSET, "0"},
      {IDC_WL_HEIGHT, "2.5"},        {IDC_WL_TOP_OFFSET, "0"},     {IDC_WL_LEFT_DISTANCE, "0"},
      {IDC_WL_RIGHT_HEIGHT, "2.5"},  {IDC_WL_RIGHT_DISTANCE, "0"}, {IDC_WL_MIDDLE_HEIGHT, "2.5"},
      {IDC_WL_EDGE_CORRECTION, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    drive.Select(IDC_WL_KIND, c.kind);
    // The baseline sets every field, including those the kind disables, so each case starts from
    // the same texts.
    for (const auto& [id, text] : baseline) drive.SetText(id, QString::fromUtf8(text));
    for (const auto& [id, text] : c.texts) drive.SetText(id, QString::fromUtf8(text));
    // Typing alone writes nothing, so the working wall before the click is the one a refused Apply
    // must leave as it is.
    const CWall before = WorkingWall(doc);
    if (c.message == nullptr) {
      // An accepted Apply writes the selected kind into the working wall.
      drive.Click(IDC_APPLY);
      EXPECT_EQ(WorkingWall(doc).m_nKind, c.kind) << "accepted";
      continue;
    }
    // The editor's own checks go through ExpectRefusal, which also expects the editor to stay
    // open.
    if (c.ownCheck) {
      ExpectRefusal(s, editor, IDC_APPLY, c.message, c.focus);
    } else {
      // For the data exchange's limits, only the message text and the focused control are checked.
      s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
      drive.Click(IDC_APPLY);
      EXPECT_EQ(LastPrompt(s.m_ui).text, c.message);
      EXPECT_EQ(drive.FocusedId(), c.focus);
    }
    // A refused Apply writes none of the compared fields.
    ExpectSameShape(WorkingWall(doc), before);
  }
  // The accepted 150 m case is the last to write, so the later refusals leave its end in place.
  EXPECT_EQ(WorkingWall(doc).m_dEnd, 150) << "a wall may reach beyond its line";
  // Apply leaves the editor in WallChange mode; only OK, Cancel or All OK close it.
  EXPECT_EQ(doc->m_nEditMode, Mode(EEditMode::WallChange)) << "Apply keeps the editor open";
  // Both Cancels leave the committed wall as it was opened.
  CloseAll(doc, editor, IDCANCEL, IDCANCEL);
}

// The shoulder's question on a line without ground surface.
void ExpectSurfaceQuestion(const ScriptedUiPort::Prompt& prompt) {
  // The question has its own caption, a question icon and Yes and No buttons, unlike the refusals,
  // which take OK.
  EXPECT_EQ(prompt.kind, ScriptedUiPort::Kind::MessageBox);
  EXPECT_EQ(prompt.caption, u"入力チェック");
  EXPECT_EQ(prompt.text,
            u"属する地表線が地表面を生成しない場合、法肩を設定できません\n属する地表線で地表面を生成するように変更しますか？");
  EXPECT_EQ(prompt.icon, EMessageIcon::Question);
  EXPECT_EQ(prompt.buttons, EMessageButtons::YesNo);
}

// The line starts without ground surface, so choosing a shoulder asks to switch it on. What each
// answer does is traced through the three Cancels.
TEST(WallDialogs, AShoulderAsksForTheGroundSurfaceAndTheListsCancelTakesItBack) {
  AppSession s;
  CKerodinDoc* doc = OpenWalls(s, "shoulder.krd", LineScene({Wall(EWallKind::KnifeEdge)}, 0));
  DialogBase& editor = OpenEditor(s, doc, IDC_CHANGE);
  DialogDriver drive(editor);
  drive.Select(IDC_WL_KIND, EWallKind::Shoulder);

  // No: the kind must change; All OK stops here.
  s.m_ui.ExpectMessageBox(EMessageAnswer::No);
  // The No answer is queued first because the question comes before the refusal. All OK then stops
  // at the refusal, so two prompts are recorded.
  ExpectRefusal(s, editor, IDC_ALL_OK, u"属性を法肩以外に変更してください", IDC_WL_KIND);
  ASSERT_EQ(s.m_ui.Prompts().size(), 2u);
  ExpectSurfaceQuestion(s.m_ui.Prompts()[0]);
  // The cascade count stays 0, so All OK starts no climb up the dialogs after a refusal.
  EXPECT_EQ(doc->m_nCascadeClose, 0);
  EXPECT_EQ(WorkingLine(doc).m_bGenerateSurface, 0) << "No leaves the line";
  EXPECT_EQ(WorkingWall(doc).m_nKind, EWallKind::KnifeEdge);

  // Yes: the surface is on at once, although the offset is then refused.
  drive.SetText(IDC_WL_HORIZONTAL_OFFSET, QStringLiteral("1"));
  s.m_ui.ExpectMessageBox(EMessageAnswer::Yes);
  ExpectRefusal(s, editor, IDC_APPLY, u"法肩の相対水平距離は0でなければなりません", IDC_WL_HORIZONTAL_OFFSET);
  // Prompts accumulate: the second question is at index 2 and its refusal at index 3.
  ASSERT_EQ(s.m_ui.Prompts().size(), 4u);
  ExpectSurfaceQuestion(s.m_ui.Prompts()[2]);
  // Yes switches the working line's surface on before the wall's own checks, so it stays on
  // although the wall is refused.
  EXPECT_EQ(WorkingLine(doc).m_bGenerateSurface, 1);
  EXPECT_EQ(WorkingWall(doc).m_nKind, EWallKind::KnifeEdge) << "the wall is not written";

  // The editor's Cancel keeps the surface on; the list's Cancel restores
  // the line as the ground-line editor left it.
  DialogSteps back(*doc);
  // The editor's Cancel returns to the list with the surface still on.
  back.On(EEditMode::WallList,
          [&](DialogBase& d) {
            EXPECT_EQ(WorkingLine(doc).m_bGenerateSurface, 1);
            DialogDriver(d).Click(IDCANCEL);
          })
      .On(EEditMode::GroundLineChange,
          [&](DialogBase& d) {
            // The list's Cancel restores the line, and the ground-line editor's checkbox shows it
            // off again.
            EXPECT_EQ(WorkingLine(doc).m_bGenerateSurface, 0);
            EXPECT_FALSE(DialogDriver(d).IsChecked(IDC_GL_GENERATE_SURFACE));
            DialogDriver(d).Click(IDCANCEL);
          })
      .On(EEditMode::GroundLineList, Press(IDCANCEL));
  ASSERT_TRUE(back.Run([&] { drive.Click(IDCANCEL); }));
  // No Cancel along the way asks anything more.
  EXPECT_EQ(s.m_ui.Prompts().size(), 4u);
}

TEST(WallDialogs, YesToTheQuestionCommitsTheShoulderWithTheSurface) {
  AppSession s;
  CKerodinDoc* doc = OpenWalls(s, "yes.krd", LineScene({Wall(EWallKind::KnifeEdge)}, 0));
  DialogBase& editor = OpenEditor(s, doc, IDC_CHANGE);
  DialogDriver drive(editor);
  drive.Select(IDC_WL_KIND, EWallKind::Shoulder);
  // The slope side radio and ground kind are only offered once the kind is shoulder.
  drive.Click(IDC_WL_SLOPE_RIGHT);
  drive.Select(IDC_WL_SLOPE_KIND, EGroundKind::Grassland);
  // The Yes answer is queued before OK, because the question comes during OK.
  s.m_ui.ExpectMessageBox(EMessageAnswer::Yes);
  DialogSteps back(*doc);
  back.On(EEditMode::WallList, Press(IDOK))
      .On(EEditMode::GroundLineChange,
          [&](DialogBase& d) {
            // Yes also ticks the ground-line editor's surface checkbox, and its OK commits the
            // surface with the shoulder.
            EXPECT_TRUE(DialogDriver(d).IsChecked(IDC_GL_GENERATE_SURFACE));
            DialogDriver(d).Click(IDOK);
          })
      .On(EEditMode::GroundLineList, Press(IDOK));
  ASSERT_TRUE(back.Run([&] { drive.Click(IDOK); }));
  // Every queued answer was used, so the question was asked exactly once.
  EXPECT_EQ(s.m_ui.Unanswered(), 0u);
  const CGroundLine& line = doc->m_committedModel.m_groundLines.at(0);
  EXPECT_EQ(line.m_bGenerateSurface, 1);
  EXPECT_EQ(line.m_walls.at(0).m_nKind, EWallKind::Shoulder);
  EXPECT_EQ(line.m_walls.at(0).m_nSlopeSide, ESlopeSide::Right);
  EXPECT_EQ(line.m_walls.at(0).m_nSlopeGroundKind, EGroundKind::Grassland);
}

// A line may hold only one shoulder. Turning row 0 into a second one is refused, while the
// existing shoulder in row 1 can still be changed and stays a shoulder.
TEST(WallDialogs, ASecondShoulderIsRefusedTheOneShoulderChanges) {
  AppSession s;
  CKerodinDoc* doc = OpenWalls(s, "two.krd", LineScene({Wall(EWallKind::KnifeEdge), Wall(EWallKind::Shoulder)}));
  DialogBase& editor = OpenEditor(s, doc, IDC_CHANGE, 0);
  DialogDriver drive(editor);
  drive.Select(IDC_WL_KIND, EWallKind::Shoulder);
  ExpectRefusal(s, editor, IDC_APPLY, u"既に地表線に法肩が設定されています.\n法肩は地表線に複数設定できません.",
                IDC_WL_KIND);
  DialogSteps back(*doc);
  // After the editor's Cancel, the list opens row 1 and changes only its memo.
  back.On(EEditMode::WallList, PressOnRow(IDC_CHANGE, 1)).On(EEditMode::WallChange, [](DialogBase& d) {
    DialogDriver(d).SetText(IDC_MEMO, QStringLiteral("法肩"));
    DialogDriver(d).Click(IDOK);
  });
  UpFromTheWallList(back, IDOK);
  ASSERT_TRUE(back.Run([&] { drive.Click(IDCANCEL); }));
  // The refused change to row 0 was never written, even though the chain ends with OK.
  EXPECT_EQ(CommittedWall(doc, 0).m_nKind, EWallKind::KnifeEdge);
  EXPECT_EQ(CommittedWall(doc, 1).m_nKind, EWallKind::Shoulder);
  EXPECT_EQ(CommittedWall(doc, 1).m_strMemo, u"法肩");
}

TEST(WallDialogs, EachKindOffersTheFieldsItUses) {
  // These are the groups of controls that only some kinds enable. Each group is given with its
  // labels, where the group has them.
  const std::vector<int> twoWalls = {IDC_WL_LEFT_DISTANCE,  IDC_WL_LEFT_DISTANCE_LABEL,  IDC_WL_RIGHT_HEIGHT,
                                     IDC_WL_RIGHT_HEIGHT_LABEL, IDC_WL_RIGHT_DISTANCE, IDC_WL_RIGHT_DISTANCE_LABEL};
  const std::vector<int> wedgeFaces = {IDC_WL_TOP_ABSORPTION, IDC_WL_BOTTOM_ABSORPTION, IDC_WL_START_ABSORPTION,
                                       IDC_WL_END_ABSORPTION};
  const std::vector<int> middle = {IDC_WL_MIDDLE_HEIGHT, IDC_WL_MIDDLE_HEIGHT_LABEL};
  const std::vector<int> slope = {IDC_WL_SLOPE_LEFT,       IDC_WL_SLOPE_RIGHT, IDC_WL_SLOPE_SIDE_GROUP,
                                  IDC_WL_SLOPE_KIND_GROUP, IDC_WL_SLOPE_KIND,  IDC_WL_SLOPE_GROUP};
  const std::vector<int> edge = {IDC_WL_EDGE_CORRECTION, IDC_WL_EDGE_CORRECTION_GROUP};
  // These controls are expected to be enabled for every kind. expectEnabled never checks them for
  // being disabled.
  const std::vector<int> always = {IDC_WL_KIND,
                                   IDC_RANGE_START,
                                   IDC_RANGE_END,
                                   IDC_WL_HORIZONTAL_OFFSET,
                                   IDC_WL_VERTICAL_OFFSET,
                                   IDC_WL_HEIGHT,
                                   IDC_WL_TOP_OFFSET,
                                   IDC_WL_LEFT_DIFFRACTION[0],
                                   IDC_WL_LEFT_DIFFRACTION[3],
                                   IDC_WL_RIGHT_DIFFRACTION[1],
                                   IDC_WL_RIGHT_DIFFRACTION[2],
                                   IDC_WL_TRANSMISSION_LOSS,
                                   IDC_WL_LEFT_REFLECTS,
                                   IDC_WL_RIGHT_REFLECTS,
                                   IDC_MEMO};
  struct Case {
    int kind;
    std::vector<std::vector<int>> enabled;  // besides those always enabled
  };
  // In an order that passes from each set of fields to another.
  const Case cases[] = {
      {EWallKind::Shoulder, {slope}},
      {EWallKind::RightAngleWedge, {twoWalls, wedgeFaces}},
      {EWallKind::KnifeEdge, {}},
      {EWallKind::TopImproved, {twoWalls, middle, edge}},
      {EWallKind::UnifiedBarrier, {}},
      {EWallKind::OverhangT, {twoWalls, middle}},
      {EWallKind::OverhangL, {twoWalls, middle}},
      {EWallKind::Shoulder, {slope}},
      {EWallKind::OverhangY, {twoWalls, middle}},
      {EWallKind::OverhangHalfY, {twoWalls, middle}},
  };
  AppSession s;
  // With an empty line, Add opens on a new knife edge, the kind expectEnabled checks first.
  CKerodinDoc* doc = OpenWalls(s, "kinds.krd", LineScene({}));
  DialogBase& editor = OpenEditor(s, doc, IDC_ADD);
  DialogDriver drive(editor);
  // Every control in the always list and the given groups must be enabled. Every control in the
  // five groups that is not listed must be disabled.
  const auto expectEnabled = [&](int kind, const std::vector<std::vector<int>>& enabled) {
    std::vector<int> on = always;
    for (const std::vector<int>& set : enabled) on.insert(on.end(), set.begin(), set.end());
    for (int id : on) EXPECT_TRUE(drive.IsEnabled(id)) << "kind " << kind << ", control " << id;
    for (const std::vector<int>* set : {&twoWalls, &wedgeFaces, &middle, &slope, &edge})
      for (int id : *set) {
        if (std::find(on.begin(), on.end(), id) == on.end()) {
          EXPECT_FALSE(drive.IsEnabled(id)) << "kind " << kind << ", control " << id;
        }
      }
  };
  expectEnabled(EWallKind::KnifeEdge, {});  // as it opens on the new knife edge
  for (const Case& c : cases) {
    // Selecting a kind updates the enabled controls at once, without Apply.
    drive.Select(IDC_WL_KIND, c.kind);
    expectEnabled(c.kind, c.enabled);
  }
  CloseAll(doc, editor, IDCANCEL, IDCANCEL);
}

// Each face's reflects checkbox enables that face's own controls and leaves the other face's
// controls alone.
TEST(WallDialogs, AReflectingFaceOffersItsFields) {
  const std::vector<int> left = {IDC_WL_LEFT_SPECULAR,
                                 IDC_WL_LEFT_SCATTERED,
                                 IDC_WL_LEFT_ABSORPTION,
                                 IDC_WL_LEFT_REFL_DIFFRACTION[0],
                                 IDC_WL_LEFT_REFL_DIFFRACTION[1],
                                 IDC_WL_LEFT_REFL_DIFFRACTION[2],
                                 IDC_WL_LEFT_REFL_DIFFRACTION[3],
                                 IDC_WL_LEFT_REFL_DIFFRACTION_LABELS[0],
                                 IDC_WL_LEFT_REFL_DIFFRACTION_LABELS[1],
                                 IDC_WL_LEFT_REFL_DIFFRACTION_LABELS[2],
                                 IDC_WL_LEFT_REFL_DIFFRACTION_LABELS[3]};
  const std::vector<int> right = {IDC_WL_RIGHT_SPECULAR,
                                  IDC_WL_RIGHT_SCATTERED,
                                  IDC_WL_RIGHT_ABSORPTION,
                                  IDC_WL_RIGHT_REFL_DIFFRACTION[0],
                                  IDC_WL_RIGHT_REFL_DIFFRACTION[1],
                                  IDC_WL_RIGHT_REFL_DIFFRACTION[2],
                                  IDC_WL_RIGHT_REFL_DIFFRACTION[3],
                                  IDC_WL_RIGHT_REFL_DIFFRACTION_LABELS[0],
                                  IDC_WL_RIGHT_REFL_DIFFRACTION_LABELS[1],
                                  IDC_WL_RIGHT_REFL_DIFFRACTION_LABELS[2],
                                  IDC_WL_RIGHT_REFL_DIFFRACTION_LABELS[3]};
  AppSession s;
  CWall wall = Wall(EWallKind::KnifeEdge);
  // Only the right face reflects at first, with the scattered type, so the editor opens with just
  // the right face's controls enabled.
  wall.m_bRightReflects = 1;
  wall.m_nRightReflectionType = EReflectionType::Scattered;
  CKerodinDoc* doc = OpenWalls(s, "faces.krd", LineScene({wall}));
  DialogBase& editor = OpenEditor(s, doc, IDC_CHANGE);
  DialogDriver drive(editor);
  const auto expectFaces = [&](bool leftOn, bool rightOn) {
    for (int id : left) EXPECT_EQ(drive.IsEnabled(id), leftOn) << id;
    for (int id : right) EXPECT_EQ(drive.IsEnabled(id), rightOn) << id;
  };
  expectFaces(false, true);
  // Each click toggles its checkbox. The sequence passes through all four combinations of the two
  // faces.
  drive.Click(IDC_WL_LEFT_REFLECTS);
  expectFaces(true, true);
  drive.Click(IDC_WL_RIGHT_REFLECTS);
  expectFaces(true, false);
  drive.Click(IDC_WL_LEFT_REFLECTS);
  expectFaces(false, false);
  drive.Click(IDC_WL_LEFT_REFLECTS);
  expectFaces(true, false);
  CloseAll(doc, editor, IDOK, IDOK);
  EXPECT_EQ(CommittedWall(doc).m_bLeftReflects, 1);
  EXPECT_EQ(CommittedWall(doc).m_bRightReflects, 0);
  // The right face was switched off, yet its reflection type is still written with OK.
  EXPECT_EQ(CommittedWall(doc).m_nRightReflectionType, EReflectionType::Scattered) << "disabled, still written";
}

TEST(WallDialogs, AWedgeSwitchedToAUnifiedBarrierStoresNoLeftDistance) {
  AppSession s;
  CWall wedge = Wedge(2, 2);
  wedge.m_dRightHeight = 3;
  CKerodinDoc* doc = OpenWalls(s, "switch.krd", LineScene({wedge}));
  DialogBase& editor = OpenEditor(s, doc, IDC_CHANGE);
  DialogDriver drive(editor);
  drive.Select(IDC_WL_KIND, EWallKind::UnifiedBarrier);
  // The barrier disables both distances, but their texts still show the wedge's 2.
  for (int id : {IDC_WL_LEFT_DISTANCE, IDC_WL_RIGHT_DISTANCE}) {
    EXPECT_FALSE(drive.IsEnabled(id)) << id;
    EXPECT_EQ(drive.Text(id), QStringLiteral("2")) << id;
  }
  CloseAll(doc, editor, IDOK, IDOK);
  const CWall& barrier = CommittedWall(doc);
  EXPECT_EQ(barrier.m_nKind, EWallKind::UnifiedBarrier);
  // The barrier stores a left distance of 0, while the right distance of 2 and the right height of
  // 3 keep their values.
  EXPECT_EQ(barrier.m_dLeftDistance, 0);
  EXPECT_EQ(barrier.m_dRightDistance, 2);
  EXPECT_EQ(barrier.m_dRightHeight, 3);
}

TEST(WallDialogs, BandButtonsEditTheirOwnBands) {
  AppSession s;
  CWall wedge = Wedge(1, 1);
  wedge.m_bLeftReflects = wedge.m_bRightReflects = 1;
  // The top band of one-third octaves, the bottom band a single value.
  wedge.m_topAbsorption.m_nType = EBandType::ThirdOctave;
  // The top band is set to one-third octaves with every value at 0.3, and keeps a single value of
  // 0.9 alongside. The dialog shows both.
  for (double& v : wedge.m_topAbsorption.m_dThird) v = 0.3;
  wedge.m_topAbsorption.m_dValue = 0.9;
  // The bottom band is a single value of 0.8, so the two buttons can be told apart by what their
  // dialogs show.
  wedge.m_bottomAbsorption = MakeUniformBand(0.8);
  CKerodinDoc* doc = OpenWalls(s, "bands.krd", LineScene({wedge}));
  DialogBase& editor = OpenEditor(s, doc, IDC_CHANGE);
  DialogDriver drive(editor);

  // The top band's editor: ticked, whatever the bottom band is; its Cancel
  // keeps the band.
  const auto expectTopBand = [](QWidget* modal) {
    DialogDriver band(AsDialog(modal));
    EXPECT_NE(dynamic_cast<CDialogAlpha*>(&AsDialog(modal)), nullptr);
    EXPECT_TRUE(band.IsChecked(IDC_BAND_FROM_BANDS));
    EXPECT_EQ(band.Text(IDC_BAND_SINGLE), QStringLiteral("0.9"));
    EXPECT_EQ(band.Text(IDC_BAND_FIRST), QStringLiteral("0.3"));
  };
  // The handler is registered before the click, because the band editor opens during the click.
  WhenModal([&](QWidget* modal) {
    expectTopBand(modal);
    DialogDriver band(AsDialog(modal));
    // The tick is cleared and 0.1 is typed, then Cancel. The third opening below still shows the
    // tick and 0.9, which proves Cancel kept the band.
    band.Click(IDC_BAND_FROM_BANDS);
    band.SetText(IDC_BAND_SINGLE, QStringLiteral("0.1"));
    band.Click(IDCANCEL);
  });
  drive.Click(IDC_WL_TOP_ABSORPTION);
  // The bottom button shows its own unticked 0.8, not what the top band's editor last held.
  WhenModal([](QWidget* modal) {
    DialogDriver band(AsDialog(modal));
    EXPECT_FALSE(band.IsChecked(IDC_BAND_FROM_BANDS));
    EXPECT_EQ(band.Text(IDC_BAND_SINGLE), QStringLiteral("0.8"));
    band.Click(IDCANCEL);
  });
  drive.Click(IDC_WL_BOTTOM_ABSORPTION);
  WhenModal([&](QWidget* modal) {
    expectTopBand(modal);
    DialogDriver(AsDialog(modal)).Click(IDCANCEL);
  });
  drive.Click(IDC_WL_TOP_ABSORPTION);

  // Each button: its own band, in the transmission-loss or the absorption
  // editor; the bands reach the wall with OK.
  struct Button {
    // Each button is listed with the wall member its band is written to. This lets one loop check
    // every band after OK.
    int id;
    CBand CWall::*band;
    bool transmissionLoss;
    const char* value;
  };
  const Button buttons[] = {
      {IDC_WL_TRANSMISSION_LOSS, &CWall::m_transmissionLoss, true, "31"},
      {IDC_WL_LEFT_ABSORPTION, &CWall::m_leftAbsorption, false, "0.11"},
      {IDC_WL_RIGHT_ABSORPTION, &CWall::m_rightAbsorption, false, "0.12"},
      {IDC_WL_TOP_ABSORPTION, &CWall::m_topAbsorption, false, "0.13"},
      {IDC_WL_BOTTOM_ABSORPTION, &CWall::m_bottomAbsorption, false, "0.14"},
      {IDC_WL_START_ABSORPTION, &CWall::m_startAbsorption, false, "0.15"},
      {IDC_WL_END_ABSORPTION, &CWall::m_endAbsorption, false, "0.16"},
  };
  for (const Button& b : buttons) {
    WhenModal([&](QWidget* modal) {
      DialogBase& band = AsDialog(modal);
      // Transmission loss opens the transmission-loss editor, and each absorption button opens the
      // absorption editor.
      EXPECT_EQ(dynamic_cast<CDialogTL*>(&band) != nullptr, b.transmissionLoss) << b.id;
      EXPECT_EQ(dynamic_cast<CDialogAlpha*>(&band) != nullptr, !b.transmissionLoss) << b.id;
      // Only the single value is typed. The top band keeps its one-third octave type and values
      // alongside the new 0.13.
      DialogDriver(band).SetText(IDC_BAND_SINGLE, QString::fromUtf8(b.value));
      DialogDriver(band).Click(IDOK);
    });
    drive.Click(b.id);
  }
  // The band editors' OKs write nothing to the working wall; the bands reach it only with the wall
  // editor's OK.
  EXPECT_EQ(WorkingWall(doc).m_bottomAbsorption.m_dValue, 0.8) << "the bands wait for OK";
  CloseAll(doc, editor, IDOK, IDOK);
  const CWall& wall = CommittedWall(doc);
  // stod of each typed text must equal the stored single value, for example 0.15 for the start
  // face.
  for (const Button& b : buttons) EXPECT_EQ((wall.*b.band).m_dValue, std::stod(b.value)) << b.id;
  EXPECT_EQ(wall.m_topAbsorption.m_nType, EBandType::ThirdOctave);
  EXPECT_EQ(wall.m_topAbsorption.m_dThird[3], 0.3);
  EXPECT_EQ(wall.m_bottomAbsorption.m_nType, EBandType::Single);
}

// A left click in the view writes the range start and a right click writes the end, both as
// distances along the line.
TEST(WallDialogs, ClicksInTheViewWriteTheRange) {
  AppSession s;
  CKerodinDoc* doc = OpenWalls(s, "picks.krd", LineScene({Wall(EWallKind::KnifeEdge, 10, 20)}));
  CKerodinView* view = doc->GetKerodinViews().at(0);
  // The view is sized to 500 x 300 so that 5 pixels make a metre, as LineScene's pixel positions
  // assume.
  SetClientSize(view, 500, 300);
  DialogBase& editor = OpenEditor(s, doc, IDC_CHANGE);
  DialogDriver drive(editor);
  // (200, 250) is (40, 10), 40 m along the line; (450, 200) its end, 80 +
  // √200 m. An Alt click writes nothing in this editor.
  Click(view, Qt::LeftButton, {200, 250});
  Click(view, Qt::RightButton, {450, 200});
  Click(view, Qt::LeftButton, {100, 250}, Qt::AltModifier);
  // Client x 200 divided by 5 pixels a metre gives 40 m along the first segment, shown as
  // "40.000".
  EXPECT_EQ(drive.Text(IDC_RANGE_START), QStringLiteral("40.000"));
  EXPECT_EQ(drive.Text(IDC_RANGE_END), QStringLiteral("94.142"));
  CloseAll(doc, editor, IDOK, IDOK);
  EXPECT_EQ(CommittedWall(doc).m_dStart, 40);
  // The end is committed as the displayed 94.142, not the exact 94.14213562373095.
  EXPECT_EQ(CommittedWall(doc).m_dEnd, 94.142);
}

TEST(WallDialogs, EveryFieldReachesTheWallWithAllOk) {
  AppSession s;
  CKerodinDoc* doc = OpenWalls(s, "fields.krd", LineScene({Wall(EWallKind::KnifeEdge)}));
  DialogBase& editor = OpenEditor(s, doc, IDC_CHANGE);
  DialogDriver drive(editor);
  // The slope's fields while they are offered, then the kind that keeps
  // them disabled.
  drive.Select(IDC_WL_KIND, EWallKind::Shoulder);
  drive.Click(IDC_WL_SLOPE_RIGHT);
  drive.Select(IDC_WL_SLOPE_KIND, EGroundKind::Grassland);
  drive.Select(IDC_WL_KIND, EWallKind::TopImproved);
  const std::pair<int, const char*> texts[] = {
      {IDC_RANGE_START, "5"},         {IDC_RANGE_END, "60"},          {IDC_WL_HORIZONTAL_OFFSET, "-2.5"},
      {IDC_WL_VERTICAL_OFFSET, "0.25"}, {IDC_WL_HEIGHT, "3"},         {IDC_WL_LEFT_DISTANCE, "0.75"},
      {IDC_WL_TOP_OFFSET, "-0.5"},    {IDC_WL_RIGHT_HEIGHT, "2"},     {IDC_WL_RIGHT_DISTANCE, "0.5"},
      {IDC_WL_MIDDLE_HEIGHT, "1.5"},  {IDC_WL_EDGE_CORRECTION, "-3.5"}, {IDC_MEMO, "全項目"},
  };
  for (const auto& [id, text] : texts) drive.SetText(id, QString::fromUtf8(text));
  // The four arrays differ index by index, so a swapped array or index would show in the committed
  // flags.
  const int leftDiffraction[] = {0, 1, 1, 0};
  const int rightDiffraction[] = {1, 0, 0, 1};
  const int leftReflDiffraction[] = {0, 1, 0, 1};
  const int rightReflDiffraction[] = {1, 1, 1, 0};
  drive.Click(IDC_WL_LEFT_REFLECTS);
  drive.Click(IDC_WL_LEFT_SCATTERED);
  // The right face is switched on without choosing a type, so it keeps the specular type that is
  // checked below.
  drive.Click(IDC_WL_RIGHT_REFLECTS);
  for (int i = 0; i < 4; ++i) {
    drive.Select(IDC_WL_LEFT_DIFFRACTION[i], leftDiffraction[i]);
    drive.Select(IDC_WL_RIGHT_DIFFRACTION[i], rightDiffraction[i]);
    drive.Select(IDC_WL_LEFT_REFL_DIFFRACTION[i], leftReflDiffraction[i]);
    drive.Select(IDC_WL_RIGHT_REFL_DIFFRACTION[i], rightReflDiffraction[i]);
  }
  // All OK closes the editor and then every dialog above it.
  drive.Click(IDC_ALL_OK);
  // The dialogs close through the event loop, so the test pumps until the edit mode returns to 0.
  ASSERT_TRUE(PumpUntil([&] { return doc->m_nEditMode == 0; })) << "the chain climbs to the top";
  // After the climb the cascade count is back to 0 and no dialog is left open.
  EXPECT_EQ(doc->m_nCascadeClose, 0);
  EXPECT_EQ(doc->m_pDialog, nullptr);
  const CWall& wall = CommittedWall(doc);
  EXPECT_EQ(wall.m_nKind, EWallKind::TopImproved);
  EXPECT_EQ(wall.m_dStart, 5);
  EXPECT_EQ(wall.m_dEnd, 60);
  EXPECT_EQ(wall.m_dHorizontalOffset, -2.5);
  EXPECT_EQ(wall.m_dVerticalOffset, 0.25);
  EXPECT_EQ(wall.m_dHeight, 3);
  EXPECT_EQ(wall.m_dLeftDistance, 0.75);
  EXPECT_EQ(wall.m_dTopOffset, -0.5);
  EXPECT_EQ(wall.m_dRightHeight, 2);
  EXPECT_EQ(wall.m_dRightDistance, 0.5);
  EXPECT_EQ(wall.m_dMiddleHeight, 1.5);
  EXPECT_EQ(wall.m_dEdgeCorrection, -3.5);
  EXPECT_EQ(wall.m_nSlopeSide, ESlopeSide::Right);
  EXPECT_EQ(wall.m_nSlopeGroundKind, EGroundKind::Grassland);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(wall.m_bLeftDiffraction[i], leftDiffraction[i]) << i;
    EXPECT_EQ(wall.m_bRightDiffraction[i], rightDiffraction[i]) << i;
    EXPECT_EQ(wall.m_bLeftReflDiffraction[i], leftReflDiffraction[i]) << i;
    EXPECT_EQ(wall.m_bRightReflDiffraction[i], rightReflDiffraction[i]) << i;
  }
  EXPECT_EQ(wall.m_bLeftReflects, 1);
  EXPECT_EQ(wall.m_nLeftReflectionType, EReflectionType::Scattered);
  EXPECT_EQ(wall.m_bRightReflects, 1);
  EXPECT_EQ(wall.m_nRightReflectionType, EReflectionType::Specular);
  EXPECT_EQ(wall.m_strMemo, u"全項目");
}

TEST(WallDialogs, StoredValuesTheListsDoNotOfferStayUntilChosen) {
  AppSession s;
  // Kind 9, slope side 5, ground kind 7 and reflection type 3 match no list entry or radio, yet
  // they must survive an OK that never touches them.
  CWall odd = Wall(9);
  odd.m_nSlopeSide = 5;
  odd.m_nSlopeGroundKind = 7;
  odd.m_bLeftReflects = 1;
  odd.m_nLeftReflectionType = 3;
  // Any flag but 0 is "有".
  const int flags[] = {0, 2, 1, 0};
  std::copy(std::begin(flags), std::end(flags), odd.m_bLeftDiffraction);
  std::copy(std::begin(flags), std::end(flags), odd.m_bRightReflDiffraction);
  CKerodinDoc* doc = OpenWalls(s, "odd.krd", LineScene({odd}));
  DialogBase& editor = OpenEditor(s, doc, IDC_CHANGE);
  DialogDriver drive(editor);
  // A stored value with no entry leaves its combo with no selection (-1) instead of falling back
  // to an entry.
  EXPECT_EQ(drive.SelectedIndex(IDC_WL_KIND), -1);
  EXPECT_EQ(drive.SelectedIndex(IDC_WL_SLOPE_KIND), -1);
  for (int id : {IDC_WL_SLOPE_LEFT, IDC_WL_SLOPE_RIGHT, IDC_WL_LEFT_SPECULAR, IDC_WL_LEFT_SCATTERED})
    EXPECT_FALSE(drive.IsChecked(id)) << id;
  // Without a kind the right wall and the spacing stay offered.
  for (int id : {IDC_WL_LEFT_DISTANCE, IDC_WL_RIGHT_HEIGHT, IDC_WL_RIGHT_DISTANCE}) EXPECT_TRUE(drive.IsEnabled(id));
  for (int id : {IDC_WL_MIDDLE_HEIGHT, IDC_WL_SLOPE_KIND, IDC_WL_EDGE_CORRECTION, IDC_WL_TOP_ABSORPTION})
    EXPECT_FALSE(drive.IsEnabled(id)) << id;
  // The stored flag 2 shows as 1, as "有".
  const int shown[] = {0, 1, 1, 0};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(drive.SelectedIndex(IDC_WL_LEFT_DIFFRACTION[i]), shown[i]) << i;
    EXPECT_EQ(drive.SelectedIndex(IDC_WL_RIGHT_REFL_DIFFRACTION[i]), shown[i]) << i;
    // The right diffraction keeps the default flags, with only the first one set.
    EXPECT_EQ(drive.SelectedIndex(IDC_WL_RIGHT_DIFFRACTION[i]), i == 0 ? 1 : 0) << "the default " << i;
  }
  // Only the memo is typed, so the write of the memo shows that OK went through.
  drive.SetText(IDC_MEMO, QStringLiteral("x"));
  CloseAll(doc, editor, IDOK, IDOK);
  const CWall& wall = CommittedWall(doc);
  for (int i = 0; i < 4; ++i) {
    // After OK each flag is stored as the shown 0 or 1, so the stored 2 becomes 1.
    EXPECT_EQ(wall.m_bLeftDiffraction[i], shown[i]) << i;
    EXPECT_EQ(wall.m_bRightReflDiffraction[i], shown[i]) << i;
  }
  // Values the combos and radios could not show are written back as they were stored.
  EXPECT_EQ(wall.m_nKind, 9);
  EXPECT_EQ(wall.m_nSlopeSide, 5);
  EXPECT_EQ(wall.m_nSlopeGroundKind, 7);
  EXPECT_EQ(wall.m_nLeftReflectionType, 3);
  EXPECT_EQ(wall.m_strMemo, u"x");
}

}  // namespace
