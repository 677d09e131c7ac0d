// The tunnel and semi-underground dialogs as a user meets them below the
// road editor: their lists, the new sections, the editors' fields and
// checks, the tunnel's lining table, the absorption band of a
// semi-underground section, the stations clicked in the view, and OK
// cutting the road's other structure sections back after the question (a
// No keeps everything and stops All OK). The ground-line list and editor
// above them are the test chain's stand-ins.

#include <gtest/gtest.h>

#include "EditingSupport.h"
#include "RoadDialogsSupport.h"
#include "ViewTestSupport.h"
#include "app/ControlIds.h"
#include "dialogs/BandDialogs.h"
#include "dialogs/DialogCR.h"
#include "dialogs/DialogTL.h"
#include "platform/qt/FrameworkIds.h"
#include "platform/qt/ReportList.h"
#include "support/ArchiveTestUtil.h"
#include "support/SceneBuilder.h"

namespace {

using namespace road_dialogs;

// The memo gives each section a label, so tests can tell sections apart by the list's last column
// after cuts and re-sorting have moved them.
template <class T>
T Named(double start, double end, const char16_t* memo) {
  T item = Stretch<T>(start, end);
  item.m_strMemo = memo;
  return item;
}

// Only the three structure lists are filled. Every other road field keeps the default that CRoad's
// constructor gives it.
CRoad Structures(std::vector<CTunnel> tunnels, std::vector<CCanalRoad> canalRoads = {},
                 std::vector<CElevatedBridge> bridges = {}) {
  CRoad road;
  road.m_tunnels = std::move(tunnels);
  road.m_canalRoads = std::move(canalRoads);
  road.m_bridges = std::move(bridges);
  return road;
}

// The button of the road editor and the modes of the list it opens.
struct Kind {
  int button;
  // The mode the kind's list runs in. The kind's editor returns to it after OK or Cancel.
  EEditMode list;
  // The editor's mode when it is opened by the list's Add button.
  EEditMode add;
  // The editor's mode when it is opened on an existing row through ChangeRow.
  EEditMode change;
};
// These bundles let one test body run against either structure kind. The picks test loops over
// both.
constexpr Kind kTunnels{IDC_RD_TUNNELS, EEditMode::TunnelList, EEditMode::TunnelAdd, EEditMode::TunnelChange};
constexpr Kind kCanalRoads{IDC_RD_CANAL_ROADS, EEditMode::CanalRoadList, EEditMode::CanalRoadAdd,
                           EEditMode::CanalRoadChange};

// From the road list into the kind's list.
DialogSteps& DownTo(DialogSteps& steps, const Kind& kind) {
  // The first road row is opened, and then the road editor's button for the kind. The handler for
  // the kind's list itself is left to the caller.
  return steps.On(EEditMode::RoadList, ChangeRow(0)).On(EEditMode::RoadChange, Press(kind.button));
}

// From the kind's list up to the top, each dialog pressing the button.
DialogSteps& UpFrom(DialogSteps& steps, const Kind& kind, int button) {
  // The kind's list and the road editor are closed first, because they sit below the road list.
  // UpFromTheRoadList then closes the ground-line dialogs above.
  steps.On(kind.list, Press(button)).On(EEditMode::RoadChange, Press(button));
  return UpFromTheRoadList(steps, button);
}

// The editor of the row of the kind's list, left open.
DialogBase& OpenEditor(CKerodinDoc& doc, const Kind& kind, int row) {
  // The editor's handler does nothing, so the chain stops with the editor open. Run returns once
  // the steps are used up.
  DialogSteps steps(doc);
  DownTo(steps, kind).On(kind.list, ChangeRow(row)).On(kind.change, [](DialogBase&) {});
  EXPECT_TRUE(steps.Run([&] { EnterRoadList(doc); }));
  // A throw is used instead of ASSERT_NE, because gtest's fatal assertions only compile in
  // functions that return void, and this one returns a reference.
  if (doc.m_pDialog == nullptr) throw std::logic_error("no editor");
  return *doc.m_pDialog;
}

// The editor's button pressed, then up from the kind's list to the top.
void CloseUp(CKerodinDoc& doc, const Kind& kind, DialogBase& editor, int editorButton, int button) {
  // The handlers for the way back are registered before the editor's button is clicked, because
  // that click opens the kind's list again.
  DialogSteps back(doc);
  UpFrom(back, kind, button);
  ASSERT_TRUE(back.Run([&] { DialogDriver(editor).Click(editorButton); }));
  // Edit mode 0 means every dialog of the chain has closed.
  EXPECT_EQ(doc.m_nEditMode, 0);
}

// Each row's cell texts in column order. A whole list can then be compared with one expected
// table.
std::vector<std::vector<CString>> Rows(const ReportList& list) {
  std::vector<std::vector<CString>> rows;
  for (int row = 0; row < list.rowCount(); ++row) rows.push_back(RowTexts(list, row));
  return rows;
}

// The memos (last column) of a list's rows.
std::vector<CString> Memos(const ReportList& list) {
  std::vector<CString> memos;
  // The memo is taken to be the rightmost column, index columnCount() - 1.
  for (int row = 0; row < list.rowCount(); ++row) memos.push_back(list.GetItemText(row, list.columnCount() - 1));
  return memos;
}

template <class T>
std::vector<std::pair<double, double>> Ranges(const std::vector<T>& items) {
  // Only start and end are kept. Cut and reorder results are then checked as plain (start, end)
  // pairs.
  std::vector<std::pair<double, double>> ranges;
  for (const T& item : items) ranges.emplace_back(item.m_dStart, item.m_dEnd);
  return ranges;
}
using RangeList = std::vector<std::pair<double, double>>;

// ---------------------------------------------------------------------------
// Tunnels

TEST(TunnelDialogs, ListShowsEveryTunnel) {
  // Each field here differs from the default tunnel in the first row, so the second row shows how
  // every non-default value is written out.
  CTunnel rich = Named<CTunnel>(12.5, 80, u"北坑口");
  rich.m_nPortalShape = EPortalShape::Semicircular;
  rich.m_dPortalHeight = 6.25;
  rich.m_nStartPortalSound = EPortalSound::Absent;
  rich.m_lining = {{30, ELiningFinish::SideWalls}, {50.5, ELiningFinish::FullCircumference}};
  AppSession s;
  CKerodinDoc* doc = OpenRoads(s, "tunnels.krd", LineScene({Structures({Stretch<CTunnel>(0, 100), rich})}));
  DialogSteps steps(*doc);
  DownTo(steps, kTunnels).On(EEditMode::TunnelList, [&](DialogBase& d) {
    EXPECT_NE(dynamic_cast<CDialogTLList*>(&d), nullptr);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("トンネル情報一覧"));
    const ReportList& list = *d.GetItem<ReportList>(IDC_LIST);
    // Some titles are padded with runs of U+3000 ideographic spaces. The padding is part of the
    // expected text.
    EXPECT_EQ(ColumnTitles(list),
              (std::vector<CString>{u"範囲(地表線開始点からの長さ)", u"坑口形状", u"坑口高さ",
                                    u"坑口音の有無" + CString(6, u'\u3000'), u"トンネル内の吸音特性\u3000\u3000",
                                    u"コメント\u3000\u3000\u3000"}));
    // An empty lining is written as its own word. Each lining entry is written as distance, the
    // finish, and a trailing space, in table order.
    EXPECT_EQ(Rows(list),
              (std::vector<std::vector<CString>>{
                  {u"0.000[m]～100.000[m]", u"矩形", u"5.000[m]", u"始点側有り 終点側有り", u"定義無し", u""},
                  {u"12.500[m]～80.000[m]", u"半円形", u"6.250[m]", u"始点側無し 終点側有り",
                   u"30.000[m]まで側壁吸音対策 50.500[m]まで全周吸音対策 ", u"北坑口"}}));
    // Cancel here starts the climb back out through the road editor and the road list.
    DialogDriver(d).Click(IDCANCEL);
  });
  steps.On(EEditMode::RoadChange, Press(IDCANCEL));
  UpFromTheRoadList(steps, IDCANCEL);
  ASSERT_TRUE(steps.Run([&] { EnterRoadList(*doc); }));
}

