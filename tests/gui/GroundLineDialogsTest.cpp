// The ground-line dialogs as a user meets them: the list from the Edit menu,
// a line entered point by point (typed or clicked in the view), the point
// operations and the proportional heights, the checks of OK, the child
// buttons, the moving copy, and the commit.

#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>
#include <QTimer>
#include <optional>

#include "EditingSupport.h"
#include "TestChain.h"
#include "ViewTestSupport.h"
#include "app/CommandIds.h"
#include "app/ControlIds.h"
#include "app/MainFrm.h"
#include "dialogs/BandDialogs.h"
#include "dialogs/DialogGL.h"
#include "platform/qt/FrameworkIds.h"
#include "platform/qt/ReportList.h"

namespace {

constexpr int Mode(EEditMode mode) { return static_cast<int>(mode); }

constexpr COLORREF kGroundLineColour = 0x001177;

CString StatusText(AppSession& s) { return s.Frame().GetMessageText(); }

CPolyline Polyline(std::vector<CVector3D> points) {
  CPolyline polyline;
  polyline.m_points = std::move(points);
  return polyline;
}

// A scene of one ground line with the points and the memo.
CRoadTrafficNoise OneLine(std::vector<CVector3D> points, const char16_t* memo = u"") {
  CRoadTrafficNoise model;
  CGroundLine& line = model.m_groundLines.emplace_back();
  line.m_polyline = Polyline(std::move(points));
  line.m_strMemo = memo;
  return model;
}

// The ground-line list and editor over whatever the table holds for the
// other modes (the test chain's road and wall lists).
void RegisterGroundLineDialogs(CEditDialogTable& table) {
  table.Register(EEditMode::GroundLineList, [](CKerodinDoc& doc, QWidget* p) { return new CDialogGLList(doc, p); });
  for (EEditMode mode : {EEditMode::GroundLineAdd, EEditMode::GroundLineChange})
    table.Register(mode, [](CKerodinDoc& doc, QWidget* p) { return new CDialogGLEdit(doc, p); });
}

// Opens the scene with the program's dialogs; with children, the road and
// wall lists of the test chain stand in for the real ones, so that the
// editor's child buttons lead somewhere.
CKerodinDoc* OpenLines(AppSession& s, const std::string& name, CRoadTrafficNoise model = {}, bool children = false) {
  StartWithDialogs(s);
  if (children) {
    test_chain::RegisterTestChain(s.App().m_editDialogs);
    RegisterGroundLineDialogs(s.App().m_editDialogs);
    test_chain::ResetRecords();
  }
  return OpenScene(s, name, std::move(model));
}

// The list opens, its button (Add, Change) is pressed, and the editor is
// returned once it is open.
DialogBase& OpenEditor(AppSession& s, CKerodinDoc* doc, int button) {
  WhenModal([button](QWidget* modal) { DialogDriver(AsDialog(modal)).Click(button); });
  s.RunCommand(ID_EDIT_GROUND_LINES);
  EXPECT_TRUE(PumpUntil([&] { return doc->m_pDialog != nullptr; })) << "the editor opens after the list";
  if (doc->m_pDialog == nullptr) throw std::logic_error("no editor");
  return *doc->m_pDialog;
}

ReportList& PointTable(DialogBase& editor) { return *editor.GetItem<ReportList>(IDC_LIST); }

// The rows of a table, cells joined by a blank.
std::vector<std::string> Rows(const ReportList& table) {
  std::vector<std::string> rows;
  for (int r = 0; r < table.rowCount(); ++r) {
    std::string row;
    for (int c = 0; c < table.columnCount(); ++c) row += (c > 0 ? " " : "") + Utf16ToUtf8(table.GetItemText(r, c));
    rows.push_back(row);
  }
  return rows;
}

// Ends the editor with its button; the list that comes back shows the rows
// (when given) and is ended with its button.
void BackToTheList(DialogDriver& editor, int editorButton, int listButton,
                   std::optional<std::vector<std::string>> rows = std::nullopt) {
  WhenModal([=](QWidget* modal) {
    DialogBase& list = AsDialog(modal);
    if (rows) {
      EXPECT_EQ(Rows(*list.GetItem<ReportList>(IDC_LIST)), *rows);
    }
    DialogDriver(list).Click(listButton);
  });
  editor.Click(editorButton);
  Pump();
}

void TypePoint(DialogDriver& drive, const char* x, const char* y, const char* z) {
  drive.SetText(IDC_POINT_X, QString::fromUtf8(x));
  drive.SetText(IDC_POINT_Y, QString::fromUtf8(y));
  drive.SetText(IDC_GL_POINT_Z, QString::fromUtf8(z));
}

void AddPoint(DialogDriver& drive, const char* x, const char* y, const char* z) {
  TypePoint(drive, x, y, z);
  drive.Click(IDC_ADD);
}

// A click on a row of the table as the user makes it (Shift and Ctrl as
// held).
void ClickRow(ReportList& table, int row, Qt::KeyboardModifiers keys = {}) {
  QTest::mouseClick(table.viewport(), Qt::LeftButton, keys, table.visualItemRect(table.item(row, 0)).center());
}

// Runs the script on the modal dialog that opens over the modal dialog
// outer, once it is up (WhenModal serves the first modal dialog only). A
// script that leaves the dialog open fails the test, and the dialog is
// cancelled.
void WhenModalOver(QWidget* outer, std::function<void(DialogBase&)> script) {
  QTimer::singleShot(0, [outer, script = std::move(script)] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || modal == outer) {
      ADD_FAILURE() << "no dialog opened over the modal one";
      return;
    }
    script(AsDialog(modal));
    if (modal->isVisible()) {
      ADD_FAILURE() << "the dialog stayed open after its script";
      AsDialog(modal).OnCommand(IDCANCEL);
    }
  });
}

