// The elevated-road and virtual-lane dialogs as a user meets them below the
// road editor: the elevated-road list and its editor with the underside's
// settings, the virtual lanes that follow every apply, OK's cutting of the
// road's other structure sections and its check of the breakdown ranges,
// the virtual-lane list and editor, the stations clicked in the view, and
// All OK / All Cancel through them. The ground-line list and editor above
// the road dialogs are the test chain's stand-ins.

#include <gtest/gtest.h>

#include <QComboBox>

#include "EditingSupport.h"
#include "RoadDialogsSupport.h"
#include "TestChain.h"
#include "ViewTestSupport.h"
#include "app/ControlIds.h"
#include "dialogs/BandDialogs.h"
#include "dialogs/DialogEB.h"
#include "dialogs/DialogEBLN.h"
#include "platform/qt/FrameworkIds.h"
#include "platform/qt/ReportList.h"
#include "support/SceneBuilder.h"

namespace {

using namespace road_dialogs;
using namespace test_chain;

// The ground line of every scene runs straight from (0, 10) to (400, 10), so
// stations are x. On the default view (5 pixels a metre, world y up from
// client y 300) it lies on client y 250 and leaves the view at 100 m.
constexpr double kStraightLineLength = 400;

// A virtual lane whose breakdown range is its own range, as the list makes
// it.
CTrafficLane VirtualLane(double start, double end, double offset = 0) {
  // Tests that need a breakdown range other than the lane's own overwrite m_dOutputFrom and
  // m_dOutputTo after the call. For example, the narrowing test's second lane runs over [0, 200]
  // but gets [60, 140].
  CTrafficLane lane = Stretch<CTrafficLane>(start, end);
  lane.m_dOutputFrom = start;
  lane.m_dOutputTo = end;
  lane.m_dOffset = offset;
  return lane;
}

// The lanes are moved into the bridge as given, and their ranges are not matched to [start, end]
// here. The overlap test relies on this: its third road over [300, 350] carries a lane whose
// breakdown later falls outside the road's new range.
CElevatedBridge Bridge(double start, double end, std::vector<CTrafficLane> lanes = {}) {
  CElevatedBridge bridge = Stretch<CElevatedBridge>(start, end);
  bridge.m_virtualLanes = std::move(lanes);
  return bridge;
}

// Builds a model with one ground line and one road on it. The road-list helpers below always
// change row 0, and that row is this road.
CRoadTrafficNoise RoadScene(std::vector<CElevatedBridge> bridges) {
  CRoadTrafficNoise model;
  CGroundLine& line = model.m_groundLines.emplace_back();
  // Two points give a straight line of 400 m along x at y = 10. So a station equals the x
  // coordinate, and the view clicks below depend on this.
  line.m_polyline.m_points = {{0, 10, 0}, {kStraightLineLength, 10, 0}};
  line.m_roads.emplace_back().m_bridges = std::move(bridges);
  return model;
}

// The program's road, elevated-road and virtual-lane dialogs below the test
// chain's ground-line stand-ins.
CKerodinDoc* OpenElevatedRoads(AppSession& s, const std::string& name, const CRoadTrafficNoise& model) {
  // Passes straight through to OpenRoads, so the tests read in terms of elevated roads.
  return OpenRoads(s, name, model);
}

// From the road list into the elevated roads of its road.
DialogSteps& DownToTheElevatedRoads(DialogSteps& steps) {
  // Row 0 is the single road of RoadScene. The road editor's elevated-road button then opens the
  // elevated-road list.
  return steps.On(EEditMode::RoadList, ChangeRow(0)).On(EEditMode::RoadChange, Press(IDC_RD_ELEVATED_ROADS));
}

// Into the editor of the elevated road of the row.
DialogSteps& DownToTheElevatedRoad(DialogSteps& steps, int row = 0) {
  // The row defaults to 0. The overlap test passes 2 to open the third elevated road of its scene.
  return DownToTheElevatedRoads(steps).On(EEditMode::ElevatedBridgeList, ChangeRow(row));
}

// In the virtual-lane list: the first lane's breakdown range becomes
// [50, 150], and the list goes back to the elevated-road editor.
DialogSteps& LaneBreakdownOnto50To150(DialogSteps& steps) {
  // The handlers are queued in the order the dialogs appear: list, change editor, then the list
  // again. The fourth mode after it, the elevated-road change editor, is queued by the caller.
  return steps.On(EEditMode::VirtualLaneList, ChangeRow(0))
      .On(EEditMode::VirtualLaneChange,
          [](DialogBase& d) {
            DialogDriver drive(d);
            // Both ends are typed before OK, because the lane editor checks the range only when OK
            // is pressed.
            drive.SetText(IDC_OUTPUT_FROM, QStringLiteral("50"));
            drive.SetText(IDC_OUTPUT_TO, QStringLiteral("150"));
            // OK checks and writes the typed range. The callers first narrow the elevated road to
            // [50, 150], so the range lies inside it and the lane list comes back.
            drive.Click(IDOK);
          })
      .On(EEditMode::VirtualLaneList, Press(IDOK));
}

// From the road editor up to the top, each dialog pressing the button (OK
// commits the ground lines, Cancel discards).
DialogSteps& UpFromTheRoadEditor(DialogSteps& steps, int button) {
  // The steps are built innermost first. The road editor's press is queued, then UpFromTheRoadList
  // adds the presses of the dialogs above it, all with the same button.
  return UpFromTheRoadList(steps.On(EEditMode::RoadChange, Press(button)), button);
}

// The same from the elevated-road list.
DialogSteps& UpFromTheElevatedList(DialogSteps& steps, int button) {
  // This adds one level: the elevated-road list presses the button before the road editor does.
  return UpFromTheRoadEditor(steps.On(EEditMode::ElevatedBridgeList, Press(button)), button);
}

// Both list dialogs, for elevated roads and for virtual lanes, hold their rows in the control
// IDC_LIST.
ReportList& Rows(DialogBase& list) { return *list.GetItem<ReportList>(IDC_LIST); }

// The texts of a new elevated road's row but its range and absorption.
const CString kLowerOfANewOne = u"左:有, 右:有, 始:無, 終:無";
// The lower cell has its first two sides on and the last two off, matching the lower defaults {1,
// 1, 0, 0} that the add test reads. The upper cell has all four sides off. Whole cells are
// compared, separators included.
const CString kUpperOfANewOne = u"左:無, 右:無, 始:無, 終:無";

// Adds an elevated road to an empty road and checks the list's columns and the add editor's
// defaults. It then turns the single absorption value into bands in the change editor and follows
// the change to the committed model.
TEST(ElevatedRoadDialogs, AddANewElevatedRoadAndTickItsAbsorptionBands) {
  // Each test owns its session, and the document pointer from it is used only while s lives.
  AppSession s;
  CKerodinDoc* doc = OpenElevatedRoads(s, "add.krd", RoadScene({}));
  DialogSteps steps(*doc);
  // The calls only queue one handler per edit mode. Nothing runs until steps.Run enters the road
  // list below.
  steps.On(EEditMode::RoadList, ChangeRow(0))
      .On(EEditMode::RoadChange,
          [](DialogBase& d) {
            EXPECT_TRUE(DialogDriver(d).IsEnabled(IDC_RD_ELEVATED_ROADS)) << "the list exists";
            DialogDriver(d).Click(IDC_RD_ELEVATED_ROADS);
          })
      .On(EEditMode::ElevatedBridgeList,
          [](DialogBase& d) {
            EXPECT_NE(dynamic_cast<CDialogEBList*>(&d), nullptr);
            EXPECT_EQ(d.windowTitle(), QStringLiteral("高架情報一覧"));
            // Some column titles are padded with full-width spaces (three, nine or sixteen), and
            // the titles must match to the character.
            const CString s3(3, u'\u3000');
            EXPECT_EQ(ColumnTitles(Rows(d)),
                      (std::vector<CString>{u"範囲(地表線開始点からの長さ)", u"高架橋種類" + CString(9, u'\u3000'),
                                            u"高架裏面各辺の下側回折有無" + s3, u"高架裏面各辺の上側回折有無" + s3,
                                            u"高架裏面反射タイプ", u"高架裏面吸音率",
                                            u"高架構造物音の仮想車線" + CString(16, u'\u3000'), u"桁直下までの高さ",
                                            u"コメント" + s3}));
            // An empty list has no selected row, so Change is disabled and Add is the only way on.
            EXPECT_EQ(Rows(d).rowCount(), 0);
            EXPECT_FALSE(DialogDriver(d).IsEnabled(IDC_CHANGE));
            DialogDriver(d).Click(IDC_ADD);
          })
      .On(EEditMode::ElevatedBridgeAdd,
          [](DialogBase& d) {
            DialogDriver drive(d);
            EXPECT_NE(dynamic_cast<CDialogEBEdit*>(&d), nullptr);
            // The editor is modeless, so the view stays usable while it is open. The station
            // clicks in the next test rely on this.
            EXPECT_FALSE(d.isModal());
            EXPECT_EQ(d.windowTitle(), QStringLiteral("高架情報の編集　＜左右は地表面ポリライン矢印方向に対してです＞"));
            // Over the whole line, with the defaults of an elevated road.
            const std::pair<int, const char*> shown[] = {
                {IDC_RANGE_START, "0"}, {IDC_RANGE_END, "400"}, {IDC_EB_GIRDER_HEIGHT, "1"}, {IDC_MEMO, ""}};
            // The range defaults to the whole ground line, from 0 to 400, and the girder height to
            // 1.
            for (const auto& [id, text] : shown) EXPECT_EQ(drive.Text(id), QString::fromUtf8(text)) << id;
            // Each diffraction box is read as an index. Index 0 and 1 are the two items checked
            // below for the last upper box.
            const int lower[] = {1, 1, 0, 0};
            for (int i = 0; i < 4; ++i) {
              EXPECT_EQ(drive.SelectedIndex(IDC_EB_LOWER_DIFFRACTION[i]), lower[i]) << i;
              EXPECT_EQ(drive.SelectedIndex(IDC_EB_UPPER_DIFFRACTION[i]), 0) << i;
            }
            const auto* flags = d.GetItem<QComboBox>(IDC_EB_UPPER_DIFFRACTION[3]);
            ASSERT_EQ(flags->count(), 2);
            EXPECT_EQ(flags->itemText(0), QStringLiteral("無し"));
            EXPECT_EQ(flags->itemText(1), QStringLiteral("有り"));
            EXPECT_TRUE(drive.IsChecked(IDC_EB_SPECULAR));
            EXPECT_FALSE(drive.IsChecked(IDC_EB_SCATTERED));
            EXPECT_EQ(drive.SelectedIndex(IDC_EB_BRIDGE_KIND), 0);
            // Eight bridge kinds are offered. The stored-values test shows that a kind with no
            // item leaves the box with no selection.
            EXPECT_EQ(d.GetItem<QComboBox>(IDC_EB_BRIDGE_KIND)->count(), 8);
            EXPECT_TRUE(drive.IsEnabled(IDC_EB_VIRTUAL_LANES)) << "the virtual-lane list exists";
            // OK on the add editor adds the row and brings the list back with that row selected.
            drive.Click(IDOK);
          })
      .On(EEditMode::ElevatedBridgeList,
          [&](DialogBase& d) {
            EXPECT_EQ(Rows(d).GetSelectedRow(), 0) << "back on the new row";
            EXPECT_EQ(RowTexts(Rows(d), 0),
                      (std::vector<CString>{u"0.000[m]～400.000[m]", u"未知(但し鋼床版鋼箱桁橋以外)", kLowerOfANewOne,
                                            kUpperOfANewOne, u"鏡面反射", u"0.9", u"無し", u"1.000[m]", u""}));
            // ChangeRow(0) is called by hand, as the step helpers do, to open the change editor on
            // the new row.
            ChangeRow(0)(d);
          })
      .On(EEditMode::ElevatedBridgeChange,
          [&](DialogBase& d) {
            DialogDriver drive(d);
            // Ticking the bands of the uniform 0.9: their weighted value is
            // 0.9 too, whatever the weights.
            WhenModal([](QWidget* modal) {
              DialogBase& alpha = AsDialog(modal);
              EXPECT_NE(dynamic_cast<CDialogAlpha*>(&alpha), nullptr);
              DialogDriver band(alpha);
              EXPECT_EQ(band.Text(IDC_BAND_SINGLE), QStringLiteral("0.9"));
              EXPECT_FALSE(band.IsChecked(IDC_BAND_FROM_BANDS));
              // Ticking the box switches the dialog to bands. Its OK hands them back to the
              // elevated-road editor.
              band.Click(IDC_BAND_FROM_BANDS);
              band.Click(IDOK);
            });
            drive.Click(IDC_EB_ABSORPTION);
            // Until Apply or OK, the working road still holds the single type. The editor keeps
            // the band choice in its own state.
            EXPECT_EQ(WorkingRoad(doc).m_bridges.at(0).m_undersideAbsorption.m_nType, EBandType::Single)
                << "the band waits for the apply";
            drive.Click(IDOK);
          })
      .On(EEditMode::ElevatedBridgeList, [](DialogBase& d) {
        // Column 5 is the absorption cell. It now names the band source in parentheses instead of
        // showing the bare 0.9.
        EXPECT_EQ(RowTexts(Rows(d), 0).at(5), u"0.9(of密粒舗装走行)");
        DialogDriver(d).Click(IDOK);
      });
  // The upward steps go after the handlers: the road editor's OK first, then the presses of the
  // dialogs above it.
  UpFromTheRoadEditor(steps, IDOK);
  // Entering the road list is the first action, and each handler above fires in turn as its dialog
  // appears.
  ASSERT_TRUE(steps.Run([&] { EnterRoadList(*doc); }));
  // An edit mode of 0 means no dialog of the chain is left open.
  EXPECT_EQ(doc->m_nEditMode, 0);
  ASSERT_EQ(CommittedRoad(doc).m_bridges.size(), 1u);
  const CElevatedBridge& bridge = CommittedRoad(doc).m_bridges[0];
  EXPECT_EQ(bridge.m_dStart, 0);
  EXPECT_EQ(bridge.m_dEnd, kStraightLineLength);
  // ThirdOctave is the band type that the ticked box produced, and the range is still the default
  // whole line.
  EXPECT_EQ(bridge.m_undersideAbsorption.m_nType, EBandType::ThirdOctave);
}

// Drives a single change editor directly: it picks the range by clicking in the view, sets every
// other field, and follows the values to the committed elevated road.
TEST(ElevatedRoadDialogs, EditorTakesEveryFieldAndTheStationsClickedInTheView) {
  AppSession s;
  CKerodinDoc* doc = OpenElevatedRoads(s, "picks.krd", RoadScene({Bridge(0, 200)}));
  CKerodinView* view = doc->GetKerodinViews().at(0);
  // A 500×300 client gives the mapping in the top comment: client x / 5 is the station, and client
  // y 250 is the line at world y 10. For example, (200, 250) is 40 m.
  SetClientSize(view, 500, 300);
  DialogSteps steps(*doc);
  // The empty handler leaves the change editor open, and the test then drives it through
  // doc->m_pDialog.
  DownToTheElevatedRoad(steps).On(EEditMode::ElevatedBridgeChange, [](DialogBase&) {});
  ASSERT_TRUE(steps.Run([&] { EnterRoadList(*doc); }));
  ASSERT_NE(doc->m_pDialog, nullptr);
  DialogDriver drive(*doc->m_pDialog);

  // (200, 250) is station 40, (450, 250) station 90; Alt clicks write no
  // range here.
  Click(view, Qt::LeftButton, {200, 250});
  // A right click sets the end: 450 / 5 = 90.
  Click(view, Qt::RightButton, {450, 250});
  // Alt clicks would give 100 / 5 = 20 and 300 / 5 = 60. The expected texts stay 40 and 90,
  // because this editor takes the plain clicks only.
  Click(view, Qt::LeftButton, {100, 250}, Qt::AltModifier);
  Click(view, Qt::RightButton, {300, 250}, Qt::AltModifier);
  // Picked stations are written with three decimals, unlike the plain "0" and "400" that the
  // editor shows for its defaults.
  EXPECT_EQ(drive.Text(IDC_RANGE_START), QStringLiteral("40.000"));
  EXPECT_EQ(drive.Text(IDC_RANGE_END), QStringLiteral("90.000"));

  // The boxes are set so that the row reads off, on, off, on for the lower sides and off, on, on,
  // off for the upper sides, in the side order of the row text.
  drive.Select(IDC_EB_LOWER_DIFFRACTION[0], 0);
  drive.Select(IDC_EB_LOWER_DIFFRACTION[3], 1);
  drive.Select(IDC_EB_UPPER_DIFFRACTION[1], 1);
  drive.Select(IDC_EB_UPPER_DIFFRACTION[2], 1);
  // Clicking Scattered takes the choice away from Specular, as the row's reflection cell and
  // m_nReflectionType show.
  drive.Click(IDC_EB_SCATTERED);
  drive.Select(IDC_EB_BRIDGE_KIND, EBridgeKind::ConcreteCommon);
  drive.SetText(IDC_EB_GIRDER_HEIGHT, QStringLiteral("12.5"));
  drive.SetText(IDC_MEMO, QStringLiteral("第二高架"));

  // A second step chain starts from the open editor. Its OK leads to the list, which checks the
  // row and then walks up with OK.
  DialogSteps back(*doc);
  back.On(EEditMode::ElevatedBridgeList, [](DialogBase& d) {
    EXPECT_EQ(RowTexts(Rows(d), 0),
              (std::vector<CString>{u"40.000[m]～90.000[m]", u"コンクリート橋共通", u"左:無, 右:有, 始:無, 終:有",
                                    u"左:無, 右:有, 始:有, 終:無", u"散乱反射", u"0.9", u"無し", u"12.500[m]",
                                    u"第二高架"}));
    DialogDriver(d).Click(IDOK);
  });
  UpFromTheRoadEditor(back, IDOK);
  // This chain starts with the editor's own OK instead of entering the road list.
  ASSERT_TRUE(back.Run([&] { drive.Click(IDOK); }));
  const CElevatedBridge& bridge = CommittedRoad(doc).m_bridges.at(0);
  EXPECT_EQ(bridge.m_dStart, 40);
  EXPECT_EQ(bridge.m_dEnd, 90);
  const int lower[] = {0, 1, 0, 1};
  const int upper[] = {0, 1, 1, 0};
  for (int i = 0; i < 4; ++i) {
    // The flags are stored as 0/1 integers in the same side order as the row text.
    EXPECT_EQ(bridge.m_bLowerDiffraction[i], lower[i]) << i;
    EXPECT_EQ(bridge.m_bUpperDiffraction[i], upper[i]) << i;
  }
  EXPECT_EQ(bridge.m_nReflectionType, EReflectionType::Scattered);
  EXPECT_EQ(bridge.m_nBridgeKind, EBridgeKind::ConcreteCommon);
  EXPECT_EQ(bridge.m_dGirderHeight, 12.5);
  EXPECT_EQ(bridge.m_strMemo, u"第二高架");
}

// Opens an elevated road whose stored kind, reflection type and one diffraction flag have no
// matching item in the editor. It checks that an apply keeps those values and writes only the box
// the user chose.
TEST(ElevatedRoadDialogs, ValuesTheListsDoNotOfferStayUntilChosen) {
  AppSession s;
  CElevatedBridge stored = Bridge(0, 200);
  // The test checks that none of these three values has an item to show: no kind, no lower flag
  // and neither reflection box.
  stored.m_nBridgeKind = 9;
  stored.m_nReflectionType = 2;
  stored.m_bLowerDiffraction[2] = 5;
  CKerodinDoc* doc = OpenElevatedRoads(s, "stored.krd", RoadScene({stored}));
  DialogSteps steps(*doc);
  DownToTheElevatedRoad(steps).On(EEditMode::ElevatedBridgeChange, [](DialogBase& d) {
    DialogDriver drive(d);
    // -1 is the combo box index for no current item.
    EXPECT_EQ(drive.SelectedIndex(IDC_EB_BRIDGE_KIND), -1);
    EXPECT_EQ(drive.SelectedIndex(IDC_EB_LOWER_DIFFRACTION[2]), -1);
    EXPECT_FALSE(drive.IsChecked(IDC_EB_SPECULAR));
    EXPECT_FALSE(drive.IsChecked(IDC_EB_SCATTERED));
    // Only one box is chosen, so Apply must write that one and leave the other values as stored.
    drive.Select(IDC_EB_LOWER_DIFFRACTION[0], 0);
    drive.Click(IDC_APPLY);
  });
  ASSERT_TRUE(steps.Run([&] { EnterRoadList(*doc); }));
  const CElevatedBridge& bridge = WorkingRoad(doc).m_bridges.at(0);
  EXPECT_EQ(bridge.m_nBridgeKind, 9);
  EXPECT_EQ(bridge.m_nReflectionType, 2);
  EXPECT_EQ(bridge.m_bLowerDiffraction[2], 5);
  EXPECT_EQ(bridge.m_bLowerDiffraction[0], 0) << "the choice made is written";
}

TEST(ElevatedRoadDialogs, ApplyChecksTheRangeBeforeWritingIt) {
  const CString order = u"範囲終点（地表線開始点からの長さ[m]）を始点より後ろにしてください";
  struct Case {
    int id;
    const char* text;
    const char16_t* message;  // null: accepted
    // The control that must hold the focus once the message box is dismissed.
    int focus;
  };
  // Each typed over the elevated road as stored: [10, 200], 1 m high.
  const Case cases[] = {
      {IDC_RANGE_END, "10", order.c_str(), IDC_RANGE_END},
      {IDC_RANGE_START, "300", order.c_str(), IDC_RANGE_END},
      {IDC_RANGE_END, "400.011", u"範囲が属する地表線範囲を超えています", IDC_RANGE_END},
      {IDC_RANGE_START, "-1", u"0 から 100000 までの数字を入力してください。", IDC_RANGE_START},
      {IDC_EB_GIRDER_HEIGHT, "100.5", u"0 から 100 までの数字を入力してください。", IDC_EB_GIRDER_HEIGHT},
      // Accepted: the end at the line's end.
      {IDC_RANGE_END, "400", nullptr, 0},
  };
  // The refused cases, in order: an end of 10 equals the start of 10 and gets the order message. A
  // start of 300 is past the end and gets the same message, with focus on the end. 400.011 passes
  // the end of the 400 m line. -1 and 100.5 lie outside the numeric limits that their messages
  // name, and those two put focus on the field itself.
  AppSession s;
  CKerodinDoc* doc = OpenElevatedRoads(s, "apply.krd", RoadScene({Bridge(10, 200)}));
  DialogSteps steps(*doc);
  DownToTheElevatedRoad(steps).On(EEditMode::ElevatedBridgeChange, [](DialogBase&) {});
  ASSERT_TRUE(steps.Run([&] { EnterRoadList(*doc); }));
  ASSERT_NE(doc->m_pDialog, nullptr);
  DialogDriver drive(*doc->m_pDialog);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << " " << c.text);
    // The range and height are reset before each case, so a refused case leaves no typed text
    // behind for the next one.
    drive.SetText(IDC_RANGE_START, QStringLiteral("10"));
    drive.SetText(IDC_RANGE_END, QStringLiteral("200"));
    drive.SetText(IDC_EB_GIRDER_HEIGHT, QStringLiteral("1"));
    drive.SetText(c.id, QString::fromUtf8(c.text));
    // The answer is queued before the click, for the message box that the click raises.
    if (c.message != nullptr) s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
    drive.Click(IDC_APPLY);
    // An accepted case raises no prompt. Only the last case is accepted, and it is checked after
    // the loop.
    if (c.message == nullptr) continue;
    EXPECT_EQ(LastPrompt(s.m_ui).text, c.message);
    EXPECT_EQ(drive.FocusedId(), c.focus);
    // After each refusal the stored range stays [10, 200].
    EXPECT_EQ(WorkingRoad(doc).m_bridges.at(0).m_dStart, 10) << "nothing written";
    EXPECT_EQ(WorkingRoad(doc).m_bridges.at(0).m_dEnd, 200);
  }
  // Only the final case wrote. Its end of 400 equals the line's length, which the limit accepts
  // while 400.011 exceeds it.
  EXPECT_EQ(WorkingRoad(doc).m_bridges.at(0).m_dEnd, kStraightLineLength);
  EXPECT_EQ(doc->m_nEditMode, Mode(EEditMode::ElevatedBridgeChange)) << "Apply keeps the editor open";
}