TEST(TunnelDialogs, NewTunnelSpansTheLineToTheMillimetre) {
  // A straight ground line 99.9995 m long.
  CRoadTrafficNoise model = LineScene({CRoad()});
  // The line is 99.9995 m long. The new tunnel's range end is shown and stored as 99.999, so a
  // typed 100.01 lies beyond the line.
  model.m_groundLines[0].m_polyline.m_points = {{0, 10, 0}, {99.9995, 10, 0}};
  AppSession s;
  CKerodinDoc* doc = OpenRoads(s, "new.krd", model);
  DialogSteps steps(*doc);
  DownTo(steps, kTunnels)
      .On(EEditMode::TunnelList, Press(IDC_ADD))
      .On(EEditMode::TunnelAdd,
          [&](DialogBase& d) {
            DialogDriver drive(d);
            EXPECT_NE(dynamic_cast<CDialogTLEdit*>(&d), nullptr);
            EXPECT_FALSE(d.isModal());
            EXPECT_EQ(d.windowTitle(), QStringLiteral("トンネル情報の編集"));
            // These are the defaults of a new tunnel. The range spans the whole line, and the
            // lining distance field starts at the tunnel's length.
            const std::pair<int, const char*> shown[] = {{IDC_RANGE_START, "0"},
                                                         {IDC_RANGE_END, "99.999"},
                                                         {IDC_TL_PORTAL_HEIGHT, "5"},
                                                         {IDC_TL_DISTANCE, "99.999"},
                                                         {IDC_TL_START_SOUND, "坑口音有り"},
                                                         {IDC_TL_END_SOUND, "坑口音有り"},
                                                         {IDC_TL_FINISH, "吸音対策なし"},
                                                         {IDC_MEMO, ""}};
            for (const auto& [id, text] : shown) EXPECT_EQ(drive.Text(id), QString::fromUtf8(text)) << id;
            EXPECT_TRUE(drive.IsChecked(IDC_TL_RECTANGULAR));
            EXPECT_FALSE(drive.IsChecked(IDC_TL_SEMICIRCULAR));
            // The new tunnel has no lining rows and nothing is selected. Only Add is enabled.
            EXPECT_EQ(d.GetItem<ReportList>(IDC_LIST)->rowCount(), 0);
            EXPECT_TRUE(drive.IsEnabled(IDC_ADD));
            EXPECT_FALSE(drive.IsEnabled(IDC_CHANGE));
            EXPECT_FALSE(drive.IsEnabled(IDC_DELETE));

            // The refused OK leaves the editor open. The tunnel that Add already put into the
            // working road keeps its full range.
            drive.SetText(IDC_RANGE_END, QStringLiteral("100.01"));
            s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
            drive.Click(IDOK);
            ExpectInputCheck(s, d, u"範囲が属する地表線範囲を超えています", IDC_RANGE_END);
            EXPECT_EQ(doc->m_pDialog, &d) << "the editor stays";
            EXPECT_EQ(WorkingRoad(doc).m_tunnels.at(0).m_dEnd, 99.999) << "nothing written";

            drive.SetText(IDC_RANGE_END, QStringLiteral("99.999"));
            drive.Click(IDC_TL_SEMICIRCULAR);
            // Index 0 of the end-sound choice is the one that ends up stored as
            // EPortalSound::Absent, as checked after the commit.
            drive.Select(IDC_TL_END_SOUND, 0);
            drive.SetText(IDC_TL_PORTAL_HEIGHT, QStringLiteral("6.5"));
            drive.SetText(IDC_MEMO, QStringLiteral("新坑口"));
            drive.Click(IDOK);
          })
      .On(EEditMode::TunnelList, [&](DialogBase& d) {
        const ReportList& list = *d.GetItem<ReportList>(IDC_LIST);
        EXPECT_EQ(Rows(list), (std::vector<std::vector<CString>>{{u"0.000[m]～99.999[m]", u"半円形", u"6.500[m]",
                                                                  u"始点側有り 終点側無し", u"定義無し", u"新坑口"}}));
        // The list returns with the tunnel just added selected.
        EXPECT_EQ(list.GetSelectedRow(), 0);
        DialogDriver(d).Click(IDOK);
      });
  steps.On(EEditMode::RoadChange, Press(IDOK));
  UpFromTheRoadList(steps, IDOK);
  ASSERT_TRUE(steps.Run([&] { EnterRoadList(*doc); }));
  // The committed road is read only after every dialog up to the top has pressed OK.
  const CTunnel& tunnel = CommittedRoad(doc).m_tunnels.at(0);
  EXPECT_EQ(tunnel.m_dEnd, 99.999);
  EXPECT_EQ(tunnel.m_nPortalShape, EPortalShape::Semicircular);
  EXPECT_EQ(tunnel.m_dPortalHeight, 6.5);
  // The start sound was not touched, so it keeps the default Present.
  EXPECT_EQ(tunnel.m_nStartPortalSound, EPortalSound::Present);
  EXPECT_EQ(tunnel.m_nEndPortalSound, EPortalSound::Absent);
  EXPECT_EQ(tunnel.m_strMemo, u"新坑口");
}

