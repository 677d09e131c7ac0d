// The structure sections of a road cut back where an edited section now
// lies: the questions per kind in each editor's order with their texts, a No
// that changes nothing, the cuts into shorter sections, copies at the end
// and erasures, the edited section's index kept on it, and the virtual lanes
// of cut elevated sections following their pieces (run under the sanitizers
// too, with vectors that have no room to spare).

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "editing/EditGroup.h"
#include "editing/ElevatedRoadEdit.h"
#include "editing/StructureOverlaps.h"
#include "support/ArchiveTestUtil.h"
#include "support/SceneBuilder.h"
#include "support/ScriptedUiPort.h"

namespace {

// The questions and refusals as the three editors show them.
const CString kQOtherTunnels = u"他のトンネルと範囲が重複しています\n他のトンネルデータの重複部分をカットしますか？";
const CString kROtherTunnels = u"他のトンネルと範囲が重複しているので範囲を変更してください";
const CString kQTunnels = u"トンネルと範囲が重複しています\nトンネルデータの重複部分をカットしますか？";
const CString kRTunnels = u"トンネルと範囲が重複しているので範囲を変更してください";
const CString kQOtherCanals = u"他の半地下構造と範囲が重複しています\n他の半地下構造データの重複部分をカットしますか？";
const CString kROtherCanals = u"他の半地下構造と範囲が重複しているので範囲を変更してください";
const CString kQCanals = u"半地下構造と範囲が重複しています\n掘割・半地下構造データの重複部分をカットしますか？";
const CString kRCanals = u"半地下構造と範囲が重複しているので範囲を変更してください";
const CString kQOtherBridges = u"他の高架と範囲が重複しています\n他の高架データの重複部分をカットしますか？";
const CString kROtherBridges = u"他の高架と範囲が重複しているので範囲を変更してください";
const CString kQBridges = u"高架と範囲が重複しています\n高架データの重複部分をカットしますか？";
const CString kRBridges = u"高架と範囲が重複しているので範囲を変更してください";

// A section as the tests see it: its range and its memo, which names it.
struct S {
  double start, end;
  CString memo;
  // The defaulted == compares start, end and memo exactly, so a piece with the right range but the
  // wrong memo does not match.
  bool operator==(const S&) const = default;
};
// gtest calls these PrintTo overloads to print a failing value, so a mismatch shows memos and
// ranges rather than raw bytes.
void PrintTo(const S& s, std::ostream* os) { *os << Utf16ToUtf8(s.memo) << " [" << s.start << ", " << s.end << "]"; }

struct Sections {
  std::vector<S> tunnels, canals, bridges;
  bool operator==(const Sections&) const = default;
};
void PrintTo(const Sections& s, std::ostream* os) {
  const auto print = [os](const char* name, const std::vector<S>& v) {
    *os << name << ":";
    for (const S& x : v) {
      *os << " ";
      PrintTo(x, os);
    }
    *os << "; ";
  };
  print("tunnels", s.tunnels);
  print("canals", s.canals);
  print("bridges", s.bridges);
}

// Builds one T per S through Stretch and tags each with the memo, keeping the given order so that
// indices in a case match indices in the road.
template <class T>
std::vector<T> Make(const std::vector<S>& sections) {
  std::vector<T> v;
  for (const S& s : sections) {
    T item = Stretch<T>(s.start, s.end);
    item.m_strMemo = s.memo;
    v.push_back(item);
  }
  return v;
}

template <class T>
std::vector<S> Read(const std::vector<T>& v) {
  std::vector<S> sections;
  for (const T& item : v) sections.push_back({item.m_dStart, item.m_dEnd, item.m_strMemo});
  return sections;
}

CRoad MakeRoad(const Sections& s) {
  CRoad road;
  road.m_tunnels = Make<CTunnel>(s.tunnels);
  road.m_canalRoads = Make<CCanalRoad>(s.canals);
  road.m_bridges = Make<CElevatedBridge>(s.bridges);
  return road;
}

// Reads the road back in the same shape MakeRoad takes, so a whole road can be compared with one
// EXPECT_EQ.
Sections Read(const CRoad& road) { return {Read(road.m_tunnels), Read(road.m_canalRoads), Read(road.m_bridges)}; }

// The ElevatedBridge case breaks out of the switch and falls to the final return, so any other
// value of the enum also maps to bridges.
const std::vector<S>& Own(const Sections& s, EStructureKind kind) {
  switch (kind) {
    case EStructureKind::Tunnel: return s.tunnels;
    case EStructureKind::CanalRoad: return s.canals;
    case EStructureKind::ElevatedBridge: break;
  }
  return s.bridges;
}

// Only the texts are collected here; captions, buttons and icons are checked in the order test.
std::vector<CString> Texts(const ScriptedUiPort& ui) {
  std::vector<CString> texts;
  for (const ScriptedUiPort::Prompt& p : ui.Prompts()) texts.push_back(p.text);
  return texts;
}

constexpr EMessageAnswer kYes = EMessageAnswer::Yes;
constexpr EMessageAnswer kNo = EMessageAnswer::No;
constexpr EMessageAnswer kOk = EMessageAnswer::Ok;

// goesOn is the expected return value. When it is false, after must equal before: a No leaves
// every kind unchanged, including kinds already answered Yes.
struct OverlapCase {
  const char* name;
  EStructureKind kind;
  // The edited section's index in its kind; its range is the edited one.
  int index;
  Sections before;
  std::vector<EMessageAnswer> answers;
  std::vector<CString> prompts;
  bool goesOn;
  Sections after;
  int indexAfter;
};

void PrintTo(const OverlapCase& c, std::ostream* os) { *os << c.name; }

class StructureOverlaps : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(StructureOverlaps, AsksThenCuts) {
  const OverlapCase& c = GetParam();
  CRoad road = MakeRoad(c.before);
  const S& edited = Own(c.before, c.kind).at(static_cast<std::size_t>(c.index));
  ScriptedUiPort ui;
  for (EMessageAnswer answer : c.answers) ui.ExpectMessageBox(answer);
  int index = c.index;
  // The edited range is passed as stored. In "a section stored end first" that is start 60 and end
  // 40, and the expected pieces of T0 still come out as [0, 40] and [60, 100].
  EXPECT_EQ(ResolveStructureOverlaps(road, c.kind, index, edited.start, edited.end, ui), c.goesOn);
  EXPECT_EQ(Texts(ui), c.prompts);
  EXPECT_EQ(ui.Unanswered(), 0u);
  EXPECT_EQ(Read(road), c.after);
  EXPECT_EQ(index, c.indexAfter);
  // The index is passed by reference, and ResolveStructureOverlaps may move it when sections
  // before it are erased. For example, in "the third of five", T0 [10, 20] lies inside E [0, 100]
  // and is erased, so the index goes from 2 to 1.
  EXPECT_EQ(Own(Read(road), c.kind).at(static_cast<std::size_t>(index)), edited) << "the index names the edited one";
}

// In "a semi-underground section split by a tunnel", C0 [0, 100] around E [40, 60] keeps [0, 40]
// in place and [60, 100] is appended after C1. In "three tunnels", T0 [0, 30] becomes [0, 20], T2
// [25, 35] is erased and T3 [70, 90] becomes [80, 90], all after one question. Sections that only
// touch at an end, such as [0, 0] against [0, 100], are kept and cause no question.
const OverlapCase kCases[] = {
    {"ranges that only touch",
     EStructureKind::Tunnel,
     0,
     {{{10, 20, u"E"}, {20, 30, u"T1"}}, {{0, 10, u"C0"}}, {{20, 40, u"B0"}}},
     {},
     {},
     true,
     {{{10, 20, u"E"}, {20, 30, u"T1"}}, {{0, 10, u"C0"}}, {{20, 40, u"B0"}}},
     0},
    {"a semi-underground section split by a tunnel",
     EStructureKind::Tunnel,
     0,
     {{{40, 60, u"E"}}, {{0, 100, u"C0"}, {200, 300, u"C1"}}, {}},
     {kYes},
     {kQCanals},
     true,
     {{{40, 60, u"E"}}, {{0, 40, u"C0"}, {200, 300, u"C1"}, {60, 100, u"C0"}}, {}},
     0},
    {"an elevated section inside a semi-underground one",
     EStructureKind::CanalRoad,
     1,
     {{}, {{100, 120, u"C0"}, {20, 60, u"E"}}, {{0, 10, u"B0"}, {30, 50, u"B1"}, {60, 70, u"B2"}}},
     {kYes},
     {kQBridges},
     true,
     {{}, {{100, 120, u"C0"}, {20, 60, u"E"}}, {{0, 10, u"B0"}, {60, 70, u"B2"}}},
     1},
    {"three tunnels overlapped, one question",
     EStructureKind::Tunnel,
     1,
     {{{0, 30, u"T0"}, {20, 80, u"E"}, {25, 35, u"T2"}, {70, 90, u"T3"}}, {}, {}},
     {kYes},
     {kQOtherTunnels},
     true,
     {{{0, 20, u"T0"}, {20, 80, u"E"}, {80, 90, u"T3"}}, {}, {}},
     1},
    {"Yes for the own kind, No for the second",
     EStructureKind::Tunnel,
     0,
     {{{40, 60, u"E"}, {50, 70, u"T1"}}, {{0, 100, u"C0"}}, {{0, 100, u"B0"}}},
     {kYes, kNo, kOk},
     {kQOtherTunnels, kQCanals, kRCanals},
     false,
     {{{40, 60, u"E"}, {50, 70, u"T1"}}, {{0, 100, u"C0"}}, {{0, 100, u"B0"}}},
     0},
    {"a section of no length inside",
     EStructureKind::ElevatedBridge,
     0,
     {{{50, 50, u"T0"}, {0, 0, u"T1"}}, {}, {{0, 100, u"E"}}},
     {kYes},
     {kQTunnels},
     true,
     {{{0, 0, u"T1"}}, {}, {{0, 100, u"E"}}},
     0},
    {"the third of five swallows the first and the fifth",
     EStructureKind::Tunnel,
     2,
     {{{10, 20, u"T0"}, {100, 120, u"T1"}, {0, 100, u"E"}, {150, 160, u"T3"}, {40, 50, u"T4"}}, {}, {}},
     {kYes},
     {kQOtherTunnels},
     true,
     {{{100, 120, u"T1"}, {0, 100, u"E"}, {150, 160, u"T3"}}, {}, {}},
     1},
    {"a section stored end first",
     EStructureKind::CanalRoad,
     0,
     {{{100, 0, u"T0"}}, {{60, 40, u"E"}}, {}},
     {kYes},
     {kQTunnels},
     true,
     {{{0, 40, u"T0"}, {60, 100, u"T0"}}, {{60, 40, u"E"}}, {}},
     0},
    {"the edited elevated road cuts another in two",
     EStructureKind::ElevatedBridge,
     1,
     {{}, {}, {{0, 200, u"B0"}, {50, 150, u"E"}}},
     {kYes},
     {kQOtherBridges},
     true,
     {{}, {}, {{0, 50, u"B0"}, {50, 150, u"E"}, {150, 200, u"B0"}}},
     1},
};

INSTANTIATE_TEST_SUITE_P(Cases, StructureOverlaps, ::testing::ValuesIn(kCases));

// Each editor's kinds, in the order asked, with their questions and refusals.
struct EditorOrder {
  EStructureKind kind;
  CString questions[3];
  CString refusals[3];
};

// The edited section is inserted first in its own kind, so index 0 names it throughout. For each
// kind, every number of Yes answers before a No is tried.
TEST(StructureOverlapOrder, EachEditorAsksInItsOrderAndANoRefusesAtOnce) {
  const EditorOrder editors[] = {
      {EStructureKind::Tunnel, {kQOtherTunnels, kQCanals, kQBridges}, {kROtherTunnels, kRCanals, kRBridges}},
      {EStructureKind::CanalRoad, {kQOtherCanals, kQTunnels, kQBridges}, {kROtherCanals, kRTunnels, kRBridges}},
      {EStructureKind::ElevatedBridge, {kQOtherBridges, kQTunnels, kQCanals}, {kROtherBridges, kRTunnels, kRCanals}},
  };
  // A section of each kind over [0, 100] and the edited one at [40, 60]
  // first in its kind.
  const std::vector<S> overlapped = {{0, 100, u"X"}};
  for (const EditorOrder& e : editors) {
    // The step answered No, 3 for none.
    for (int no = 0; no <= 3; ++no) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(e.kind) << ", No at " << no);
      Sections before{overlapped, overlapped, overlapped};
      const S edited{40, 60, u"E"};
      const auto own = [&](Sections& s) -> std::vector<S>& {
        return e.kind == EStructureKind::Tunnel      ? s.tunnels
               : e.kind == EStructureKind::CanalRoad ? s.canals
                                                     : s.bridges;
      };
      own(before).insert(own(before).begin(), edited);
      CRoad road = MakeRoad(before);
      ScriptedUiPort ui;
      std::vector<CString> expected;
      // The loop scripts Yes up to the step answered No and then stops, so a question asked after
      // a No would go unscripted and its text would break the match with expected.
      for (int step = 0; step < 3 && step <= no; ++step) {
        ui.ExpectMessageBox(step == no ? EMessageAnswer::No : EMessageAnswer::Yes);
        expected.push_back(e.questions[step]);
      }
      // The refusal text comes from the same step as the No, so each kind's question and refusal
      // are checked as a pair.
      if (no < 3) {
        ui.ExpectMessageBox(EMessageAnswer::Ok);
        expected.push_back(e.refusals[no]);
      }
      int index = 0;
      // The range 40 to 60 is the same as edited's range.
      EXPECT_EQ(ResolveStructureOverlaps(road, e.kind, index, 40, 60, ui), no == 3);
      EXPECT_EQ(Texts(ui), expected);

      // Questions: Yes and No with the question icon; the refusal: OK with
      // the information icon; all captioned "入力チェック".
      const std::vector<ScriptedUiPort::Prompt> prompts = ui.Prompts();
      for (std::size_t i = 0; i < prompts.size(); ++i) {
        // When a No was given, only the last prompt is the refusal; every earlier prompt is a
        // question.
        const bool refusal = no < 3 && i + 1 == prompts.size();
        EXPECT_EQ(prompts[i].caption, u"入力チェック");
        EXPECT_EQ(prompts[i].buttons, refusal ? EMessageButtons::Ok : EMessageButtons::YesNo) << i;
        EXPECT_EQ(prompts[i].icon, refusal ? EMessageIcon::Information : EMessageIcon::Question) << i;
      }

      // Only when every question is answered Yes does each kind's X [0, 100] become [0, 40] and
      // [60, 100], with the edited section still first in its own kind.
      Sections after = before;
      if (no == 3) {
        const std::vector<S> cut = {{0, 40, u"X"}, {60, 100, u"X"}};
        after = {cut, cut, cut};
        own(after).insert(own(after).begin(), edited);
      }
      EXPECT_EQ(Read(road), after);
    }
  }
}