// Narrows an elevated road that has two virtual lanes, and shows that Apply moves each lane onto
// the new range. OK then refuses a breakdown range left outside it until that range is changed in
// the lane editor.
TEST(ElevatedRoadDialogs, NarrowingMovesEveryVirtualLaneAndOkChecksTheirBreakdownRanges) {
  AppSession s;
  // Lane 1 runs backwards over running sections and writes no breakdown,
  // its breakdown range the whole elevated road; lane 2's lies inside
  // [50, 150].
  CTrafficLane backwards = VirtualLane(0, 200, 1.5);
  backwards.m_nDirection = ELaneDirection::Reverse;
  backwards.m_sections = {Stretch<CRunningSection>(0, 100), Stretch<CRunningSection>(100, 200)};
  CTrafficLane inside = VirtualLane(0, 200, -1.5);
  // Lane 2's breakdown [60, 140] already lies inside the narrowed [50, 150], so it needs no
  // change.
  inside.m_dOutputFrom = 60;
  inside.m_dOutputTo = 140;
  // Only lane 2 asks for the large-vehicle breakdown. OK still checks lane 1's range.
  inside.m_bOutput[EVehicleClass::Large] = 1;
  CKerodinDoc* doc = OpenElevatedRoads(s, "narrow.krd", RoadScene({Bridge(0, 200, {backwards, inside})}));
  // The lanes are looked up on each call instead of held by reference, because applies rewrite the
  // working road.
  const auto lanes = [doc]() -> const std::vector<CTrafficLane>& {
    return WorkingRoad(doc).m_bridges.at(0).m_virtualLanes;
  };
  DialogSteps steps(*doc);
  DownToTheElevatedRoad(steps)
      .On(EEditMode::ElevatedBridgeChange,
          [&](DialogBase& d) {
            DialogDriver drive(d);
            drive.SetText(IDC_RANGE_START, QStringLiteral("50"));
            drive.SetText(IDC_RANGE_END, QStringLiteral("150"));
            // The typed range becomes the elevated road's range, and every lane follows it.
            drive.Click(IDC_APPLY);
            // Each lane ends up on [50, 150], running forward with no running sections, whichever
            // way it ran before.
            for (const CTrafficLane& lane : lanes()) {
              EXPECT_EQ(lane.m_dStart, 50);
              EXPECT_EQ(lane.m_dEnd, 150);
              EXPECT_EQ(lane.m_nDirection, ELaneDirection::Forward);
              EXPECT_TRUE(lane.m_sections.empty());
            }
            // Only the lane's own range follows. Lane 1's breakdown still starts at 0, outside
            // [50, 150].
            EXPECT_EQ(lanes().at(0).m_dOutputFrom, 0) << "the breakdown range stays";
            // All OK: lane 1 still writes its breakdown from 0 on, though
            // it writes none.
            s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
            drive.Click(IDC_ALL_OK);
            // The message names the first lane by its one-based index, and the focus goes to the
            // virtual-lane button.
            ExpectInputCheck(s, d, u"1番目の高架構造物音仮想車線の計算内訳出力範囲が高架橋範囲を超えています",
                             IDC_EB_VIRTUAL_LANES);
            EXPECT_EQ(doc->m_pDialog, &d) << "the editor stays";
            // A cascade counter of 0 means that All OK did not go on to close the dialogs above.
            EXPECT_EQ(doc->m_nCascadeClose, 0);
            EXPECT_EQ(doc->m_nEditMode, Mode(EEditMode::ElevatedBridgeChange));
            // Down to the lanes without the check.
            drive.Click(IDC_EB_VIRTUAL_LANES);
          });
  // In the lane list, the first lane's breakdown becomes [50, 150], which lies inside the narrowed
  // road.
  LaneBreakdownOnto50To150(steps)
      .On(EEditMode::ElevatedBridgeChange,
          [](DialogBase& d) {
            // The start still shows 50. Going down to the lanes and back keeps the applied range
            // in the editor.
            EXPECT_EQ(DialogDriver(d).Text(IDC_RANGE_START), QStringLiteral("50"));
            // With both breakdown ranges inside [50, 150], OK now passes and the list comes back.
            DialogDriver(d).Click(IDOK);
          })
      .On(EEditMode::ElevatedBridgeList, [](DialogBase& d) {
        // Column 6 lists every lane with its one-based number, offset, large-vehicle volume and
        // speed, each entry followed by a space. 300 and 50.0 are the values a lane built by
        // VirtualLane shows here.
        EXPECT_EQ(RowTexts(Rows(d), 0).at(6),
                  u"No.1:道路中心線相対水平距離1.500[m]:大型車類交通量300[台/h]:走行速度50.0[km/h] "
                  u"No.2:道路中心線相対水平距離-1.500[m]:大型車類交通量300[台/h]:走行速度50.0[km/h] ");
        DialogDriver(d).Click(IDOK);
      });
  UpFromTheRoadEditor(steps, IDOK);
  ASSERT_TRUE(steps.Run([&] { EnterRoadList(*doc); }));
  const std::vector<CTrafficLane>& committed = CommittedRoad(doc).m_bridges.at(0).m_virtualLanes;
  ASSERT_EQ(committed.size(), 2u);
  // Lane 1 keeps the breakdown typed in its editor.
  EXPECT_EQ(committed[0].m_dOutputFrom, 50);
  EXPECT_EQ(committed[0].m_dOutputTo, 150);
  // Lane 2's range became [50, 150], while its breakdown still starts at 60.
  EXPECT_EQ(committed[1].m_dStart, 50);
  EXPECT_EQ(committed[1].m_dOutputFrom, 60);
}

