// The wall editor's rules: its checks in their order with the shoulder's
// question, the left distance it stores, the wall the list adds, and the
// list's cells.

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "editing/WallEdit.h"

namespace {

// The field ids the checks report. Each expected failure below pairs a message with one of these,
// so a check that returns the right text but names the wrong field still fails.
const CWallCheckFocus kFocus{.end = 1040,
                             .kind = 1065,
                             .horizontalOffset = 1072,
                             .height = 1096,
                             .rightHeight = 1099,
                             .rightDistance = 1076,
                             .middleHeight = 1101};

// Only kind, height and top offset differ from a default-constructed CWall, so each case states
// just the fields it tests.
CWall Wall(int kind, double height, double topOffset) {
  CWall wall;
  wall.m_nKind = kind;
  wall.m_dHeight = height;
  wall.m_dTopOffset = topOffset;
  return wall;
}

// A wedge or an overhanging barrier whose walls stand apart by the distances.
CWall TwoWalls(int kind, double leftDistance, double rightDistance) {
  // Height 2.5 keeps the height check out of the way: √(2.5² + 0²) = 2.5 is far above the 0.5 that
  // the cases probe, so only the distances decide.
  CWall wall = Wall(kind, 2.5, 0);
  wall.m_dLeftDistance = leftDistance;
  wall.m_dRightDistance = rightDistance;
  return wall;
}

// Each case runs CheckWallInput once and expects only the first failing check. A case that breaks
// two rules therefore fixes their order: in "the range checked before the height", both the range
// and the height are wrong, and only the range is reported.
TEST(WallEdit, ChecksOfTheShapeInTheirOrder) {
  const CString order = u"範囲終点（地表線開始点からの長さ[m]）を始点より後ろにしてください";
  const CString low = u"壁高が低すぎます";
  struct Case {
    const char* name;
    CWall wall;
    std::optional<CInputCheckFailure> failure;
  };
  // The wall is taken by value, changed and returned, so one base wall can feed several cases
  // without them sharing edits.
  const auto with = [](CWall wall, const std::function<void(CWall&)>& change) {
    change(wall);
    return wall;
  };
  // Read together, the cases give the limits. The length √(height² + topOffset²) of the left,
  // right and middle walls must reach 0.5, so 0.3 with 0.4 passes at exactly 0.5, and 0.3 with 0.3
  // fails at 0.424. The left and right distances together must reach 1: 0.5 + 0.5 passes, while
  // 0.4 + 0.5 and 0.9 + 0 fail. Which of these checks runs depends on the kind.
  const Case cases[] = {
      {"the default knife edge", CWall(), std::nullopt},
      {"an empty range", with(CWall(), [](CWall& w) { w.m_dStart = 5; }), CInputCheckFailure{order, kFocus.end}},
      {"the range checked before the height", with(Wall(0, 0, 0), [](CWall& w) { w.m_dEnd = 0; }),
       CInputCheckFailure{order, kFocus.end}},
      {"height and top offset both 0", Wall(0, 0, 0),
       CInputCheckFailure{u"壁の高さと壁上端から下端までの相対水平距離が両方0は設定できません", kFocus.height}},
      // √(0.3² + 0.4²) = 0.5 is not below 0.5; √(0.3² + 0.3²) = 0.424 is.
      {"a knife edge 0.3 high leaning 0.4", Wall(0, 0.3, 0.4), std::nullopt},
      {"a knife edge 0.3 high leaning 0.3", Wall(0, 0.3, 0.3), CInputCheckFailure{low, kFocus.height}},
      {"a barrier leaning 0.5 without height", Wall(1, 0, -0.5), std::nullopt},
      {"a barrier 0.49 high", Wall(1, 0.49, 0), CInputCheckFailure{low, kFocus.height}},
      {"a wedge whose right wall is 0.3 high leaning 0.3",
       with(TwoWalls(2, 1, 1), [](CWall& w) { w.m_dRightHeight = 0.3, w.m_dTopOffset = 0.3; }),
       CInputCheckFailure{u"右側壁高が低すぎます", kFocus.rightHeight}},
      {"a wedge with walls 0.4 + 0.5 apart", TwoWalls(2, 0.4, 0.5),
       CInputCheckFailure{u"左右壁の距離が少なすぎます", kFocus.rightDistance}},
      {"a wedge with walls 0.5 + 0.5 apart", TwoWalls(2, 0.5, 0.5), std::nullopt},
      {"a wedge's middle wall is not looked at", with(TwoWalls(2, 0.5, 0.5), [](CWall& w) { w.m_dMiddleHeight = 0; }),
       std::nullopt},
      {"a barrier with improved top, walls 0.9 apart", TwoWalls(7, 0.9, 0),
       CInputCheckFailure{u"左右壁の距離が少なすぎます", kFocus.rightDistance}},
      {"a T-shaped barrier with a middle wall 0.2 high",
       with(TwoWalls(3, 0.5, 0.5), [](CWall& w) { w.m_dMiddleHeight = 0.2; }),
       CInputCheckFailure{u"反射面となる中間壁高が低すぎます", kFocus.middleHeight}},
      {"a half-Y barrier's middle wall 0.3 high leaning 0.4",
       with(TwoWalls(6, 0.5, 0.5), [](CWall& w) { w.m_dMiddleHeight = 0.3, w.m_dTopOffset = 0.4; }), std::nullopt},
      {"the spacing before the middle wall", with(TwoWalls(5, 0, 0), [](CWall& w) { w.m_dMiddleHeight = 0; }),
       CInputCheckFailure{u"左右壁の距離が少なすぎます", kFocus.rightDistance}},
      {"a unified barrier's right wall, spacing and middle wall are not looked at",
       with(Wall(1, 2, 0), [](CWall& w) { w.m_dRightHeight = w.m_dMiddleHeight = 0; }), std::nullopt},
      {"a shoulder's neither", with(Wall(8, 2, 0), [](CWall& w) { w.m_dRightHeight = w.m_dMiddleHeight = 0; }),
       std::nullopt},
      {"a range beyond the line is accepted", with(CWall(), [](CWall& w) { w.m_dEnd = 1e5; }), std::nullopt},
  };
  // Each case gets a fresh line holding one placeholder wall at index 0, the index passed as the
  // edited wall.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CGroundLine line;
    line.m_walls.resize(1);
    // The callback would answer yes but must never run here, so none of these cases reaches the
    // surface question.
    int asked = 0;
    const CInputCheckResult result = CheckWallInput(c.wall, line, 0, [&] { return ++asked, true; }, kFocus);
    EXPECT_EQ(result, c.failure);
    EXPECT_EQ(asked, 0);
  }
}