TEST(TunnelDialogs, LiningTableIsEditedInTheTunnelAndCancelTakesItBack) {
  CTunnel stored = Stretch<CTunnel>(0, 100);
  stored.m_lining = {{30, ELiningFinish::None}, {80, ELiningFinish::SideWalls}};
  AppSession s;
  CKerodinDoc* doc = OpenRoads(s, "lining.krd", LineScene({Structures({stored})}));
  DialogBase& editor = OpenEditor(*doc, kTunnels, 0);
  DialogDriver drive(editor);
  ReportList& table = *editor.GetItem<ReportList>(IDC_LIST);
  // The working road is read again on each call. Every check therefore sees what the editor has
  // written so far.
  const auto lining = [&] { return WorkingRoad(doc).m_tunnels.at(0).m_lining; };
  // This builds the expected two-column rows, distance and finish, from string pairs.
  const auto rows = [](std::initializer_list<std::pair<const char16_t*, const char16_t*>> cells) {
    std::vector<std::vector<CString>> v;
    for (const auto& [distance, finish] : cells) v.push_back({distance, finish});
    return v;
  };

  EXPECT_EQ(ColumnTitles(table), (std::vector<CString>{u"坑口からの距離", u"壁面状況" + CString(5, u'\u3000')}));
  EXPECT_EQ(Rows(table), rows({{u"30.000[m]", u"吸音対策なし"}, {u"80.000[m]", u"側壁吸音対策"}}));
  // On opening, the last lining row is selected. The distance field shows the range length: 100 -
  // 0 = 100.
  EXPECT_EQ(table.GetSelectedRow(), 1) << "the last entry";
  EXPECT_EQ(drive.Text(IDC_TL_DISTANCE), QStringLiteral("100")) << "the tunnel's length";

  // 50 goes between 30 and 80, in the tunnel at once.
  drive.SetText(IDC_TL_DISTANCE, QStringLiteral("50"));
  // The entry goes in sorted by distance and becomes the selected row. FullCircumference is stored
  // as 2, SideWalls as 1 and None as 0.
  drive.Select(IDC_TL_FINISH, ELiningFinish::FullCircumference);
  drive.Click(IDC_ADD);
  EXPECT_EQ(Rows(table),
            rows({{u"30.000[m]", u"吸音対策なし"}, {u"50.000[m]", u"全周吸音対策"}, {u"80.000[m]", u"側壁吸音対策"}}));
  EXPECT_EQ(table.GetSelectedRow(), 1);
  EXPECT_EQ(lining(), (CLiningTable{{30, 0}, {50, 2}, {80, 1}}));

  // A second 50 is refused.
  s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
  // The fields still hold 50. Adding again hits the duplicate check, and the table keeps three
  // entries.
  drive.Click(IDC_ADD);
  ExpectInputCheck(s, editor, u"距離が重複しています", IDC_TL_DISTANCE);
  EXPECT_EQ(lining().size(), 3u);
  // The selected 50 keeps its distance with another finish; it may not take
  // 80.
  drive.Select(IDC_TL_FINISH, ELiningFinish::SideWalls);
  // Change rewrites the selected row with the fields, so its distance stays 50 and only its finish
  // changes.
  drive.Click(IDC_CHANGE);
  EXPECT_EQ(lining(), (CLiningTable{{30, 0}, {50, 1}, {80, 1}}));
  EXPECT_EQ(table.GetSelectedRow(), 1);
  // Moving the selected row onto an existing distance is refused in the same way as a duplicate
  // Add.
  drive.SetText(IDC_TL_DISTANCE, QStringLiteral("80"));
  s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
  drive.Click(IDC_CHANGE);
  ExpectInputCheck(s, editor, u"距離が重複しています", IDC_TL_DISTANCE);
  EXPECT_EQ(lining(), (CLiningTable{{30, 0}, {50, 1}, {80, 1}}));
  // Changed to 90, the first entry moves to the end.
  table.SelectRow(0);
  EXPECT_EQ(drive.Text(IDC_TL_DISTANCE), QStringLiteral("80")) << "a selected row loads nothing";
  // The finish field still holds SideWalls, so the first row becomes {90, 1}. The table re-sorts,
  // and the selection follows the row to index 2.
  drive.SetText(IDC_TL_DISTANCE, QStringLiteral("90"));
  drive.Click(IDC_CHANGE);
  EXPECT_EQ(lining(), (CLiningTable{{50, 1}, {80, 1}, {90, 1}}));
  EXPECT_EQ(table.GetSelectedRow(), 2);

  // Apply shows the length of the applied range in the distance field.
  drive.SetText(IDC_RANGE_START, QStringLiteral("10"));
  drive.SetText(IDC_RANGE_END, QStringLiteral("60"));
  drive.Click(IDC_APPLY);
  EXPECT_EQ(drive.Text(IDC_TL_DISTANCE), QStringLiteral("50"));
  EXPECT_EQ(Ranges(WorkingRoad(doc).m_tunnels), (RangeList{{10, 60}}));

  // "全削除" empties the table.
  HintSpy hints(*doc);
  // Delete empties the whole table, not just the selected row. It sends exactly one overlay redraw
  // hint.
  drive.Click(IDC_DELETE);
  EXPECT_EQ(table.rowCount(), 0);
  EXPECT_TRUE(lining().empty());
  EXPECT_FALSE(drive.IsEnabled(IDC_CHANGE));
  EXPECT_FALSE(drive.IsEnabled(IDC_DELETE));
  EXPECT_EQ(hints.m_hints, std::vector<int>{static_cast<int>(EUpdateHint::RedrawOverlay)});

  // Cancel: the tunnel as the list had it, lining and range.
  DialogSteps back(*doc);
  // The editor's Cancel undoes both the lining edits and the range that Apply wrote. The list row
  // shows the stored lining again.
  back.On(EEditMode::TunnelList, [&](DialogBase& d) {
    EXPECT_EQ(lining(), stored.m_lining);
    EXPECT_EQ(Ranges(WorkingRoad(doc).m_tunnels), (RangeList{{0, 100}}));
    EXPECT_EQ(RowTexts(*d.GetItem<ReportList>(IDC_LIST), 0)[4],
              u"30.000[m]まで吸音対策なし 80.000[m]まで側壁吸音対策 ");
    DialogDriver(d).Click(IDCANCEL);
  });
  back.On(EEditMode::RoadChange, Press(IDCANCEL));
  UpFromTheRoadList(back, IDCANCEL);
  ASSERT_TRUE(back.Run([&] { drive.Click(IDCANCEL); }));
}

