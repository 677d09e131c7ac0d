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