// The edited elevated section has no other elevated section beside it, so the editor's first
// question is skipped. The two Yes answers then go to tunnels and semi-underground sections, in
// that order.
TEST(StructureOverlapCuts, CopiesCarryEveryField) {
  CCanalRoad canal = Stretch<CCanalRoad>(0, 100);
  canal.m_dDepth = 6.5;
  canal.m_dOpeningWidth = 4.25;
  canal.m_dOverhangThickness = 1.5;
  canal.m_surfaceAbsorption = MakeUniformBand(0.35);
  canal.m_surfaceAbsorption.m_nType = EBandType::ThirdOctave;
  canal.m_surfaceAbsorption.m_dThird[7] = 0.8;
  canal.m_dLouverCorrection = -3;
  canal.m_strMemo = u"掘割";
  CTunnel tunnel = Stretch<CTunnel>(0, 100);
  tunnel.m_nPortalShape = EPortalShape::Semicircular;
  tunnel.m_dPortalHeight = 7;
  tunnel.m_lining = {{30, 1}, {80, 2}};
  tunnel.m_nEndPortalSound = EPortalSound::Absent;
  tunnel.m_nStartPortalWallKind = 3;
  tunnel.m_strMemo = u"坑";
  CElevatedBridge edited = Stretch<CElevatedBridge>(40, 60);

  CRoad road;
  road.m_canalRoads = {canal};
  road.m_tunnels = {tunnel};
  road.m_bridges = {edited};
  ScriptedUiPort ui;
  ui.ExpectMessageBox(EMessageAnswer::Yes);
  ui.ExpectMessageBox(EMessageAnswer::Yes);
  int index = 0;
  ASSERT_TRUE(ResolveStructureOverlaps(road, EStructureKind::ElevatedBridge, index, 40, 60, ui));

  // Apart from its range each piece is the section as it was.
  ASSERT_EQ(road.m_canalRoads.size(), 2u);
  ASSERT_EQ(road.m_tunnels.size(), 2u);
  // Each whole section is split by [40, 60]. The piece kept in place is [0, 40], and the appended
  // copy is [60, 100].
  const double pieces[2][2] = {{0, 40}, {60, 100}};
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(road.m_canalRoads[i].m_dStart, pieces[i][0]) << i;
    EXPECT_EQ(road.m_canalRoads[i].m_dEnd, pieces[i][1]) << i;
    EXPECT_EQ(road.m_tunnels[i].m_dStart, pieces[i][0]) << i;
    EXPECT_EQ(road.m_tunnels[i].m_dEnd, pieces[i][1]) << i;
    CCanalRoad sameCanal = road.m_canalRoads[i];
    // With the range reset to the original, the piece's stored bytes must equal the stored bytes
    // of the original section, so any field dropped or changed by the copy shows up here.
    sameCanal.m_dStart = 0;
    sameCanal.m_dEnd = 100;
    EXPECT_EQ(archive_test::Store(sameCanal), archive_test::Store(canal)) << i;
    CTunnel sameTunnel = road.m_tunnels[i];
    sameTunnel.m_dStart = 0;
    sameTunnel.m_dEnd = 100;
    EXPECT_EQ(archive_test::Store(sameTunnel), archive_test::Store(tunnel)) << i;
  }
}