TEST(TunnelDialogs, OkCutsTheOtherTunnelsAndReopensTheListOnTheEditedOne) {
  // The third of five, widened to [0, 100], swallows the first and the
  // fifth; the second only touches it.
  AppSession s;
  // E grows to [0, 100]. T0 at [10, 20] and T4 at [40, 45] fall inside and are deleted. T1 at
  // [100, 105] only touches E at 100, so it stays, as does T3.
  CKerodinDoc* doc = OpenRoads(s, "five.krd",
                               LineScene({Structures({Named<CTunnel>(10, 20, u"T0"), Named<CTunnel>(100, 105, u"T1"),
                                                      Named<CTunnel>(50, 60, u"E"), Named<CTunnel>(105, 114, u"T3"),
                                                      Named<CTunnel>(40, 45, u"T4")})}));
  DialogSteps steps(*doc);
  DownTo(steps, kTunnels)
      .On(EEditMode::TunnelList, ChangeRow(2))
      .On(EEditMode::TunnelChange,
          [&](DialogBase& d) {
            DialogDriver drive(d);
            drive.SetText(IDC_RANGE_START, QStringLiteral("0"));
            drive.SetText(IDC_RANGE_END, QStringLiteral("100"));
            s.m_ui.ExpectMessageBox(EMessageAnswer::Yes);
            drive.Click(IDOK);
          })
      .On(EEditMode::TunnelList, [&](DialogBase& d) {
        const ScriptedUiPort::Prompt question = LastPrompt(s.m_ui);
        // Only one question is asked here, about the other tunnels. This road has no other
        // structure sections for the editor to ask about.
        EXPECT_EQ(question.text, u"他のトンネルと範囲が重複しています\n他のトンネルデータの重複部分をカットしますか？");
        EXPECT_EQ(question.caption, u"入力チェック");
        EXPECT_EQ(question.buttons, EMessageButtons::YesNo);
        EXPECT_EQ(question.icon, EMessageIcon::Question);
        const ReportList& list = *d.GetItem<ReportList>(IDC_LIST);
        // The remaining tunnels keep their order. With T0 removed ahead of it, E moves from index
        // 2 to index 1, and the list's selection and the document's m_nSelIndex follow it.
        EXPECT_EQ(Memos(list), (std::vector<CString>{u"T1", u"E", u"T3"}));
        EXPECT_EQ(list.GetSelectedRow(), 1) << "the edited tunnel, now the second";
        EXPECT_EQ(doc->m_tunnelGroup.m_nSelIndex, 1);
        DialogDriver(d).Click(IDOK);
      });
  steps.On(EEditMode::RoadChange, Press(IDOK));
  UpFromTheRoadList(steps, IDOK);
  ASSERT_TRUE(steps.Run([&] { EnterRoadList(*doc); }));
  // The committed road matches the list: T1, E widened to [0, 100], then T3.
  EXPECT_EQ(Ranges(CommittedRoad(doc).m_tunnels), (RangeList{{100, 105}, {0, 100}, {105, 114}}));
}