// The texts of the prompts since the first-th.
std::vector<CString> PromptTexts(const ScriptedUiPort& ui, std::size_t first) {
  // Copies the prompt list once, then takes the texts from index first on. A first value at or
  // past the end gives an empty vector.
  std::vector<CString> texts;
  const std::vector<ScriptedUiPort::Prompt> prompts = ui.Prompts();
  for (std::size_t i = first; i < prompts.size(); ++i) texts.push_back(prompts[i].text);
  return texts;
}

// Moves the third of three elevated roads onto [50, 150] over a tunnel and a canal road. It
// follows OK's cut questions through a refusal and an agreement, and then a refusal of a lane's
// breakdown range.
TEST(ElevatedRoadDialogs, OkCutsTheOtherStructuresOnceTheUserAgrees) {
  const CString otherBridges = u"他の高架と範囲が重複しています\n他の高架データの重複部分をカットしますか？";
  const CString tunnels = u"トンネルと範囲が重複しています\nトンネルデータの重複部分をカットしますか？";
  AppSession s;
  // The third elevated road is moved onto [50, 150]: it swallows the first,
  // splits the second and shortens the tunnel; the semi-underground section
  // only touches it. Its own virtual lane writes its breakdown from 300 on.
  CRoadTrafficNoise scene =
      RoadScene({Bridge(60, 80), Bridge(0, 200, {VirtualLane(0, 200, 1)}), Bridge(300, 350, {VirtualLane(300, 350)})});
  CRoad& road = scene.m_groundLines[0].m_roads[0];
  // The tunnel [140, 160] overlaps [50, 150] by 10 m.
  road.m_tunnels = {Stretch<CTunnel>(140, 160)};
  // The canal road [0, 50] ends exactly at the new start, and no question is asked for it.
  road.m_canalRoads = {Stretch<CCanalRoad>(0, 50)};
  CKerodinDoc* doc = OpenElevatedRoads(s, "overlap.krd", scene);
  // The bridges are looked up on each call, because the cut changes how many there are.
  const auto bridges = [doc]() -> const std::vector<CElevatedBridge>& { return WorkingRoad(doc).m_bridges; };
  DialogSteps steps(*doc);
  DownToTheElevatedRoad(steps, 2)
      .On(EEditMode::ElevatedBridgeChange,
          [&](DialogBase& d) {
            DialogDriver drive(d);
            drive.SetText(IDC_RANGE_START, QStringLiteral("50"));
            drive.SetText(IDC_RANGE_END, QStringLiteral("150"));
            // The focus is put on the end field, so the test can see a refused OK move it to the
            // start field.
            d.GotoDlgCtrl(IDC_RANGE_END);  // where the user typed last
            // All OK, Yes for the elevated roads, No for the tunnel: nothing
            // is cut and the chain stops here.
            std::size_t first = s.m_ui.Prompts().size();
            // The answers are used in order: Yes to the elevated-road question, No to the tunnel
            // question, then Ok to the refusal that follows.
            s.m_ui.ExpectMessageBox(EMessageAnswer::Yes);
            s.m_ui.ExpectMessageBox(EMessageAnswer::No);
            s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
            drive.Click(IDC_ALL_OK);
            // The elevated roads are asked about before the tunnel, and the canal road raises no
            // question.
            EXPECT_EQ(PromptTexts(s.m_ui, first),
                      (std::vector<CString>{otherBridges, tunnels, u"トンネルと範囲が重複しているので範囲を変更してください"}));
            const ScriptedUiPort::Prompt question = s.m_ui.Prompts().at(first);
            EXPECT_EQ(question.caption, u"入力チェック");
            // Each cut question is a Yes/No question under the input-check caption.
            EXPECT_EQ(question.buttons, EMessageButtons::YesNo);
            EXPECT_EQ(question.icon, EMessageIcon::Question);
            // Refusing the tunnel cut puts the focus on the range start.
            EXPECT_EQ(drive.FocusedId(), IDC_RANGE_START);
            EXPECT_EQ(doc->m_nCascadeClose, 0);
            EXPECT_EQ(doc->m_pDialog, &d);
            // The Yes to the elevated roads did not cut them on its own. After the No, neither the
            // bridges nor the tunnel changed.
            ASSERT_EQ(bridges().size(), 3u) << "nothing cut";
            EXPECT_EQ(bridges()[1].m_dEnd, 200);
            EXPECT_EQ(WorkingRoad(doc).m_tunnels.at(0).m_dStart, 140);
            // The typed range was applied before the questions, so the third road already holds
            // [50, 150].
            EXPECT_EQ(bridges()[2].m_dStart, 50) << "the fields stay applied";

            // OK, Yes and Yes: the cut is made, then the virtual lane's
            // breakdown range is refused; the cut stays.
            first = s.m_ui.Prompts().size();
            // Two Yes answers agree to both cuts. The Ok dismisses the refusal of lane 1's
            // breakdown range, which starts at 300, beyond [50, 150].
            s.m_ui.ExpectMessageBox(EMessageAnswer::Yes);
            s.m_ui.ExpectMessageBox(EMessageAnswer::Yes);
            s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
            // A plain OK asks the same cut questions as All OK.
            drive.Click(IDOK);
            EXPECT_EQ(PromptTexts(s.m_ui, first),
                      (std::vector<CString>{otherBridges, tunnels,
                                            u"1番目の高架構造物音仮想車線の計算内訳出力範囲が高架橋範囲を超えています"}));
            EXPECT_EQ(drive.FocusedId(), IDC_EB_VIRTUAL_LANES);
            EXPECT_EQ(doc->m_pDialog, &d);
            ASSERT_EQ(bridges().size(), 3u);
            // The selection follows the edited road from index 2 to index 1, because the swallowed
            // [60, 80] before it was removed.
            EXPECT_EQ(doc->m_elevatedBridgeGroup.m_nSelIndex, 1) << "the swallowed one before it is gone";
            // After the cut, the split [0, 200] keeps [0, 50] at index 0, the edited road sits at
            // index 1, and the rest of the split road, [150, 200], follows at index 2.
            const double ranges[3][2] = {{0, 50}, {50, 150}, {150, 200}};
            for (std::size_t i = 0; i < 3; ++i) {
              EXPECT_EQ(bridges()[i].m_dStart, ranges[i][0]) << i;
              EXPECT_EQ(bridges()[i].m_dEnd, ranges[i][1]) << i;
              // Each road has one lane, and each lane is moved onto its own road's range.
              ASSERT_EQ(bridges()[i].m_virtualLanes.size(), 1u) << i;
              EXPECT_EQ(bridges()[i].m_virtualLanes[0].m_dStart, ranges[i][0]) << i;
              EXPECT_EQ(bridges()[i].m_virtualLanes[0].m_dEnd, ranges[i][1]) << i;
            }
            // The lane at index 2 has offset 1, the offset of the split road's lane, not the
            // edited road's offset of 0.
            EXPECT_EQ(bridges()[2].m_virtualLanes[0].m_dOffset, 1) << "the copy of the split one";
            // The tunnel is shortened to start where the edited road ends, while the canal road
            // keeps its end at 50.
            EXPECT_EQ(WorkingRoad(doc).m_tunnels.at(0).m_dStart, 150);
            EXPECT_EQ(WorkingRoad(doc).m_canalRoads.at(0).m_dEnd, 50);
            drive.Click(IDC_EB_VIRTUAL_LANES);
          });
  // With lane 1's breakdown fixed, the next OK finds the cuts already made.
  LaneBreakdownOnto50To150(steps)
      .On(EEditMode::ElevatedBridgeChange,
          [&](DialogBase& d) {
            // Nothing overlaps any more: no question.
            const std::size_t first = s.m_ui.Prompts().size();
            DialogDriver(d).Click(IDOK);
            // The prompt count does not grow, because there is no question and no refusal.
            EXPECT_EQ(s.m_ui.Prompts().size(), first);
          })
      .On(EEditMode::ElevatedBridgeList, [](DialogBase& d) {
        EXPECT_EQ(Rows(d).rowCount(), 3);
        // The list selects the edited road at its new row, 1.
        EXPECT_EQ(Rows(d).GetSelectedRow(), 1) << "the edited elevated road";
        EXPECT_EQ(RowTexts(Rows(d), 1).at(0), u"50.000[m]～150.000[m]");
        DialogDriver(d).Click(IDOK);
      });
  UpFromTheRoadEditor(steps, IDOK);
  ASSERT_TRUE(steps.Run([&] { EnterRoadList(*doc); }));
  // The cut reaches the committed road when the chain closes with OK.
  EXPECT_EQ(CommittedRoad(doc).m_bridges.size(), 3u);
  EXPECT_EQ(CommittedRoad(doc).m_tunnels.at(0).m_dStart, 150);
}