// OK or another button that an input check of the editor refuses: the
// message, captioned "入力チェック", and the focus afterwards.
void ExpectRefusal(AppSession& s, DialogBase& editor, int button, const char* text, int focus) {
  s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
  DialogDriver(editor).Click(button);
  SCOPED_TRACE(text);
  ExpectInputCheck(s, editor, Utf8ToUtf16(text), focus);
}

const std::vector<int> kPointButtons = {IDC_GL_CHANGE_POINT, IDC_GL_DELETE_ALL_POINTS, IDC_GL_DELETE_POINT,
                                        IDC_GL_COPY_POINT,   IDC_GL_INSERT_POINT,      IDC_GL_DISTRIBUTE_Z};

TEST(GroundLineDialogs, AddALineAndCommitIt) {
  AppSession s;
  CKerodinDoc* doc = OpenLines(s, "scene.krd");
  ASSERT_TRUE(s.IsCommandEnabled(ID_EDIT_GROUND_LINES));

  // The list opens empty: nothing to change, delete, move or copy.
  WhenModal([&](QWidget* modal) {
    DialogBase& list = AsDialog(modal);
    DialogDriver drive(list);
    EXPECT_NE(dynamic_cast<CDialogGLList*>(&list), nullptr);
    EXPECT_EQ(list.windowTitle(), QStringLiteral("地表線情報一覧"));
    EXPECT_EQ(doc->m_nEditMode, Mode(EEditMode::GroundLineList));
    EXPECT_TRUE(PumpUntil([&] { return list.isActiveWindow(); }));
    EXPECT_EQ(StatusText(s), u"[地表線リスト]");
    const ReportList& rows = *list.GetItem<ReportList>(IDC_LIST);
    EXPECT_EQ(rows.rowCount(), 0);
    const std::vector<CString> titles = {u"ポリライン点数",
                                         u"地表面",
                                         u"左側地表面種類\u3000\u3000\u3000\u3000\u3000",
                                         u"右側地表面種類\u3000\u3000\u3000\u3000\u3000",
                                         u"左側地表面吸音率",
                                         u"右側地表面吸音率",
                                         u"道路個数",
                                         u"遮音壁・法肩 個数",
                                         u"コメント\u3000\u3000\u3000"};
    ASSERT_EQ(rows.columnCount(), 9);
    for (int c = 0; c < 9; ++c) EXPECT_EQ(rows.GetColumnTitle(c), titles[static_cast<std::size_t>(c)]) << c;
    EXPECT_EQ(drive.Text(IDC_GL_MOVE_AND_ADD), QStringLiteral("選択地表線移動追加..."));
    for (int id : {IDC_CHANGE, IDC_DELETE, IDC_UP, IDC_DOWN, IDC_GL_MOVE_AND_ADD})
      EXPECT_FALSE(drive.IsEnabled(id)) << id;
    EXPECT_TRUE(drive.IsEnabled(IDC_ADD));
    drive.Click(IDC_ADD);
  });
  s.RunCommand(ID_EDIT_GROUND_LINES);
  ASSERT_TRUE(PumpUntil([&] { return doc->m_pDialog != nullptr; }));

  // The editor on a new line: no points, the ground surface on.
  DialogBase& editor = *doc->m_pDialog;
  DialogDriver drive(editor);
  EXPECT_NE(dynamic_cast<CDialogGLEdit*>(&editor), nullptr);
  EXPECT_EQ(editor.windowTitle(), QStringLiteral("地表線情報編集"));
  EXPECT_EQ(doc->m_nEditMode, Mode(EEditMode::GroundLineAdd));
  editor.activateWindow();
  PumpUntil([&] { return editor.isActiveWindow(); });
  EXPECT_EQ(StatusText(s), u"[地表線編集]");
  ReportList& table = PointTable(editor);
  EXPECT_TRUE(table.IsMultiSelection());
  EXPECT_EQ(table.rowCount(), 0);
  for (int id : kPointButtons) EXPECT_FALSE(drive.IsEnabled(id)) << id;
  EXPECT_TRUE(drive.IsChecked(IDC_GL_GENERATE_SURFACE));
  EXPECT_EQ(drive.SelectedIndex(IDC_GL_LEFT_KIND), 0);
  EXPECT_EQ(drive.SelectedIndex(IDC_GL_RIGHT_KIND), 0);
  for (int id : {IDC_POINT_X, IDC_POINT_Y, IDC_GL_POINT_Z, IDC_GL_FIRST_Z, IDC_GL_LAST_Z})
    EXPECT_EQ(drive.Text(id), QStringLiteral("0")) << id;

  AddPoint(drive, "0", "0", "0");
  AddPoint(drive, "50", "0", "0");
  AddPoint(drive, "100", "0", "0");
  EXPECT_EQ(Rows(table), (std::vector<std::string>{"0.000 0.000 0.000", "50.000 0.000 0.000", "100.000 0.000 0.000"}));
  EXPECT_EQ(table.GetSelectedRows(), std::vector<int>{2}) << "the new last row";
  for (int id : kPointButtons) EXPECT_TRUE(drive.IsEnabled(id)) << id;
  const CPolyline expected = Polyline({{0, 0, 0}, {50, 0, 0}, {100, 0, 0}});
  EXPECT_EQ(doc->m_workingModel.m_groundLines.at(0).m_polyline, expected) << "the points are in place at once";
  drive.SetText(IDC_MEMO, QStringLiteral("本線"));

  // OK: back in the list on the new row, then the list's OK commits.
  QPointer<DialogBase> gone(&editor);
  WhenModal([&](QWidget* modal) {
    DialogBase& list = AsDialog(modal);
    const ReportList& rows = *list.GetItem<ReportList>(IDC_LIST);
    EXPECT_EQ(doc->m_nEditMode, Mode(EEditMode::GroundLineList));
    EXPECT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.GetSelectedRow(), 0);
    EXPECT_EQ(Rows(rows),
              std::vector<std::string>{"3 Yes コンクリートや密粒舗装 コンクリートや密粒舗装 0.01 0.01 0 0 本線"});
    EXPECT_TRUE(DialogDriver(list).IsEnabled(IDC_GL_MOVE_AND_ADD));
    EXPECT_TRUE(doc->m_committedModel.m_groundLines.empty()) << "nothing committed before the list's OK";
    DialogDriver(list).Click(IDOK);
  });
  drive.Click(IDOK);
  Pump();
  EXPECT_TRUE(gone.isNull());
  ASSERT_EQ(doc->m_committedModel.m_groundLines.size(), 1u);
  EXPECT_EQ(doc->m_committedModel.m_groundLines[0].m_polyline, expected);
  EXPECT_EQ(doc->m_committedModel.m_groundLines[0].m_strMemo, u"本線");
  EXPECT_EQ(doc->m_nEditMode, 0);
  EXPECT_TRUE(doc->IsModified());
  EXPECT_TRUE(doc->GetPathName().empty()) << "the next Save asks for a name";
  EXPECT_TRUE(doc->m_workingModel.m_groundLines.empty());
  EXPECT_TRUE(s.IsCommandEnabled(ID_EDIT_GROUND_LINES));
}

