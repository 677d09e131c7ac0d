// Edit groups find their vector and item in the working model on every use.

#include <gtest/gtest.h>

#include <stdexcept>

#include "editing/EditGroup.h"
#include "editing/EditMode.h"
#include "support/SceneBuilder.h"

namespace {

// The first ground line's first road of the rich scene carries lanes with
// sections, a tunnel, an elevated road with a virtual lane and a
// semi-underground road; the ground line carries walls.
TEST(EditGroup, EveryKindFindsItsVector) {
  CRoadTrafficNoise m = MakeRichModel();
  CGroundLine& g = m.m_groundLines[0];
  CRoad& r = g.m_roads[0];

  CEditGroup<CGroundLine> groundLines(EEditTarget::GroundLines);
  groundLines.SetTarget({});
  EXPECT_EQ(groundLines.GetTarget(m), &m.m_groundLines);
  CEditGroup<CBuilding> buildings(EEditTarget::Buildings);
  buildings.SetTarget({});
  EXPECT_EQ(buildings.GetTarget(m), &m.m_buildings);
  CEditGroup<CRoad> roads(EEditTarget::Roads);
  roads.SetTarget({0});
  EXPECT_EQ(roads.GetTarget(m), &g.m_roads);
  CEditGroup<CWall> walls(EEditTarget::Walls);
  walls.SetTarget({0});
  EXPECT_EQ(walls.GetTarget(m), &g.m_walls);
  CEditGroup<CTrafficLane> lanes(EEditTarget::Lanes);
  lanes.SetTarget({0, 0});
  EXPECT_EQ(lanes.GetTarget(m), &r.m_lanes);
  CEditGroup<CRunningSection> sections(EEditTarget::RunningSections);
  sections.SetTarget({0, 0, 0});
  EXPECT_EQ(sections.GetTarget(m), &r.m_lanes[0].m_sections);
  CEditGroup<CTunnel> tunnels(EEditTarget::Tunnels);
  tunnels.SetTarget({0, 0});
  EXPECT_EQ(tunnels.GetTarget(m), &r.m_tunnels);
  CEditGroup<CElevatedBridge> bridges(EEditTarget::ElevatedBridges);
  bridges.SetTarget({0, 0});
  EXPECT_EQ(bridges.GetTarget(m), &r.m_bridges);
  CEditGroup<CTrafficLane> virtualLanes(EEditTarget::VirtualLanes);
  virtualLanes.SetTarget({0, 0, 0});
  EXPECT_EQ(virtualLanes.GetTarget(m), &r.m_bridges[0].m_virtualLanes);
  CEditGroup<CCanalRoad> canals(EEditTarget::CanalRoads);
  canals.SetTarget({0, 0});
  EXPECT_EQ(canals.GetTarget(m), &r.m_canalRoads);

  // A child's path continues the parent's selection.
  roads.m_nSelIndex = 0;
  lanes.SetTarget(roads.GetSelItemPath());
  EXPECT_EQ(lanes.GetTargetPath(), (CIndexPath{0, 0}));
}

TEST(EditGroup, TargetAndItemFollowTheModel) {
  CRoadTrafficNoise m = MakeRichModel();
  CEditGroup<CRoad> roads(EEditTarget::Roads);
  EXPECT_EQ(roads.GetTarget(m), nullptr);  // no target yet
  roads.SetTarget({0});
  roads.m_nSelIndex = 1;
  ASSERT_EQ(roads.GetSelItem(m), &m.m_groundLines[0].m_roads[1]);

  // The vector grows and moves: the group finds the item at its new place.
  for (int i = 0; i < 64; ++i) m.m_groundLines[0].m_roads.emplace_back();
  EXPECT_EQ(roads.GetSelItem(m), &m.m_groundLines[0].m_roads[1]);

  // A whole-model copy: the group works on whichever model it is given.
  CRoadTrafficNoise copy = m;
  EXPECT_EQ(roads.GetSelItem(copy), &copy.m_groundLines[0].m_roads[1]);

  // The item is erased, then the ground line: no item, then no target.
  m.m_groundLines[0].m_roads.resize(1);
  EXPECT_EQ(roads.GetSelItem(m), nullptr);
  EXPECT_NE(roads.GetTarget(m), nullptr);
  m.m_groundLines.clear();
  EXPECT_EQ(roads.GetTarget(m), nullptr);
  EXPECT_EQ(roads.GetSelItem(m), nullptr);

  // A negative selection or index never reaches into a vector.
  CRoadTrafficNoise fresh = MakeRichModel();
  roads.m_nSelIndex = -1;
  EXPECT_EQ(roads.GetSelItem(fresh), nullptr);
  CEditGroup<CTrafficLane> lanes(EEditTarget::Lanes);
  lanes.SetTarget({0, -1});
  EXPECT_EQ(lanes.GetTarget(fresh), nullptr);
  lanes.SetTarget({0, 2});  // the first ground line has two roads
  EXPECT_EQ(lanes.GetTarget(fresh), nullptr);
}

TEST(EditGroup, PathsMustFitTheKind) {
  CEditGroup<CTrafficLane> lanes(EEditTarget::Lanes);
  EXPECT_THROW(lanes.SetTarget({0}), std::invalid_argument);
  EXPECT_THROW(lanes.SetTarget({0, 0, 0}), std::invalid_argument);
  EXPECT_FALSE(lanes.HasTarget());
  CEditGroup<CGroundLine> groundLines(EEditTarget::GroundLines);
  EXPECT_THROW(groundLines.SetTarget({0}), std::invalid_argument);
}

TEST(EditGroup, ResetForgetsEverything) {
  CRoadTrafficNoise m = MakeRichModel();
  CEditGroup<CGroundLine> g(EEditTarget::GroundLines);
  g.m_nEntryMode = 5;
  g.SetTarget({});
  g.m_nSelIndex = 1;
  g.m_editBackup = m.m_groundLines;
  g.m_parentSnapshot = m.m_groundLines[0];
  g.Reset();
  EXPECT_EQ(g.m_nEntryMode, 0);
  EXPECT_FALSE(g.HasTarget());
  EXPECT_EQ(g.GetTarget(m), nullptr);
  EXPECT_TRUE(g.m_editBackup.empty());
  EXPECT_EQ(g.m_nSelIndex, -1);
  EXPECT_TRUE(g.m_parentSnapshot.m_roads.empty());
  EXPECT_TRUE(g.m_parentSnapshot.m_strMemo.empty());

  CPredictionGroup p;
  p.m_nEntryMode = 35;
  p.m_nSelIndex = 2;
  p.SetTarget();
  EXPECT_EQ(p.GetTarget(m), &m.m_calcInfo);
  p.Reset();
  EXPECT_EQ(p.m_nEntryMode, 0);
  EXPECT_EQ(p.m_nSelIndex, -1);
  EXPECT_EQ(p.GetTarget(m), nullptr);
}

TEST(EditMode, StatusTexts) {
  EXPECT_EQ(GetEditModeStatusText(static_cast<int>(EEditMode::RunningSectionChange)),
            Utf8ToUtf16("[地表線]-[道路]-[車線]-[走行状態区間編集]"));
  EXPECT_EQ(GetEditModeStatusText(static_cast<int>(EEditMode::PredictionEdit)), Utf8ToUtf16("[予測点編集]"));
  EXPECT_EQ(GetEditModeStatusText(static_cast<int>(EEditMode::VirtualLaneList)),
            Utf8ToUtf16("[地表線]-[道路]-[高架]-[高架構造物音仮想車線リスト]"));
  for (int mode : {33, 34, 36, -1, 1000}) EXPECT_TRUE(GetEditModeStatusText(mode).empty()) << mode;
}

TEST(EditMode, ListModeOfATriple) {
  const std::pair<int, int> cases[] = {{3, 3},   {4, 3},   {5, 3},   {6, 6},   {14, 12}, {29, 27},
                                       {30, 30}, {32, 30}, {2, -1},  {33, -1}, {35, -1}, {-3, -1}};
  for (const auto& [mode, list] : cases) EXPECT_EQ(GetEditModeListMode(mode), list) << mode;
}

}  // namespace