// The offset is a fixed 1.5 so that the tests can check that the lanes keep their other fields
// after a cut.
CTrafficLane VirtualLane(double start, double end, double outputFrom, double outputTo, const char16_t* memo) {
  CTrafficLane lane = Stretch<CTrafficLane>(start, end);
  lane.m_dOutputFrom = outputFrom;
  lane.m_dOutputTo = outputTo;
  lane.m_dOffset = 1.5;
  lane.m_strMemo = memo;
  return lane;
}

// Reserving exactly the number of items leaves size equal to capacity, so the first insertion
// reallocates. Under the sanitizers, any reference still held into the old buffer is then caught.
template <class T>
std::vector<T> Full(std::initializer_list<T> items) {
  std::vector<T> v;
  v.reserve(items.size());
  v.insert(v.end(), items.begin(), items.end());
  return v;
}

// An elevated road [0, 200] whose virtual lanes span it; another elevated
// road of the same road, under edit, now [50, 150] with a virtual lane whose
// breakdown range starts at 40; no room to spare in any vector.
struct CutElevatedRoads {
  CRoadTrafficNoise model;
  // The bridge group targets the selected road's path and selects index 1, the edited road. The
  // test expects GetSelItem to resolve through the model on each call.
  CEditGroup<CRoad> roads{EEditTarget::Roads};
  CEditGroup<CElevatedBridge> bridges{EEditTarget::ElevatedBridges};
  CutElevatedRoads() {
    CElevatedBridge whole = Stretch<CElevatedBridge>(0, 200);
    whole.m_strMemo = u"whole";
    whole.m_virtualLanes = Full({VirtualLane(0, 200, 0, 200, u"a"), VirtualLane(0, 200, 20, 180, u"b")});
    CElevatedBridge edited = Stretch<CElevatedBridge>(50, 150);
    edited.m_strMemo = u"edited";
    edited.m_virtualLanes = Full({VirtualLane(50, 150, 40, 150, u"c")});
    CRoad road;
    road.m_bridges = Full({whole, edited});
    CGroundLine line;
    line.m_roads = Full({road});
    model.m_groundLines = Full({line});
    roads.SetTarget({0});
    roads.m_nSelIndex = 0;
    bridges.SetTarget(roads.GetSelItemPath());
    bridges.m_nSelIndex = 1;
  }
};