TEST(GroundLineDialogs, ClicksInTheViewAddPointsAndTheLineIsDrawn) {
  AppSession s;
  CKerodinDoc* doc = OpenLines(s, "scene.krd");
  CKerodinView* view = doc->GetKerodinViews().at(0);
  SetClientSize(view, 500, 300);
  DialogBase& editor = OpenEditor(s, doc, IDC_ADD);
  DialogDriver drive(editor);
  EXPECT_EQ(view->cursor().shape(), Qt::CrossCursor) << "the view takes picks";
  drive.SetText(IDC_GL_POINT_Z, QStringLiteral("2.5"));

  // 5 pixels a metre, world y up from the image's bottom (client y 300).
  Click(view, Qt::LeftButton, {100, 200});
  Pump();
  EXPECT_EQ(drive.Text(IDC_POINT_X), QStringLiteral("20.000"));
  EXPECT_EQ(drive.Text(IDC_POINT_Y), QStringLiteral("20.000"));
  EXPECT_EQ(Rows(PointTable(editor)), std::vector<std::string>{"20.000 20.000 2.500"}) << "the Z typed stays";
  // Each click is taken before the next, as the user's are.
  Click(view, Qt::LeftButton, {250, 200});
  Pump();
  Click(view, Qt::LeftButton, {400, 100});
  Pump();
  EXPECT_EQ(Rows(PointTable(editor)),
            (std::vector<std::string>{"20.000 20.000 2.500", "50.000 20.000 2.500", "80.000 40.000 2.500"}));

  BackToTheList(drive, IDOK, IDOK);
  ASSERT_EQ(doc->m_committedModel.m_groundLines.size(), 1u);
  EXPECT_EQ(doc->m_nEditMode, 0);
  // The committed line in the base layer, along both of its segments.
  const QImage& base = view->GetLayer(0);
  EXPECT_EQ(PixelAt(base, 175, 200), kGroundLineColour);
  EXPECT_EQ(PixelAt(base, 325, 150), kGroundLineColour);
}

// Six points; from point 2 to point 5 the plan steps are 5, 6 and 7 m.
std::vector<CVector3D> SixPoints() {
  return {{0, 0, -4}, {10, 0, 1}, {13, 4, 7}, {13, 10, 7}, {20, 10, 2}, {30, 10, 9}};
}