TEST(TunnelDialogs, NoToACutKeepsEverySectionAndStopsAllOk) {
  AppSession s;
  CKerodinDoc* doc =
      OpenRoads(s, "no.krd",
                LineScene({Structures({Named<CTunnel>(0, 10, u"E"), Named<CTunnel>(50, 70, u"T1")},
                                      {Named<CCanalRoad>(0, 100, u"C")}, {Named<CElevatedBridge>(0, 100, u"B")})}));
  // E at [0, 10] is moved to [40, 60]. That range overlaps T1 at [50, 70], and also the canal
  // section and the bridge, which both cover [0, 100].
  DialogBase& editor = OpenEditor(*doc, kTunnels, 0);
  DialogDriver drive(editor);
  drive.SetText(IDC_RANGE_START, QStringLiteral("40"));
  drive.SetText(IDC_RANGE_END, QStringLiteral("60"));
  // Focus is put elsewhere first, so the checker's move of focus to the range start can be
  // observed.
  editor.GotoDlgCtrl(IDC_MEMO);
  // Yes for the other tunnels, No for the semi-underground section.
  for (EMessageAnswer answer : {EMessageAnswer::Yes, EMessageAnswer::No, EMessageAnswer::Ok})
    s.m_ui.ExpectMessageBox(answer);
  // The answers are used in order. Yes goes to the tunnel question, No to the semi-underground
  // question, and Ok to the error box that follows.
  drive.Click(IDC_ALL_OK);
  ExpectInputCheck(s, editor, u"半地下構造と範囲が重複しているので範囲を変更してください", IDC_RANGE_START);
  // After the No, no question about the bridge is asked. The three prompts are the two questions
  // and the error.
  EXPECT_EQ(s.m_ui.Prompts().size(), 3u);
  EXPECT_EQ(s.m_ui.Prompts().at(1).text,
            u"半地下構造と範囲が重複しています\n掘割・半地下構造データの重複部分をカットしますか？");
  // A zero cascade count means All OK climbs no further than the editor.
  EXPECT_EQ(doc->m_nCascadeClose, 0);
  EXPECT_EQ(doc->m_pDialog, &editor) << "the chain stops in the editor";
  EXPECT_EQ(doc->m_nEditMode, Mode(EEditMode::TunnelChange));
  const CRoad& road = WorkingRoad(doc);
  // The Yes for tunnels was not acted on either. After the refusal only the typed range is in the
  // working road, and T1 is still [50, 70].
  EXPECT_EQ(Ranges(road.m_tunnels), (RangeList{{40, 60}, {50, 70}})) << "the fields applied, nothing cut";
  EXPECT_EQ(Ranges(road.m_canalRoads), (RangeList{{0, 100}}));
  EXPECT_EQ(Ranges(road.m_bridges), (RangeList{{0, 100}}));

  // Yes to all three: All OK cuts and climbs to the top.
  for (int i = 0; i < 3; ++i) s.m_ui.ExpectMessageBox(EMessageAnswer::Yes);
  // With three Yes answers, the order of questions is tunnels, semi-underground, then elevated.
  // All OK then closes every dialog.
  drive.Click(IDC_ALL_OK);
  ASSERT_TRUE(PumpUntil([&] { return doc->m_nEditMode == 0; }));
  EXPECT_EQ(s.m_ui.Unanswered(), 0u);
  EXPECT_EQ(LastPrompt(s.m_ui).text, u"高架と範囲が重複しています\n高架データの重複部分をカットしますか？");
  const CRoad& committed = CommittedRoad(doc);
  // T1 is trimmed to [60, 70]. The canal section and the bridge each cover [40, 60] from the
  // inside, so each is split into [0, 40] and [60, 100].
  EXPECT_EQ(Ranges(committed.m_tunnels), (RangeList{{40, 60}, {60, 70}}));
  EXPECT_EQ(Ranges(committed.m_canalRoads), (RangeList{{0, 40}, {60, 100}}));
  EXPECT_EQ(Ranges(committed.m_bridges), (RangeList{{0, 40}, {60, 100}}));
}