// Checks that Add, with a row selected, copies that elevated road and its virtual lanes. The
// copy's range is the whole line, and agreeing to the cut removes the original.
TEST(ElevatedRoadDialogs, AddCopiesTheSelectedElevatedRoadWithItsVirtualLanes) {
  AppSession s;
  // Two lanes at ±1.5 m over [20, 60], each with a breakdown range equal to its own range.
  CElevatedBridge selected = Bridge(20, 60, {VirtualLane(20, 60, 1.5), VirtualLane(20, 60, -1.5)});
  selected.m_nBridgeKind = EBridgeKind::ConcreteIGirder;
  selected.m_strMemo = u"元";
  CKerodinDoc* doc = OpenElevatedRoads(s, "copy.krd", RoadScene({selected}));
  const CString lanesCell = u"No.1:道路中心線相対水平距離1.500[m]:大型車類交通量300[台/h]:走行速度50.0[km/h] "
                            u"No.2:道路中心線相対水平距離-1.500[m]:大型車類交通量300[台/h]:走行速度50.0[km/h] ";
  DialogSteps steps(*doc);
  DownToTheElevatedRoads(steps)
      .On(EEditMode::ElevatedBridgeList,
          [](DialogBase& d) {
            // Selecting the row before Add makes Add copy it.
            Rows(d).SelectRow(0);
            DialogDriver(d).Click(IDC_ADD);
          })
      .On(EEditMode::ElevatedBridgeAdd,
          [&](DialogBase& d) {
            DialogDriver drive(d);
            // The copy's range is the whole line, not the selected road's [20, 60], while the kind
            // and memo are copied.
            EXPECT_EQ(drive.Text(IDC_RANGE_START), QStringLiteral("0"));
            EXPECT_EQ(drive.Text(IDC_RANGE_END), QStringLiteral("400"));
            EXPECT_EQ(drive.SelectedIndex(IDC_EB_BRIDGE_KIND), EBridgeKind::ConcreteIGirder);
            EXPECT_EQ(drive.Text(IDC_MEMO), QStringLiteral("元"));
            // The copy is already in the working road as bridges[1] while its add editor is open.
            const auto copiedLanes = [doc]() -> const std::vector<CTrafficLane>& {
              return WorkingRoad(doc).m_bridges.at(1).m_virtualLanes;
            };
            ASSERT_EQ(copiedLanes().size(), 2u);
            // The copied lanes keep [20, 60] until Apply moves them onto [0, 400].
            EXPECT_EQ(copiedLanes()[1].m_dEnd, 60) << "until the first apply";
            drive.Click(IDC_APPLY);
            EXPECT_EQ(copiedLanes()[1].m_dEnd, kStraightLineLength);
            // The copy over the whole line swallows the original, once the
            // user agrees.
            s.m_ui.ExpectMessageBox(EMessageAnswer::Yes);
            // The copy over [0, 400] covers the original [20, 60], so one Yes answers the cut
            // question and the original goes.
            drive.Click(IDOK);
          })
      .On(EEditMode::ElevatedBridgeList, [&](DialogBase& d) {
        // Only the copy is left, at row 0 and selected.
        EXPECT_EQ(Rows(d).rowCount(), 1);
        EXPECT_EQ(Rows(d).GetSelectedRow(), 0);
        EXPECT_EQ(RowTexts(Rows(d), 0).at(6), lanesCell);
        DialogDriver(d).Click(IDOK);
      });
  UpFromTheRoadEditor(steps, IDOK);
  ASSERT_TRUE(steps.Run([&] { EnterRoadList(*doc); }));
  const CRoad& road = CommittedRoad(doc);
  ASSERT_EQ(road.m_bridges.size(), 1u);
  EXPECT_EQ(road.m_bridges[0].m_strMemo, u"元");
  ASSERT_EQ(road.m_bridges[0].m_virtualLanes.size(), 2u);
  // Both lanes span the line, and their breakdown ranges still start at 20, as copied from the
  // original.
  for (const CTrafficLane& lane : road.m_bridges[0].m_virtualLanes) {
    EXPECT_EQ(lane.m_dStart, 0);
    EXPECT_EQ(lane.m_dEnd, kStraightLineLength);
    EXPECT_EQ(lane.m_dOutputFrom, 20);
  }
}