TEST(GroundLineDialogs, HeightsDistributedOverTheSelectedRows) {
  AppSession s;
  CKerodinDoc* doc = OpenLines(s, "six.krd", OneLine(SixPoints()));
  DialogBase& editor = OpenEditor(s, doc, IDC_CHANGE);
  DialogDriver drive(editor);
  ReportList& table = PointTable(editor);
  ASSERT_EQ(table.rowCount(), 6);
  EXPECT_EQ(table.GetSelectedRows(), std::vector<int>{5}) << "the editor opens on the last point";

  // Rows 2 to 5 by a click and a Shift+click; 0 m to 3 m over 18 m of plan:
  // point 3 at 5 m, point 4 at 11 m.
  ClickRow(table, 1);
  ClickRow(table, 4, Qt::ShiftModifier);
  EXPECT_EQ(table.GetSelectedRows(), (std::vector<int>{1, 2, 3, 4}));
  drive.SetText(IDC_GL_FIRST_Z, QStringLiteral("0"));
  drive.SetText(IDC_GL_LAST_Z, QStringLiteral("3"));
  drive.Click(IDC_GL_DISTRIBUTE_Z);
  EXPECT_EQ(Rows(table),
            (std::vector<std::string>{"0.000 0.000 -4.000", "10.000 0.000 0.000", "13.000 4.000 0.833",
                                      "13.000 10.000 1.833", "20.000 10.000 3.000", "30.000 10.000 9.000"}));
  EXPECT_EQ(table.GetSelectedRows(), std::vector<int>{4}) << "the last row of the range";
  const std::vector<CVector3D>& points = doc->m_workingModel.m_groundLines.at(0).m_polyline.m_points;
  EXPECT_NEAR(points[2].z, 5.0 / 6.0, 1e-12);
  EXPECT_NEAR(points[3].z, 11.0 / 6.0, 1e-12);

  // One row is no range.
  s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
  drive.Click(IDC_GL_DISTRIBUTE_Z);
  ScriptedUiPort::Prompt box = LastPrompt(s.m_ui);
  EXPECT_EQ(box.caption, u"お知らせ");
  EXPECT_EQ(box.text,
            u"Z座標を比例配分する範囲を選択してください.\n(Shiftキーを押しながらクリックすると範囲指定できます.)");
  EXPECT_EQ(box.icon, EMessageIcon::Information);

  // Points on one plan position have no length to share the heights out.
  drive.Click(IDC_GL_DELETE_ALL_POINTS);
  EXPECT_EQ(table.rowCount(), 0);
  for (int id : kPointButtons) EXPECT_FALSE(drive.IsEnabled(id)) << id;
  AddPoint(drive, "5", "5", "1");
  AddPoint(drive, "5", "5", "2");
  ClickRow(table, 0);
  ClickRow(table, 1, Qt::ShiftModifier);
  s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
  drive.Click(IDC_GL_DISTRIBUTE_Z);
  box = LastPrompt(s.m_ui);
  EXPECT_EQ(box.caption, u"お知らせ");
  EXPECT_EQ(box.text, u"選択範囲の全長がゼロなので比例配分できません.)");
  EXPECT_EQ(Rows(table), (std::vector<std::string>{"5.000 5.000 1.000", "5.000 5.000 2.000"}));

  BackToTheList(drive, IDCANCEL, IDCANCEL);
  EXPECT_EQ(doc->m_committedModel.m_groundLines.at(0).m_polyline.m_points, SixPoints());
}

TEST(GroundLineDialogs, InsertChangeCopyAndDeletePoints) {
  AppSession s;
  CKerodinDoc* doc = OpenLines(s, "three.krd", OneLine({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}));
  DialogBase& editor = OpenEditor(s, doc, IDC_CHANGE);
  DialogDriver drive(editor);
  ReportList& table = PointTable(editor);

  // Insert before row 2 exactly what the fields show.
  ClickRow(table, 1);
  TypePoint(drive, "5", "1.25", "-2");
  drive.Click(IDC_GL_INSERT_POINT);
  EXPECT_EQ(Rows(table), (std::vector<std::string>{"0.000 0.000 0.000", "5.000 1.250 -2.000", "10.000 0.000 0.000",
                                                   "20.000 0.000 0.000"}));
  EXPECT_EQ(table.GetSelectedRows(), std::vector<int>{1}) << "the inserted point";
  // A height beyond its limits inserts nothing.
  drive.SetText(IDC_GL_POINT_Z, QStringLiteral("10001"));
  s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
  drive.Click(IDC_GL_INSERT_POINT);
  EXPECT_EQ(LastPrompt(s.m_ui).text, u"-10000 から 10000 までの数字を入力してください。");
  EXPECT_EQ(drive.FocusedId(), IDC_GL_POINT_Z);
  EXPECT_EQ(table.rowCount(), 4);

  // Change the last point.
  ClickRow(table, 3);
  TypePoint(drive, "30", "0", "1");
  drive.Click(IDC_GL_CHANGE_POINT);
  EXPECT_EQ(Rows(table).back(), "30.000 0.000 1.000");
  EXPECT_EQ(table.GetSelectedRows(), std::vector<int>{3});

  // Copy a point into X, Y and Z; what else was typed stays as typed.
  drive.SetText(IDC_MEMO, QStringLiteral("入力中"));
  drive.Click(IDC_GL_GENERATE_SURFACE);
  drive.SetText(IDC_GL_FIRST_Z, QStringLiteral("7"));
  ClickRow(table, 1);
  drive.Click(IDC_GL_COPY_POINT);
  EXPECT_EQ(drive.Text(IDC_POINT_X), QStringLiteral("5"));
  EXPECT_EQ(drive.Text(IDC_POINT_Y), QStringLiteral("1.25"));
  EXPECT_EQ(drive.Text(IDC_GL_POINT_Z), QStringLiteral("-2"));
  EXPECT_EQ(drive.Text(IDC_MEMO), QStringLiteral("入力中"));
  EXPECT_FALSE(drive.IsChecked(IDC_GL_GENERATE_SURFACE));
  EXPECT_FALSE(drive.IsEnabled(IDC_GL_LEFT_KIND)) << "the enabling still fits the box";
  EXPECT_EQ(drive.Text(IDC_GL_FIRST_Z), QStringLiteral("7"));

  // Delete rows 2 and 3: the row after them is selected.
  ClickRow(table, 2, Qt::ShiftModifier);
  EXPECT_EQ(table.GetSelectedRows(), (std::vector<int>{1, 2}));
  drive.Click(IDC_GL_DELETE_POINT);
  EXPECT_EQ(Rows(table), (std::vector<std::string>{"0.000 0.000 0.000", "30.000 0.000 1.000"}));
  EXPECT_EQ(table.GetSelectedRows(), std::vector<int>{1});
  // The last row deleted: the new last row.
  drive.Click(IDC_GL_DELETE_POINT);
  EXPECT_EQ(Rows(table), std::vector<std::string>{"0.000 0.000 0.000"});
  EXPECT_EQ(table.GetSelectedRows(), std::vector<int>{0});
  EXPECT_EQ(doc->m_workingModel.m_groundLines.at(0).m_polyline, Polyline({{0, 0, 0}}));

  BackToTheList(drive, IDCANCEL, IDCANCEL);
}