// ---------------------------------------------------------------------------
// Semi-underground sections

// 0.2 from 100 Hz to 5 kHz but 0.8 at 1 kHz.
CBand PeakAtOneKilohertz() {
  // The type is set to ThirdOctave, so the per-band values are used rather than the single value.
  CBand band = MakeUniformBand(0.2);
  band.m_nType = EBandType::ThirdOctave;
  band.m_dThird[13] = 0.8;
  return band;
}

TEST(CanalRoadDialogs, ListShowsTheAbsorptionForTheRoadsPavement) {
  CCanalRoad section = Named<CCanalRoad>(0, 100, u"掘割");
  section.m_dDepth = 5;
  section.m_dOpeningWidth = 6.125;
  section.m_dOverhangThickness = 1;
  section.m_surfaceAbsorption = PeakAtOneKilohertz();
  section.m_dLouverCorrection = -2.5;
  CRoad road = Structures({}, {section});
  // The absorption column depends on the road's pavement. Here it is the porous kind, which gives
  // 0.269758 for this band.
  road.m_nPavement = EPavementKind::Porous;
  AppSession s;
  CKerodinDoc* doc = OpenRoads(s, "canals.krd", LineScene({road}));
  DialogSteps steps(*doc);
  DownTo(steps, kCanalRoads).On(EEditMode::CanalRoadList, [&](DialogBase& d) {
    EXPECT_NE(dynamic_cast<CDialogCRList*>(&d), nullptr);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("半地下部構造情報一覧"));
    const ReportList& list = *d.GetItem<ReportList>(IDC_LIST);
    // The louver correction is written with two decimals and a [dB] suffix. The lengths are
    // written with three decimals and [m].
    EXPECT_EQ(ColumnTitles(list),
              (std::vector<CString>{u"範囲(地表線開始点からの長さ)", u"深さ" + CString(5, u'\u3000'),
                                    u"開口幅" + CString(4, u'\u3000'), u"張り出し部厚さ", u"路面吸音率αA,RTN",
                                    u"吸音ルーバー補正量ΔＬlouver", u"コメント\u3000\u3000\u3000"}));
    // Weighted by the porous pavement's spectrum (computed apart).
    EXPECT_EQ(RowTexts(list, 0), (std::vector<CString>{u"0.000[m]～100.000[m]", u"5.000[m]", u"6.125[m]", u"1.000[m]",
                                                       u"0.269758", u"-2.50[dB]", u"掘割"}));
    DialogDriver(d).Click(IDCANCEL);
  });
  steps.On(EEditMode::RoadChange, Press(IDCANCEL));
  UpFromTheRoadList(steps, IDCANCEL);
  ASSERT_TRUE(steps.Run([&] { EnterRoadList(*doc); }));
}

TEST(CanalRoadDialogs, NewSectionIsShapedForTheRoad) {
  CRoad road;
  // On this 12 m road, the default opening of 6 gives an opening ratio of 50%. That is below the
  // 75% limit the editor checks.
  road.m_dWidth = 12;
  AppSession s;
  CKerodinDoc* doc = OpenRoads(s, "new.krd", LineScene({road}));
  DialogSteps steps(*doc);
  DownTo(steps, kCanalRoads)
      .On(EEditMode::CanalRoadList, Press(IDC_ADD))
      .On(EEditMode::CanalRoadAdd,
          [&](DialogBase& d) {
            DialogDriver drive(d);
            EXPECT_NE(dynamic_cast<CDialogCREdit*>(&d), nullptr);
            EXPECT_FALSE(d.isModal());
            EXPECT_EQ(d.windowTitle(), QStringLiteral("半地下構造の編集"));
            // A new section spans the whole line: 0 to 114.142, the line length to three decimals.
            // The other fields get fixed defaults.
            const std::pair<int, const char*> shown[] = {
                {IDC_RANGE_START, "0"}, {IDC_RANGE_END, "114.142"}, {IDC_CR_DEPTH, "5"}, {IDC_CR_OPENING, "6"},
                {IDC_CR_OVERHANG, "1"}, {IDC_CR_LOUVER, "0"},       {IDC_MEMO, ""}};
            for (const auto& [id, text] : shown) EXPECT_EQ(drive.Text(id), QString::fromUtf8(text)) << id;
            drive.Click(IDOK);
          })
      .On(EEditMode::CanalRoadList, [&](DialogBase& d) {
        // A new section's absorption column shows a bare 0, and its louver correction shows
        // 0.00[dB].
        EXPECT_EQ(RowTexts(*d.GetItem<ReportList>(IDC_LIST), 0),
                  (std::vector<CString>{u"0.000[m]～114.142[m]", u"5.000[m]", u"6.000[m]", u"1.000[m]", u"0",
                                        u"0.00[dB]", u""}));
        DialogDriver(d).Click(IDOK);
      });
  steps.On(EEditMode::RoadChange, Press(IDOK));
  UpFromTheRoadList(steps, IDOK);
  ASSERT_TRUE(steps.Run([&] { EnterRoadList(*doc); }));
  EXPECT_EQ(CommittedRoad(doc).m_canalRoads.at(0).m_dOpeningWidth, 6);
}

