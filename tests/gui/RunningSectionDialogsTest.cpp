// The running-section dialogs as a user meets them, from the Edit menu down
// through the program's ground-line, road and lane dialogs: the list whose
// Add starts from the lane and whose OK puts the sections in order, the
// editor with the fields its running state and traffic type offer, its
// refusals, and the stations clicked in the view.

#include <gtest/gtest.h>

#include <string>

#include "EditingSupport.h"
#include "ViewTestSupport.h"
#include "app/CommandIds.h"
#include "app/ControlIds.h"
#include "dialogs/DialogRS.h"
#include "platform/qt/FrameworkIds.h"
#include "platform/qt/ReportList.h"
#include "support/SceneBuilder.h"

namespace {

constexpr int Mode(EEditMode mode) { return static_cast<int>(mode); }

// A ground line 400 m straight along x at y = 10; on the default view (5
// pixels a metre, world y up from client y 300) it runs along client y 250
// from x 0, station s at client x 5s. Its one road carries one lane with
// the sections, of small vehicles only (heavy-vehicle share 0), forward at
// 40 km/h over the range.
CRoadTrafficNoise LaneScene(std::vector<CRunningSection> sections, double start = 0, double end = 400) {
  CRoadTrafficNoise model;
  CGroundLine& line = model.m_groundLines.emplace_back();
  line.m_polyline.m_points = {{0, 10, 0}, {400, 10, 0}};
  CTrafficLane& lane = line.m_roads.emplace_back().m_lanes.emplace_back();
  lane.m_dStart = lane.m_dOutputFrom = start;
  lane.m_dEnd = lane.m_dOutputTo = end;
  for (int& volume : lane.m_nVolume) volume = 0;
  lane.m_nVolume[EVehicleClass::Small] = 1000;
  lane.m_dSpeed = 40;
  lane.m_sections = std::move(sections);
  return model;
}

// Every test opens its scene through this, so the dialogs are started in the session before the
// scene is opened and before any Edit command runs.
CKerodinDoc* OpenSections(AppSession& s, const std::string& name, const CRoadTrafficNoise& model) {
  StartWithDialogs(s);
  return OpenScene(s, name, model);
}

// Reads the first lane of the first road of the first ground line, the one lane LaneScene builds,
// from whichever model the caller passes: working or committed.
const CTrafficLane& Lane(const CRoadTrafficNoise& model) {
  return model.m_groundLines.at(0).m_roads.at(0).m_lanes.at(0);
}

// Captures the id by value, because the step runs later, when the dialog of its edit mode opens,
// after this call has returned.
std::function<void(DialogBase&)> Press(int id) {
  return [id](DialogBase& d) { DialogDriver(d).Click(id); };
}

// From the Edit menu to the section list of the lane: each list's Change
// on its first row, each editor's child button.
DialogSteps& DownToTheSections(DialogSteps& steps) {
  // Each step is keyed by the edit mode the document enters when that dialog opens, so the chain
  // goes down one level per dialog until the lane editor's sections button opens the
  // running-section list; callers add their own steps for that list and below.
  return steps.On(EEditMode::GroundLineList, Press(IDC_CHANGE))
      .On(EEditMode::GroundLineChange, Press(IDC_GL_ROADS))
      .On(EEditMode::RoadList, Press(IDC_CHANGE))
      .On(EEditMode::RoadChange, Press(IDC_RD_LANES))
      .On(EEditMode::LaneList, Press(IDC_CHANGE))
      .On(EEditMode::LaneChange, Press(IDC_LN_SECTIONS));
}

// From the lane editor up to the top, each dialog pressing the button (OK
// commits the ground lines).
DialogSteps& UpFromTheLaneEditor(DialogSteps& steps, int button) {
  // The modes run from the innermost dialog outwards, so one button pressed in each closes the
  // chain level by level as control returns to each parent.
  for (EEditMode mode : {EEditMode::LaneChange, EEditMode::LaneList, EEditMode::RoadChange, EEditMode::RoadList,
                         EEditMode::GroundLineChange, EEditMode::GroundLineList})
    steps.On(mode, Press(button));
  return steps;
}

// The section editor of the lane's first section, left open.
DialogBase& OpenEditor(AppSession& s, CKerodinDoc* doc) {
  // The RunningSectionChange step does nothing, so the editor is still open when Run returns, and
  // the caller reaches it through the document's current dialog.
  DialogSteps steps(*doc);
  DownToTheSections(steps)
      .On(EEditMode::RunningSectionList, Press(IDC_CHANGE))
      .On(EEditMode::RunningSectionChange, [](DialogBase&) {});
  // EXPECT rather than ASSERT, because ASSERT macros return from the function and this one has to
  // return a reference.
  EXPECT_TRUE(steps.Run([&] { s.RunCommand(ID_EDIT_GROUND_LINES); }));
  EXPECT_NE(dynamic_cast<CDialogRSEdit*>(doc->m_pDialog), nullptr);
  return *doc->m_pDialog;
}

// Cancel in the editor and in every dialog above it.
void CancelAll(CKerodinDoc* doc, DialogBase& editor) {
  // The steps are set up before the editor's Cancel is clicked, so each dialog above it finds its
  // Cancel step as the chain unwinds from the section list to the ground-line list.
  DialogSteps back(*doc);
  back.On(EEditMode::RunningSectionList, Press(IDCANCEL));
  UpFromTheLaneEditor(back, IDCANCEL);
  EXPECT_TRUE(back.Run([&] { DialogDriver(editor).Click(IDCANCEL); }));
  // Edit mode 0 after the unwinding means no dialog of the chain is left open.
  EXPECT_EQ(doc->m_nEditMode, 0);
}

// Collects one row's cell texts in column order, so a whole row can be compared against a single
// expected vector.
std::vector<CString> RowTexts(const ReportList& list, int row) {
  std::vector<CString> texts;
  for (int column = 0; column < list.columnCount(); ++column) texts.push_back(list.GetItemText(row, column));
  return texts;
}

// Add on the empty list fills the editor from the lane: its start 10 and end 85.4449 as the range,
// its 40 km/h as the speed, and the stop line at the lane's middle, (10 + 85.4449) / 2 = 47.72245,
// shown as 47.722.
TEST(RunningSectionDialogs, AddOnAnEmptyListStartsFromTheLane) {
  AppSession s;
  // The lane's middle, 47.72245, down to the millimetre.
  CKerodinDoc* doc = OpenSections(s, "add.krd", LaneScene({}, 10, 85.4449));
  DialogSteps steps(*doc);
  DownToTheSections(steps)
      .On(EEditMode::RunningSectionList,
          [&](DialogBase& d) {
            EXPECT_NE(dynamic_cast<CDialogRSList*>(&d), nullptr);
            EXPECT_EQ(d.windowTitle(), QStringLiteral("走行状態区間情報一覧"));
            const ReportList& rows = *d.GetItem<ReportList>(IDC_LIST);
            std::vector<CString> titles;
            for (int column = 0; column < rows.columnCount(); ++column) titles.push_back(rows.GetColumnTitle(column));
            EXPECT_EQ(titles,
                      (std::vector<CString>{u"範囲(地表線開始点からの長さ)", u"走行状態", u"交通種別",
                                            u"走行速度[km/h]", u"停止時間[s]", u"信号交差点交通量", u"赤現示の時間",
                                            u"信号1サイクルの時間", u"停止線の開始点からの長さ",
                                            u"縦断勾配補正量ΔＬgrad", u"コメント\u3000\u3000\u3000"}));
            EXPECT_EQ(rows.rowCount(), 0);
            // With no row there is nothing to change, so Change is disabled and Add is the only
            // way in.
            EXPECT_FALSE(DialogDriver(d).IsEnabled(IDC_CHANGE));
            DialogDriver(d).Click(IDC_ADD);
          })
      .On(EEditMode::RunningSectionAdd,
          [&](DialogBase& d) {
            DialogDriver drive(d);
            EXPECT_FALSE(d.isModal());
            EXPECT_EQ(d.windowTitle(), QStringLiteral("走行状態区間の編集"));
            EXPECT_EQ(drive.SelectedIndex(IDC_RS_RUNNING_STATE), 0);
            EXPECT_EQ(drive.SelectedIndex(IDC_RS_TRAFFIC_TYPE), 0);
            const std::pair<int, const char*> shown[] = {{IDC_RANGE_START, "10"},   {IDC_RANGE_END, "85.4449"},
                                                         {IDC_RS_SPEED, "40"},      {IDC_RS_CYCLE_VOLUME, "25"},
                                                         {IDC_RS_RED_TIME, "15"},   {IDC_RS_CYCLE_TIME, "30"},
                                                         {IDC_STOP_LINE, "47.722"}, {IDC_MEMO, ""}};
            for (const auto& [id, text] : shown) EXPECT_EQ(drive.Text(id), QString::fromUtf8(text)) << id;
            EXPECT_FALSE(drive.IsChecked(IDC_RS_GRADIENT));

            // A decelerating section from 20 km/h down to a stop before a
            // signal where two vehicles queue: the second brakes from
            // 50 - 9 - 11.87 m, the first pulls away to 50 - 3 + 15.43 m.
            drive.Select(IDC_RS_RUNNING_STATE, ERunningState::Decelerating);
            drive.Select(IDC_RS_TRAFFIC_TYPE, ETrafficType::SignalPractical);
            drive.SetText(IDC_RANGE_START, QStringLiteral("12.5"));
            drive.SetText(IDC_RS_SPEED, QStringLiteral("20"));
            drive.SetText(IDC_RS_END_SPEED, QStringLiteral("0"));
            drive.SetText(IDC_RS_STOP_TIME, QStringLiteral("20"));
            drive.SetText(IDC_RS_CYCLE_VOLUME, QStringLiteral("4"));
            drive.SetText(IDC_STOP_LINE, QStringLiteral("50"));
            drive.Click(IDC_RS_GRADIENT);
            drive.SetText(IDC_MEMO, QStringLiteral("交差点"));
            drive.Click(IDOK);
          })
      .On(EEditMode::RunningSectionList, [&](DialogBase& d) {
        const ReportList& rows = *d.GetItem<ReportList>(IDC_LIST);
        ASSERT_EQ(rows.rowCount(), 1);
        // The row formats each value: the range to three decimals, so 85.4449 reads 85.445; speeds
        // to one decimal with start→end; times to two decimals; the stop line to three decimals;
        // and the checked gradient box as 適用する.
        EXPECT_EQ(RowTexts(rows, 0),
                  (std::vector<CString>{u"12.500[m]～85.445[m]", u"減速走行", u"信号交差点付近(実用計算法)",
                                        u"20.0[km/h]→0.0[km/h]", u"20.00[s]", u"4[台/サイクル]", u"15.00[s]",
                                        u"30.00[s]", u"50.000[m]", u"適用する", u"交差点"}));
        // OK on the list hands control back to the lane editor, and the OK chain added below
        // carries the section up to the ground-line list, which commits it.
        DialogDriver(d).Click(IDOK);
      });
  UpFromTheLaneEditor(steps, IDOK);
  ASSERT_TRUE(steps.Run([&] { s.RunCommand(ID_EDIT_GROUND_LINES); }));
  EXPECT_EQ(doc->m_nEditMode, 0);
  // Read from the committed model, not the working one, so this passes only if the ground-line OK
  // at the top committed the new section.
  const std::vector<CRunningSection>& sections = Lane(doc->m_committedModel).m_sections;
  ASSERT_EQ(sections.size(), 1u);
  const CRunningSection& section = sections[0];
  EXPECT_EQ(section.m_dStart, 12.5);
  // The stored end keeps the full 85.4449 the editor was filled with, not the three-decimal text
  // the list shows.
  EXPECT_EQ(section.m_dEnd, 85.4449);
  EXPECT_EQ(section.m_nRunningState, ERunningState::Decelerating);
  EXPECT_EQ(section.m_nTrafficType, ETrafficType::SignalPractical);
  EXPECT_EQ(section.m_dSpeedStart, 20);
  EXPECT_EQ(section.m_dSpeedEnd, 0);
  EXPECT_EQ(section.m_dStopTime, 20);
  EXPECT_EQ(section.m_nCycleVolume, 4);
  // Red and cycle times were never typed, so they keep the editor's defaults of 15 and 30 s.
  EXPECT_EQ(section.m_dRedTime, 15);
  EXPECT_EQ(section.m_dCycleTime, 30);
  EXPECT_EQ(section.m_dStopLine, 50);
  EXPECT_EQ(section.m_bGradient, 1);
  EXPECT_EQ(section.m_strMemo, u"交差点");
}

// Each case opens a fresh session, so one case's commits or cancels cannot reach the next.
TEST(RunningSectionDialogs, ListOkPutsTheSectionsInOrder) {
  struct Case {
    const char* name;
    std::vector<CRunningSection> sections;
    int button;
    std::vector<std::pair<double, double>> after;  // the lane's ranges back in the lane editor
  };
  // In "overlap" the second section's start at 50 cuts the first back to end there. In "equal
  // starts" only the 80 m section is left. Cancel keeps the stored order even though it is
  // unsorted.
  const Case cases[] = {
      {"overlap", {Stretch<CRunningSection>(0, 100), Stretch<CRunningSection>(50, 150)}, IDOK, {{0, 50}, {50, 150}}},
      {"equal starts", {Stretch<CRunningSection>(0, 100), Stretch<CRunningSection>(0, 80)}, IDOK, {{0, 80}}},
      {"Cancel leaves them",
       {Stretch<CRunningSection>(50, 150), Stretch<CRunningSection>(0, 100)},
       IDCANCEL,
       {{50, 150}, {0, 100}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppSession s;
    CKerodinDoc* doc = OpenSections(s, "order.krd", LaneScene(c.sections));
    DialogSteps steps(*doc);
    DownToTheSections(steps)
        .On(EEditMode::RunningSectionList, Press(c.button))
        .On(EEditMode::LaneChange, [&](DialogBase& d) {
          std::vector<std::pair<double, double>> ranges;
          for (const CRunningSection& section : Lane(doc->m_workingModel).m_sections)
            ranges.emplace_back(section.m_dStart, section.m_dEnd);
          EXPECT_EQ(ranges, c.after);
          DialogDriver(d).Click(IDCANCEL);
        });
    // Cancel in every dialog above, so nothing reaches the committed model and each case starts
    // clean.
    steps.On(EEditMode::LaneList, Press(IDCANCEL))
        .On(EEditMode::RoadChange, Press(IDCANCEL))
        .On(EEditMode::RoadList, Press(IDCANCEL))
        .On(EEditMode::GroundLineChange, Press(IDCANCEL))
        .On(EEditMode::GroundLineList, Press(IDCANCEL));
    ASSERT_TRUE(steps.Run([&] { s.RunCommand(ID_EDIT_GROUND_LINES); }));
  }
}

// The memo typed in the editor shows that All OK applies the open editor before it puts the
// sections in order and commits.
TEST(RunningSectionDialogs, AllOkFromTheEditorPutsTheSectionsInOrder) {
  AppSession s;
  CKerodinDoc* doc =
      OpenSections(s, "cascade.krd", LaneScene({Stretch<CRunningSection>(0, 100), Stretch<CRunningSection>(50, 150)}));
  DialogBase& editor = OpenEditor(s, doc);
  DialogDriver(editor).SetText(IDC_MEMO, QStringLiteral("先"));
  DialogDriver(editor).Click(IDC_ALL_OK);
  // All OK closes the dialogs without further clicks, so the test polls until the edit mode falls
  // back to 0 instead of driving steps.
  ASSERT_TRUE(PumpUntil([&] { return doc->m_nEditMode == 0; }));
  // A cascade-close count of 0 means the close that All OK started has gone through every level.
  EXPECT_EQ(doc->m_nCascadeClose, 0);
  const std::vector<CRunningSection>& sections = Lane(doc->m_committedModel).m_sections;
  ASSERT_EQ(sections.size(), 2u);
  EXPECT_EQ(sections[0].m_dEnd, 50) << "cut back to the second section's start";
  EXPECT_EQ(sections[0].m_strMemo, u"先");
  EXPECT_EQ(sections[1].m_dStart, 50);
  EXPECT_EQ(sections[1].m_dEnd, 150);
}

// The state and type lists switch fields on and off as soon as a choice is made, without Apply;
// the test cancels at the end, so nothing is stored.
TEST(RunningSectionDialogs, EditorOffersTheFieldsOfTheStateAndTheType) {
  AppSession s;
  CKerodinDoc* doc = OpenSections(s, "enable.krd", LaneScene({Stretch<CRunningSection>(0, 100)}));
  DialogBase& editor = OpenEditor(s, doc);
  DialogDriver drive(editor);
  struct StateCase {
    int state;
    bool endSpeed, stopTime;
  };
  // Only decelerating uses a stop time; decelerating and accelerating both take an end speed;
  // non-steady and steady take neither.
  const StateCase states[] = {{ERunningState::Decelerating, true, true},
                              {ERunningState::Accelerating, true, false},
                              {ERunningState::NonSteady, false, false},
                              {ERunningState::Steady, false, false}};
  // Opened on a steady general section: neither.
  EXPECT_FALSE(drive.IsEnabled(IDC_RS_END_SPEED));
  EXPECT_FALSE(drive.IsEnabled(IDC_RS_STOP_TIME));
  for (const StateCase& c : states) {
    drive.Select(IDC_RS_RUNNING_STATE, c.state);
    EXPECT_EQ(drive.IsEnabled(IDC_RS_END_SPEED), c.endSpeed) << c.state;
    EXPECT_EQ(drive.IsEnabled(IDC_RS_STOP_TIME), c.stopTime) << c.state;
  }
  const int signal[] = {IDC_RS_CYCLE_VOLUME, IDC_RS_CYCLE_VOLUME_LABEL, IDC_RS_RED_TIME, IDC_RS_RED_TIME_LABEL,
                        IDC_RS_CYCLE_TIME,   IDC_RS_CYCLE_TIME_LABEL,   IDC_STOP_LINE,   IDC_RS_STOP_LINE_LABEL};
  for (int id : signal) EXPECT_FALSE(drive.IsEnabled(id)) << id;
  // Across all nine traffic types 0 to 8, only the two signal types enable the cycle volume, red
  // time, cycle time and stop line fields and their labels.
  for (int type = 0; type < 9; ++type) {
    drive.Select(IDC_RS_TRAFFIC_TYPE, type);
    const bool offered = type == ETrafficType::SignalPractical || type == ETrafficType::SignalSimplified;
    for (int id : signal) EXPECT_EQ(drive.IsEnabled(id), offered) << type << " " << id;
  }
  CancelAll(doc, editor);
}

TEST(RunningSectionDialogs, ApplyChecksTheSectionBeforeWritingIt) {
  // Each case types every field over the section as it stands.
  struct Fields {
    // The defaults make a valid steady general section from 0 to 100 m at 36 km/h; each case
    // overrides only the fields it names.
    int state = ERunningState::Steady;
    int type = ETrafficType::General;
    const char* start = "0";
    const char* end = "100";
    const char* speed = "36";
    const char* endSpeed = "36";
    const char* vehicles = "25";
    const char* red = "15";
    const char* cycle = "30";
    const char* stopLine = "50";
  };
  struct Case {
    const char* name;
    Fields fields;
    const char16_t* message;  // null: accepted
    int focus;
  };
  using enum ERunningState::Value;
  // Worked shortfalls: 173.611 − 150 gives 23.611. 308.642 − 300 gives 8.642, so 308.65 m passes.
  // A red of 26 in a cycle of 30 leaves a 4 s green. The simplified line at 160 plus a 50 m
  // pull-away reaches 210, 10 past the end at 200. The practical stop 3 m before a line at 1
  // leaves 2 m short.
  const Case cases[] = {
      {"steady at 9 km/h", {.speed = "9"}, u"定常走行区間の車速は140km/h以下にしてください", IDC_RS_SPEED},
      {"a roundabout ring at 20.0001 km/h",
       {.type = ETrafficType::RoundaboutRing, .speed = "20.0001"},
       u"ラウンドアバウト周辺部（環道内）の車速は20km/hにしてください",
       IDC_RS_SPEED},
      {"a roundabout ring at 20 km/h", {.type = ETrafficType::RoundaboutRing, .speed = "20"}, nullptr, 0},
      {"beyond the lane", {.end = "400.001"}, u"範囲が属する車線範囲を超えています", IDC_RANGE_END},
      // (60 / 3.6)² / 1.6 = 173.611 m needed.
      {"60 to 0 km/h over 150 m",
       {.state = Decelerating, .end = "150", .speed = "60", .endSpeed = "0"},
       u"加減速に要する長さが23.611[m]不足しています",
       IDC_RANGE_START},
      // ((60 / 3.6)² − (20 / 3.6)²) / 0.8 = 308.642 m needed.
      {"20 to 60 km/h at a junction over 300 m",
       {.state = Accelerating,
        .type = ETrafficType::InterchangeJunction,
        .end = "300",
        .speed = "20",
        .endSpeed = "60"},
       u"加減速に要する長さが8.642[m]不足しています",
       IDC_RANGE_START},
      {"20 to 60 km/h at a junction over 308.65 m",
       {.state = Accelerating,
        .type = ETrafficType::InterchangeJunction,
        .end = "308.65",
        .speed = "20",
        .endSpeed = "60"},
       nullptr,
       0},
      {"a green of 4 s",
       {.type = ETrafficType::SignalPractical, .red = "26"},
       u"信号1サイクル時間[s]は赤現示の時間[s]＋青現示の時間[s]でなければなりません",
       IDC_RS_CYCLE_TIME},
      {"a red time below its limit",
       {.type = ETrafficType::SignalPractical, .red = "4"},
       u"5 から 600 までの数字を入力してください。",
       IDC_RS_RED_TIME},
      // 12 vehicles queue 72 m; the first pulls away from 36 km/h in 50 m.
      {"simplified: the stop line near the end",
       {.type = ETrafficType::SignalSimplified, .end = "200", .stopLine = "160"},
       u"信号交差点付近の簡易計算法における\n先頭の自動車の加速終了位置までの長さが10.000[m]不足しています",
       IDC_RANGE_START},
      // One vehicle, red 5 s of 10 s: nobody queues; the first vehicle stops
      // 3 m before the line and pulls away 50 m.
      {"practical without a queue",
       {.type = ETrafficType::SignalPractical, .vehicles = "1", .red = "5", .cycle = "10"},
       nullptr,
       0},
      {"practical without a queue, the line 1 m into the section",
       {.type = ETrafficType::SignalPractical, .vehicles = "1", .red = "5", .cycle = "10", .stopLine = "1"},
       u"信号交差点付近の実用計算法における\n赤現示で停車する区間が2.000[m]不足しています",
       IDC_RANGE_START},
      {"simplified without a queue, the line at the start",
       {.type = ETrafficType::SignalSimplified,
        .start = "20",
        .vehicles = "1",
        .red = "5",
        .cycle = "10",
        .stopLine = "20"},
       nullptr,
       0},
  };
  AppSession s;
  CKerodinDoc* doc = OpenSections(s, "apply.krd", LaneScene({Stretch<CRunningSection>(0, 100)}));
  DialogBase& editor = OpenEditor(s, doc);
  DialogDriver drive(editor);
  // Returns a copy taken fresh from the working model each time, so before and after hold separate
  // snapshots around each Apply.
  const auto section = [&] { return Lane(doc->m_workingModel).m_sections.at(0); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Fields& f = c.fields;
    drive.Select(IDC_RS_RUNNING_STATE, f.state);
    drive.Select(IDC_RS_TRAFFIC_TYPE, f.type);
    const std::pair<int, const char*> typed[] = {{IDC_RANGE_START, f.start},        {IDC_RANGE_END, f.end},
                                                 {IDC_RS_SPEED, f.speed},           {IDC_RS_END_SPEED, f.endSpeed},
                                                 {IDC_RS_CYCLE_VOLUME, f.vehicles}, {IDC_RS_RED_TIME, f.red},
                                                 {IDC_RS_CYCLE_TIME, f.cycle},      {IDC_STOP_LINE, f.stopLine}};
    for (const auto& [id, text] : typed) drive.SetText(id, QString::fromUtf8(text));
    const CRunningSection before = section();
    // The answer is queued before the click, so the message box that Apply raises is answered OK
    // and the test does not block.
    if (c.message != nullptr) s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
    drive.Click(IDC_APPLY);
    const CRunningSection after = section();
    if (c.message != nullptr) {
      // No unanswered answer left shows that the queued answer was used, meaning a message box did
      // come.
      EXPECT_EQ(s.m_ui.Unanswered(), 0u) << "no message came";
      EXPECT_EQ(LastPrompt(s.m_ui).text, c.message);
      EXPECT_EQ(drive.FocusedId(), c.focus);
      // On a refusal both the end and the type still match the snapshot, so Apply wrote nothing at
      // all before it refused.
      EXPECT_EQ(after.m_dEnd, before.m_dEnd) << "nothing written";
      EXPECT_EQ(after.m_nTrafficType, before.m_nTrafficType) << "nothing written";
      continue;
    }
    EXPECT_EQ(after.m_nRunningState, f.state);
    EXPECT_EQ(after.m_nTrafficType, f.type);
    // Accepted cases are compared against the typed text converted by stod, so the stored doubles
    // must equal exactly what was typed.
    EXPECT_EQ(after.m_dStart, std::stod(f.start));
    EXPECT_EQ(after.m_dEnd, std::stod(f.end));
    EXPECT_EQ(after.m_dStopLine, std::stod(f.stopLine));
    // A steady section ends at its start speed.
    EXPECT_EQ(after.m_dSpeedEnd, std::stod(f.state == Steady ? f.speed : f.endSpeed));
  }
  // The last message box of the loop carries the input-check caption; every refusal above uses the
  // same dialog.
  EXPECT_EQ(LastPrompt(s.m_ui).caption, u"入力チェック");
  CancelAll(doc, editor);
}

TEST(RunningSectionDialogs, KindsTheListsDoNotOfferStayAsStored) {
  CRunningSection stored = Stretch<CRunningSection>(0, 100);
  // State 7 and type 12 lie beyond the entries the two lists offer.
  stored.m_nRunningState = 7;
  stored.m_nTrafficType = 12;
  AppSession s;
  CKerodinDoc* doc = OpenSections(s, "kinds.krd", LaneScene({stored}));
  DialogBase& editor = OpenEditor(s, doc);
  DialogDriver drive(editor);
  // A stored value with no list entry leaves the list with no selection, index −1, rather than
  // falling back to the first entry.
  EXPECT_EQ(drive.SelectedIndex(IDC_RS_RUNNING_STATE), -1);
  EXPECT_EQ(drive.SelectedIndex(IDC_RS_TRAFFIC_TYPE), -1);
  drive.SetText(IDC_MEMO, QStringLiteral("残す"));
  // Apply with only the memo changed writes the memo and leaves the unselected state and type as
  // they were stored.
  drive.Click(IDC_APPLY);
  const CRunningSection& after = Lane(doc->m_workingModel).m_sections.at(0);
  EXPECT_EQ(after.m_strMemo, u"残す");
  EXPECT_EQ(after.m_nRunningState, 7);
  EXPECT_EQ(after.m_nTrafficType, 12);
  CancelAll(doc, editor);
}

TEST(RunningSectionDialogs, EditorTakesTheStationsClickedInTheView) {
  AppSession s;
  CKerodinDoc* doc = OpenSections(s, "picks.krd", LaneScene({Stretch<CRunningSection>(0, 100)}));
  CKerodinView* view = doc->GetKerodinViews().at(0);
  // 500 × 300 gives the default view's mapping: 5 pixels a metre, the line along client y 250.
  SetClientSize(view, 500, 300);
  DialogBase& editor = OpenEditor(s, doc);
  DialogDriver drive(editor);
  // Client x 5s at y 250 is station s; the click need not lie on the line.
  Click(view, Qt::LeftButton, {100, 250});
  Click(view, Qt::RightButton, {450, 240});
  Click(view, Qt::LeftButton, {300, 260}, Qt::AltModifier);
  const std::pair<int, const char*> picked[] = {
      {IDC_RANGE_START, "20.000"}, {IDC_RANGE_END, "90.000"}, {IDC_STOP_LINE, "60.000"}};
  for (const auto& [id, text] : picked) EXPECT_EQ(drive.Text(id), QString::fromUtf8(text)) << id;
  // The clicks only fill the editor's fields; cancelling the whole chain leaves both models as
  // they were.
  CancelAll(doc, editor);
}

}  // namespace
