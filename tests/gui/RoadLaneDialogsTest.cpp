// The road and lane dialogs as a user meets them below a ground line's
// editor: the road list and the modal road editor with its checks of OK,
// the lane list whose Add mirrors the selected lane, the lane editor with
// its checks and the stations clicked in the view, and All OK / All Cancel
// through them. The ground-line list and editor above them are the test
// chain's stand-ins.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QTest>

#include "EditingSupport.h"
#include "RoadDialogsSupport.h"
#include "TestChain.h"
#include "ViewTestSupport.h"
#include "app/ControlIds.h"
#include "app/EditDialogTable.h"
#include "dialogs/DialogLN.h"
#include "dialogs/DialogRD.h"
#include "dialogs/EditDialogs.h"
#include "platform/qt/FrameworkIds.h"
#include "platform/qt/ReportList.h"
#include "support/SceneBuilder.h"

namespace {

using namespace test_chain;
using namespace road_dialogs;

// A lane whose breakdown range is its own range, as the lane list makes it.
CTrafficLane Lane(double start, double end, double offset) {
  CTrafficLane lane;
  // The chained assignments give the range and the breakdown range the same ends; every other
  // field keeps the lane's defaults, which the lists show as volumes 1000, 0, 300, 50 and 10 at
  // 50.0 km/h (the west lane in ListsShowTheirItems).
  lane.m_dStart = lane.m_dOutputFrom = start;
  lane.m_dEnd = lane.m_dOutputTo = end;
  lane.m_dOffset = offset;
  return lane;
}

// The memo defaults to "R1", so a test can tell whether the road was written back:
// AllOkAndAllCancelFromTheLaneEditor expects "R1x" after All OK and "R1" after All Cancel. Other
// fields keep the road's defaults, which the road editor shows as offsets 0, width 10 and 1 year.
CRoad Road(std::vector<CTrafficLane> lanes, const char16_t* memo = u"R1") {
  CRoad road;
  road.m_lanes = std::move(lanes);
  road.m_strMemo = memo;
  return road;
}

// Into the lane list of the road of the row.
DialogSteps& DownToTheLanes(DialogSteps& steps, int roadRow = 0) {
  // Two steps: the road list selects the row and opens its editor, and that editor's lane button
  // opens the lane list.
  return steps.On(EEditMode::RoadList, ChangeRow(roadRow)).On(EEditMode::RoadChange, Press(IDC_RD_LANES));
}

// From the lane list up to the top, each dialog pressing the button.
DialogSteps& UpFromTheLaneList(DialogSteps& steps, int button) {
  steps.On(EEditMode::LaneList, Press(button)).On(EEditMode::RoadChange, Press(button));
  return UpFromTheRoadList(steps, button);
}

// The scene holds one road, R1, so the list starts with one row. After Add and OK it has two, and
// the new road is committed as index 1.
TEST(RoadDialogs, AddARoadFromItsDefaults) {
  AppSession s;
  CKerodinDoc* doc = OpenRoads(s, "add.krd", LineScene({Road({})}));
  DialogSteps steps(*doc);
  steps
      .On(EEditMode::RoadList,
          [&](DialogBase& d) {
            EXPECT_NE(dynamic_cast<CDialogRDList*>(&d), nullptr);
            EXPECT_EQ(d.windowTitle(), QStringLiteral("道路情報一覧"));
            DialogDriver(d).Click(IDC_ADD);
          })
      .On(EEditMode::RoadAdd,
          [&](DialogBase& d) {
            DialogDriver drive(d);
            EXPECT_NE(dynamic_cast<CDialogRDEdit*>(&d), nullptr);
            EXPECT_TRUE(d.isModal());
            EXPECT_EQ(d.windowTitle(), QStringLiteral("道路情報の編集"));
            const std::pair<int, const char*> shown[] = {{IDC_RD_VERTICAL_OFFSET, "0"},
                                                         {IDC_RD_HORIZONTAL_OFFSET, "0"},
                                                         {IDC_RD_WIDTH, "10"},
                                                         {IDC_RD_PAVEMENT, "密粒舗装"},
                                                         {IDC_RD_ROAD_KIND, "一般道路"},
                                                         {IDC_RD_YEARS, "1"},
                                                         {IDC_MEMO, ""}};
            for (const auto& [id, text] : shown) EXPECT_EQ(drive.Text(id), QString::fromUtf8(text)) << id;
            // The four pavement entries run from index 0 to 3. Index 3 is the two-layer porous
            // kind (see the check of the committed road below), so index 3 is the last kind the
            // list offers.
            EXPECT_EQ(d.GetItem<QComboBox>(IDC_RD_PAVEMENT)->count(), 4) << "no elevated structure";
            EXPECT_EQ(d.GetItem<QComboBox>(IDC_RD_ROAD_KIND)->count(), 2);
            for (int id : {IDC_RD_LANES, IDC_RD_TUNNELS, IDC_RD_CANAL_ROADS}) EXPECT_TRUE(drive.IsEnabled(id)) << id;
            // Whether elevated roads are offered depends on the document, so the button's state is
            // compared with the document's answer instead of a constant.
            EXPECT_EQ(drive.IsEnabled(IDC_RD_ELEVATED_ROADS),
                      doc->HasDialogsForList(Mode(EEditMode::ElevatedBridgeList)))
                << "offered only with its list";

            drive.SetText(IDC_RD_VERTICAL_OFFSET, QStringLiteral("-2.5"));
            drive.SetText(IDC_RD_HORIZONTAL_OFFSET, QStringLiteral("3"));
            drive.SetText(IDC_RD_WIDTH, QStringLiteral("7.5"));
            // Index 3 of the pavement list and index 1 of the road-kind list become TwoLayerPorous
            // and Motorway in the committed road.
            drive.Select(IDC_RD_PAVEMENT, 3);
            drive.Select(IDC_RD_ROAD_KIND, 1);
            drive.SetText(IDC_RD_YEARS, QStringLiteral("4"));
            drive.SetText(IDC_MEMO, QStringLiteral("新道"));
            drive.Click(IDOK);
          })
      .On(EEditMode::RoadList, [&](DialogBase& d) {
        // Back in the list, not in a new editor, on its first row.
        const ReportList& rows = *d.GetItem<ReportList>(IDC_LIST);
        // Adding a road leaves the list and the group's selection on row 0, not on the new row 1.
        EXPECT_EQ(rows.rowCount(), 2);
        EXPECT_EQ(rows.GetSelectedRow(), 0);
        EXPECT_EQ(doc->m_roadGroup.m_nSelIndex, 0);
        // Eleven cells: the offsets and the width with three decimals and "[m]", the years with
        // "[年]", then the counts of lanes, tunnels, elevated roads and semi-underground sections
        // (all 0 here), then the memo.
        EXPECT_EQ(RowTexts(rows, 1),
                  (std::vector<CString>{u"-2.500[m]", u"3.000[m]", u"7.500[m]", u"二層式排水性舗装(暫定)",
                                        u"自動車専用道路", u"4[年]", u"0", u"0", u"0", u"0", u"新道"}));
        DialogDriver(d).Click(IDOK);
      });
  steps.On(EEditMode::GroundLineChange, Press(IDOK)).On(EEditMode::GroundLineList, Press(IDOK));
  // Run enters the road list and plays the steps. ASSERT stops the test on failure, because the
  // checks of the committed road below mean nothing if the chain did not finish.
  ASSERT_TRUE(steps.Run([&] { EnterRoadList(*doc); }));
  // Edit mode 0 means no editing dialog is left open.
  EXPECT_EQ(doc->m_nEditMode, 0);
  const CRoad& road = CommittedRoad(doc, 1);
  EXPECT_EQ(road.m_dVerticalOffset, -2.5);
  EXPECT_EQ(road.m_dHorizontalOffset, 3);
  EXPECT_EQ(road.m_dWidth, 7.5);
  EXPECT_EQ(road.m_nPavement, EPavementKind::TwoLayerPorous);
  EXPECT_EQ(road.m_nRoadKind, ERoadKind::Motorway);
  EXPECT_EQ(road.m_dYearsAfterPaving, 4);
  EXPECT_EQ(road.m_strMemo, u"新道");
  // Row 0 is untouched by the add.
  EXPECT_EQ(CommittedRoad(doc, 0).m_strMemo, u"R1");
}

// The road editor opens with the focus in its first field and the stored
// value selected: what the user types replaces it.
TEST(RoadDialogs, ATypedValueReplacesTheFirstField) {
  // The stored 1.5 makes the test decisive: a selected field gives 2.0, while an unselected one
  // would give 1.52 or 21.5.
  AppSession s;
  CRoad road = Road({});
  road.m_dVerticalOffset = 1.5;
  CKerodinDoc* doc = OpenRoads(s, "typed.krd", LineScene({road}));
  DialogSteps steps(*doc);
  steps.On(EEditMode::RoadList, ChangeRow(0)).On(EEditMode::RoadChange, [](DialogBase& d) {
    ASSERT_EQ(DialogDriver(d).FocusedId(), IDC_RD_VERTICAL_OFFSET);
    QTest::keyClicks(d.focusWidget(), QStringLiteral("2"));
    // Return presses the editor's default button, which writes the typed value back to the working
    // road before the list returns.
    QTest::keyClick(d.focusWidget(), Qt::Key_Return);
  });
  steps.On(EEditMode::RoadList, [&](DialogBase& d) {
    // Only the working copy is checked, because the Cancels that follow take the change away
    // again.
    EXPECT_EQ(WorkingRoad(doc).m_dVerticalOffset, 2.0);
    DialogDriver(d).Click(IDCANCEL);
  });
  steps.On(EEditMode::GroundLineChange, Press(IDCANCEL)).On(EEditMode::GroundLineList, Press(IDCANCEL));
  EXPECT_TRUE(steps.Run([&] { EnterRoadList(*doc); }));
}

TEST(RoadDialogs, KindsTheListsDoNotOfferStayUntilChosen) {
  AppSession s;
  CRoad stored = Road({});
  stored.m_nPavement = EPavementKind::ElevatedStructure;
  // Kind 3 lies past the two road kinds the list offers (indices 0 and 1), just as
  // ElevatedStructure is not among the four pavements. Neither value has a row to select.
  stored.m_nRoadKind = 3;
  // Two copies of the same road, so the untouched case (row 0) and the chosen case (row 1) each
  // have their own road.
  CKerodinDoc* doc = OpenRoads(s, "kinds.krd", LineScene({stored, stored}));
  DialogSteps steps(*doc);
  steps.On(EEditMode::RoadList, ChangeRow(0))
      .On(EEditMode::RoadChange,
          [&](DialogBase& d) {
            DialogDriver drive(d);
            EXPECT_EQ(drive.SelectedIndex(IDC_RD_PAVEMENT), -1);
            EXPECT_EQ(drive.SelectedIndex(IDC_RD_ROAD_KIND), -1);
            // Only the memo changes on row 0, so OK writes back the fields it shows while the
            // unselected kinds stay as stored.
            drive.SetText(IDC_MEMO, QStringLiteral("R1x"));
            drive.Click(IDOK);
          })
      .On(EEditMode::RoadList, ChangeRow(1))
      .On(EEditMode::RoadChange, [&](DialogBase& d) {
        DialogDriver drive(d);
        drive.Select(IDC_RD_PAVEMENT, 1);
        drive.Select(IDC_RD_ROAD_KIND, 0);
        drive.Click(IDOK);
      });
  UpFromTheRoadList(steps, IDOK);
  ASSERT_TRUE(steps.Run([&] { EnterRoadList(*doc); }));
  EXPECT_EQ(CommittedRoad(doc, 0).m_strMemo, u"R1x");
  EXPECT_EQ(CommittedRoad(doc, 0).m_nPavement, EPavementKind::ElevatedStructure) << "kept, not -1";
  EXPECT_EQ(CommittedRoad(doc, 0).m_nRoadKind, 3);
  EXPECT_EQ(CommittedRoad(doc, 1).m_nPavement, EPavementKind::Porous);
  EXPECT_EQ(CommittedRoad(doc, 1).m_nRoadKind, ERoadKind::General);
}

TEST(RoadDialogs, ListsShowTheirItems) {
  AppSession s;
  CTrafficLane east = Lane(0, 114.142, 3.5);
  // The volumes go in the order the row shows them: small, medium, large, two-wheeler and large
  // bus.
  const int volumes[] = {900, 100, 250, 30, 5};
  std::copy(std::begin(volumes), std::end(volumes), east.m_nVolume);
  east.m_dSpeed = 40;
  // One running section appears as "1" in the lane's count column.
  east.m_sections.resize(1);
  east.m_strMemo = u"東行";
  CTrafficLane west = Lane(12.5, 80, -3.5);
  west.m_nDirection = ELaneDirection::Reverse;
  CRoad road = Road({east, west}, u"バイパス");
  road.m_dVerticalOffset = 1.25;
  road.m_dHorizontalOffset = -20;
  road.m_dWidth = 14;
  road.m_nPavement = EPavementKind::Porous;
  // Years 0 is shown as "0[年]", with no special case.
  road.m_dYearsAfterPaving = 0;
  // One tunnel, no elevated road and two semi-underground sections give the counts "1", "0" and
  // "2" in the road's row.
  road.m_tunnels.resize(1);
  road.m_canalRoads.resize(2);
  CKerodinDoc* doc = OpenRoads(s, "cells.krd", LineScene({road}));
  DialogSteps steps(*doc);
  steps
      .On(EEditMode::RoadList,
          [&](DialogBase& d) {
            const ReportList& rows = *d.GetItem<ReportList>(IDC_LIST);
            // Some column titles are padded with ideographic spaces (U+3000), three on these.
            const CString s3(3, u'\u3000');
            EXPECT_EQ(ColumnTitles(rows),
                      (std::vector<CString>{u"相対高さ[m]", u"相対水平距離[m]", u"幅[m]" + s3, u"舗装種別" + s3,
                                            u"道路種別" + s3, u"舗設後経過年数", u"車線個数", u"トンネル個数",
                                            u"高架橋個数", u"半地下構造個数", u"コメント" + s3}));
            EXPECT_EQ(RowTexts(rows, 0),
                      (std::vector<CString>{u"1.250[m]", u"-20.000[m]", u"14.000[m]", u"排水性舗装", u"一般道路",
                                            u"0[年]", u"2", u"1", u"0", u"2", u"バイパス"}));
            // The same script the steps use, called directly, opens the road editor of row 0.
            ChangeRow(0)(d);
          })
      .On(EEditMode::RoadChange, Press(IDC_RD_LANES))
      .On(EEditMode::LaneList, [&](DialogBase& d) {
        EXPECT_NE(dynamic_cast<CDialogLNList*>(&d), nullptr);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("車線情報一覧"));
        const ReportList& rows = *d.GetItem<ReportList>(IDC_LIST);
        EXPECT_EQ(ColumnTitles(rows),
                  (std::vector<CString>{u"範囲(地表線開始点からの長さ)", u"道路中心相対水平距離", u"走行方向",
                                        u"車種別交通量[台/h]" + CString(30, u'\u3000'), u"走行速度\u3000\u3000",
                                        u"走行状態区間個数", u"コメント\u3000\u3000\u3000"}));
        EXPECT_EQ(RowTexts(rows, 0),
                  (std::vector<CString>{u"0.000[m]～114.142[m]", u"3.500[m]", u"順方向",
                                        u"小型車(900) 中型車(100) 大型車(250) 二輪車(30) 大型バス(5)", u"40.0[km/h]",
                                        u"1", u"東行"}));
        // The west lane set only its range, offset and direction. Its other cells show the lane
        // defaults, and its empty memo shows as an empty cell.
        EXPECT_EQ(RowTexts(rows, 1),
                  (std::vector<CString>{u"12.500[m]～80.000[m]", u"-3.500[m]", u"逆方向",
                                        u"小型車(1000) 中型車(0) 大型車(300) 二輪車(50) 大型バス(10)", u"50.0[km/h]",
                                        u"0", u""}));
        DialogDriver(d).Click(IDCANCEL);
      });
  // Nothing was changed, so Cancel from the road editor and all the way up leaves the document
  // without a dialog.
  steps.On(EEditMode::RoadChange, Press(IDCANCEL));
  UpFromTheRoadList(steps, IDCANCEL);
  ASSERT_TRUE(steps.Run([&] { EnterRoadList(*doc); }));
  EXPECT_EQ(doc->m_nEditMode, 0);
}