// Starts All OK and All Cancel from the elevated-road editor and from the virtual-lane editor. It
// checks that each closes every dialog up to the top, and that only the OK cases commit the edits
// made on the way.
TEST(ElevatedRoadDialogs, AllOkAndAllCancelFromTheEditorsBelowTheRoad) {
  struct Case {
    const char* name;
    bool fromVirtualLane;  // else from the elevated-road editor
    int button;
    bool committed;
  };
  const Case cases[] = {
      {"All OK of the elevated-road editor", false, IDC_ALL_OK, true},
      {"All Cancel of the elevated-road editor, 1022", false, IDC_EB_ALL_CANCEL, false},
      {"All OK of the virtual-lane editor", true, IDC_ALL_OK, true},
      {"All Cancel of the virtual-lane editor", true, IDC_ALL_CANCEL, false},
  };
  // Each case gets a fresh session and document, so the edits of one case never reach the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppSession s;
    CKerodinDoc* doc = OpenElevatedRoads(s, "cascade.krd", RoadScene({Bridge(0, 200, {VirtualLane(0, 200)})}));
    DialogSteps steps(*doc);
    DownToTheElevatedRoad(steps).On(EEditMode::ElevatedBridgeChange, [&](DialogBase& d) {
      DialogDriver drive(d);
      // The memo is typed in every case, and after the chain it shows whether this editor's fields
      // were committed.
      drive.SetText(IDC_MEMO, QStringLiteral("changed"));
      if (!c.fromVirtualLane) {
        // Pressed() is cleared just before the button, so it records only the presses that the
        // cascade makes in the ground-line dialogs.
        Pressed().clear();
        drive.Click(c.button);
        // The return leaves the editor to the cascade, and no further step is queued.
        return;
      }
      drive.Click(IDC_EB_VIRTUAL_LANES);
    });
    if (c.fromVirtualLane) {
      // In the lane cases, the lane editor's button starts the cascade from one level lower.
      steps.On(EEditMode::VirtualLaneList, ChangeRow(0)).On(EEditMode::VirtualLaneChange, [&](DialogBase& d) {
        // The offset 2 is typed here, and after the chain it shows whether the lane editor's
        // fields were committed.
        DialogDriver(d).SetText(IDC_EBLN_OFFSET, QStringLiteral("2"));
        Pressed().clear();
        DialogDriver(d).Click(c.button);
      });
    }
    ASSERT_TRUE(steps.Run([&] { EnterRoadList(*doc); }));
    // The cascade goes on after the steps have run, so events are pumped until the edit mode falls
    // to 0.
    EXPECT_TRUE(PumpUntil([&] { return doc->m_nEditMode == 0; })) << "the chain ends at the top";
    const char* press = c.committed ? " OK" : " Cancel";
    // Both ground-line dialogs pressed the button that matches the case, the editor before the
    // list.
    EXPECT_EQ(Pressed(),
              (std::vector<std::string>{std::string("line editor") + press, std::string("line list") + press}));
    // The cascade counter is back at 0 once the chain has closed.
    EXPECT_EQ(doc->m_nCascadeClose, 0);
    const CElevatedBridge& bridge = CommittedRoad(doc).m_bridges.at(0);
    // All OK commits the memo typed in the elevated-road editor, even when it is pressed in the
    // lane editor.
    EXPECT_EQ(bridge.m_strMemo, c.committed ? u"changed" : u"");
    // The offset 2 is committed only when it was typed, that is, in the lane All OK case.
    EXPECT_EQ(bridge.m_virtualLanes.at(0).m_dOffset, c.committed && c.fromVirtualLane ? 2 : 0);
  }
}

