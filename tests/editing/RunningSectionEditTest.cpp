// The running-section list's row, the section its Add appends, the order
// its OK gives a lane's sections, and the section editor's checks. Expected
// lengths are worked by hand from the queue and braking geometry (6(1 + x) m
// a queued vehicle, braking at 1.3 m/s², pulling away at 1 m/s²).

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "editing/RunningSectionEdit.h"
#include "platform/core/Format.h"
#include "support/SceneBuilder.h"

namespace {

// A check's result as text, so that a failure shows what differs: the
// refusal's message and focus, or that the section passed.
std::string Refused(const CString& text, int focus) {
  return "\"" + Utf16ToUtf8(text) + "\" focus " + std::to_string(focus);
}
constexpr const char* kAccepted = "accepted";
std::string Describe(const CInputCheckResult& r) { return r ? Refused(r->text, r->focusId) : kAccepted; }

constexpr CRunningSectionControls kIds{.runningState = 1065,
                                       .start = 1024,
                                       .end = 1040,
                                       .speed = 1132,
                                       .endSpeed = 1044,
                                       .cycleTime = 1137,
                                       .stopLine = 1138};

CTrafficLane Lane(double start, double end, int direction = ELaneDirection::Forward) {
  CTrafficLane lane = Stretch<CTrafficLane>(start, end);
  lane.m_nDirection = direction;
  return lane;
}

// A lane of small vehicles only: heavy-vehicle share 0.
CTrafficLane SmallVehicleLane(double start, double end, int direction = ELaneDirection::Forward) {
  CTrafficLane lane = Lane(start, end, direction);
  for (int& volume : lane.m_nVolume) volume = 0;
  lane.m_nVolume[EVehicleClass::Small] = 1000;
  return lane;
}

CRunningSection Section(double start, double end, int state, int type, double v, double w) {
  CRunningSection s = Stretch<CRunningSection>(start, end);
  s.m_nRunningState = state;
  s.m_nTrafficType = type;
  s.m_dSpeedStart = v;
  s.m_dSpeedEnd = w;
  return s;
}

CRunningSection Steady(double v, int type = ETrafficType::General) {
  return Section(0, 100, ERunningState::Steady, type, v, v);
}

// A steady signal section at 36 km/h (10 m/s: 38.462 m of braking, 50 m of
// pulling away) with the stop line and vehicles, red time and cycle time.
CRunningSection Signal(int type, double start, double end, double stopLine, int vehicles, double red, double cycle) {
  CRunningSection s = Section(start, end, ERunningState::Steady, type, 36, 36);
  s.m_dStopLine = stopLine;
  s.m_nCycleVolume = vehicles;
  s.m_dRedTime = red;
  s.m_dCycleTime = cycle;
  return s;
}

struct CheckCase {
  const char* name;
  CRunningSection section;
  const char16_t* text;  // null: accepted
  int focus;
};

std::string Expected(const CheckCase& c) { return c.text != nullptr ? Refused(c.text, c.focus) : kAccepted; }

TEST(RunningSectionEdit, Rows) {
  CRunningSection decelerating = Section(12.5, 100, ERunningState::Decelerating, ETrafficType::SignalPractical, 60, 0);
  decelerating.m_dStopTime = 12.25;
  decelerating.m_nCycleVolume = 25;
  decelerating.m_dRedTime = 15;
  decelerating.m_dCycleTime = 30.126;
  decelerating.m_dStopLine = 95.4567;
  decelerating.m_bGradient = 1;
  decelerating.m_strMemo = u"交差点手前";
  EXPECT_EQ(GetRunningSectionRowTexts(decelerating),
            (std::array<CString, 11>{u"12.500[m]～100.000[m]", u"減速走行", u"信号交差点付近(実用計算法)",
                                     u"60.0[km/h]→0.0[km/h]", u"12.25[s]", u"25[台/サイクル]", u"15.00[s]", u"30.13[s]",
                                     u"95.457[m]", u"適用する", u"交差点手前"}));

  // The simplified method uses the signal fields too but shows none; a
  // steady section shows its start speed only; no stop time unless the
  // section ends at a standstill.
  CRunningSection simplified = Section(0, 50, ERunningState::Steady, ETrafficType::SignalSimplified, 40, 55);
  EXPECT_EQ(GetRunningSectionRowTexts(simplified),
            (std::array<CString, 11>{u"0.000[m]～50.000[m]", u"定常走行", u"信号交差点付近(簡易計算法)", u"40.0[km/h]",
                                     u"---", u"---", u"---", u"---", u"---", u"適用しない", u""}));
  const CRunningSection accelerating = Section(0, 50, ERunningState::Accelerating, ETrafficType::General, 0, 45.26);
  EXPECT_EQ(GetRunningSectionRowTexts(accelerating)[3], u"0.0[km/h]→45.3[km/h]");
  EXPECT_EQ(GetRunningSectionRowTexts(accelerating)[4], u"---") << "not decelerating";
  const CRunningSection slowing = Section(0, 50, ERunningState::Decelerating, ETrafficType::General, 60, 0.01);
  EXPECT_EQ(GetRunningSectionRowTexts(slowing)[4], u"---") << "not down to 0";
  EXPECT_EQ(GetRunningSectionRowTexts(Steady(50, ETrafficType::RoundaboutEntryExit))[2],
            u"ラウンドアバウト周辺部（環道の流出入部）");
}

TEST(RunningSectionEdit, NewSectionWithoutASelectionSpansTheLane) {
  CTrafficLane lane = Lane(10, 95.4449);
  lane.m_dSpeed = 40;
  const CRunningSection s = MakeNewRunningSection(nullptr, lane);
  EXPECT_EQ(s.m_dStart, 10);
  EXPECT_EQ(s.m_dEnd, 95.4449);
  EXPECT_EQ(s.m_dSpeedStart, 40);
  EXPECT_EQ(s.m_nCycleVolume, 25);
  EXPECT_EQ(s.m_dCycleTime, 30);
  EXPECT_EQ(s.m_dRedTime, 15);
  // 10 + 85.4449 / 2 = 52.72245, down to the millimetre.
  EXPECT_EQ(s.m_dStopLine, 52.722);
  EXPECT_EQ(s.m_nRunningState, ERunningState::Steady);
  EXPECT_EQ(s.m_nTrafficType, ETrafficType::General);

  // The middle of [0, 114.142] is 57.071 exactly.
  EXPECT_EQ(MakeNewRunningSection(nullptr, Lane(0, 114.142)).m_dStopLine, 57.071);

  CRunningSection selected = Section(20, 30, ERunningState::Accelerating, ETrafficType::InterchangeJunction, 20, 60);
  selected.m_strMemo = u"合流";
  const CRunningSection copy = MakeNewRunningSection(&selected, lane);
  EXPECT_EQ(copy.m_dStart, 20);
  EXPECT_EQ(copy.m_dEnd, 30);
  EXPECT_EQ(copy.m_dSpeedEnd, 60);
  EXPECT_EQ(copy.m_nTrafficType, ETrafficType::InterchangeJunction);
  EXPECT_EQ(copy.m_strMemo, u"合流");
}

TEST(RunningSectionEdit, NormalizeOrdersAndCutsOverlaps) {
  // A section as its range and its memo, which tells the sections apart.
  using Range = std::tuple<double, double, CString>;
  struct Case {
    const char* name;
    std::vector<Range> before, after;
  };
  const Case cases[] = {
      {"the earlier section is cut", {{0, 100, u"a"}, {50, 150, u"b"}}, {{0, 50, u"a"}, {50, 150, u"b"}}},
      {"sorted by start first", {{50, 150, u"b"}, {0, 100, u"a"}}, {{0, 50, u"a"}, {50, 150, u"b"}}},
      {"equal starts: the later one survives", {{0, 100, u"a"}, {0, 80, u"b"}}, {{0, 80, u"b"}}},
      {"equal starts the other way round", {{0, 80, u"b"}, {0, 100, u"a"}}, {{0, 100, u"a"}}},
      {"a section inside another cuts it",
       {{0, 100, u"a"}, {20, 30, u"b"}, {60, 70, u"c"}},
       {{0, 20, u"a"}, {20, 30, u"b"}, {60, 70, u"c"}}},
      {"sections that touch or leave a gap stay",
       {{30, 40, u"c"}, {0, 10, u"a"}, {10, 20, u"b"}},
       {{0, 10, u"a"}, {10, 20, u"b"}, {30, 40, u"c"}}},
      {"a section without length goes",
       {{0, 10, u"a"}, {15, 15, u"b"}, {20, 30, u"c"}},
       {{0, 10, u"a"}, {20, 30, u"c"}}},
      {"none", {}, {}},
  };
  for (const Case& c : cases) {
    std::vector<CRunningSection> sections;
    for (const auto& [start, end, memo] : c.before) {
      sections.push_back(Stretch<CRunningSection>(start, end));
      sections.back().m_strMemo = memo;
    }
    NormalizeRunningSections(sections);
    std::vector<Range> after;
    for (const CRunningSection& s : sections) after.emplace_back(s.m_dStart, s.m_dEnd, s.m_strMemo);
    EXPECT_EQ(after, c.after) << c.name;
  }
}

TEST(RunningSectionEdit, Speeds) {
  const CString steady = u"定常走行区間の車速は140km/h以下にしてください";
  const CString nonSteady = u"非定常走行区間の車速は10から60km/hの範囲にしてください";
  const CString slower = u"減速走行区間は初速度よりも終速度を小さくしてください";
  const CString decelerating = u"減速走行区間の車速は140から10km/hの範囲にしてください";
  const CString faster = u"加速走行区間は初速度よりも終速度を大きくしてください";
  const CString accelerating = u"加速走行区間の終速は140km/h以内にしてください";
  using enum ERunningState::Value;
  const int general = ETrafficType::General;
  const CheckCase cases[] = {
      {"steady at 9 km/h, below the bound the text does not name", Section(0, 100, Steady, general, 9, 9),
       steady.c_str(), 1132},
      {"steady at 10", Section(0, 100, Steady, general, 10, 10), nullptr, 0},
      {"steady at 140", Section(0, 100, Steady, general, 140, 140), nullptr, 0},
      {"steady at 140.01", Section(0, 100, Steady, general, 140.01, 140.01), steady.c_str(), 1132},
      {"non-steady at 60", Section(0, 100, NonSteady, general, 60, 60), nullptr, 0},
      {"non-steady at 61", Section(0, 100, NonSteady, general, 61, 61), nonSteady.c_str(), 1132},
      {"non-steady at 9.9", Section(0, 100, NonSteady, general, 9.9, 9.9), nonSteady.c_str(), 1132},
      {"decelerating to the same speed", Section(0, 500, Decelerating, general, 50, 50), slower.c_str(), 1044},
      {"decelerating faster", Section(0, 500, Decelerating, general, 50, 60), slower.c_str(), 1044},
      {"decelerating from 9 km/h", Section(0, 500, Decelerating, general, 9, 0), decelerating.c_str(), 1132},
      {"decelerating from 10 km/h to a stop", Section(0, 500, Decelerating, general, 10, 0), nullptr, 0},
      {"accelerating to the same speed", Section(0, 500, Accelerating, general, 50, 50), faster.c_str(), 1044},
      {"accelerating to 140 from a stop", Section(0, 500, Accelerating, general, 0, 140), nullptr, 0},
      {"accelerating beyond 140", Section(0, 500, Accelerating, general, 100, 140.5), accelerating.c_str(), 1044},
  };
  for (const CheckCase& c : cases) EXPECT_EQ(Describe(CheckSectionSpeeds(c.section, kIds)), Expected(c)) << c.name;
}

TEST(RunningSectionEdit, RangeWithinTheLane) {
  const CString order = u"範囲終点（地表線開始点からの長さ[m]）を始点より後ろにしてください";
  const CString outside = u"範囲が属する車線範囲を超えています";
  const CTrafficLane lane = Lane(10, 100);
  const CheckCase cases[] = {
      {"the lane's whole range", Stretch<CRunningSection>(10, 100), nullptr, 0},
      {"end at the start", Stretch<CRunningSection>(50, 50), order.c_str(), 1040},
      {"end before the start", Stretch<CRunningSection>(60, 50), order.c_str(), 1040},
      {"starting before the lane", Stretch<CRunningSection>(9.999, 50), outside.c_str(), 1024},
      {"starting before and ending after it", Stretch<CRunningSection>(0, 120), outside.c_str(), 1024},
      {"ending after the lane", Stretch<CRunningSection>(50, 100.001), outside.c_str(), 1040},
  };
  for (const CheckCase& c : cases) EXPECT_EQ(Describe(CheckSectionRange(c.section, lane, kIds)), Expected(c)) << c.name;
}

TEST(RunningSectionEdit, RoundaboutRingAndStopLine) {
  const CString ringSteady = u"ラウンドアバウト周辺部（環道内）は定常走行区間で車速20km/hにしてください";
  const CString ringSpeed = u"ラウンドアバウト周辺部（環道内）の車速は20km/hにしてください";
  const CString stopLine = u"信号停止位置が区間範囲を超えています";
  const int ring = ETrafficType::RoundaboutRing;
  const auto signalAt = [](int type, double stop) { return Signal(type, 20, 80, stop, 25, 15, 30); };
  const CheckCase cases[] = {
      {"ring steady at 20", Steady(20, ring), nullptr, 0},
      {"ring at 20.0001", Steady(20.0001, ring), ringSpeed.c_str(), 1132},
      {"ring non-steady at 20", Section(0, 100, ERunningState::NonSteady, ring, 20, 20), ringSteady.c_str(), 1065},
      {"ring entry at 30", Steady(30, ETrafficType::RoundaboutEntryExit), nullptr, 0},
      {"stop line at the start", signalAt(ETrafficType::SignalPractical, 20), nullptr, 0},
      {"stop line at the end", signalAt(ETrafficType::SignalSimplified, 80), nullptr, 0},
      {"stop line before the start", signalAt(ETrafficType::SignalPractical, 19.999), stopLine.c_str(), 1138},
      {"stop line after the end", signalAt(ETrafficType::SignalSimplified, 80.001), stopLine.c_str(), 1138},
      {"no signal: the stop line is not looked at", signalAt(ETrafficType::General, 500), nullptr, 0},
  };
  for (const CheckCase& c : cases) EXPECT_EQ(Describe(CheckSectionTrafficType(c.section, kIds)), Expected(c)) << c.name;
}

TEST(RunningSectionEdit, SignalSections) {
  const int practical = ETrafficType::SignalPractical;
  const int simplified = ETrafficType::SignalSimplified;
  const CString green = u"信号1サイクル時間[s]は赤現示の時間[s]＋青現示の時間[s]でなければなりません";
  const auto stopping = [](const char* metres) {
    return Format(u"信号交差点付近の実用計算法における\n赤現示で停車する区間が%s[m]不足しています", metres);
  };
  const auto pulling = [](const char* metres) {
    return Format(u"信号交差点付近の実用計算法における\n赤現示の加速区間が%s[m]不足しています", metres);
  };
  const auto firstAccelerates = [](const char* metres) {
    return Format(u"信号交差点付近の簡易計算法における\n先頭の自動車の加速終了位置までの長さが%s[m]不足しています",
                  metres);
  };
  const auto queue = [](const char* metres) {
    return Format(u"信号交差点付近の簡易計算法における\n滞留開始区間の長さが%s[m]不足しています", metres);
  };
  struct Case {
    const char* name;
    CRunningSection section;
    CTrafficLane lane;
    CString text;  // empty: accepted
    int focus;
  };
  const CTrafficLane forward = SmallVehicleLane(0, 300);
  const CTrafficLane reverse = SmallVehicleLane(0, 300, ELaneDirection::Reverse);
  // 25 vehicles, red 15 s of a 30 s cycle: 12 stop on red; at a share of 0
  // the last one stops 6 × 11.5 = 69 m and the first 3 m before the line.
  const auto twelve = [](int type, double start, double end, double stop) {
    return Signal(type, start, end, stop, 25, 15, 30);
  };
  // At 50 km/h with the share of the default lane, 310 / 1360: the last of
  // the 12 stops 6 × 1.22794 × 11.5 = 84.728 m before the line at 150, at
  // 65.272, and starts braking 192.901 / 2.6 = 74.193 m earlier, 8.921 m
  // before the section.
  CRunningSection heavier = twelve(practical, 0, 300, 150);
  heavier.m_dSpeedStart = heavier.m_dSpeedEnd = 50;
  // A lane without vehicles queues at 6 m a vehicle: 72 m back from the
  // line at 60, 12 m before the section.
  CTrafficLane empty = Lane(0, 300);
  for (int& volume : empty.m_nVolume) volume = 0;

  const Case cases[] = {
      {"green of 4 s", Signal(practical, 0, 200, 100, 25, 26, 30), forward, green, 1137},
      {"green of 5 s", Signal(simplified, 0, 200, 100, 6, 25, 30), forward, u"", 0},
      {"not a signal", Signal(ETrafficType::General, 0, 10, 5, 25, 26, 30), forward, u"", 0},

      // Practical method, forward.
      {"room for the whole queue", twelve(practical, 0, 200, 120), forward, u"", 0},
      {"the last vehicle brakes before the section", twelve(practical, 0, 200, 100), forward, stopping("7.462"), 1024},
      {"the last vehicle stops before the section", twelve(practical, 0, 200, 60), forward, stopping("9.000"), 1024},
      {"the first vehicle pulls away beyond the section", twelve(practical, 0, 200, 160), forward, pulling("7.000"),
       1024},
      // Two queue: the last stops at 91 and pulls away to 141, beyond the
      // end at 100; the first, from 97 to 147, reports the 47 m.
      {"the last vehicle lacks only room to pull away", Signal(practical, 0, 100, 100, 4, 15, 30), forward,
       pulling("47.000"), 1024},
      // One vehicle, red 5 s of 10 s: nobody queues. The first vehicle
      // stops at 47, braking from 8.538, and pulls away to 97.
      {"no queue, the first vehicle fits", Signal(practical, 0, 100, 50, 1, 5, 10), forward, u"", 0},
      {"no queue, the first vehicle stops 2 m before the section", Signal(practical, 0, 100, 1, 1, 5, 10), forward,
       stopping("2.000"), 1024},
      {"the default lane's share", heavier, Lane(0, 300), stopping("8.921"), 1024},

      // Practical method, reverse: the queue reaches toward larger stations.
      {"reverse: the last vehicle brakes beyond the section's end", twelve(practical, 0, 200, 100), reverse,
       stopping("7.462"), 1024},
      {"reverse: the first vehicle pulls away before the start", twelve(practical, 0, 200, 40), reverse,
       pulling("7.000"), 1024},
      {"reverse: room for the whole queue", twelve(practical, 0, 200, 80), reverse, u"", 0},

      // Simplified method: 12 vehicles queue 72 m, the first pulls away 50 m.
      {"simplified: room for both", twelve(simplified, 0, 200, 100), forward, u"", 0},
      {"simplified: the stop line near the end", twelve(simplified, 0, 200, 160), forward, firstAccelerates("10.000"),
       1024},
      {"simplified: the acceleration is reported first", twelve(simplified, 0, 100, 60), forward,
       firstAccelerates("10.000"), 1024},
      {"simplified: the queue before the start", twelve(simplified, 0, 200, 60), forward, queue("12.000"), 1024},
      {"simplified reverse: pulling away before the start", twelve(simplified, 0, 200, 40), reverse,
       firstAccelerates("10.000"), 1024},
      {"simplified reverse: the queue beyond the end", twelve(simplified, 0, 200, 140), reverse, queue("12.000"), 1024},
      {"a lane without vehicles", twelve(simplified, 0, 200, 60), empty, queue("12.000"), 1024},
  };
  for (const Case& c : cases) {
    const std::string expected = c.text.empty() ? kAccepted : Refused(c.text, c.focus);
    EXPECT_EQ(Describe(CheckSignalSection(c.section, c.lane, kIds)), expected) << c.name;
  }
}

TEST(RunningSectionEdit, LengthToChangeTheSpeed) {
  using enum ERunningState::Value;
  const auto shortBy = [](const char* metres) { return Format(u"加減速に要する長さが%s[m]不足しています", metres); };
  struct Case {
    const char* name;
    CRunningSection section;
    CString text;  // empty: accepted
  };
  std::vector<Case> cases = {
      // (60 / 3.6)² / (2 × 0.8) = 173.611 m.
      {"60 to 0 km/h over 150 m", Section(0, 150, Decelerating, ETrafficType::General, 60, 0), shortBy("23.611")},
      {"60 to 0 km/h over 173.62 m", Section(0, 173.62, Decelerating, ETrafficType::General, 60, 0), u""},
      // ((60 / 3.6)² − (20 / 3.6)²) / (2 × 0.4) = 308.642 m.
      {"20 to 60 km/h at a junction over 308 m",
       Section(10, 318, Accelerating, ETrafficType::InterchangeJunction, 20, 60), shortBy("0.642")},
      {"20 to 60 km/h at a junction over 308.65 m",
       Section(10, 318.65, Accelerating, ETrafficType::InterchangeJunction, 20, 60), u""},
      {"steady sections need no length", Section(0, 1, Steady, ETrafficType::General, 60, 60), u""},
      {"nor non-steady ones", Section(0, 1, NonSteady, ETrafficType::General, 30, 30), u""},
  };
  // 50 to 20 km/h and back over 10 m: the needed length is
  // |(50/3.6)² − (20/3.6)²| / (2|A|) = 162.037 / 2|A| with the acceleration
  // of the traffic type.
  const char* decelerating[] = {"91.273", "63.653", "80.021", "91.273", "52.322",
                                "52.322", "52.322", "91.273", "52.322"};
  const char* accelerating[] = {"63.653", "91.273", "125.031", "63.653", "192.546",
                                "71.019", "71.019", "63.653",  "71.019"};
  for (int type = 0; type < 9; ++type) {
    cases.push_back({"decelerating by type", Section(0, 10, Decelerating, type, 50, 20), shortBy(decelerating[type])});
    cases.push_back({"accelerating by type", Section(0, 10, Accelerating, type, 20, 50), shortBy(accelerating[type])});
  }
  for (const Case& c : cases) {
    const std::string expected = c.text.empty() ? kAccepted : Refused(c.text, 1024);
    EXPECT_EQ(Describe(CheckSectionLength(c.section, kIds)), expected) << c.name << " " << c.section.m_nTrafficType;
  }
}

TEST(RunningSectionEdit, ChecksInOrder) {
  const CTrafficLane lane = SmallVehicleLane(0, 200);
  using enum ERunningState::Value;
  // Decelerating at a practical signal from 9 km/h, outside the lane, with
  // the stop line beyond the section and too short: the speed comes first.
  CRunningSection s = Signal(ETrafficType::SignalPractical, 150, 250, 260, 25, 15, 30);
  s.m_nRunningState = Decelerating;
  s.m_dSpeedStart = 9;
  s.m_dSpeedEnd = 0;
  const auto check = [&] { return Describe(CheckRunningSection(s, lane, kIds)); };
  EXPECT_EQ(check(), Refused(u"減速走行区間の車速は140から10km/hの範囲にしてください", 1132));
  s.m_dSpeedStart = 36;
  EXPECT_EQ(check(), Refused(u"範囲が属する車線範囲を超えています", 1040));
  s.m_dEnd = 200;
  EXPECT_EQ(check(), Refused(u"信号停止位置が区間範囲を超えています", 1138));
  // Over [0, 200] with the line at 190 the last of 12 stops at 121, braking
  // from 82.538; the first pulls away to 237.
  s.m_dStart = 0;
  s.m_dStopLine = 190;
  EXPECT_EQ(check(), Refused(u"信号交差点付近の実用計算法における\n赤現示の加速区間が37.000[m]不足しています", 1024));
  // With the line at 120 the queue fits; 36 km/h to a stop at 1.3 m/s²
  // needs 38.462 m of the 200.
  s.m_dStopLine = 120;
  EXPECT_EQ(check(), kAccepted);
  // Over [40, 80] with the line at 60 the last of the queue stops at -9,
  // 49 m before the section.
  s.m_dStart = 40;
  s.m_dEnd = 80;
  s.m_dStopLine = 60;
  EXPECT_EQ(check(),
            Refused(u"信号交差点付近の実用計算法における\n赤現示で停車する区間が49.000[m]不足しています", 1024));
  // A general section of the same length from 100 km/h refuses the braking:
  // (100 / 3.6)² / 1.6 = 482.253 m.
  s.m_nTrafficType = ETrafficType::General;
  s.m_dSpeedStart = 100;
  EXPECT_EQ(check(), Refused(u"加減速に要する長さが442.253[m]不足しています", 1024));
}

}  // namespace
