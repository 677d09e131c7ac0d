// What the lists and editors do to an edit group: items are found through
// the group's path at every use, so growing or replacing a vector never
// leaves anything pointing at freed memory (run under the sanitizers too).

#include <gtest/gtest.h>

#include "editing/EditOps.h"
#include "support/SceneBuilder.h"

namespace {

CBuilding Building(double height, const char16_t* memo) {
  CBuilding b;
  b.m_dHeight = height;
  b.m_strMemo = memo;
  return b;
}

// The working model's buildings, A B C, with no room to spare.
struct BuildingList {
  CRoadTrafficNoise model;
  CEditGroup<CBuilding> group{EEditTarget::Buildings};
  BuildingList() {
    model.m_buildings = {Building(5, u"A"), Building(6, u"B"), Building(7, u"C")};
    model.m_buildings.shrink_to_fit();
    group.SetTarget({});
  }
  CString Memos() const {
    CString s;
    for (const CBuilding& b : model.m_buildings) s += b.m_strMemo;
    return s;
  }
};

TEST(EditOps, AddToAFullVectorThenReadTheSelection) {
  BuildingList l;
  ASSERT_EQ(l.model.m_buildings.size(), l.model.m_buildings.capacity());
  l.group.m_nSelIndex = 1;
  // The copy of B is taken before the append moves every building.
  ASSERT_TRUE(AddCopyOfSelection(l.group, l.model, Building(5, u"new")));
  EXPECT_EQ(l.Memos(), u"ABCB");
  EXPECT_EQ(l.group.m_nSelIndex, 3);
  const CBuilding* selected = l.group.GetSelItem(l.model);
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(selected, &l.model.m_buildings.back());
  EXPECT_EQ(selected->m_dHeight, 6);
  ASSERT_EQ(l.group.m_editBackup.size(), 3u);
  EXPECT_EQ(l.group.m_editBackup[2].m_strMemo, u"C");

  // Without a selection the new item is the fallback.
  l.group.m_nSelIndex = -1;
  ASSERT_TRUE(AddCopyOfSelection(l.group, l.model, Building(5, u"new")));
  EXPECT_EQ(l.Memos(), u"ABCBnew");
  EXPECT_EQ(l.group.GetSelItem(l.model)->m_strMemo, u"new");
}

// The working model's ground lines, the first bent and carrying a road, a
// wall, a memo and no ground surface; no room to spare in the vector.
struct GroundLineList {
  CRoadTrafficNoise model;
  CEditGroup<CGroundLine> group{EEditTarget::GroundLines};
  GroundLineList() {
    model.m_groundLines.resize(2);
    CGroundLine& bent = model.m_groundLines[0];
    // 10 m east, then 10 m north, 2 m up.
    bent.m_polyline.m_points = {{0, 0, 2}, {10, 0, 2}, {10, 10, 2}};
    bent.m_bGenerateSurface = 0;
    bent.m_nLeftGroundKind = 2;
    bent.m_roads.resize(1);
    bent.m_walls.resize(1);
    bent.m_strMemo = u"bent";
    model.m_groundLines[1].m_strMemo = u"other";
    model.m_groundLines.shrink_to_fit();
    group.SetTarget({});
  }
};

TEST(EditOps, MoveAndAddBuildsTheCopyBeforeTheAppend) {
  struct Case {
    double horizontal, vertical;
    std::vector<CVector3D> points;
  };
  const Case cases[] = {
      // 5 m to the left: the first leg on y = 5, the second on x = 5, meeting
      // at (5, 5); everything 1 m up.
      {5, 1, {{0, 5, 3}, {5, 5, 3}, {5, 10, 3}}},
      // 5 m to the right: y = -5 and x = 15.
      {-5, 0, {{0, -5, 2}, {15, -5, 2}, {15, 10, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.horizontal);
    GroundLineList l;
    ASSERT_EQ(l.model.m_groundLines.size(), l.model.m_groundLines.capacity()) << "the append moves every line";
    const CGroundLine before = l.model.m_groundLines[0];
    l.group.m_nSelIndex = 0;
    ASSERT_TRUE(AddMovedGroundLine(l.group, l.model, c.horizontal, c.vertical));
    ASSERT_EQ(l.model.m_groundLines.size(), 3u);
    const CGroundLine& moved = l.model.m_groundLines[2];
    ASSERT_EQ(moved.m_polyline.m_points.size(), c.points.size());
    for (std::size_t i = 0; i < c.points.size(); ++i) {
      EXPECT_NEAR(moved.m_polyline.m_points[i].x, c.points[i].x, 1e-12) << i;
      EXPECT_NEAR(moved.m_polyline.m_points[i].y, c.points[i].y, 1e-12) << i;
      EXPECT_NEAR(moved.m_polyline.m_points[i].z, c.points[i].z, 1e-12) << i;
    }
    // Only the polyline comes from the selected line.
    CGroundLine defaults;
    defaults.m_polyline = moved.m_polyline;
    EXPECT_EQ(moved.m_bGenerateSurface, 1);
    EXPECT_TRUE(moved.m_roads.empty());
    EXPECT_TRUE(moved.m_walls.empty());
    EXPECT_TRUE(moved.m_strMemo.empty());
    EXPECT_EQ(moved.m_nLeftGroundKind, defaults.m_nLeftGroundKind);
    EXPECT_EQ(moved.m_leftAbsorption, defaults.m_leftAbsorption);
    EXPECT_EQ(l.model.m_groundLines[0].m_polyline, before.m_polyline) << "the selected line stays";
    EXPECT_EQ(l.model.m_groundLines[0].m_roads.size(), 1u);
    // The new line is selected, and the backup already holds it.
    EXPECT_EQ(l.group.m_nSelIndex, 2);
    EXPECT_EQ(l.group.GetSelItem(l.model), &l.model.m_groundLines[2]);
    ASSERT_EQ(l.group.m_editBackup.size(), 3u);
    EXPECT_EQ(l.group.m_editBackup[2].m_polyline, moved.m_polyline);
    EXPECT_EQ(l.group.m_editBackup[0].m_strMemo, u"bent");
  }

  // Without a selected line nothing happens.
  GroundLineList l;
  for (int selection : {-1, 2}) {
    l.group.m_nSelIndex = selection;
    EXPECT_FALSE(AddMovedGroundLine(l.group, l.model, 5, 0));
    EXPECT_EQ(l.model.m_groundLines.size(), 2u);
    EXPECT_TRUE(l.group.m_editBackup.empty());
  }
}

TEST(EditOps, AddThenCancelLeavesTheListAsItWas) {
  BuildingList l;
  ASSERT_TRUE(AddEditItem(l.group, l.model, Building(5, u"D")));
  l.group.GetSelItem(l.model)->m_dHeight = 9;
  l.group.m_parentSnapshot = Building(1, u"snapshot");
  CancelEdit(l.group, l.model);
  EXPECT_EQ(l.Memos(), u"ABC");
  EXPECT_EQ(l.group.m_nSelIndex, -1);
  EXPECT_EQ(l.group.m_parentSnapshot.m_strMemo, u"");

  // Change followed by Cancel restores the changed item too.
  l.group.m_nSelIndex = 0;
  ASSERT_TRUE(BeginChange(l.group, l.model));
  l.group.GetSelItem(l.model)->m_strMemo = u"changed";
  l.model.m_buildings.pop_back();
  CancelEdit(l.group, l.model);
  EXPECT_EQ(l.Memos(), u"ABC");
}

TEST(EditOps, DeleteAndMove) {
  struct Case {
    const char* what;
    bool isMove;
    int row, delta;
    int result;
    const char16_t* memos;
  };
  const Case cases[] = {
      {"delete the middle row", false, 1, 0, 1, u"AC"},
      {"delete the last row", false, 2, 0, 2, u"AB"},
      {"delete without a row", false, -1, 0, -1, u"ABC"},
      {"delete beyond the list", false, 3, 0, -1, u"ABC"},
      {"up from the middle", true, 1, -1, 0, u"BAC"},
      {"up from the first row", true, 0, -1, -1, u"ABC"},
      {"down from the middle", true, 1, +1, 2, u"ACB"},
      {"down from the last row", true, 2, +1, -1, u"ABC"},
      {"move without a row", true, -1, +1, -1, u"ABC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BuildingList l;
    const int result = c.isMove ? MoveEditItem(l.group, l.model, c.row, c.delta)
                                : DeleteEditItem(l.group, l.model, c.row);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(l.Memos(), c.memos);
  }
}

TEST(EditOps, ParentSnapshotAndTheResetsOfClosingLists) {
  CRoadTrafficNoise working = MakeRichModel();
  CEditGroup<CGroundLine> lines(EEditTarget::GroundLines);
  lines.SetTarget({});
  lines.m_nSelIndex = 0;
  working.m_groundLines[0].m_strMemo = u"applied";
  ASSERT_TRUE(TakeParentSnapshot(lines, working));
  // Edits inside the child list, then its Cancel.
  working.m_groundLines[0].m_roads.clear();
  working.m_groundLines[0].m_strMemo = u"edited below";
  ASSERT_TRUE(RestoreParentSnapshot(lines, working));
  EXPECT_EQ(working.m_groundLines[0].m_strMemo, u"applied");
  EXPECT_EQ(working.m_groundLines[0].m_roads.size(), MakeRichModel().m_groundLines[0].m_roads.size());

  CEditGroup<CRoad> roads(EEditTarget::Roads);
  roads.SetTarget({0});
  roads.m_nSelIndex = 1;
  roads.m_nEntryMode = 6;
  roads.m_editBackup.resize(2);
  roads.m_parentSnapshot.m_strMemo = u"road";
  CloseChildGroup(roads);
  EXPECT_EQ(roads.m_nSelIndex, -1);
  EXPECT_EQ(roads.m_nEntryMode, 0);
  EXPECT_TRUE(roads.m_editBackup.empty());
  EXPECT_EQ(roads.m_parentSnapshot.m_strMemo, u"");

  for (bool commit : {true, false}) {
    SCOPED_TRACE(commit ? "OK" : "Cancel");
    BuildingList l;
    CRoadTrafficNoise committed = MakeRichModel();
    const CRoadTrafficNoise before = committed;
    l.group.m_nSelIndex = 2;
    l.group.m_editBackup.resize(1);
    CloseTopLevelGroup(l.group, l.model, committed, &CRoadTrafficNoise::m_buildings, commit);
    EXPECT_EQ(committed.m_buildings.size(), commit ? 3u : before.m_buildings.size());
    EXPECT_EQ(committed.m_groundLines.size(), before.m_groundLines.size()) << "only the list's own vector";
    EXPECT_TRUE(l.model.m_buildings.empty()) << "the working model starts afresh";
    EXPECT_EQ(l.group.m_nSelIndex, -1);
    EXPECT_TRUE(l.group.m_editBackup.empty());
  }
}

TEST(EditOps, APathThatLeadsNowhereChangesNothing) {
  CRoadTrafficNoise working = MakeRichModel();
  const CRoadTrafficNoise before = working;
  CEditGroup<CRoad> roads(EEditTarget::Roads);
  roads.SetTarget({7});  // no eighth ground line
  roads.m_nSelIndex = 0;
  EXPECT_FALSE(AddEditItem(roads, working, CRoad()));
  EXPECT_FALSE(BeginChange(roads, working));
  EXPECT_EQ(DeleteEditItem(roads, working, 0), -1);
  EXPECT_EQ(MoveEditItem(roads, working, 0, 1), -1);
  EXPECT_FALSE(TakeParentSnapshot(roads, working));
  EXPECT_FALSE(RestoreParentSnapshot(roads, working));
  CancelEdit(roads, working);
  EXPECT_EQ(working.m_groundLines.size(), before.m_groundLines.size());
  EXPECT_EQ(working.m_groundLines[0].m_roads.size(), before.m_groundLines[0].m_roads.size());
}

}  // namespace