// From the road list into the virtual lanes of the first elevated road.
DialogSteps& DownToTheVirtualLanes(DialogSteps& steps) {
  // The first elevated road's virtual-lane button opens its lane list.
  return DownToTheElevatedRoad(steps).On(EEditMode::ElevatedBridgeChange, Press(IDC_EB_VIRTUAL_LANES));
}

// Adds a lane to an elevated road over [20, 80] and checks the lane list's columns and the new
// lane's defaults. A second Add copies the selected lane, and that copy's Cancel removes it.
TEST(VirtualLaneDialogs, ANewLaneTakesTheElevatedRangeAndAddCopiesTheSelectedOne) {
  AppSession s;
  CKerodinDoc* doc = OpenElevatedRoads(s, "new.krd", RoadScene({Bridge(20, 80)}));
  DialogSteps steps(*doc);
  DownToTheVirtualLanes(steps)
      .On(EEditMode::VirtualLaneList,
          [](DialogBase& d) {
            EXPECT_NE(dynamic_cast<CDialogEBLNList*>(&d), nullptr);
            EXPECT_EQ(d.windowTitle(), QStringLiteral("高架構造物音仮想車線情報一覧"));
            EXPECT_EQ(ColumnTitles(Rows(d)), (std::vector<CString>{u"道路中心線相対水平距離", u"大型車類交通量",
                                                                   u"大型車類走行速度", u"コメント\u3000\u3000\u3000"}));
            // The elevated road starts with no lanes.
            EXPECT_EQ(Rows(d).rowCount(), 0);
            DialogDriver(d).Click(IDC_ADD);
          })
      .On(EEditMode::VirtualLaneAdd,
          [](DialogBase& d) {
            DialogDriver drive(d);
            EXPECT_NE(dynamic_cast<CDialogEBLNEdit*>(&d), nullptr);
            EXPECT_FALSE(d.isModal());
            EXPECT_EQ(d.windowTitle(), QStringLiteral("高架構造物音仮想車線編集　＜左右は地表面ポリライン矢印方向に対して＞"));
            // A new lane's breakdown range defaults to the elevated road's [20, 80], not the whole
            // line. Its volume defaults to 300 and its speed to 50.
            const std::pair<int, const char*> shown[] = {
                {IDC_EBLN_OFFSET, "0"}, {IDC_EBLN_LARGE_VOLUME, "300"}, {IDC_EBLN_SPEED, "50"},
                {IDC_OUTPUT_FROM, "20"}, {IDC_OUTPUT_TO, "80"},          {IDC_EBLN_OUTPUT_COUNT, "0"},
                {IDC_MEMO, ""}};
            for (const auto& [id, text] : shown) EXPECT_EQ(drive.Text(id), QString::fromUtf8(text)) << id;
            EXPECT_FALSE(drive.IsChecked(IDC_EBLN_OUTPUT));
            drive.SetText(IDC_EBLN_OFFSET, QStringLiteral("2.5"));
            drive.SetText(IDC_EBLN_LARGE_VOLUME, QStringLiteral("700"));
            drive.Click(IDOK);
          })
      .On(EEditMode::VirtualLaneList,
          [](DialogBase& d) {
            // The offset is shown with three decimals, the volume as an integer and the speed with
            // one decimal.
            EXPECT_EQ(RowTexts(Rows(d), 0), (std::vector<CString>{u"2.500[m]", u"700[台/h]", u"50.0[km/h]", u""}));
            EXPECT_EQ(Rows(d).GetSelectedRow(), 0);
            // The new row is selected, so this Add copies it.
            DialogDriver(d).Click(IDC_ADD);
          })
      .On(EEditMode::VirtualLaneAdd,
          [](DialogBase& d) {
            // A copy of the selected lane; its Cancel takes only it away.
            DialogDriver drive(d);
            EXPECT_EQ(drive.Text(IDC_EBLN_OFFSET), QStringLiteral("2.5"));
            EXPECT_EQ(drive.Text(IDC_EBLN_LARGE_VOLUME), QStringLiteral("700"));
            // Cancelling this add removes only the copy, so the list still holds one row.
            drive.Click(IDCANCEL);
          })
      .On(EEditMode::VirtualLaneList, [](DialogBase& d) {
        EXPECT_EQ(Rows(d).rowCount(), 1);
        DialogDriver(d).Click(IDOK);
      });
  // The lane list's OK returns to the elevated-road change editor, which is pressed before the
  // list above it.
  steps.On(EEditMode::ElevatedBridgeChange, [](DialogBase& d) {
    EXPECT_NE(dynamic_cast<CDialogEBEdit*>(&d), nullptr) << "the elevated-road editor again";
    DialogDriver(d).Click(IDOK);
  });
  // From the elevated-road list up, every dialog commits with OK.
  UpFromTheElevatedList(steps, IDOK);
  ASSERT_TRUE(steps.Run([&] { EnterRoadList(*doc); }));
  const std::vector<CTrafficLane>& lanes = CommittedRoad(doc).m_bridges.at(0).m_virtualLanes;
  ASSERT_EQ(lanes.size(), 1u);
  const CTrafficLane& lane = lanes[0];
  // The lane spans the elevated road's [20, 80], and its breakdown range is the same.
  EXPECT_EQ(lane.m_dStart, 20);
  EXPECT_EQ(lane.m_dEnd, 80);
  EXPECT_EQ(lane.m_dOutputFrom, 20);
  EXPECT_EQ(lane.m_dOutputTo, 80);
  EXPECT_EQ(lane.m_dOffset, 2.5);
  // The typed volume is stored for the large-vehicle class.
  EXPECT_EQ(lane.m_nVolume[EVehicleClass::Large], 700);
  EXPECT_EQ(lane.m_dSpeed, 50);
}