TEST(GroundLineDialogs, RefusedPolylinesKeepTheEditorOpenAndCancelKeepsTheCommittedLine) {
  AppSession s;
  const CRoadTrafficNoise scene = OneLine({{0, 0, 0}, {50, 0, 0}, {100, 0, 0}}, u"L");
  CKerodinDoc* doc = OpenLines(s, "refusals.krd", scene);
  DialogBase& editor = OpenEditor(s, doc, IDC_CHANGE);
  DialogDriver drive(editor);
  ReportList& table = PointTable(editor);
  ASSERT_EQ(table.rowCount(), 3);

  drive.Click(IDC_GL_DELETE_ALL_POINTS);
  AddPoint(drive, "0", "0", "0");
  drive.SetText(IDC_MEMO, QStringLiteral("changed"));
  doc->m_nCascadeClose = 1;
  ExpectRefusal(s, editor, IDOK, "地表線ポリライン論理座標値は２個以上必要です.", IDC_ADD);
  EXPECT_EQ(doc->m_nCascadeClose, 0) << "a refused OK stops All OK";
  EXPECT_EQ(doc->m_pDialog, &editor);
  EXPECT_EQ(doc->m_nEditMode, Mode(EEditMode::GroundLineChange));

  // Equal X and Y, another Z: the same point.
  AddPoint(drive, "0", "0", "5");
  ExpectRefusal(s, editor, IDOK, "地表線ポリライン論理座標値が連続して同じ点です。1番目と2番目の点を確認してください。",
                IDC_ADD);
  EXPECT_EQ(doc->m_workingModel.m_groundLines.at(0).m_strMemo, u"L") << "nothing written";

  // X beyond its limits adds nothing.
  TypePoint(drive, "200000", "0", "0");
  s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
  drive.Click(IDC_ADD);
  EXPECT_EQ(LastPrompt(s.m_ui).text, u"-100000 から 100000 までの数字を入力してください。");
  EXPECT_EQ(drive.FocusedId(), IDC_POINT_X);
  EXPECT_EQ(table.rowCount(), 2);

  // Cancel: the list shows the line as committed; its Cancel keeps it.
  BackToTheList(drive, IDCANCEL, IDCANCEL,
                {{"3 Yes コンクリートや密粒舗装 コンクリートや密粒舗装 0.01 0.01 0 0 L"}});
  EXPECT_EQ(doc->m_nEditMode, 0);
  ASSERT_EQ(doc->m_committedModel.m_groundLines.size(), 1u);
  EXPECT_EQ(doc->m_committedModel.m_groundLines[0].m_polyline, scene.m_groundLines[0].m_polyline);
  EXPECT_EQ(doc->m_committedModel.m_groundLines[0].m_strMemo, u"L");
  EXPECT_FALSE(doc->IsModified());
}

// A line 200 m long with two roads and two walls: the second road's lane
// ends at 150 m, the second wall, a shoulder, at 180 m.
CRoadTrafficNoise LineWithRoadsAndWalls() {
  CRoadTrafficNoise model = OneLine({{0, 0, 0}, {100, 0, 0}, {200, 0, 0}}, u"before");
  CGroundLine& line = model.m_groundLines[0];
  line.m_roads.resize(2);
  line.m_roads[0].m_lanes.resize(1);
  line.m_roads[0].m_lanes[0].m_dEnd = 100;
  line.m_roads[1].m_lanes.resize(1);
  line.m_roads[1].m_lanes[0].m_dEnd = 150;
  line.m_walls.resize(2);
  line.m_walls[0].m_dEnd = 50;
  line.m_walls[1].m_nKind = EWallKind::Shoulder;
  line.m_walls[1].m_dEnd = 180;
  return model;
}

