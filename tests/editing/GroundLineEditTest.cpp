// The ground-line editor's rules: the polyline check, the ranges of what
// hangs on the line against its 3-D length, the shoulder rule, the
// proportional heights, deleting several points, and the list's row.

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "editing/GroundLineEdit.h"

namespace {

// Focus ids handed to the checks. The tests only require that a refusal gives back the id it was
// given, and the roads and walls ids differ so the two kinds of refusal can be told apart.
constexpr int kAddFocus = 1009;
constexpr int kRoadsFocus = 1057;
constexpr int kWallsFocus = 1063;
constexpr int kSurfaceFocus = 1012;

// Moves the point list into a new polyline, so each call builds a fresh line.
CPolyline Line(std::vector<CVector3D> points) {
  CPolyline polyline;
  polyline.m_points = std::move(points);
  return polyline;
}

// Consecutive points are compared in plan only, so the pair that differs only in Z is refused.
// Returning to a point two steps back passes, and a 1e-9 m step still counts as distinct. The
// refusal names the pair by 1-based numbers. With three equal points in a row it names the first
// repeated pair, 2 and 3, so the check stops at the first it finds.
TEST(GroundLineEdit, PolylineNeedsTwoPointsAndNoRepeatedPlanPosition) {
  const CString tooFew = u"地表線ポリライン論理座標値は２個以上必要です.";
  const CString first = u"地表線ポリライン論理座標値が連続して同じ点です。1番目と2番目の点を確認してください。";
  const CString second = u"地表線ポリライン論理座標値が連続して同じ点です。2番目と3番目の点を確認してください。";
  struct Case {
    const char* name;
    std::vector<CVector3D> points;
    std::optional<CString> text;
  };
  const Case cases[] = {
      {"no point", {}, tooFew},
      {"one point", {{5, 5, 0}}, tooFew},
      {"the first two at one plan position, Z apart", {{1, 2, 0}, {1, 2, 7}, {3, 2, 0}}, first},
      {"the second pair", {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}}, second},
      {"back to an earlier point, not the previous one", {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}}, std::nullopt},
      {"a nanometre apart", {{0, 0, 0}, {0, 1e-9, 0}}, std::nullopt},
      {"two points", {{0, 0, 0}, {50, 0, 0}}, std::nullopt},
  };
  for (const Case& c : cases) {
    const CInputCheckResult result = CheckGroundLinePolyline(Line(c.points), kAddFocus);
    if (!c.text) {
      EXPECT_FALSE(result) << c.name;
      continue;
    }
    ASSERT_TRUE(result) << c.name;
    EXPECT_EQ(result->text, *c.text) << c.name;
    EXPECT_EQ(result->focusId, kAddFocus) << c.name;
  }
}

// A line 63 m long in 3-D but 62 m in plan: 50 m level, then 12 m across
// rising 5 m (13 m).
CGroundLine SlopedLine() {
  CGroundLine line;
  line.m_polyline = Line({{0, 0, 0}, {30, 40, 0}, {30, 52, 5}});
  return line;
}

// Builds one item per given end, each starting at 0, for any type with m_dStart and m_dEnd. The
// reference from emplace_back is used up before the next emplace, so reallocation cannot leave it
// dangling.
template <class T>
std::vector<T> EndingAt(std::initializer_list<double> ends) {
  std::vector<T> items;
  for (double end : ends) {
    T& item = items.emplace_back();
    item.m_dStart = 0;
    item.m_dEnd = end;
  }
  return items;
}