TEST(CanalRoadDialogs, ApplyChecksTheSectionBeforeWritingIt) {
  const CString order = u"範囲終点（地表線開始点からの長さ[m]）を始点より後ろにしてください";
  const CString ratio = u"上部の開口率が75%以上です。\n半地下構造道路は上部の開口率が75%未満に適用します";
  struct Case {
    // Only these fields are typed. All the others are first reset from the working section.
    std::vector<std::pair<int, const char*>> typed;  // over the section as stored
    // A null message means the Apply is expected to be accepted and written.
    const char16_t* message;                         // null: accepted
    int focus;
  };
  // On a road 10 m wide; the section [10, 100] opens 3 m.
  const Case cases[] = {
      {{{IDC_CR_OPENING, "7.5"}}, ratio.c_str(), IDC_CR_OPENING},
      {{{IDC_CR_OPENING, "7.49"}}, nullptr, 0},
      // Both wrong: the range is reported.
      {{{IDC_RANGE_END, "5"}, {IDC_CR_OPENING, "8"}}, order.c_str(), IDC_RANGE_END},
      {{{IDC_RANGE_END, "114.153"}}, u"範囲が属する地表線範囲を超えています", IDC_RANGE_END},
      // The field limits come first.
      {{{IDC_CR_DEPTH, "1.9"}, {IDC_RANGE_END, "5"}}, u"2 から 100 までの数字を入力してください。", IDC_CR_DEPTH},
      {{{IDC_CR_LOUVER, "0.1"}}, u"-30 から 0 までの数字を入力してください。", IDC_CR_LOUVER},
      {{{IDC_CR_DEPTH, "2"}, {IDC_CR_LOUVER, "-30"}, {IDC_RANGE_END, "114.14213562373095"}}, nullptr, 0},
  };
  CCanalRoad stored = Stretch<CCanalRoad>(10, 100);
  stored.m_dDepth = 5;
  stored.m_dOpeningWidth = 3;
  AppSession s;
  CKerodinDoc* doc = OpenRoads(s, "apply.krd", LineScene({Structures({}, {stored})}));
  DialogBase& editor = OpenEditor(*doc, kCanalRoads, 0);
  DialogDriver drive(editor);
  const auto section = [&] { return WorkingRoad(doc).m_canalRoads.at(0); };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.typed.front().first << " " << c.typed.front().second);
    const CCanalRoad before = section();
    // Each case starts from the section as it stands after the earlier accepted cases. For
    // example, the opening is reset to 7.49 after case two, not to the stored 3.
    const std::pair<int, double> fields[] = {{IDC_RANGE_START, before.m_dStart},
                                             {IDC_RANGE_END, before.m_dEnd},
                                             {IDC_CR_DEPTH, before.m_dDepth},
                                             {IDC_CR_OPENING, before.m_dOpeningWidth},
                                             {IDC_CR_LOUVER, before.m_dLouverCorrection}};
    // Seventeen significant digits write each double exactly, so re-typing an unchanged field
    // cannot alter it.
    for (const auto& [id, value] : fields) drive.SetText(id, QString::number(value, 'g', 17));
    for (const auto& [id, text] : c.typed) drive.SetText(id, QString::fromUtf8(text));
    if (c.message != nullptr) s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
    drive.Click(IDC_APPLY);
    if (c.message == nullptr) continue;
    EXPECT_EQ(LastPrompt(s.m_ui).text, c.message);
    EXPECT_EQ(drive.FocusedId(), c.focus);
    // The section and its copy are compared through the archive, so every stored field is checked,
    // not only those typed.
    EXPECT_EQ(archive_test::Store(section()), archive_test::Store(before)) << "nothing written";
  }
  // The opening, 7.49, comes from the second case. The refused 8 of the third case was never
  // written, and later cases re-typed 7.49.
  EXPECT_EQ(section().m_dOpeningWidth, 7.49);
  EXPECT_EQ(section().m_dDepth, 2);
  EXPECT_EQ(section().m_dLouverCorrection, -30);
  EXPECT_EQ(section().m_dEnd, kLineLength);
  CloseUp(*doc, kCanalRoads, editor, IDCANCEL, IDCANCEL);
}

TEST(CanalRoadDialogs, AbsorptionReachesTheSectionOnlyThroughApplyOrOk) {
  CCanalRoad stored = Stretch<CCanalRoad>(0, 100);
  stored.m_dDepth = 5;
  stored.m_surfaceAbsorption = MakeUniformBand(0.35);
  AppSession s;
  CKerodinDoc* doc = OpenRoads(s, "band.krd", LineScene({Structures({}, {stored})}));
  const auto band = [&] { return WorkingRoad(doc).m_canalRoads.at(0).m_surfaceAbsorption; };
  // The band dialog is modal and runs inside the click. The handler is therefore registered with
  // WhenModal before the click that opens it.
  const auto tickBands = [](QWidget* modal) {
    DialogBase& alpha = AsDialog(modal);
    EXPECT_NE(dynamic_cast<CDialogAlpha*>(&alpha), nullptr);
    DialogDriver driveBand(alpha);
    EXPECT_EQ(driveBand.Text(IDC_BAND_SINGLE), QStringLiteral("0.35"));
    EXPECT_FALSE(driveBand.IsChecked(IDC_BAND_FROM_BANDS));
    driveBand.Click(IDC_BAND_FROM_BANDS);
    driveBand.Click(IDOK);
  };

  // Ticked, then the editor's Cancel: the section keeps its band.
  DialogBase& first = OpenEditor(*doc, kCanalRoads, 0);
  WhenModal(tickBands);
  DialogDriver(first).Click(IDC_CR_ABSORPTION);
  // The band dialog's OK only changes the editor's own copy. The working section is unchanged
  // until Apply or OK.
  EXPECT_EQ(band(), stored.m_surfaceAbsorption) << "only the editor's copy changed";
  DialogSteps back(*doc);
  // After Cancel, the list opens the same row again, and the no-op handler leaves that second
  // editor open.
  back.On(EEditMode::CanalRoadList, ChangeRow(0)).On(EEditMode::CanalRoadChange, [](DialogBase&) {});
  ASSERT_TRUE(back.Run([&] { DialogDriver(first).Click(IDCANCEL); }));
  EXPECT_EQ(band(), stored.m_surfaceAbsorption);

  // Ticked, then Apply: the band of one-third octaves.
  DialogBase& second = *doc->m_pDialog;
  WhenModal(tickBands);
  DialogDriver(second).Click(IDC_CR_ABSORPTION);
  DialogDriver(second).Click(IDC_APPLY);
  EXPECT_EQ(band().m_nType, EBandType::ThirdOctave);
  // Switching to one-third octave bands keeps the single value of 0.35.
  EXPECT_EQ(band().m_dValue, 0.35);
  CloseUp(*doc, kCanalRoads, second, IDCANCEL, IDCANCEL);
}