TEST(VirtualLaneDialogs, ApplyChecksTheFieldsAndTheBreakdownRange) {
  // The message carries the elevated road's range [100, 300] with one decimal.
  const CString beyond = u"範囲が属する高架橋範囲(100.0～300.0)を超えています";
  const CString order = u"範囲終点（地表線開始点からの長さ[m]）を始点より後ろにしてください";
  struct Case {
    const char* name;
    std::vector<std::pair<int, const char*>> typed;
    bool tick;  // the breakdown box ticked
    const char16_t* message;  // null: accepted
    int focus;
  };
  const Case cases[] = {
      {"the elevated range", {{IDC_OUTPUT_FROM, "100"}, {IDC_OUTPUT_TO, "300"}}, false, nullptr, 0},
      {"starting before it", {{IDC_OUTPUT_FROM, "99.9"}}, false, beyond.c_str(), IDC_OUTPUT_TO},
      {"ending after it, ticked", {{IDC_OUTPUT_TO, "300.05"}}, true, beyond.c_str(), IDC_OUTPUT_TO},
      {"of no length", {{IDC_OUTPUT_FROM, "200"}, {IDC_OUTPUT_TO, "200"}}, false, order.c_str(), IDC_OUTPUT_TO},
      {"35 km/h before the range",
       {{IDC_EBLN_SPEED, "35"}, {IDC_OUTPUT_FROM, "99.9"}},
       false,
       u"40 から 140 までの数字を入力してください。",
       IDC_EBLN_SPEED},
      {"an offset beyond 100 m", {{IDC_EBLN_OFFSET, "-100.5"}}, false, u"-100 から 100 までの数字を入力してください。",
       IDC_EBLN_OFFSET},
      {"a volume beyond ten million", {{IDC_EBLN_LARGE_VOLUME, "10000001"}}, false,
       u"0 から 10000000 までの整数を入力してください。", IDC_EBLN_LARGE_VOLUME},
      {"a negative count", {{IDC_EBLN_OUTPUT_COUNT, "-1"}}, false, u"0 から 2147483647 までの整数を入力してください。",
       IDC_EBLN_OUTPUT_COUNT},
      {"within it", {{IDC_OUTPUT_FROM, "150"}, {IDC_OUTPUT_TO, "250"}, {IDC_EBLN_SPEED, "140"}}, true, nullptr, 0},
  };
  // The cases, in order. [100, 300] equals the road and passes. 99.9 starts before it. 300.05 ends
  // after it, with the box ticked. [200, 200] has no length and gets the order message. A speed of
  // 35 is typed together with a bad range, and its message comes instead of the range one. An
  // offset of -100.5, a volume of 10000001 and a count of -1 fall outside their limits. [150, 250]
  // at 140 km/h lies inside and passes.
  AppSession s;
  CKerodinDoc* doc = OpenElevatedRoads(s, "lane.krd", RoadScene({Bridge(100, 300, {VirtualLane(100, 300)})}));
  DialogSteps steps(*doc);
  DownToTheVirtualLanes(steps).On(EEditMode::VirtualLaneList, ChangeRow(0)).On(EEditMode::VirtualLaneChange,
                                                                               [](DialogBase&) {});
  ASSERT_TRUE(steps.Run([&] { EnterRoadList(*doc); }));
  ASSERT_NE(doc->m_pDialog, nullptr);
  DialogDriver drive(*doc->m_pDialog);
  // The lambda returns a copy of the lane, so before and after are snapshots that later writes do
  // not change.
  const auto lane = [&] { return WorkingRoad(doc).m_bridges.at(0).m_virtualLanes.at(0); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fields as the lane now is, then the case's.
    const CTrafficLane before = lane();
    // Every field is reset from the stored lane, so a refused case leaves no typed text behind for
    // the next one.
    drive.SetText(IDC_EBLN_OFFSET, QString::number(before.m_dOffset));
    drive.SetText(IDC_EBLN_LARGE_VOLUME, QString::number(before.m_nVolume[EVehicleClass::Large]));
    drive.SetText(IDC_EBLN_SPEED, QString::number(before.m_dSpeed));
    drive.SetText(IDC_OUTPUT_FROM, QString::number(before.m_dOutputFrom));
    drive.SetText(IDC_OUTPUT_TO, QString::number(before.m_dOutputTo));
    drive.SetText(IDC_EBLN_OUTPUT_COUNT, QString::number(before.m_nOutputCount));
    // The box is clicked only when its state differs, so the tick matches the case whatever the
    // last case left.
    if (drive.IsChecked(IDC_EBLN_OUTPUT) != c.tick) drive.Click(IDC_EBLN_OUTPUT);
    for (const auto& [id, text] : c.typed) drive.SetText(id, QString::fromUtf8(text));
    // The answer is queued before the click, for the message box that a refusal raises.
    if (c.message != nullptr) s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
    drive.Click(IDC_APPLY);
    if (c.message == nullptr) continue;
    EXPECT_EQ(LastPrompt(s.m_ui).text, c.message);
    // Range refusals put the focus on the breakdown end, and field refusals put it on the field.
    EXPECT_EQ(drive.FocusedId(), c.focus);
    const CTrafficLane after = lane();
    // A refusal writes none of the checked fields, the tick included.
    EXPECT_EQ(after.m_dOutputFrom, before.m_dOutputFrom) << "nothing written";
    EXPECT_EQ(after.m_dOutputTo, before.m_dOutputTo);
    EXPECT_EQ(after.m_dSpeed, before.m_dSpeed);
    EXPECT_EQ(after.m_bOutput[EVehicleClass::Large], before.m_bOutput[EVehicleClass::Large]);
  }
  // Only the accepted cases wrote, and the last one left [150, 250], 140 km/h and the ticked box;
  // 140 is the top of the speed range.
  EXPECT_EQ(lane().m_dOutputFrom, 150);
  EXPECT_EQ(lane().m_dOutputTo, 250);
  EXPECT_EQ(lane().m_dSpeed, 140);
  EXPECT_EQ(lane().m_bOutput[EVehicleClass::Large], 1);
}