// The check walks the roads in order, and within each road its lanes, tunnels, semi-underground
// sections and elevated sections, then the walls. It reports the first item whose end exceeds the
// 3-D length of 63 m. Road items name road and item by 1-based number with the roads focus, while
// walls come with the walls focus. Each case starts from a fresh SlopedLine.
TEST(GroundLineEdit, EndStationsBeyondTheLineAreRefusedInOrder) {
  struct Case {
    const char* name;
    std::function<void(CGroundLine&)> build;
    const char16_t* text;  // null: passes
    int focus;
  };
  const Case cases[] = {
      {"nothing on the line", [](CGroundLine&) {}, nullptr, 0},
      {"everything ends at the 3-D length",
       [](CGroundLine& l) {
         l.m_roads.resize(1);
         l.m_roads[0].m_lanes = EndingAt<CTrafficLane>({63});
         l.m_roads[0].m_tunnels = EndingAt<CTunnel>({63});
         l.m_roads[0].m_canalRoads = EndingAt<CCanalRoad>({63});
         l.m_roads[0].m_bridges = EndingAt<CElevatedBridge>({63});
         l.m_walls = EndingAt<CWall>({63});
       },
       nullptr, 0},
      {"a lane beyond the plan length only",
       [](CGroundLine& l) {
         l.m_roads.resize(1);
         // 62.5 m is past the 62 m plan length but short of 63 m, so ends are measured against the
         // 3-D length.
         l.m_roads[0].m_lanes = EndingAt<CTrafficLane>({62.5});
       },
       nullptr, 0},
      {"a start beyond the line is not looked at",
       [](CGroundLine& l) {
         l.m_walls = EndingAt<CWall>({60});
         // The start of 80 m lies past the line and past its own end of 60 m, yet nothing is
         // refused: only ends are compared here.
         l.m_walls[0].m_dStart = 80;
       },
       nullptr, 0},
      {"the first lane of the second road",
       [](CGroundLine& l) {
         l.m_roads.resize(2);
         l.m_roads[0].m_lanes = EndingAt<CTrafficLane>({10, 63});
         // 63.011 m is 11 mm past the line and is refused. The later lane at 70 m is further out,
         // but the first offender found is the one reported.
         l.m_roads[1].m_lanes = EndingAt<CTrafficLane>({63.011, 70});
       },
       u"2番目道路の1番目車線の範囲が地表線範囲を超えています", kRoadsFocus},
      {"lanes before tunnels",
       [](CGroundLine& l) {
         l.m_roads.resize(1);
         l.m_roads[0].m_tunnels = EndingAt<CTunnel>({70});
         // The tunnel is set first and ends further out, yet the third lane at 64 m is reported,
         // so lanes are looked at before tunnels whatever the build order.
         l.m_roads[0].m_lanes = EndingAt<CTrafficLane>({10, 20, 64});
       },
       u"1番目道路の3番目車線の範囲が地表線範囲を超えています", kRoadsFocus},
      {"tunnels before semi-underground sections",
       [](CGroundLine& l) {
         l.m_roads.resize(1);
         l.m_roads[0].m_canalRoads = EndingAt<CCanalRoad>({70});
         l.m_roads[0].m_tunnels = EndingAt<CTunnel>({10, 64});
       },
       u"1番目道路の2番目トンネルの範囲が地表線範囲を超えています", kRoadsFocus},
      {"semi-underground sections before elevated sections",
       [](CGroundLine& l) {
         l.m_roads.resize(1);
         l.m_roads[0].m_bridges = EndingAt<CElevatedBridge>({70});
         l.m_roads[0].m_canalRoads = EndingAt<CCanalRoad>({64});
       },
       u"1番目道路の1番目半地下構造の範囲が地表線範囲を超えています", kRoadsFocus},
      {"an elevated section; the first road before the second",
       [](CGroundLine& l) {
         l.m_roads.resize(2);
         // Road 1's second elevated section is reported although road 2's lane reaches further, so
         // every kind of one road is checked before the next road.
         l.m_roads[0].m_bridges = EndingAt<CElevatedBridge>({5, 64});
         l.m_roads[1].m_lanes = EndingAt<CTrafficLane>({70});
       },
       u"1番目道路の2番目高架の範囲が地表線範囲を超えています", kRoadsFocus},
      {"roads before walls",
       [](CGroundLine& l) {
         l.m_walls = EndingAt<CWall>({70});
         l.m_roads.resize(3);
         l.m_roads[2].m_lanes = EndingAt<CTrafficLane>({70});
       },
       u"3番目道路の1番目車線の範囲が地表線範囲を超えています", kRoadsFocus},
      {"the second wall",
       [](CGroundLine& l) {
         // 63 m passes and 63.5 m is refused. The wall text carries no road number.
         l.m_walls = EndingAt<CWall>({63, 63.5});
       },
       u"2番目の壁・法肩の範囲が地表線範囲を超えています", kWallsFocus},
  };
  for (const Case& c : cases) {
    CGroundLine line = SlopedLine();
    c.build(line);
    const CInputCheckResult result = CheckGroundLineRanges(line, kRoadsFocus, kWallsFocus);
    if (c.text == nullptr) {
      EXPECT_FALSE(result) << c.name << ": " << (result ? Utf16ToUtf8(result->text) : "");
      continue;
    }
    ASSERT_TRUE(result) << c.name;
    EXPECT_EQ(result->text, c.text) << c.name;
    EXPECT_EQ(result->focusId, c.focus) << c.name;
  }
}