TEST(CanalRoadDialogs, OkDeletesAnElevatedRoadInsideTheSection) {
  CElevatedBridge inside = Named<CElevatedBridge>(30, 50, u"B1");
  inside.m_virtualLanes.resize(2);
  AppSession s;
  // E at [0, 10] moves to [20, 60]. B1 at [30, 50] lies wholly inside and is deleted together with
  // its two virtual lanes. B0 at [0, 10] and B2 at [60, 70] do not overlap the new range, though
  // B2 touches it at 60.
  CKerodinDoc* doc = OpenRoads(
      s, "inside.krd",
      LineScene({Structures({}, {Named<CCanalRoad>(100, 110, u"C0"), Named<CCanalRoad>(0, 10, u"E")},
                            {Named<CElevatedBridge>(0, 10, u"B0"), inside, Named<CElevatedBridge>(60, 70, u"B2")})}));
  DialogSteps steps(*doc);
  DownTo(steps, kCanalRoads)
      .On(EEditMode::CanalRoadList, ChangeRow(1))
      .On(EEditMode::CanalRoadChange,
          [&](DialogBase& d) {
            DialogDriver drive(d);
            drive.SetText(IDC_RANGE_START, QStringLiteral("20"));
            drive.SetText(IDC_RANGE_END, QStringLiteral("60"));
            drive.SetText(IDC_CR_DEPTH, QStringLiteral("5"));
            s.m_ui.ExpectMessageBox(EMessageAnswer::Yes);
            drive.Click(IDOK);
          })
      .On(EEditMode::CanalRoadList, [&](DialogBase& d) {
        EXPECT_EQ(LastPrompt(s.m_ui).text, u"高架と範囲が重複しています\n高架データの重複部分をカットしますか？");
        // The order of the semi-underground list is unchanged, so E is still the selected row 1.
        EXPECT_EQ(d.GetItem<ReportList>(IDC_LIST)->GetSelectedRow(), 1);
        DialogDriver(d).Click(IDOK);
      });
  steps.On(EEditMode::RoadChange, Press(IDOK));
  UpFromTheRoadList(steps, IDOK);
  ASSERT_TRUE(steps.Run([&] { EnterRoadList(*doc); }));
  const CRoad& road = CommittedRoad(doc);
  // Only B1 is gone, and B2 now sits at index 1.
  EXPECT_EQ(Ranges(road.m_bridges), (RangeList{{0, 10}, {60, 70}}));
  EXPECT_EQ(road.m_bridges.at(1).m_strMemo, u"B2");
  EXPECT_EQ(Ranges(road.m_canalRoads), (RangeList{{100, 110}, {20, 60}}));
}

// ---------------------------------------------------------------------------
// Both

TEST(StructureDialogs, EditorsTakeTheStationsClickedInTheView) {
  for (const Kind& kind : {kTunnels, kCanalRoads}) {
    SCOPED_TRACE(kind.button);
    AppSession s;
    CKerodinDoc* doc = OpenRoads(
        s, "picks.krd", LineScene({Structures({Stretch<CTunnel>(10, 20)}, {Named<CCanalRoad>(10, 20, u"C")})}));
    CKerodinView* view = doc->GetKerodinViews().at(0);
    // The view's client size is fixed. The clicked client points then map to known world points
    // and stations.
    SetClientSize(view, 500, 300);
    DialogBase& editor = OpenEditor(*doc, kind, 0);
    DialogDriver drive(editor);
    // (200, 250) is (40, 10), 40 m along the line; (450, 200) its end,
    // 80 + √200 m in plan.
    Click(view, Qt::LeftButton, {200, 250});
    Click(view, Qt::RightButton, {450, 200});
    // Stations taken from the view are written with three decimals, unlike the plain defaults
    // shown on opening.
    EXPECT_EQ(drive.Text(IDC_RANGE_START), QStringLiteral("40.000"));
    EXPECT_EQ(drive.Text(IDC_RANGE_END), QStringLiteral("94.142"));
    // Both editors are cancelled, so the clicked stations never reach the road.
    CloseUp(*doc, kind, editor, IDCANCEL, IDCANCEL);
  }
}

}  // namespace
