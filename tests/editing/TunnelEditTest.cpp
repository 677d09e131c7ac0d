// The tunnel list's rows, the tunnel its Add appends, and the editor's
// lining table, sorted by distance with every distance once.

#include <gtest/gtest.h>

#include "editing/TunnelEdit.h"
#include "support/SceneBuilder.h"

namespace {

TEST(TunnelEdit, Rows) {
  // A new tunnel as the list shows it.
  const std::array<CString, 6> plain = {u"0.000[m]～100.000[m]",  u"矩形",     u"5.000[m]",
                                        u"始点側有り 終点側有り", u"定義無し", u""};
  EXPECT_EQ(GetTunnelRowTexts(Stretch<CTunnel>(0, 100)), plain);

  CTunnel tunnel = Stretch<CTunnel>(12.5, 80.0004);
  tunnel.m_nPortalShape = EPortalShape::Semicircular;
  tunnel.m_dPortalHeight = 6.25;
  tunnel.m_nStartPortalSound = EPortalSound::Absent;
  tunnel.m_nEndPortalSound = 7;
  tunnel.m_lining = {{30, ELiningFinish::SideWalls}, {50.5, ELiningFinish::FullCircumference}, {80, 3}};
  tunnel.m_strMemo = u"北坑口";
  const std::array<CString, 6> rich = {u"12.500[m]～80.000[m]",
                                       u"半円形",
                                       u"6.250[m]",
                                       u"始点側無し 終点側有り",
                                       u"30.000[m]まで側壁吸音対策 50.500[m]まで全周吸音対策 80.000[m]まで??? ",
                                       u"北坑口"};
  EXPECT_EQ(GetTunnelRowTexts(tunnel), rich);

  tunnel.m_nPortalShape = 2;
  tunnel.m_nStartPortalSound = -1;
  tunnel.m_nEndPortalSound = EPortalSound::Absent;
  tunnel.m_lining = {{10, ELiningFinish::None}};
  const std::array<CString, 6> odd = GetTunnelRowTexts(tunnel);
  EXPECT_EQ(odd[1], u"???");
  EXPECT_EQ(odd[3], u"始点側有り 終点側無し");
  EXPECT_EQ(odd[4], u"10.000[m]まで吸音対策なし ");
}

TEST(TunnelEdit, NewTunnel) {
  // Without a selection: the defaults, a 5 m portal, over the line cut down
  // to the millimetre.
  const CTunnel fresh = MakeNewTunnel(nullptr, 99.9995);
  EXPECT_EQ(fresh.m_dStart, 0);
  EXPECT_EQ(fresh.m_dEnd, 99.999);
  EXPECT_EQ(fresh.m_dPortalHeight, 5);
  EXPECT_EQ(fresh.m_nPortalShape, EPortalShape::Rectangular);
  EXPECT_TRUE(fresh.m_lining.empty());

  // With one: a copy of it, but over the whole line.
  CTunnel selected = Stretch<CTunnel>(20, 30);
  selected.m_nPortalShape = EPortalShape::Semicircular;
  selected.m_dPortalHeight = 7.5;
  selected.m_lining = {{40, ELiningFinish::SideWalls}};
  selected.m_nStartPortalSound = EPortalSound::Absent;
  selected.m_nEndPortalSound = EPortalSound::Absent;
  selected.m_nStartPortalWallKind = 3;
  selected.m_nEndPortalWallKind = 4;
  selected.m_strMemo = u"複写元";
  const CTunnel copy = MakeNewTunnel(&selected, 250);
  EXPECT_EQ(copy.m_dStart, 0);
  EXPECT_EQ(copy.m_dEnd, 250);
  EXPECT_EQ(copy.m_nPortalShape, EPortalShape::Semicircular);
  EXPECT_EQ(copy.m_dPortalHeight, 7.5);
  EXPECT_EQ(copy.m_lining, selected.m_lining);
  EXPECT_EQ(copy.m_nStartPortalSound, EPortalSound::Absent);
  EXPECT_EQ(copy.m_nEndPortalSound, EPortalSound::Absent);
  EXPECT_EQ(copy.m_nStartPortalWallKind, 3);
  EXPECT_EQ(copy.m_nEndPortalWallKind, 4);
  EXPECT_EQ(copy.m_strMemo, u"複写元");
}

TEST(TunnelEdit, LiningRows) {
  EXPECT_EQ(GetLiningRowTexts({30.25, ELiningFinish::SideWalls}),
            (std::array<CString, 2>{u"30.250[m]", u"側壁吸音対策"}));
  EXPECT_EQ(GetLiningRowTexts({0, 9}), (std::array<CString, 2>{u"0.000[m]", u"???"}));
}

TEST(TunnelEdit, LiningTableStaysSortedWithEveryDistanceOnce) {
  constexpr int kFocus = 1061;
  const CInputCheckFailure duplicate{u"距離が重複しています", kFocus};
  CLiningTable lining = {{30, ELiningFinish::None}, {80, ELiningFinish::SideWalls}};

  // 50 goes between them and is the selected row.
  EXPECT_EQ(CheckLiningDistance(lining, 50, -1, kFocus), std::nullopt);
  EXPECT_EQ(AddLiningEntry(lining, {50, ELiningFinish::FullCircumference}), 1);
  EXPECT_EQ(lining, (CLiningTable{{30, 0}, {50, 2}, {80, 1}}));

  // A second 50 is refused; the row's own 50 is not, another's 80 is.
  EXPECT_EQ(CheckLiningDistance(lining, 50, -1, kFocus), duplicate);
  EXPECT_EQ(CheckLiningDistance(lining, 50, 1, kFocus), std::nullopt);
  EXPECT_EQ(CheckLiningDistance(lining, 80, 1, kFocus), duplicate);
  EXPECT_EQ(CheckLiningDistance(lining, 50.0000001, -1, kFocus), std::nullopt) << "only exactly the distance";

  EXPECT_EQ(ChangeLiningEntry(lining, 1, {50, ELiningFinish::None}), 1);
  EXPECT_EQ(lining, (CLiningTable{{30, 0}, {50, 0}, {80, 1}}));
  // A changed distance moves its row.
  EXPECT_EQ(ChangeLiningEntry(lining, 0, {90, ELiningFinish::SideWalls}), 2);
  EXPECT_EQ(lining, (CLiningTable{{50, 0}, {80, 1}, {90, 1}}));
  EXPECT_EQ(ChangeLiningEntry(lining, 0, {0, ELiningFinish::None}), 0);
  EXPECT_EQ(lining, (CLiningTable{{0, 0}, {80, 1}, {90, 1}}));
  // No such row: nothing changes.
  EXPECT_EQ(ChangeLiningEntry(lining, 3, {5, 0}), -1);
  EXPECT_EQ(ChangeLiningEntry(lining, -1, {5, 0}), -1);
  EXPECT_EQ(lining.size(), 3u);

  // The first entry of an empty table.
  CLiningTable empty;
  EXPECT_EQ(AddLiningEntry(empty, {12, 1}), 0);
  EXPECT_EQ(empty, (CLiningTable{{12, 1}}));
}

}  // namespace