TEST(GroundLineEdit, ALaneOverTheWholeOfAStraightLineWithAVertexOnItPasses) {
  // 2000 m along x from x = 0.1, with a vertex 0.1 m in: the two segments'
  // lengths sum to 1999.9999999999998 m. A lane from 0 to 2000 m passes;
  // one that ends more than 1 cm beyond the line does not.
  CGroundLine line;
  line.m_polyline = Line({{0.1, 0, 0}, {0.2, 0, 0}, {2000.1, 0, 0}});
  // Confirms the summed length really falls short of 2000 m, so the pass below rests on the
  // check's tolerance, not on an exact match.
  ASSERT_LT(line.m_polyline.GetLength(), 2000.0);
  line.m_roads.resize(1);
  line.m_roads[0].m_lanes = EndingAt<CTrafficLane>({2000});
  line.m_walls = EndingAt<CWall>({2000});
  EXPECT_FALSE(CheckGroundLineRanges(line, kRoadsFocus, kWallsFocus));
  // 11 mm past the line exceeds the tolerance, so the lane is refused while the wall at 2000 m
  // still passes.
  line.m_roads[0].m_lanes[0].m_dEnd = 2000.011;
  const CInputCheckResult refused = CheckGroundLineRanges(line, kRoadsFocus, kWallsFocus);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->text, u"1番目道路の1番目車線の範囲が地表線範囲を超えています");
}

// The second argument is the surface flag. With 0, a wall of the shoulder kind is refused (here
// the second wall, while the first keeps its default kind), and the focus goes to the surface id.
// With the flag at 1, or with no shoulder among the walls, the check passes.
TEST(GroundLineEdit, AShoulderNeedsTheGroundSurface) {
  CGroundLine line = SlopedLine();
  line.m_walls.resize(2);
  line.m_walls[1].m_nKind = EWallKind::Shoulder;
  const CInputCheckResult refused = CheckShouldersHaveSurface(line, 0, kSurfaceFocus);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->text, u"法肩は地表面を生成しない場合に設定できません\n地表面を生成するか、法肩を削除してください");
  EXPECT_EQ(refused->focusId, kSurfaceFocus);
  EXPECT_FALSE(CheckShouldersHaveSurface(line, 1, kSurfaceFocus)) << "with the surface";
  line.m_walls[1].m_nKind = EWallKind::KnifeEdge;
  EXPECT_FALSE(CheckShouldersHaveSurface(line, 0, kSurfaceFocus)) << "walls but no shoulder";
}

// Six points; from point 2 to point 5 the plan steps are 5, 6 and 7 m
// (18 m in all) while the heights jump, so plan and 3-D lengths differ.
std::vector<CVector3D> SixPoints() {
  // In 0-based rows the 5, 6 and 7 m steps run from index 1 to index 4; indexes 0 and 5 lie
  // outside that span.
  return {{0, 0, -4}, {10, 0, 1}, {13, 4, 7}, {13, 10, 7}, {20, 10, 2}, {30, 10, 9}};
}

// DistributeZ sets the first selected row to the first height and the last selected row to the
// second. Every point between gets a height in proportion to its plan distance from the first: 5 /
// 18 × 3 = 5 / 6 and 11 / 18 × 3 = 11 / 6. The three row sets share first and last rows and give
// one result, so rows selected in between change nothing. Points 0 and 5 keep their heights.
TEST(GroundLineEdit, HeightsDistributedInProportionToThePlanDistance) {
  // From 0 at point 2 to 3 at point 5: point 3 at 5 / 18 of the way,
  // point 4 at 11 / 18.
  const std::vector<CVector3D> expected = {{0, 0, -4},           {10, 0, 0},  {13, 4, 5.0 / 6.0},
                                           {13, 10, 11.0 / 6.0}, {20, 10, 3}, {30, 10, 9}};
  for (const std::vector<int>& rows :
       {std::vector<int>{1, 2, 3, 4}, std::vector<int>{1, 4}, std::vector<int>{1, 3, 4}}) {
    std::vector<CVector3D> points = SixPoints();
    EXPECT_EQ(DistributeZ(points, rows, 0, 3), EDistributeZ::Distributed);
    ASSERT_EQ(points.size(), expected.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
      EXPECT_EQ(points[i].x, expected[i].x) << i;
      EXPECT_EQ(points[i].y, expected[i].y) << i;
      EXPECT_NEAR(points[i].z, expected[i].z, 1e-12) << i << " of rows " << rows.size();
    }
  }

  // Along the polyline, not straight from a: out 10 m and back, 20 m in
  // all, the turning point half-way up.
  std::vector<CVector3D> there = {{0, 0, 0}, {10, 0, 9}, {0, 0, 0}};
  // The selected end points coincide, so only the distance along the polyline gives point 1 a
  // fraction: 10 of 20 m, half-way from 2 to 4.
  EXPECT_EQ(DistributeZ(there, {0, 2}, 2, 4), EDistributeZ::Distributed);
  EXPECT_DOUBLE_EQ(there[1].z, 3);
  EXPECT_EQ(there[0].z, 2);
  EXPECT_EQ(there[2].z, 4);
}