TEST(StructureOverlapCuts, VirtualLanesFollowTheirPiecesAndTheEditedRoadIsReadAfresh) {
  CutElevatedRoads s;
  CRoad* road = s.roads.GetSelItem(s.model);
  ASSERT_NE(road, nullptr);
  // This confirms there is no spare room, so appending the cut-off piece must move every element
  // of m_bridges.
  ASSERT_EQ(road->m_bridges.size(), road->m_bridges.capacity());
  ScriptedUiPort ui;
  ui.ExpectMessageBox(EMessageAnswer::Yes);
  // The group's own selection index is passed by reference, so any move of the edited road is
  // written back into the group.
  ASSERT_TRUE(ResolveStructureOverlaps(*road, EStructureKind::ElevatedBridge, s.bridges.m_nSelIndex, 50, 150, ui));

  ASSERT_EQ(road->m_bridges.size(), 3u);
  const struct {
    const char16_t* memo;
    double start, end;
  } expected[] = {{u"whole", 0, 50}, {u"edited", 50, 150}, {u"whole", 150, 200}};
  for (std::size_t i = 0; i < 3; ++i) {
    const CElevatedBridge& b = road->m_bridges[i];
    EXPECT_EQ(b.m_strMemo, expected[i].memo) << i;
    EXPECT_EQ(b.m_dStart, expected[i].start) << i;
    EXPECT_EQ(b.m_dEnd, expected[i].end) << i;
    // The structure sound marches over each virtual lane's own range: it
    // is the piece's; the lanes keep their other fields.
    for (const CTrafficLane& lane : b.m_virtualLanes) {
      EXPECT_EQ(lane.m_dStart, expected[i].start) << i;
      EXPECT_EQ(lane.m_dEnd, expected[i].end) << i;
      EXPECT_EQ(lane.m_dOffset, 1.5) << i;
    }
  }
  // The appended piece carries both of whole's lanes. Lane b keeps its breakdown range from 20
  // even though that range is wider than the piece.
  ASSERT_EQ(road->m_bridges[2].m_virtualLanes.size(), 2u);
  EXPECT_EQ(road->m_bridges[2].m_virtualLanes[1].m_strMemo, u"b");
  EXPECT_EQ(road->m_bridges[2].m_virtualLanes[1].m_dOutputFrom, 20) << "the breakdown range stays";

  // What the editor's OK reads next goes through the group: the edited road,
  // in the vector as it now is, whose lane's breakdown range leaves it.
  const CElevatedBridge* edited = s.bridges.GetSelItem(s.model);
  ASSERT_NE(edited, nullptr);
  EXPECT_EQ(edited, &road->m_bridges[1]);
  EXPECT_EQ(edited->m_strMemo, u"edited");
  ASSERT_EQ(edited->m_virtualLanes.size(), 1u);
  // The edited road starts at 50, but its lane's breakdown range starts at 40, so the check below
  // is expected to fail for the first lane.
  EXPECT_GT(edited->m_dStart, edited->m_virtualLanes[0].m_dOutputFrom);
  // The number passed in comes back in the failure unchanged, together with the message text.
  EXPECT_EQ(CheckVirtualLaneOutputRanges(*edited, 1190),
            (CInputCheckFailure{u"1番目の高架構造物音仮想車線の計算内訳出力範囲が高架橋範囲を超えています", 1190}));
}