TEST(GroundLineDialogs, OkChecksWhatHangsOnTheLineBeforeItWrites) {
  AppSession s;
  CKerodinDoc* doc = OpenLines(s, "ranges.krd", LineWithRoadsAndWalls(), true);
  DialogBase& editor = OpenEditor(s, doc, IDC_CHANGE);
  DialogDriver drive(editor);
  const CGroundLine& line = doc->m_workingModel.m_groundLines.at(0);
  drive.SetText(IDC_MEMO, QStringLiteral("after"));

  // Shortened to 100 m: the first lane of the second road ends beyond it.
  drive.Click(IDC_GL_DELETE_POINT);
  ASSERT_EQ(line.m_polyline.m_points.size(), 2u);
  ExpectRefusal(s, editor, IDOK, "2番目道路の1番目車線の範囲が地表線範囲を超えています", IDC_GL_ROADS);
  EXPECT_EQ(line.m_strMemo, u"before") << "a refused OK writes nothing";
  // 160 m: the roads fit, the shoulder does not.
  AddPoint(drive, "160", "0", "0");
  ExpectRefusal(s, editor, IDOK, "2番目の壁・法肩の範囲が地表線範囲を超えています", IDC_GL_WALLS);
  // 200 m again, but without the ground surface the shoulder cannot be.
  drive.Click(IDC_GL_DELETE_POINT);
  AddPoint(drive, "200", "0", "0");
  drive.Click(IDC_GL_GENERATE_SURFACE);
  ExpectRefusal(s, editor, IDOK,
                "法肩は地表面を生成しない場合に設定できません\n地表面を生成するか、法肩を削除してください",
                IDC_GL_GENERATE_SURFACE);
  EXPECT_EQ(line.m_strMemo, u"before");
  EXPECT_EQ(line.m_bGenerateSurface, 1);

  drive.Click(IDC_GL_GENERATE_SURFACE);
  BackToTheList(drive, IDOK, IDOK);
  EXPECT_EQ(doc->m_nEditMode, 0);
  const CGroundLine& committed = doc->m_committedModel.m_groundLines.at(0);
  EXPECT_EQ(committed.m_strMemo, u"after");
  EXPECT_EQ(committed.m_polyline, Polyline({{0, 0, 0}, {100, 0, 0}, {200, 0, 0}}));
}

TEST(GroundLineDialogs, SurfaceSettingsReachTheLineOnOk) {
  AppSession s;
  CKerodinDoc* doc = OpenLines(s, "surface.krd", OneLine({{0, 0, 0}, {50, 0, 0}}));
  DialogBase& editor = OpenEditor(s, doc, IDC_CHANGE);
  DialogDriver drive(editor);
  const std::vector<int> surfaceControls = {IDC_GL_SURFACE_GROUP,    IDC_GL_LEFT_KIND_LABEL, IDC_GL_LEFT_KIND,
                                            IDC_GL_RIGHT_KIND_LABEL, IDC_GL_RIGHT_KIND,      IDC_GL_LEFT_ABSORPTION,
                                            IDC_GL_RIGHT_ABSORPTION};
  for (int id : surfaceControls) EXPECT_TRUE(drive.IsEnabled(id)) << id;
  // The program's wall list exists: its button is offered. The road button
  // is offered exactly when the road list exists.
  EXPECT_TRUE(drive.IsEnabled(IDC_GL_WALLS));
  EXPECT_EQ(drive.IsEnabled(IDC_GL_ROADS), doc->HasDialogsForList(Mode(EEditMode::RoadList)));

  drive.Click(IDC_GL_GENERATE_SURFACE);
  for (int id : surfaceControls) EXPECT_FALSE(drive.IsEnabled(id)) << id;
  drive.Click(IDC_GL_GENERATE_SURFACE);
  for (int id : surfaceControls) EXPECT_TRUE(drive.IsEnabled(id)) << id;

  drive.Select(IDC_GL_LEFT_KIND, 2);
  drive.Select(IDC_GL_RIGHT_KIND, 3);
  // The left absorption from one-third-octave values, the right a single
  // value; the dialog shows the line's values first.
  WhenModal([](QWidget* modal) {
    DialogBase& alpha = AsDialog(modal);
    EXPECT_NE(dynamic_cast<CDialogAlpha*>(&alpha), nullptr);
    DialogDriver band(alpha);
    EXPECT_EQ(band.Text(IDC_BAND_SINGLE), QStringLiteral("0.01"));
    band.Click(IDC_BAND_FROM_BANDS);
    for (int i = 0; i < CBandDialog::kBandCount; ++i) band.SetText(IDC_BAND_FIRST + i, QStringLiteral("0.4"));
    band.Click(IDOK);
  });
  drive.Click(IDC_GL_LEFT_ABSORPTION);
  WhenModal([](QWidget* modal) {
    DialogDriver band(AsDialog(modal));
    band.SetText(IDC_BAND_SINGLE, QStringLiteral("0.25"));
    band.Click(IDOK);
  });
  drive.Click(IDC_GL_RIGHT_ABSORPTION);
  EXPECT_EQ(doc->m_workingModel.m_groundLines.at(0).m_leftAbsorption.m_nType, EBandType::Single)
      << "the bands wait for OK";

  BackToTheList(drive, IDOK, IDOK,
                std::vector<std::string>{"2 Yes 草地 固い地面や排水性舗装 0.4(of密粒舗装走行) 0.25 0 0 "});
  const CGroundLine& line = doc->m_committedModel.m_groundLines.at(0);
  EXPECT_EQ(line.m_nLeftGroundKind, EGroundKind::Grassland);
  EXPECT_EQ(line.m_nRightGroundKind, EGroundKind::HardGroundOrPorous);
  EXPECT_EQ(line.m_leftAbsorption.m_nType, EBandType::ThirdOctave);
  EXPECT_EQ(line.m_leftAbsorption.m_dThird[3], 0.4);
  EXPECT_EQ(line.m_rightAbsorption.m_nType, EBandType::Single);
  EXPECT_EQ(line.m_rightAbsorption.m_dValue, 0.25);
}