// Every refusal leaves the points untouched. A row past the last point counts as no selection, a
// single row needs a second to form a range, and a span whose points share one plan position has
// no plan length to divide, though Z varies along it.
TEST(GroundLineEdit, HeightsStayWithoutARangeOrALength) {
  struct Case {
    const char* name;
    std::vector<CVector3D> points;
    std::vector<int> rows;
    EDistributeZ result;
  };
  const Case cases[] = {
      {"no row", SixPoints(), {}, EDistributeZ::NoSelection},
      {"one row", SixPoints(), {2}, EDistributeZ::NeedsRange},
      {"a row beyond the points", SixPoints(), {2, 6}, EDistributeZ::NoSelection},
      {"points on one plan position", {{5, 5, 0}, {5, 5, 1}, {5, 5, 2}, {8, 5, 0}}, {0, 2}, EDistributeZ::ZeroLength},
  };
  for (const Case& c : cases) {
    std::vector<CVector3D> points = c.points;
    EXPECT_EQ(DistributeZ(points, c.rows, 10, 20), c.result) << c.name;
    EXPECT_EQ(points, c.points) << c.name;
  }
}

// DeletePoints removes the listed rows and returns where the point after the last deleted one now
// sits: the last deleted index less the other deleted rows. For rows 1 and 2 that is 2 − 1 = 1,
// and for 0, 2 and 4 it is 4 − 2 = 2. It returns −1 when nothing is removed, as when the only row
// lies past the end.
TEST(GroundLineEdit, DeletingRowsSelectsTheRowAfterTheLastDeleted) {
  std::vector<CVector3D> six;
  for (int i = 0; i < 6; ++i) six.push_back({double(i), 0, 0});
  struct Case {
    std::vector<int> rows;
    std::vector<double> left;  // x of the points that stay
    int next;
  };
  const Case cases[] = {
      {{}, {0, 1, 2, 3, 4, 5}, -1}, {{7}, {0, 1, 2, 3, 4, 5}, -1}, {{1, 2}, {0, 3, 4, 5}, 1},  // point 3 follows
      {{0, 2, 4}, {1, 3, 5}, 2},                                                               // point 5 follows
      {{5}, {0, 1, 2, 3, 4}, 5},    // none follows: the caller takes the last row
      {{0, 1, 2, 3, 4, 5}, {}, 0},  // the table is empty then
  };
  for (const Case& c : cases) {
    std::vector<CVector3D> points = six;
    EXPECT_EQ(DeletePoints(points, c.rows), c.next) << c.rows.size();
    std::vector<double> left;
    for (const CVector3D& p : points) left.push_back(p.x);
    EXPECT_EQ(left, c.left) << c.rows.size();
  }
}

// Nine columns: the point count, whether a surface is generated, the left and right ground kinds,
// the left and right absorption, the road and wall counts, and the memo.
TEST(GroundLineEdit, ListRow) {
  const std::array<CString, 9> fresh = GetGroundLineRowTexts(CGroundLine());
  const std::array<CString, 9> freshExpected = {
      u"0", u"Yes", u"コンクリートや密粒舗装", u"コンクリートや密粒舗装", u"0.01", u"0.01", u"0", u"0", u""};
  EXPECT_EQ(fresh, freshExpected);

  CGroundLine line = SlopedLine();
  line.m_bGenerateSurface = 0;
  line.m_nLeftGroundKind = EGroundKind::Grassland;
  line.m_roads.resize(2);
  line.m_walls.resize(1);
  line.m_strMemo = u"北側";
  const std::array<CString, 9> bare = {u"3", u"No", u"---", u"---", u"---", u"---", u"2", u"1", u"北側"};
  EXPECT_EQ(GetGroundLineRowTexts(line), bare);

  line.m_bGenerateSurface = 1;
  // An octave band with every value 0.5 shows 0.5 with a bracketed suffix, while the uniform band
  // shows its value alone. The right ground kind keeps its default.
  line.m_leftAbsorption.m_nType = EBandType::Octave;
  for (double& v : line.m_leftAbsorption.m_dOctave) v = 0.5;
  line.m_rightAbsorption = MakeUniformBand(0.2);
  const std::array<CString, 9> surface = {
      u"3", u"Yes", u"草地", u"コンクリートや密粒舗装", u"0.5(of密粒舗装走行)", u"0.2", u"2", u"1", u"北側"};
  EXPECT_EQ(GetGroundLineRowTexts(line), surface);
}

}  // namespace