TEST(RoadDialogs, OkRefusesLanesAndStructuresThatNoLongerFit) {
  struct Case {
    const char* name;
    CRoad road;
    const char* width;        // typed into the editor, or null
    const char16_t* message;  // null: accepted
    int focus;
  };
  const auto withTunnels = [](std::vector<CTunnel> tunnels) {
    CRoad road = Road({});
    road.m_tunnels = std::move(tunnels);
    return road;
  };
  const auto withCanalRoads = [](std::vector<CCanalRoad> canalRoads) {
    CRoad road = Road({});
    road.m_canalRoads = std::move(canalRoads);
    return road;
  };
  const auto withBridges = [](std::vector<CElevatedBridge> bridges) {
    CRoad road = Road({});
    road.m_bridges = std::move(bridges);
    return road;
  };
  // Width 3.5 allows offsets from -1.75 to 1.75, so 1.75 passes and 1.76 fails. A lane may end at
  // kLineLength but not 1.1 cm past it. The tunnel end 114.16 is about 1.8 cm past it, and the
  // semi-underground end 115 and the elevated end 120 are further still. Each refusal puts the
  // focus on the button of the list holding the bad item.
  const Case cases[] = {
      {"a lane at the edge of 3.5 m", Road({Lane(0, 100, 1.75)}), "3.5", nullptr, 0},
      {"the second lane 1 cm beyond it", Road({Lane(0, 100, 0), Lane(0, 100, 1.76)}), "3.5",
       u"2番目の車線が道幅範囲内にありません\n-1.75から1.75の範囲内の数値にしてください", IDC_RD_LANES},
      {"a lane ending at the line's end", Road({Lane(0, kLineLength, 0)}), nullptr, nullptr, 0},
      {"a lane ending 1.1 cm beyond it", Road({Lane(0, kLineLength + 0.011, 0)}), nullptr,
       u"1番目の車線の範囲が地表線範囲を超えています", IDC_RD_LANES},
      {"a tunnel beyond the line", withTunnels({Stretch<CTunnel>(0, 10), Stretch<CTunnel>(100, 114.16)}), nullptr,
       u"2番目のトンネルの範囲が地表線範囲を超えています", IDC_RD_TUNNELS},
      {"the second semi-underground section beyond the line",
       withCanalRoads({Stretch<CCanalRoad>(0, 50), Stretch<CCanalRoad>(60, 115)}), nullptr,
       u"2番目の半地下構造の範囲が地表線範囲を超えています", IDC_RD_CANAL_ROADS},
      {"an elevated road beyond the line", withBridges({Stretch<CElevatedBridge>(0, 120)}), nullptr,
       u"1番目の高架の範囲が地表線範囲を超えています", IDC_RD_ELEVATED_ROADS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppSession s;
    // With structureLists each structure button has its list behind it, and the road editor offers
    // elevated roads only with that list, so the elevated case can set the focus on its button.
    CKerodinDoc* doc = OpenRoads(s, "ok.krd", LineScene({c.road}), true);
    DialogSteps steps(*doc);
    steps.On(EEditMode::RoadList, ChangeRow(0))
        .On(EEditMode::RoadChange,
            [&](DialogBase& d) {
              DialogDriver drive(d);
              // A width is typed only in the two lane-offset cases; the rest keep the road's width
              // of 10.
              if (c.width != nullptr) drive.SetText(IDC_RD_WIDTH, QString::fromUtf8(c.width));
              // Accepted cases press plain OK and go straight back to the list.
              if (c.message == nullptr) {
                drive.Click(IDOK);
                return;
              }
              // All OK: the refusal also stops the chain.
              s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
              // All OK instead of OK shows that a refusal also ends the cascade: m_nCascadeClose
              // stays 0 and the edit mode stays RoadChange.
              drive.Click(IDC_ALL_OK);
              ExpectInputCheck(s, d, c.message, c.focus);
              EXPECT_TRUE(d.isVisible());
              EXPECT_EQ(doc->m_nEditMode, Mode(EEditMode::RoadChange));
              EXPECT_EQ(doc->m_nCascadeClose, 0);
              if (c.width != nullptr) {
                // The width was written to the working road before the lane check refused it.
                EXPECT_EQ(WorkingRoad(doc).m_dWidth, 3.5) << "the road's own fields are applied";
              }
              drive.Click(IDCANCEL);
            })
        .On(EEditMode::RoadList, [&](DialogBase& d) {
          // Cancel takes the width back; OK keeps it.
          EXPECT_EQ(WorkingRoad(doc).m_dWidth, c.width != nullptr && c.message == nullptr ? 3.5 : 10);
          DialogDriver(d).Click(IDCANCEL);
        });
    steps.On(EEditMode::GroundLineChange, Press(IDCANCEL)).On(EEditMode::GroundLineList, Press(IDCANCEL));
    ASSERT_TRUE(steps.Run([&] { EnterRoadList(*doc); }));
  }
}

TEST(LaneDialogs, AddMakesTheMirrorOfTheSelectedLane) {
  struct Case {
    const char* name;
    std::vector<CTrafficLane> lanes;
    // The new lane as the editor shows it.
    const char *offset, *speed;
    int checkedDirection;
    std::vector<CString> row;  // its row in the list
  };
  CTrafficLane forward = Lane(10, 50, 0);
  forward.m_dSpeed = 60;
  // The selected lane has offset 0, runs forward at 60 km/h and covers 10 to 50 m. The new lane
  // shows offset 2.5, reverse and the same 60, and covers the whole line instead of 10 to 50. With
  // no lane the editor shows the defaults: offset 0, forward, 50.
  const Case cases[] = {
      {"the first lane selected",
       {forward},
       "2.5",
       "60",
       IDC_LN_REVERSE,
       {u"0.000[m]～114.142[m]", u"2.500[m]", u"逆方向", u"小型車(1000) 中型車(0) 大型車(300) 二輪車(50) 大型バス(10)",
        u"60.0[km/h]", u"0", u""}},
      {"no lane",
       {},
       "0",
       "50",
       IDC_LN_FORWARD,
       {u"0.000[m]～114.142[m]", u"0.000[m]", u"順方向", u"小型車(1000) 中型車(0) 大型車(300) 二輪車(50) 大型バス(10)",
        u"50.0[km/h]", u"0", u""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppSession s;
    CKerodinDoc* doc = OpenRoads(s, "mirror.krd", LineScene({Road(c.lanes)}));
    // The new lane's row equals the number of lanes already there: 1 or 0.
    const int newRow = static_cast<int>(c.lanes.size());
    DialogSteps steps(*doc);
    DownToTheLanes(steps)
        .On(EEditMode::LaneList,
            [&](DialogBase& d) {
              // The lane list opens on its last lane. With no lanes that is -1, so nothing is
              // selected.
              EXPECT_EQ(d.GetItem<ReportList>(IDC_LIST)->GetSelectedRow(), newRow - 1);
              DialogDriver(d).Click(IDC_ADD);
            })
        .On(EEditMode::LaneAdd,
            [&](DialogBase& d) {
              DialogDriver drive(d);
              EXPECT_NE(dynamic_cast<CDialogLNEdit*>(&d), nullptr);
              // Unlike the modal road editor, the lane editor is modeless.
              EXPECT_FALSE(d.isModal());
              EXPECT_EQ(drive.Text(IDC_LN_OFFSET), QString::fromUtf8(c.offset));
              EXPECT_EQ(drive.Text(IDC_LN_SPEED), QString::fromUtf8(c.speed));
              for (int id : {IDC_LN_FORWARD, IDC_LN_REVERSE})
                EXPECT_EQ(drive.IsChecked(id), id == c.checkedDirection) << id;
              // Over the whole line, to the millimetre below its length.
              const std::pair<int, const char*> range[] = {{IDC_RANGE_START, "0"},
                                                           {IDC_RANGE_END, "114.142"},
                                                           {IDC_OUTPUT_FROM, "0"},
                                                           {IDC_OUTPUT_TO, "114.142"}};
              for (const auto& [id, text] : range) EXPECT_EQ(drive.Text(id), QString::fromUtf8(text)) << id;
              EXPECT_TRUE(drive.IsEnabled(IDC_LN_SECTIONS)) << "the running-section list exists";
              drive.Click(IDOK);
            })
        .On(EEditMode::LaneList, [&](DialogBase& d) {
          const ReportList& rows = *d.GetItem<ReportList>(IDC_LIST);
          EXPECT_EQ(rows.rowCount(), newRow + 1);
          EXPECT_EQ(rows.GetSelectedRow(), newRow) << "back on the new lane";
          EXPECT_EQ(RowTexts(rows, newRow), c.row);
          DialogDriver(d).Click(IDOK);
        });
    steps.On(EEditMode::RoadChange, Press(IDOK));
    UpFromTheRoadList(steps, IDOK);
    ASSERT_TRUE(steps.Run([&] { EnterRoadList(*doc); }));
    const CTrafficLane& added = CommittedRoad(doc).m_lanes.at(static_cast<std::size_t>(newRow));
    // The committed end is the field's 114.142, not kLineLength.
    EXPECT_EQ(added.m_dEnd, 114.142);
    EXPECT_EQ(added.m_dOutputTo, 114.142);
    EXPECT_EQ(added.m_nDirection,
              c.checkedDirection == IDC_LN_FORWARD ? ELaneDirection::Forward : ELaneDirection::Reverse);
  }
}

// The fields of a lane that the editor writes.
void ExpectSameLane(const CTrafficLane& a, const CTrafficLane& b) {
  // It compares every field the editor writes, so it can show that a refused Apply left the stored
  // lane as it was.
  EXPECT_EQ(a.m_dStart, b.m_dStart);
  EXPECT_EQ(a.m_dEnd, b.m_dEnd);
  EXPECT_EQ(a.m_dOffset, b.m_dOffset);
  EXPECT_EQ(a.m_nDirection, b.m_nDirection);
  for (int i = 0; i < EVehicleClass::kCount; ++i) {
    EXPECT_EQ(a.m_nVolume[i], b.m_nVolume[i]) << i;
    EXPECT_EQ(a.m_bOutput[i], b.m_bOutput[i]) << i;
  }
  EXPECT_EQ(a.m_dSpeed, b.m_dSpeed);
  EXPECT_EQ(a.m_dOutputFrom, b.m_dOutputFrom);
  EXPECT_EQ(a.m_dOutputTo, b.m_dOutputTo);
  EXPECT_EQ(a.m_nOutputCount, b.m_nOutputCount);
  EXPECT_EQ(a.m_strMemo, b.m_strMemo);
}

TEST(LaneDialogs, ApplyChecksTheLaneBeforeWritingIt) {
  // These three messages come from the editor's own checks. The ones in the cases below come from
  // the data exchange's limits, which do not end with a road-width range.
  const CString order = u"範囲終点（地表線開始点からの長さ[m]）を始点より後ろにしてください";
  const CString beyond = u"範囲が属する地表線範囲を超えています";
  const CString offset = u"道幅範囲内でありません\n-5から5の範囲内の数値にしてください";
  struct Case {
    int id;
    const char* text;
    const char16_t* message;  // null: accepted
    int focus;
    bool ownCheck;  // the editor's check, not the data exchange's limits
  };
  // Each typed over the lane as stored: 10 to 100 on a road 10 m wide,
  // breakdown 20 to 30.
  const Case cases[] = {
      {IDC_RANGE_END, "10", order.c_str(), IDC_RANGE_END, true},
      {IDC_RANGE_END, "114.153", beyond.c_str(), IDC_RANGE_END, true},
      {IDC_OUTPUT_TO, "20", order.c_str(), IDC_OUTPUT_TO, true},
      {IDC_OUTPUT_TO, "114.16", beyond.c_str(), IDC_OUTPUT_TO, true},
      {IDC_LN_OFFSET, "5.01", offset.c_str(), IDC_LN_OFFSET, true},
      {IDC_LN_OFFSET, "-5.01", offset.c_str(), IDC_LN_OFFSET, true},
      {IDC_LN_VOLUMES[EVehicleClass::Small], "10000001", u"0 から 10000000 までの整数を入力してください。",
       IDC_LN_VOLUMES[EVehicleClass::Small], false},
      {IDC_LN_OUTPUT_COUNT, "-1", u"0 から 2147483647 までの整数を入力してください。", IDC_LN_OUTPUT_COUNT, false},
      {IDC_LN_SPEED, "141", u"10 から 140 までの数字を入力してください。", IDC_LN_SPEED, false},
      // Accepted: the end exactly at the line's end, the offset at the road's
      // edge, the breakdown reaching beyond the lane.
      {IDC_RANGE_END, "114.14213562373095", nullptr, 0, false},
      {IDC_LN_OFFSET, "-5", nullptr, 0, false},
      {IDC_OUTPUT_FROM, "0", nullptr, 0, false},
  };
  AppSession s;
  // The stored lane is 10 to 100 m with offset 0 and breakdown 20 to 30 m.
  CTrafficLane stored = Lane(10, 100, 0);
  stored.m_dOutputFrom = 20;
  stored.m_dOutputTo = 30;
  CKerodinDoc* doc = OpenRoads(s, "apply.krd", LineScene({Road({stored})}));
  DialogSteps steps(*doc);
  // The lane-editor step does nothing, so Run returns with the modeless editor still open, and the
  // test drives it through m_pDialog.
  DownToTheLanes(steps).On(EEditMode::LaneList, ChangeRow(0)).On(EEditMode::LaneChange, [](DialogBase&) {});
  ASSERT_TRUE(steps.Run([&] { EnterRoadList(*doc); }));
  ASSERT_NE(doc->m_pDialog, nullptr);
  DialogBase& editor = *doc->m_pDialog;
  DialogDriver drive(editor);
  const auto lane = [&] { return WorkingRoad(doc).m_lanes.at(0); };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << " " << c.text);
    // The fields as the lane now is, then the case's text.
    const CTrafficLane before = lane();
    // Before each case every checked field is refilled from the current lane, so a refused text
    // from the previous case does not linger and the case alters one field only. Seventeen
    // significant digits let a double such as kLineLength survive the round trip.
    drive.SetText(IDC_RANGE_END, QString::number(before.m_dEnd, 'g', 17));
    drive.SetText(IDC_LN_OFFSET, QString::number(before.m_dOffset, 'g', 17));
    drive.SetText(IDC_OUTPUT_FROM, QString::number(before.m_dOutputFrom, 'g', 17));
    drive.SetText(IDC_OUTPUT_TO, QString::number(before.m_dOutputTo, 'g', 17));
    drive.SetText(IDC_LN_VOLUMES[EVehicleClass::Small], QString::number(before.m_nVolume[EVehicleClass::Small]));
    drive.SetText(IDC_LN_OUTPUT_COUNT, QString::number(before.m_nOutputCount));
    drive.SetText(IDC_LN_SPEED, QString::number(before.m_dSpeed));
    drive.SetText(c.id, QString::fromUtf8(c.text));
    // A message box is expected only for a refused case; an accepted Apply should raise none.
    if (c.message != nullptr) s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
    drive.Click(IDC_APPLY);
    // An accepted Apply writes the lane, and the next case starts from it.
    if (c.message == nullptr) continue;
    // ExpectInputCheck covers the editor's own refusals. The data exchange's refusals are checked
    // through the last prompt's text and the focused field.
    if (c.ownCheck) {
      ExpectInputCheck(s, editor, c.message, c.focus);
    } else {
      EXPECT_EQ(LastPrompt(s.m_ui).text, c.message);
      EXPECT_EQ(drive.FocusedId(), c.focus);
    }
    // A refused Apply writes none of the fields, not even the ones that were valid.
    ExpectSameLane(lane(), before);
  }
  EXPECT_EQ(lane().m_dEnd, kLineLength);
  EXPECT_EQ(lane().m_dOffset, -5);
  EXPECT_EQ(lane().m_dOutputFrom, 0);
  // No accepted case touched the breakdown end, so it keeps the stored 30.
  EXPECT_EQ(lane().m_dOutputTo, 30);
  EXPECT_EQ(doc->m_nEditMode, Mode(EEditMode::LaneChange)) << "Apply keeps the editor open";

  DialogSteps back(*doc);
  UpFromTheLaneList(back, IDCANCEL);
  // Cancel in the editor starts the chain, and each level above cancels in turn.
  ASSERT_TRUE(back.Run([&] { drive.Click(IDCANCEL); }));
  EXPECT_EQ(doc->m_nEditMode, 0);
}

TEST(LaneDialogs, EditorTakesEveryFieldAndTheStationsClickedInTheView) {
  AppSession s;
  CKerodinDoc* doc = OpenRoads(s, "picks.krd", LineScene({Road({Lane(10, 100, 0)})}));
  CKerodinView* view = doc->GetKerodinViews().at(0);
  // 500 by 300 pixels suits the default view mapping, where world y rises from client y 300, so
  // the clicked points land on the ground line.
  SetClientSize(view, 500, 300);
  DialogSteps steps(*doc);
  DownToTheLanes(steps).On(EEditMode::LaneList, ChangeRow(0)).On(EEditMode::LaneChange, [](DialogBase&) {});
  ASSERT_TRUE(steps.Run([&] { EnterRoadList(*doc); }));
  ASSERT_NE(doc->m_pDialog, nullptr);
  DialogBase& editor = *doc->m_pDialog;
  DialogDriver drive(editor);
  EXPECT_EQ(editor.windowTitle(), QStringLiteral("車線情報の編集　＜左右は地表面ポリライン矢印方向に対してです＞"));

  // Stations in plan along the line: (200, 250) is (40, 10), 40 m; (450,
  // 200) is its end, 80 + √200 m; Alt at (100, 250) and (300, 250), 20 m
  // and 60 m.
  Click(view, Qt::LeftButton, {200, 250});
  // The end station is measured in plan: 80 + √200 = 94.142, not the 114.142 m along the slope. A
  // right click sets the range end and a left click its start; with Alt they set the breakdown
  // range.
  Click(view, Qt::RightButton, {450, 200});
  Click(view, Qt::LeftButton, {100, 250}, Qt::AltModifier);
  Click(view, Qt::RightButton, {300, 250}, Qt::AltModifier);
  const std::pair<int, const char*> picked[] = {
      {IDC_RANGE_START, "40.000"}, {IDC_RANGE_END, "94.142"}, {IDC_OUTPUT_FROM, "20.000"}, {IDC_OUTPUT_TO, "60.000"}};
  for (const auto& [id, text] : picked) EXPECT_EQ(drive.Text(id), QString::fromUtf8(text)) << id;

  drive.SetText(IDC_LN_OFFSET, QStringLiteral("-1.75"));
  // Clicking the reverse button turns the lane's direction to Reverse.
  drive.Click(IDC_LN_REVERSE);
  const char* volumes[] = {"1200", "80", "310", "45", "7"};
  for (int i = 0; i < EVehicleClass::kCount; ++i) drive.SetText(IDC_LN_VOLUMES[i], QString::fromUtf8(volumes[i]));
  drive.SetText(IDC_LN_SPEED, QStringLiteral("60"));
  drive.SetText(IDC_MEMO, QStringLiteral("上り"));
  // Clicking medium and large bus turns their output flags on, as the expected 0, 1, 0, 0, 1
  // shows, so both start unchecked.
  for (int id : {IDC_LN_OUTPUT_CLASSES[EVehicleClass::Medium], IDC_LN_OUTPUT_CLASSES[EVehicleClass::LargeBus]})
    drive.Click(id);
  drive.SetText(IDC_LN_OUTPUT_COUNT, QStringLiteral("3"));

  DialogSteps back(*doc);
  back.On(EEditMode::LaneList, [&](DialogBase& d) {
    // The row shows 0 running sections, and none are added here.
    EXPECT_EQ(RowTexts(*d.GetItem<ReportList>(IDC_LIST), 0),
              (std::vector<CString>{u"40.000[m]～94.142[m]", u"-1.750[m]", u"逆方向",
                                    u"小型車(1200) 中型車(80) 大型車(310) 二輪車(45) 大型バス(7)", u"60.0[km/h]", u"0",
                                    u"上り"}));
    DialogDriver(d).Click(IDOK);
  });
  back.On(EEditMode::RoadChange, Press(IDOK));
  UpFromTheRoadList(back, IDOK);
  // OK in the lane editor starts the way up through the steps registered on back.
  ASSERT_TRUE(back.Run([&] { drive.Click(IDOK); }));
  const CTrafficLane& lane = CommittedRoad(doc).m_lanes.at(0);
  EXPECT_EQ(lane.m_dStart, 40);
  EXPECT_EQ(lane.m_dEnd, 94.142);
  EXPECT_EQ(lane.m_dOffset, -1.75);
  EXPECT_EQ(lane.m_nDirection, ELaneDirection::Reverse);
  const int expectedVolumes[] = {1200, 80, 310, 45, 7};
  const int expectedOutput[] = {0, 1, 0, 0, 1};
  for (int i = 0; i < EVehicleClass::kCount; ++i) {
    EXPECT_EQ(lane.m_nVolume[i], expectedVolumes[i]) << i;
    EXPECT_EQ(lane.m_bOutput[i], expectedOutput[i]) << i;
  }
  EXPECT_EQ(lane.m_dSpeed, 60);
  EXPECT_EQ(lane.m_dOutputFrom, 20);
  EXPECT_EQ(lane.m_dOutputTo, 60);
  EXPECT_EQ(lane.m_nOutputCount, 3);
  EXPECT_EQ(lane.m_strMemo, u"上り");
}

TEST(LaneDialogs, OkRefusesARunningSectionOutsideTheShortenedLane) {
  AppSession s;
  CTrafficLane lane = Lane(0, 100, 0);
  // The sections are 0 to 50 and 50 to 100. Shortening the lane to 90 leaves the first inside it
  // but pushes the second past its end.
  lane.m_sections = {Stretch<CRunningSection>(0, 50), Stretch<CRunningSection>(50, 100)};
  CKerodinDoc* doc = OpenRoads(s, "sections.krd", LineScene({Road({lane})}), true);
  DialogSteps steps(*doc);
  DownToTheLanes(steps).On(EEditMode::LaneList, ChangeRow(0)).On(EEditMode::LaneChange, [&](DialogBase& d) {
    DialogDriver drive(d);
    // This scene was opened with structureLists, so the running-section list is behind the button.
    EXPECT_TRUE(drive.IsEnabled(IDC_LN_SECTIONS)) << "the running-section list exists";
    drive.SetText(IDC_RANGE_END, QStringLiteral("90"));
    s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
    drive.Click(IDC_ALL_OK);
    ExpectInputCheck(s, d, u"2番目の走行開始区間の範囲が車線範囲を超えています", IDC_LN_SECTIONS);
    EXPECT_EQ(doc->m_pDialog, &d) << "the editor stays";
    EXPECT_EQ(doc->m_nCascadeClose, 0);
    // The lane's own fields were applied before the section check refused the OK.
    EXPECT_EQ(WorkingRoad(doc).m_lanes.at(0).m_dEnd, 90) << "the lane's fields are applied";
  });
  // The step leaves the refused editor open, so Run returns with it still the document's dialog.
  ASSERT_TRUE(steps.Run([&] { EnterRoadList(*doc); }));
  ASSERT_NE(doc->m_pDialog, nullptr);

  // The lane long enough again: OK goes back to the list.
  DialogSteps back(*doc);
  back.On(EEditMode::LaneList, [&](DialogBase& d) { DialogDriver(d).Click(IDOK); });
  back.On(EEditMode::RoadChange, Press(IDOK));
  UpFromTheRoadList(back, IDOK);
  ASSERT_TRUE(back.Run([&] {
    DialogDriver drive(*doc->m_pDialog);
    // At 100 the second section fits again, so OK passes and the chain climbs with OK at every
    // level.
    drive.SetText(IDC_RANGE_END, QStringLiteral("100"));
    drive.Click(IDOK);
  }));
  EXPECT_EQ(CommittedRoad(doc).m_lanes.at(0).m_dEnd, 100);
}

TEST(LaneDialogs, AllOkAndAllCancelFromTheLaneEditor) {
  struct Case {
    int button;
    double offset;  // of the committed lane
    const char16_t* roadMemo;
    bool modified;
  };
  // All OK commits offset 4 and memo "R1x" and marks the document modified. All Cancel leaves
  // offset 0 and memo "R1" and the document unmodified.
  const Case cases[] = {{IDC_ALL_OK, 4, u"R1x", true}, {IDC_ALL_CANCEL, 0, u"R1", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    AppSession s;
    CKerodinDoc* doc = OpenRoads(s, "cascade.krd", LineScene({Road({Lane(0, 100, 0)})}));
    DialogSteps steps(*doc);
    steps.On(EEditMode::RoadList, ChangeRow(0))
        .On(EEditMode::RoadChange,
            [](DialogBase& d) {
              DialogDriver(d).SetText(IDC_MEMO, QStringLiteral("R1x"));
              DialogDriver(d).Click(IDC_RD_LANES);
            })
        .On(EEditMode::LaneList, ChangeRow(0))
        .On(EEditMode::LaneChange, [&](DialogBase& d) {
          DialogDriver(d).SetText(IDC_LN_OFFSET, QStringLiteral("4"));
          Pressed().clear();
          DialogDriver(d).Click(c.button);
        });
    ASSERT_TRUE(steps.Run([&] { EnterRoadList(*doc); }));
    // The test pumps events until no edit mode remains before it reads the result.
    EXPECT_TRUE(PumpUntil([&] { return doc->m_nEditMode == 0; }));
    // The ground-line stand-ins were the last on the way.
    const char* press = c.button == IDC_ALL_OK ? " OK" : " Cancel";
    EXPECT_EQ(Pressed(),
              (std::vector<std::string>{std::string("line editor") + press, std::string("line list") + press}));
    EXPECT_EQ(doc->m_nCascadeClose, 0);
    EXPECT_EQ(doc->m_pDialog, nullptr);
    EXPECT_EQ(CommittedRoad(doc).m_lanes.at(0).m_dOffset, c.offset);
    EXPECT_EQ(CommittedRoad(doc).m_strMemo, c.roadMemo);
    EXPECT_EQ(doc->IsModified(), c.modified);
  }
}

TEST(LaneDialogs, AllOkStopsWhereACheckFails) {
  AppSession s;
  // Lane 1 of the road (10 m wide) ends beyond the ground line; lane 2 is
  // edited.
  CKerodinDoc* doc = OpenRoads(s, "stop.krd", LineScene({Road({Lane(0, 120, 0), Lane(0, 100, 0)})}));
  DialogSteps steps(*doc);
  DownToTheLanes(steps)
      .On(EEditMode::LaneList, ChangeRow(1))
      .On(EEditMode::LaneChange,
          [&](DialogBase& d) {
            // 6 m from the centre line: the lane editor itself refuses and
            // stays.
            DialogDriver drive(d);
            drive.SetText(IDC_LN_OFFSET, QStringLiteral("6"));
            s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
            drive.Click(IDC_ALL_OK);
            // The lane editor's own check runs first, so All OK never leaves it while the offset
            // is 6.
            ExpectInputCheck(s, d, u"道幅範囲内でありません\n-5から5の範囲内の数値にしてください", IDC_LN_OFFSET);
            EXPECT_EQ(doc->m_nCascadeClose, 0);
            EXPECT_EQ(doc->m_pDialog, &d);
            EXPECT_EQ(doc->m_nEditMode, Mode(EEditMode::LaneChange));
            // The refused offset was not written.
            EXPECT_EQ(WorkingRoad(doc).m_lanes.at(1).m_dOffset, 0) << "nothing written";
            // Within the road: the chain climbs to the road editor, whose OK
            // finds lane 1 beyond the line.
            drive.SetText(IDC_LN_OFFSET, QStringLiteral("1"));
            s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
            // The lane editor now accepts and the cascade climbs. The road editor's check, which
            // covers every lane, then refuses lane 1 and raises a second message box.
            drive.Click(IDC_ALL_OK);
          })
      .On(EEditMode::RoadChange, [&](DialogBase& d) {
        // The test waits until the expected message box has been answered, which shows that the
        // road editor's check ran.
        ASSERT_TRUE(PumpUntil([&] { return s.m_ui.Unanswered() == 0; })) << "the road editor pressed no OK";
        ExpectInputCheck(s, d, u"1番目の車線の範囲が地表線範囲を超えています", IDC_RD_LANES);
        EXPECT_EQ(doc->m_nCascadeClose, 0);
        EXPECT_TRUE(d.isVisible()) << "the chain stops here";
        // The lane editor's accepted offset 1 had reached the working road before the road editor
        // refused.
        EXPECT_EQ(WorkingRoad(doc).m_lanes.at(1).m_dOffset, 1);
        DialogDriver(d).Click(IDCANCEL);
      });
  steps.On(EEditMode::RoadList, [&](DialogBase& d) {
    // The road editor's Cancel restored the road as the list had it.
    EXPECT_EQ(WorkingRoad(doc).m_lanes.at(1).m_dOffset, 0);
    DialogDriver(d).Click(IDCANCEL);
  });
  steps.On(EEditMode::GroundLineChange, Press(IDCANCEL)).On(EEditMode::GroundLineList, Press(IDCANCEL));
  ASSERT_TRUE(steps.Run([&] { EnterRoadList(*doc); }));
  EXPECT_EQ(doc->m_nEditMode, 0);
  // Every level cancelled, so the committed lane keeps its stored offset of 0.
  EXPECT_EQ(CommittedRoad(doc).m_lanes.at(1).m_dOffset, 0);
}

}  // namespace