TEST(GroundLineDialogs, AGroundKindTheListsDoNotOfferStaysAsStored) {
  AppSession s;
  CRoadTrafficNoise scene = OneLine({{0, 0, 0}, {50, 0, 0}});
  scene.m_groundLines[0].m_nLeftGroundKind = 7;
  CKerodinDoc* doc = OpenLines(s, "kind.krd", scene);
  DialogBase& editor = OpenEditor(s, doc, IDC_CHANGE);
  DialogDriver drive(editor);
  EXPECT_EQ(drive.SelectedIndex(IDC_GL_LEFT_KIND), -1) << "no such item";
  drive.Select(IDC_GL_RIGHT_KIND, 1);
  BackToTheList(drive, IDOK, IDOK);
  const CGroundLine& line = doc->m_committedModel.m_groundLines.at(0);
  EXPECT_EQ(line.m_nLeftGroundKind, 7);
  EXPECT_EQ(line.m_nRightGroundKind, EGroundKind::SoftFarmland);
}

TEST(GroundLineDialogs, ChildButtonsCheckThePolylineApplyTheFieldsAndOpenTheLists) {
  AppSession s;
  CKerodinDoc* doc = OpenLines(s, "children.krd", LineWithRoadsAndWalls(), true);
  DialogBase& editor = OpenEditor(s, doc, IDC_CHANGE);
  DialogDriver drive(editor);
  EXPECT_TRUE(drive.IsEnabled(IDC_GL_ROADS));
  EXPECT_TRUE(drive.IsEnabled(IDC_GL_WALLS));

  // One point: neither list opens.
  drive.Click(IDC_GL_DELETE_ALL_POINTS);
  AddPoint(drive, "0", "0", "0");
  for (int button : {IDC_GL_ROADS, IDC_GL_WALLS})
    ExpectRefusal(s, editor, button, "地表線ポリライン論理座標値は２個以上必要です.", IDC_ADD);
  EXPECT_EQ(doc->m_nEditMode, Mode(EEditMode::GroundLineChange));

  // Two points, a memo and no ground surface: the road list opens on the
  // line's roads although the lanes now end beyond the line (only OK
  // checks them); its Cancel brings the editor back with the fields that
  // the button applied.
  AddPoint(drive, "20", "0", "0");
  drive.SetText(IDC_MEMO, QStringLiteral("G2"));
  drive.Click(IDC_GL_GENERATE_SURFACE);
  DialogSteps steps(*doc);
  steps
      .On(EEditMode::RoadList,
          [&](DialogBase& list) {
            EXPECT_EQ(doc->m_roadGroup.GetTarget(doc->m_workingModel), &doc->m_workingModel.m_groundLines[0].m_roads);
            EXPECT_EQ(list.GetItem<ReportList>(IDC_LIST)->rowCount(), 2);
            DialogDriver(list).Click(IDCANCEL);
          })
      .On(EEditMode::GroundLineChange,
          [&](DialogBase& back) {
            DialogDriver again(back);
            EXPECT_EQ(again.Text(IDC_MEMO), QStringLiteral("G2"));
            EXPECT_FALSE(again.IsChecked(IDC_GL_GENERATE_SURFACE));
            EXPECT_FALSE(again.IsEnabled(IDC_GL_LEFT_KIND));
            EXPECT_EQ(Rows(PointTable(back)), (std::vector<std::string>{"0.000 0.000 0.000", "20.000 0.000 0.000"}));
            again.Click(IDC_GL_WALLS);
          })
      // The wall list on the line's walls; then back and out without a
      // commit.
      .On(EEditMode::WallList,
          [&](DialogBase& list) {
            EXPECT_EQ(doc->m_wallGroup.GetTarget(doc->m_workingModel), &doc->m_workingModel.m_groundLines[0].m_walls);
            EXPECT_EQ(list.GetItem<ReportList>(IDC_LIST)->rowCount(), 2);
            DialogDriver(list).Click(IDCANCEL);
          })
      .On(EEditMode::GroundLineChange, [](DialogBase& d) { DialogDriver(d).Click(IDCANCEL); })
      .On(EEditMode::GroundLineList, [](DialogBase& d) { DialogDriver(d).Click(IDCANCEL); });
  ASSERT_TRUE(steps.Run([&] { drive.Click(IDC_GL_ROADS); }));
  EXPECT_EQ(test_chain::Pressed(), (std::vector<std::string>{"road list Cancel", "wall list Cancel"}));
  EXPECT_EQ(doc->m_nEditMode, 0);
  EXPECT_EQ(doc->m_committedModel.m_groundLines.at(0).m_strMemo, u"before");
}