TEST(StructureOverlapCuts, ErasuresBeforeTheEditedElevatedRoadMoveItsIndex) {
  CutElevatedRoads s;
  CRoad* road = s.roads.GetSelItem(s.model);
  ASSERT_NE(road, nullptr);
  // The edited road now covers the other one: it is erased, with its lanes,
  // and the edited one becomes the first.
  road->m_bridges[1].m_dStart = 0;
  road->m_bridges[1].m_dEnd = 200;
  ScriptedUiPort ui;
  ui.ExpectMessageBox(EMessageAnswer::Yes);
  ASSERT_TRUE(ResolveStructureOverlaps(*road, EStructureKind::ElevatedBridge, s.bridges.m_nSelIndex, 0, 200, ui));
  // Erasing the road at index 0, before the edited one, moves the selection from 1 to 0.
  EXPECT_EQ(s.bridges.m_nSelIndex, 0);
  ASSERT_EQ(road->m_bridges.size(), 1u);
  const CElevatedBridge* edited = s.bridges.GetSelItem(s.model);
  ASSERT_NE(edited, nullptr);
  EXPECT_EQ(edited->m_strMemo, u"edited");
  // Lane c belongs to the edited road, so finding it at index 0 shows that the lanes moved with
  // their own road and were not taken from the erased one.
  EXPECT_EQ(edited->m_virtualLanes.at(0).m_strMemo, u"c");
}

}  // namespace