// A line whose surface is off makes the check ask whether to switch it on. Yes sets
// m_bGenerateSurface to 1 before the later checks run, and it stays 1 even when a later check
// refuses. No refuses with the change-kind message at the kind field and leaves the line as it
// was.
TEST(WallEdit, ShoulderRules) {
  const CString changeKind = u"属性を法肩以外に変更してください";
  const CString second = u"既に地表線に法肩が設定されています.\n法肩は地表線に複数設定できません.";
  const CString offset = u"法肩の相対水平距離は0でなければなりません";
  struct Case {
    const char* name;
    int surface;                    // of the line before the check
    std::vector<int> kinds;         // of the line's walls; the edited one is the first
    double horizontalOffset;        // of the entered shoulder
    double height;                  // of the entered shoulder
    std::optional<bool> answer;     // the question is asked and answered so
    std::optional<CInputCheckFailure> failure;
    int surfaceAfter;
  };
  // The order shown is range, question, second shoulder, offset, height. The offset must be
  // exactly 0: -0.001 is refused. In "the one shoulder changed", the shoulder at index 0 is the
  // edited wall itself, so it does not count as a second one.
  const Case cases[] = {
      {"on a line with surface", 1, {0}, 0, 2, std::nullopt, std::nullopt, 1},
      {"No leaves the line as it is", 0, {0}, 0, 2, false, CInputCheckFailure{changeKind, kFocus.kind}, 0},
      {"Yes switches the surface on", 0, {0}, 0, 2, true, std::nullopt, 1},
      {"Yes switches it on although the offset is refused", 0, {0}, 1, 2, true,
       CInputCheckFailure{offset, kFocus.horizontalOffset}, 1},
      {"the question comes before the offset", 0, {0}, 1, 2, false, CInputCheckFailure{changeKind, kFocus.kind}, 0},
      {"a second shoulder", 1, {0, 8}, 0, 2, std::nullopt, CInputCheckFailure{second, kFocus.kind}, 1},
      {"a second shoulder on a line switched on by Yes", 0, {0, 0, 8}, 0, 2, true,
       CInputCheckFailure{second, kFocus.kind}, 1},
      {"the one shoulder changed", 1, {8, 0}, 0, 2, std::nullopt, std::nullopt, 1},
      {"an offset just off the line", 1, {0}, -0.001, 2, std::nullopt,
       CInputCheckFailure{offset, kFocus.horizontalOffset}, 1},
      {"the offset before the height", 1, {0}, 1, 0.1, std::nullopt,
       CInputCheckFailure{offset, kFocus.horizontalOffset}, 1},
      {"then the height", 1, {0}, 0, 0.1, std::nullopt, CInputCheckFailure{u"壁高が低すぎます", kFocus.height}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CGroundLine line;
    line.m_bGenerateSurface = c.surface;
    // Every wall other than index 0 is one the edited wall must not clash with. Only their kinds
    // are set; everything else keeps the defaults.
    for (int kind : c.kinds) line.m_walls.emplace_back().m_nKind = kind;
    CWall shoulder = Wall(EWallKind::Shoulder, c.height, 0);
    shoulder.m_dHorizontalOffset = c.horizontalOffset;
    int asked = 0;
    // value_or(false) matters only when no answer is given, and in that case the count check below
    // demands that the callback never ran.
    const CAskSurfaceOn ask = [&] {
      ++asked;
      return c.answer.value_or(false);
    };
    EXPECT_EQ(CheckWallInput(shoulder, line, 0, ask, kFocus), c.failure);
    // Exactly one call when an answer is given: the question is not repeated after Yes, not even
    // when the second-shoulder check follows.
    EXPECT_EQ(asked, c.answer ? 1 : 0);
    EXPECT_EQ(line.m_bGenerateSurface, c.surfaceAfter);
  }
  // A range refused first asks nothing.
  CGroundLine line;
  line.m_bGenerateSurface = 0;
  CWall shoulder = Wall(EWallKind::Shoulder, 2, 0);
  // A start equal to the end makes the range empty. The failure names the end field, the callback
  // never runs, and the surface stays off, so the range check comes before the question.
  shoulder.m_dStart = shoulder.m_dEnd;
  bool asked = false;
  EXPECT_EQ(CheckWallInput(shoulder, line, 0, [&] { return asked = true; }, kFocus)->focusId, kFocus.end);
  EXPECT_FALSE(asked);
  EXPECT_EQ(line.m_bGenerateSurface, 0);
}

// MakeStoredWall zeroes the left distance for kinds 0, 1 and 8. It keeps the right distance, right
// height and middle height for every kind, even for kinds without such walls. Kind 9, which the
// list shows without a name, keeps its left distance as well.
TEST(WallEdit, LeftDistanceIsStoredOnlyForKindsWithTwoWalls) {
  for (int kind = 0; kind <= 9; ++kind) {
    CWall entered = TwoWalls(kind, 2, 2);
    entered.m_dRightHeight = 1.5;
    entered.m_dMiddleHeight = 1.25;
    const CWall stored = MakeStoredWall(entered);
    const bool single = kind == 0 || kind == 1 || kind == 8;
    EXPECT_EQ(stored.m_dLeftDistance, single ? 0 : 2) << kind;
    EXPECT_EQ(stored.m_dRightDistance, 2) << kind;
    EXPECT_EQ(stored.m_dRightHeight, 1.5) << kind;
    EXPECT_EQ(stored.m_dMiddleHeight, 1.25) << kind;
    EXPECT_EQ(stored.m_nKind, kind);
  }
}

// An off-line selection is copied to the other side of the line by negating only the horizontal
// offset: 5 becomes -5. The top offset of 0.5 stays as it is, and so do the range, kind,
// reflection flag and memo.
TEST(WallEdit, NewWallMirrorsASelectedWallOffTheLine) {
  CWall barrier = Wall(EWallKind::UnifiedBarrier, 3, 0.5);
  barrier.m_dStart = 10;
  barrier.m_dEnd = 40;
  barrier.m_dHorizontalOffset = 5;
  barrier.m_bLeftReflects = 1;
  barrier.m_strMemo = u"北側";
  const CWall mirror = MakeNewWall(&barrier, 114.14213562373095);
  EXPECT_EQ(mirror.m_dHorizontalOffset, -5);
  EXPECT_EQ(mirror.m_dStart, 10);
  EXPECT_EQ(mirror.m_dEnd, 40);
  EXPECT_EQ(mirror.m_nKind, EWallKind::UnifiedBarrier);
  EXPECT_EQ(mirror.m_dHeight, 3);
  EXPECT_EQ(mirror.m_dTopOffset, 0.5) << "the copy is not mirrored but moved";
  EXPECT_EQ(mirror.m_bLeftReflects, 1);
  EXPECT_EQ(mirror.m_strMemo, u"北側");

  // On the line, or nothing selected: a default wall over the whole line.
  CWall onLine = barrier;
  onLine.m_dHorizontalOffset = 0;
  // A selection with offset 0 and no selection at all give the same default knife edge 2.5 high,
  // from 0 to the length at three decimals: 114.14213562373095 becomes 114.142.
  for (const CWall* selected : {static_cast<const CWall*>(&onLine), static_cast<const CWall*>(nullptr)}) {
    const CWall wall = MakeNewWall(selected, 114.14213562373095);
    EXPECT_EQ(wall.m_nKind, EWallKind::KnifeEdge);
    EXPECT_EQ(wall.m_dStart, 0);
    EXPECT_EQ(wall.m_dEnd, 114.142);
    EXPECT_EQ(wall.m_dHeight, 2.5);
    EXPECT_EQ(wall.m_dHorizontalOffset, 0);
    EXPECT_EQ(wall.m_strMemo, u"");
  }
}

// A band of one-third octaves: low below 1 kHz, high from 1 kHz.
CBand Split(double low, double high) {
  // Indices 0 to 12 get low and 13 to 20 get high. m_dValue is 99, a figure that appears in no
  // expected cell, so the cells shown for these bands come from the thirds.
  CBand band;
  band.m_nType = EBandType::ThirdOctave;
  for (int i = 0; i < 21; ++i) band.m_dThird[i] = i < 13 ? low : high;
  band.m_dValue = 99;
  return band;
}

// Each row has 25 columns. "---" marks a cell the wall's kind or settings make meaningless: for
// example, the right wall's cells for single-wall kinds, or the reflection cells of a face that
// does not reflect.
TEST(WallEdit, ListCells) {
  using Row = std::array<CString, 25>;
  const CString u = u"---";
  const CString upperOnly = u"上:有,下:無,始:無,終:無";
  struct Case {
    const char* name;
    CWall wall;
    Row row;
  };
  CWall wedge = TwoWalls(EWallKind::RightAngleWedge, 0.5, 0.7);
  wedge.m_dRightHeight = 1.25;
  wedge.m_dTopOffset = -0.3;
  // The diffraction cells list four flags in index order 上, 下, 始, 終. Index 0 reads 有 by default
  // (upperOnly), index 2 here makes 始 有, and on the right side index 3 makes 終 有.
  wedge.m_bLeftDiffraction[2] = 2;  // any value but 0 is 有
  wedge.m_bRightDiffraction[0] = 0;
  wedge.m_bRightDiffraction[3] = 1;
  // A uniform band shows its value alone, at one decimal for transmission loss (25.0). Split bands
  // show the weighted figure tagged with the spectrum name, as in column 8 of the T-shaped
  // barrier.
  wedge.m_transmissionLoss = MakeUniformBand(25);
  wedge.m_bLeftReflects = 1;
  wedge.m_nLeftReflectionType = EReflectionType::Scattered;
  wedge.m_bLeftReflDiffraction[0] = 0;
  wedge.m_bLeftReflDiffraction[1] = 1;
  // The dense-graded spectrum weights 0.2 below 1 kHz and 0.8 from 1 kHz to
  // 0.586144, and a loss of 10 dB below and 30 dB from 1 kHz to 14.4 dB.
  wedge.m_leftAbsorption = Split(0.2, 0.8);
  wedge.m_rightAbsorption = MakeUniformBand(0.5);  // the right face does not reflect
  wedge.m_topAbsorption = MakeUniformBand(0.25);
  wedge.m_bottomAbsorption = Split(0.2, 0.8);
  // Column 4 is the sum of the left and right distances: 1 + 1 gives 2.000, the wedge's 0.5 + 0.7
  // gives 1.200, and kind 9's 1 + 2 gives 3.000.
  CWall overhang = TwoWalls(EWallKind::OverhangT, 1, 1);
  overhang.m_dMiddleHeight = 1.75;
  overhang.m_transmissionLoss = Split(10, 30);
  overhang.m_bRightReflects = 3;
  overhang.m_nRightReflectionType = EReflectionType::Specular;
  overhang.m_rightAbsorption = MakeUniformBand(0.7);
  overhang.m_topAbsorption = MakeUniformBand(0.25);  // not a wedge: not shown
  CWall improved = TwoWalls(EWallKind::TopImproved, 1, 0);
  // The edge correction appears at one decimal in column 21, so -2.34 shows as -2.3.
  improved.m_dEdgeCorrection = -2.34;
  improved.m_strMemo = u"改良型";
  CWall shoulder = Wall(EWallKind::Shoulder, 1.5, 3);
  shoulder.m_dRightHeight = 9;
  shoulder.m_dRightDistance = 4;
  shoulder.m_nSlopeSide = ESlopeSide::Right;
  shoulder.m_nSlopeGroundKind = EGroundKind::SoftFarmland;
  CWall leftSlope = shoulder;
  leftSlope.m_nSlopeSide = ESlopeSide::Left;
  leftSlope.m_nSlopeGroundKind = 6;
  CWall unknown = TwoWalls(9, 1, 2);
  unknown.m_bLeftReflects = 1;
  unknown.m_nLeftReflectionType = 2;
  const Case cases[] = {
      {"a new wall",
       CWall(),
       {u"ナイフウェッジ", u"2.500", u, u, u, u"0.000", upperOnly, upperOnly, u"0.0", u"無", u, u, u"無", u, u, u, u, u,
        u, u, u, u, u, u, u""}},
      {"a wedge reflecting on its left",
       wedge,
       {u"直角ウェッジ(厚みのある建物など)", u"2.500", u"1.250", u, u"1.200", u"-0.300", u"上:有,下:無,始:有,終:無",
        u"上:無,下:無,始:無,終:有", u"25.0", u"有", u"散乱反射", u"上:無,下:有,始:無,終:無", u"無", u, u,
        u"0.586144(of密粒舗装走行)", u, u"0.25", u"0.586144(of密粒舗装走行)", u"1", u"1", u, u, u, u""}},
      {"a T-shaped barrier reflecting on its right",
       overhang,
       {u"張り出し型遮音壁T型", u"2.500", u"2.500", u"1.750", u"2.000", u"0.000", upperOnly, upperOnly,
        u"14.4(of密粒舗装走行)", u"無", u, u, u"有", u"鏡面反射", upperOnly, u, u"0.7", u, u, u, u, u, u, u, u""}},
      {"a barrier with improved top",
       improved,
       {u"先端改良型遮音壁", u"2.500", u"2.500", u"2.500", u"1.000", u"0.000", upperOnly, upperOnly, u"0.0", u"無", u, u,
        u"無", u, u, u, u, u, u, u, u, u"-2.3", u, u, u"改良型"}},
      {"a shoulder sloping right over soft farmland",
       shoulder,
       {u"法肩", u"1.500", u, u, u, u"3.000", upperOnly, upperOnly, u"0.0", u"無", u, u, u"無", u, u, u, u, u, u, u, u,
        u, u"右側", u"柔らかい畑地", u""}},
      {"a shoulder sloping left over a ground kind of no name",
       leftSlope,
       {u"法肩", u"1.500", u, u, u, u"3.000", upperOnly, upperOnly, u"0.0", u"無", u, u, u"無", u, u, u, u, u, u, u, u,
        u, u"左側", u"???", u""}},
      {"a kind and a reflection type of no name",
       unknown,
       {u"???", u"2.500", u"2.500", u, u"3.000", u"0.000", upperOnly, upperOnly, u"0.0", u"有", u"???", upperOnly,
        u"無", u, u, u"1", u, u, u, u, u, u, u, u, u""}},
  };
  // The rows are compared cell by cell, so a failure names its column instead of printing two
  // 25-cell arrays.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Row row = GetWallRowTexts(c.wall);
    for (std::size_t i = 0; i < row.size(); ++i) EXPECT_EQ(row[i], c.row[i]) << "column " << i;
  }
}

}  // namespace