TEST(GroundLineDialogs, MovingCopyOfTheSelectedLine) {
  AppSession s;
  CRoadTrafficNoise scene = LineWithRoadsAndWalls();
  CGroundLine& original = scene.m_groundLines[0];
  original.m_polyline = Polyline({{0, 0, 1}, {50, 0, 1}, {100, 0, 1}});
  original.m_bGenerateSurface = 0;
  original.m_nLeftGroundKind = EGroundKind::Grassland;
  original.m_walls[1].m_nKind = EWallKind::KnifeEdge;
  CKerodinDoc* doc = OpenLines(s, "moving.krd", scene);

  // The list: Cancel in the offsets' dialog changes nothing; 5 m to the
  // left and OK open the editor on the moved copy.
  WhenModal([&](QWidget* modal) {
    DialogBase& list = AsDialog(modal);
    DialogDriver drive(list);
    ASSERT_TRUE(drive.IsEnabled(IDC_GL_MOVE_AND_ADD));
    WhenModalOver(modal, [](DialogBase& move) {
      EXPECT_EQ(move.windowTitle(), QStringLiteral("地表線移動量　＜左右は地表面ポリライン矢印方向に対して＞"));
      DialogDriver(move).Click(IDCANCEL);
    });
    drive.Click(IDC_GL_MOVE_AND_ADD);
    EXPECT_EQ(list.GetItem<ReportList>(IDC_LIST)->rowCount(), 1);
    EXPECT_EQ(doc->m_nEditMode, Mode(EEditMode::GroundLineList));
    WhenModalOver(modal, [](DialogBase& offsets) {
      DialogDriver move(offsets);
      EXPECT_EQ(move.Text(IDC_GL_HORIZONTAL_MOVE), QStringLiteral("0"));
      EXPECT_EQ(move.Text(IDC_GL_VERTICAL_MOVE), QStringLiteral("0"));
      move.SetText(IDC_GL_HORIZONTAL_MOVE, QStringLiteral("5"));
      move.Click(IDOK);
    });
    drive.Click(IDC_GL_MOVE_AND_ADD);
  });
  s.RunCommand(ID_EDIT_GROUND_LINES);
  ASSERT_TRUE(PumpUntil([&] { return doc->m_pDialog != nullptr; }));
  DialogBase& editor = *doc->m_pDialog;
  DialogDriver drive(editor);
  EXPECT_EQ(doc->m_nEditMode, Mode(EEditMode::GroundLineAdd));
  EXPECT_EQ(doc->m_groundLineGroup.m_nSelIndex, 1);
  // Left of a line running along +x is +y.
  EXPECT_EQ(Rows(PointTable(editor)),
            (std::vector<std::string>{"0.000 5.000 1.000", "50.000 5.000 1.000", "100.000 5.000 1.000"}));
  EXPECT_TRUE(drive.IsChecked(IDC_GL_GENERATE_SURFACE)) << "the copy has the default surface";
  EXPECT_EQ(drive.SelectedIndex(IDC_GL_LEFT_KIND), 0);
  EXPECT_EQ(drive.Text(IDC_MEMO), QString());

  // The editor's Cancel keeps the copy as it was made, not the edits.
  drive.Click(IDC_GL_DELETE_ALL_POINTS);
  BackToTheList(drive, IDCANCEL, IDOK,
                (std::vector<std::string>{"3 No --- --- --- --- 2 2 before",
                                          "3 Yes コンクリートや密粒舗装 コンクリートや密粒舗装 0.01 0.01 0 0 "}));
  ASSERT_EQ(doc->m_committedModel.m_groundLines.size(), 2u);
  EXPECT_EQ(doc->m_committedModel.m_groundLines[0].m_polyline, original.m_polyline);
  EXPECT_EQ(doc->m_committedModel.m_groundLines[1].m_polyline, Polyline({{0, 5, 1}, {50, 5, 1}, {100, 5, 1}}));
}

TEST(GroundLineDialogs, ListCellsOfTheSurfaceAndItsBands) {
  AppSession s;
  CRoadTrafficNoise scene;
  CGroundLine& bare = scene.m_groundLines.emplace_back();
  bare.m_polyline = Polyline({{0, 0, 0}, {10, 0, 0}});
  bare.m_bGenerateSurface = 0;
  bare.m_roads.resize(1);
  bare.m_walls.resize(2);
  bare.m_strMemo = u"無し";
  CGroundLine& bands = scene.m_groundLines.emplace_back();
  bands.m_polyline = Polyline({{0, 20, 0}, {10, 20, 0}, {20, 30, 0}});
  bands.m_nLeftGroundKind = EGroundKind::SoftFarmland;
  bands.m_nRightGroundKind = EGroundKind::Grassland;
  // Left: 0 below 1 kHz and 1 from 1 kHz, of which the dense-graded
  // spectrum puts 0.643573 of its weight from 1 kHz up. Right: octaves.
  bands.m_leftAbsorption = CBand();
  bands.m_leftAbsorption.m_nType = EBandType::ThirdOctave;
  for (int i = 13; i <= 20; ++i) bands.m_leftAbsorption.m_dThird[i] = 1.0;
  bands.m_leftAbsorption.m_dValue = 0.9;
  bands.m_rightAbsorption.m_nType = EBandType::Octave;
  for (double& v : bands.m_rightAbsorption.m_dOctave) v = 0.5;
  CGroundLine& single = scene.m_groundLines.emplace_back();
  single.m_polyline = Polyline({{0, 40, 0}, {10, 40, 0}});
  single.m_leftAbsorption = MakeUniformBand(0.2);
  single.m_nRightGroundKind = EGroundKind::HardGroundOrPorous;
  CKerodinDoc* doc = OpenLines(s, "cells.krd", scene);

  DialogSteps steps(*doc);
  steps.On(EEditMode::GroundLineList, [](DialogBase& list) {
    EXPECT_EQ(Rows(*list.GetItem<ReportList>(IDC_LIST)),
              (std::vector<std::string>{
                  "2 No --- --- --- --- 1 2 無し",
                  "3 Yes 柔らかい畑地 草地 0.643573(of密粒舗装走行) 0.5(of密粒舗装走行) 0 0 ",
                  "2 Yes コンクリートや密粒舗装 固い地面や排水性舗装 0.2 0.01 0 0 ",
              }));
    DialogDriver(list).Click(IDCANCEL);
  });
  EXPECT_TRUE(steps.Run([&] { s.RunCommand(ID_EDIT_GROUND_LINES); }));
}

}  // namespace