// Drives a lane editor directly. It checks that only Alt clicks in the view set the breakdown
// range, then sets the other fields and follows them to the committed lane.
TEST(VirtualLaneDialogs, EditorTakesItsFieldsAndTheAltClicksOnly) {
  AppSession s;
  CKerodinDoc* doc = OpenElevatedRoads(s, "alt.krd", RoadScene({Bridge(0, 200, {VirtualLane(0, 200)})}));
  CKerodinView* view = doc->GetKerodinViews().at(0);
  // The same mapping as before: client x / 5 is the station, and y 250 is the line.
  SetClientSize(view, 500, 300);
  DialogSteps steps(*doc);
  DownToTheVirtualLanes(steps).On(EEditMode::VirtualLaneList, ChangeRow(0)).On(EEditMode::VirtualLaneChange,
                                                                               [](DialogBase&) {});
  ASSERT_TRUE(steps.Run([&] { EnterRoadList(*doc); }));
  ASSERT_NE(doc->m_pDialog, nullptr);
  DialogDriver drive(*doc->m_pDialog);

  // Plain clicks write nothing; Alt at (100, 250) and (300, 250) are the
  // stations 20 and 60.
  Click(view, Qt::LeftButton, {200, 250});
  Click(view, Qt::RightButton, {450, 250});
  // The plain clicks left the breakdown range at its stored [0, 200].
  EXPECT_EQ(drive.Text(IDC_OUTPUT_FROM), QStringLiteral("0"));
  EXPECT_EQ(drive.Text(IDC_OUTPUT_TO), QStringLiteral("200"));
  // 100 / 5 = 20 for the start.
  Click(view, Qt::LeftButton, {100, 250}, Qt::AltModifier);
  // 300 / 5 = 60 for the end.
  Click(view, Qt::RightButton, {300, 250}, Qt::AltModifier);
  // As in the elevated-road editor, picked stations are written with three decimals.
  EXPECT_EQ(drive.Text(IDC_OUTPUT_FROM), QStringLiteral("20.000"));
  EXPECT_EQ(drive.Text(IDC_OUTPUT_TO), QStringLiteral("60.000"));

  drive.SetText(IDC_EBLN_OFFSET, QStringLiteral("-2"));
  drive.SetText(IDC_EBLN_LARGE_VOLUME, QStringLiteral("450"));
  drive.SetText(IDC_EBLN_SPEED, QStringLiteral("72.5"));
  // This ticks the large-vehicle breakdown box, which starts unticked.
  drive.Click(IDC_EBLN_OUTPUT);
  drive.SetText(IDC_EBLN_OUTPUT_COUNT, QStringLiteral("3"));
  drive.SetText(IDC_MEMO, QStringLiteral("下り"));
  // A second chain starts from the lane editor's OK and walks up through every dialog with OK.
  DialogSteps back(*doc);
  back.On(EEditMode::VirtualLaneList, [](DialogBase& d) {
    EXPECT_EQ(RowTexts(Rows(d), 0), (std::vector<CString>{u"-2.000[m]", u"450[台/h]", u"72.5[km/h]", u"下り"}));
    DialogDriver(d).Click(IDOK);
  });
  // The elevated-road editor is pressed with OK before the list above it.
  back.On(EEditMode::ElevatedBridgeChange, Press(IDOK));
  UpFromTheElevatedList(back, IDOK);
  // The chain starts with the lane editor's OK.
  ASSERT_TRUE(back.Run([&] { drive.Click(IDOK); }));
  const CTrafficLane& lane = CommittedRoad(doc).m_bridges.at(0).m_virtualLanes.at(0);
  EXPECT_EQ(lane.m_dOffset, -2);
  EXPECT_EQ(lane.m_dSpeed, 72.5);
  EXPECT_EQ(lane.m_dOutputFrom, 20);
  EXPECT_EQ(lane.m_dOutputTo, 60);
  EXPECT_EQ(lane.m_nOutputCount, 3);
  EXPECT_EQ(lane.m_strMemo, u"下り");
  // The large vehicles' values; the other classes keep theirs.
  const int volumes[] = {1000, 0, 450, 50, 10};
  for (int i = 0; i < EVehicleClass::kCount; ++i) {
    EXPECT_EQ(lane.m_nVolume[i], volumes[i]) << i;
    // Only the large-vehicle class gets the breakdown flag.
    EXPECT_EQ(lane.m_bOutput[i], i == EVehicleClass::Large ? 1 : 0) << i;
  }
}

// Checks the lane list's Cancel and the elevated-road editor's Cancel. The first restores the
// lanes as they were when the virtual-lane button was pressed; the second restores the road as the
// list had it.
TEST(VirtualLaneDialogs, ListCancelRestoresTheLanesAsTheyWereAtTheButton) {
  AppSession s;
  CKerodinDoc* doc = OpenElevatedRoads(s, "cancel.krd", RoadScene({Bridge(0, 200, {VirtualLane(0, 200, 1)})}));
  // The bridge is looked up on each call, because Cancel rewrites the working road's lanes.
  const auto bridge = [doc]() -> const CElevatedBridge& { return WorkingRoad(doc).m_bridges.at(0); };
  DialogSteps steps(*doc);
  DownToTheElevatedRoad(steps)
      .On(EEditMode::ElevatedBridgeChange,
          [](DialogBase& d) {
            // The button applies the range first: the lane follows it.
            DialogDriver(d).SetText(IDC_RANGE_END, QStringLiteral("150"));
            // The road and lane ending at 150, left by this apply, are what the list's Cancel goes
            // back to.
            DialogDriver(d).Click(IDC_EB_VIRTUAL_LANES);
          })
      .On(EEditMode::VirtualLaneList, Press(IDC_ADD))
      .On(EEditMode::VirtualLaneAdd, Press(IDOK))
      .On(EEditMode::VirtualLaneList, ChangeRow(0))
      .On(EEditMode::VirtualLaneChange,
          [](DialogBase& d) {
            // Its breakdown range still reaches to 200.
            DialogDriver(d).SetText(IDC_EBLN_OFFSET, QStringLiteral("3"));
            // A breakdown end of 150 fits the narrowed road, so OK is accepted.
            DialogDriver(d).SetText(IDC_OUTPUT_TO, QStringLiteral("150"));
            DialogDriver(d).Click(IDOK);
          })
      .On(EEditMode::VirtualLaneList,
          [&](DialogBase& d) {
            // There are two rows now, and the first lane already holds offset 3 in the working
            // road before the list's Cancel.
            EXPECT_EQ(Rows(d).rowCount(), 2);
            EXPECT_EQ(bridge().m_virtualLanes.at(0).m_dOffset, 3);
            DialogDriver(d).Click(IDCANCEL);
          })
      .On(EEditMode::ElevatedBridgeChange,
          [&](DialogBase& d) {
            // Cancel drops the added lane and undoes offset 3 and breakdown end 150.
            ASSERT_EQ(bridge().m_virtualLanes.size(), 1u);
            const CTrafficLane& lane = bridge().m_virtualLanes[0];
            EXPECT_EQ(lane.m_dOffset, 1);
            EXPECT_EQ(lane.m_dOutputTo, 200);
            // The range from the button's apply stays at 150.
            EXPECT_EQ(lane.m_dEnd, 150) << "as the button left it";
            EXPECT_EQ(bridge().m_dEnd, 150);
            EXPECT_EQ(DialogDriver(d).Text(IDC_RANGE_END), QStringLiteral("150"));
            // The editor's Cancel takes the elevated road back as the list had it.
            DialogDriver(d).Click(IDCANCEL);
          })
      .On(EEditMode::ElevatedBridgeList, [&](DialogBase& d) {
        // The editor's Cancel undoes that apply as well, so the road and its lane are back at 200.
        EXPECT_EQ(bridge().m_dEnd, 200);
        EXPECT_EQ(bridge().m_virtualLanes.at(0).m_dEnd, 200);
        DialogDriver(d).Click(IDCANCEL);
      });
  // Every dialog above is cancelled too, and the chain ends with no dialog open.
  UpFromTheRoadEditor(steps, IDCANCEL);
  ASSERT_TRUE(steps.Run([&] { EnterRoadList(*doc); }));
  EXPECT_EQ(doc->m_nEditMode, 0);
}

}  // namespace
