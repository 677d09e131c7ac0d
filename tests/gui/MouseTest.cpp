// The mouse in the view: gesture codes from buttons and keys, pan, zoom and
// reset in Idle, the rubber line of the ground-line editor, and the picks
// written into the open dialog's controls with the buttons they press.

#include <gtest/gtest.h>

#include <QPointer>

#include "ViewTestSupport.h"
#include "app/ControlIds.h"
#include "app/MainFrm.h"

namespace {

constexpr COLORREF kGroundLine = 0x001177;

TEST(Gestures, TheCodeComesFromTheButtonAndTheKeysAlone) {
  struct Case {
    int button, flags;
    bool alt;
    int code;
  };
  const Case cases[] = {
      {MK_LBUTTON, MK_LBUTTON, false, EDragCode::Left},
      {MK_LBUTTON, MK_LBUTTON | MK_SHIFT, false, EDragCode::ShiftLeft},
      {MK_LBUTTON, MK_LBUTTON | MK_CONTROL, false, EDragCode::CtrlLeft},
      {MK_LBUTTON, MK_LBUTTON | MK_SHIFT | MK_CONTROL, false, EDragCode::ShiftCtrlLeft},
      {MK_LBUTTON, MK_LBUTTON, true, EDragCode::AltLeft},
      {MK_LBUTTON, MK_LBUTTON | MK_SHIFT, true, EDragCode::AltShiftLeft},
      {MK_LBUTTON, MK_LBUTTON | MK_CONTROL, true, EDragCode::AltCtrlLeft},
      {MK_LBUTTON, MK_LBUTTON | MK_SHIFT | MK_CONTROL, true, EDragCode::AltShiftCtrlLeft},
      // Another button held: the button alone.
      {MK_LBUTTON, MK_LBUTTON | MK_RBUTTON | MK_SHIFT, false, EDragCode::Left},
      {MK_LBUTTON, MK_LBUTTON | MK_MBUTTON | MK_CONTROL, true, EDragCode::AltLeft},
      // At the release the button has gone from the flags: the keys decide.
      {MK_LBUTTON, MK_SHIFT, false, EDragCode::ShiftLeft},
      {MK_LBUTTON, 0, false, EDragCode::Left},
      {MK_RBUTTON, MK_RBUTTON, false, EDragCode::Right},
      {MK_RBUTTON, MK_RBUTTON | MK_SHIFT, false, EDragCode::ShiftRight},
      {MK_RBUTTON, MK_RBUTTON | MK_CONTROL, false, EDragCode::CtrlRight},
      {MK_RBUTTON, MK_RBUTTON | MK_SHIFT | MK_CONTROL, false, EDragCode::ShiftCtrlRight},
      {MK_RBUTTON, MK_RBUTTON, true, EDragCode::AltRight},
      {MK_RBUTTON, MK_SHIFT | MK_CONTROL, true, EDragCode::AltShiftCtrlRight},
      {MK_RBUTTON, MK_RBUTTON | MK_LBUTTON | MK_CONTROL, false, EDragCode::Right},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetDragCode(c.button, c.flags, c.alt), c.code) << c.button << " " << c.flags << " " << c.alt;
}

TEST(Gestures, SnapTakesTheNearerAxisAndFortyFiveDegreesDownRightIsHorizontal) {
  struct Case {
    QPoint to;
    QPoint snapped;
  };
  // From (100, 100); client y grows downwards.
  const Case cases[] = {
      {{150, 110}, {150, 100}}, {{110, 150}, {100, 150}}, {{150, 150}, {150, 100}},
      {{50, 90}, {50, 100}},    {{90, 40}, {100, 40}},    {{50, 50}, {50, 100}},
  };
  AppSession s;
  s.Start();
  CKerodinView* view = NewView(s);
  for (const Case& c : cases) {
    view->m_ptDragStart = {100, 100};
    view->m_ptDragCurrent = {c.to.x(), c.to.y()};
    view->SnapToAxis();
    EXPECT_EQ(view->m_ptDragCurrent, (CPoint{c.snapped.x(), c.snapped.y()})) << c.to.x() << "," << c.to.y();
  }
}

TEST(Gestures, ShiftDragPansCtrlDragZoomsShiftCtrlClickResets) {
  AppSession s;
  s.Start();
  CKerodinView* view = NewView(s);
  view->GetDocument()->m_committedModel = MakeViewScene();
  CDisplay& screen = view->m_viewData.m_imageToScreen;

  // Pan: a move of less than 2 pixels is ignored, then the picture follows.
  MousePress(view, Qt::LeftButton, {100, 100}, Qt::ShiftModifier);
  EXPECT_TRUE(view->HasCapture());
  MouseMove(view, {101, 101}, Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(screen.m_origin, (CVertex2D{0, 0}));
  MouseMove(view, {110, 105}, Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(screen.m_origin, (CVertex2D{10, 5}));
  // Straight up like any other way.
  MouseMove(view, {110, 95}, Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(screen.m_origin, (CVertex2D{10, -5}));
  MouseRelease(view, Qt::LeftButton, {110, 95}, Qt::ShiftModifier);
  EXPECT_FALSE(view->HasCapture());
  EXPECT_EQ(PixelAt(view->GetLayer(0), 260, 145), kGroundLine) << "the ground line moved with the picture";
  EXPECT_EQ(view->GetScreenImage(), view->GetLayer(1));

  // Zoom: 5 pixels up do nothing, 6 zoom in by 1 % about the pressed point.
  const CVertex2D pressed(200, 150);
  const CVector3D image = screen.DeviceToLogical(pressed);
  MousePress(view, Qt::LeftButton, {200, 150}, Qt::ControlModifier);
  MouseMove(view, {200, 145}, Qt::LeftButton, Qt::ControlModifier);
  EXPECT_EQ(screen.m_scale, 1.0);
  MouseMove(view, {200, 144}, Qt::LeftButton, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(screen.m_scale, 1.01);
  const CVertex2D still = screen.LogicalToDevice(image.x, image.y, 0);
  EXPECT_NEAR(still.x, 200, 1e-9);
  EXPECT_NEAR(still.y, 150, 1e-9);
  // Down again zooms out: round(1.01 x 0.99 x 1000) / 1000 = 1.
  MouseMove(view, {200, 150}, Qt::LeftButton, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(screen.m_scale, 1.0);
  MouseRelease(view, Qt::LeftButton, {200, 150}, Qt::ControlModifier);

  // Shift + Ctrl click: back to the origin at zoom 1.
  screen.m_scale = 2.5;
  Click(view, Qt::LeftButton, {30, 30}, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(screen.m_origin, (CVertex2D{0, 0}));
  EXPECT_EQ(screen.m_scale, 1.0);
  EXPECT_EQ(PixelAt(view->GetLayer(0), 250, 150), kGroundLine);

  // Any move in Idle puts the Idle text into the status bar.
  s.Frame().SetMessageText(u"[背景画像変更]");
  MouseMove(view, {20, 20});
  EXPECT_EQ(s.Frame().GetMessageText(), GetEditModeStatusText(0));

  // The right button starts nothing in Idle (its release opens the menu).
  PopupCloser menus;
  MousePress(view, Qt::RightButton, {50, 50});
  EXPECT_EQ(view->m_nDragCode, EDragCode::None);
  EXPECT_FALSE(view->HasCapture());
  MouseRelease(view, Qt::RightButton, {50, 50});
}

// The editing state of a ground line under edit: the scene in both models,
// the first ground line selected.
void EditGroundLine(CKerodinDoc* doc) {
  doc->m_committedModel = MakeViewScene();
  doc->m_workingModel = doc->m_committedModel;
  doc->m_groundLineGroup.SetTarget({});
  doc->m_groundLineGroup.m_nSelIndex = 0;
}

bool IsInverted(CKerodinView* view, int x, int y) {
  return PixelAt(view->GetScreenImage(), x, y) == Inverted(PixelAt(view->GetLayer(1), x, y));
}

// A new window over a scene whose first ground line is under edit.
class EditingView : public ::testing::Test {
 protected:
  void SetUp() override {
    s.Start();
    view = NewView(s);
    doc = view->GetDocument();
    EditGroundLine(doc);
  }
  void TearDown() override { doc->m_nEditMode = 0; }

  AppSession s;
  CKerodinView* view = nullptr;
  CKerodinDoc* doc = nullptr;
};

using Picking = EditingView;
using GroundLineEditor = EditingView;

TEST_F(GroundLineEditor, TheRubberLineRunsFromTheLastVertex) {
  doc->m_nEditMode = static_cast<int>(EEditMode::GroundLineAdd);
  view->OnUpdate(nullptr, 5);
  // Left over from an earlier gesture; no line of it is on the screen.
  view->m_ptDragStart = {10, 280};
  view->m_ptDragCurrent = {60, 280};
  // The last vertex (90, 30) m is the client point (450, 150).
  MouseMove(view, {300, 100});
  EXPECT_FALSE(IsInverted(view, 30, 280)) << "no line was removed that was never drawn";
  EXPECT_EQ(view->m_ptDragStart, (CPoint{450, 150}));
  EXPECT_TRUE(IsInverted(view, 450, 150));
  EXPECT_TRUE(IsInverted(view, 375, 125));
  EXPECT_FALSE(IsInverted(view, 300, 100)) << "the line leaves out its end";
  // With Shift it runs horizontally; the old line is gone.
  MouseMove(view, {300, 160}, {}, Qt::ShiftModifier);
  EXPECT_EQ(view->m_ptDragCurrent, (CPoint{300, 150}));
  EXPECT_TRUE(IsInverted(view, 375, 150));
  EXPECT_FALSE(IsInverted(view, 375, 125));
  // Back in Idle the line goes with the next repaint and none follows.
  doc->m_nEditMode = 0;
  view->OnUpdate(nullptr, 0);
  MouseMove(view, {200, 100});
  EXPECT_EQ(view->GetScreenImage(), view->GetLayer(1));
}

// One pick: a gesture in a mode, the texts written and the buttons pressed.
struct Pick {
  const char* name;
  EEditMode mode;
  enum Kind { LeftClick, RightClick, AltLeftClick, AltRightClick, ShiftLeftClick, LeftDrag, ShiftLeftDrag } kind;
  QPoint from;
  QPoint to;
  std::map<int, QString> written;
  std::map<int, int> pressed;
};

void Perform(CKerodinView* view, const Pick& p) {
  switch (p.kind) {
    case Pick::LeftClick: Click(view, Qt::LeftButton, p.from); break;
    case Pick::RightClick: Click(view, Qt::RightButton, p.from); break;
    case Pick::AltLeftClick: Click(view, Qt::LeftButton, p.from, Qt::AltModifier); break;
    case Pick::AltRightClick: Click(view, Qt::RightButton, p.from, Qt::AltModifier); break;
    case Pick::ShiftLeftClick: Click(view, Qt::LeftButton, p.from, Qt::ShiftModifier); break;
    case Pick::LeftDrag: Drag(view, Qt::LeftButton, p.from, p.to); break;
    case Pick::ShiftLeftDrag: Drag(view, Qt::LeftButton, p.from, p.to, Qt::ShiftModifier); break;
  }
}

TEST_F(Picking, EachDialogGetsItsValuesAndPresses) {
  // The ground line runs from (10, 30) m to (90, 30) m, client (50, 150) to
  // (450, 150), 5 pixels a metre. (150, 160) is (30, 28) m at station 20;
  // (250, 140) is (50, 32) m at station 40.
  const QPoint a(150, 160);
  const QPoint b(250, 140);
  using M = EEditMode;
  const std::vector<Pick> picks = {
      {"lane start", M::LaneAdd, Pick::LeftClick, a, a, {{IDC_RANGE_START, "20.000"}}, {}},
      {"lane end", M::LaneChange, Pick::RightClick, b, b, {{IDC_RANGE_END, "40.000"}}, {}},
      {"lane output from", M::LaneAdd, Pick::AltLeftClick, a, a, {{IDC_OUTPUT_FROM, "20.000"}}, {}},
      {"lane output to", M::LaneChange, Pick::AltRightClick, b, b, {{IDC_OUTPUT_TO, "40.000"}}, {}},
      {"section start", M::RunningSectionAdd, Pick::LeftClick, a, a, {{IDC_RANGE_START, "20.000"}}, {}},
      {"section stop line", M::RunningSectionChange, Pick::AltLeftClick, a, a, {{IDC_STOP_LINE, "20.000"}}, {}},
      {"tunnel start", M::TunnelAdd, Pick::LeftClick, a, a, {{IDC_RANGE_START, "20.000"}}, {}},
      {"tunnel end", M::TunnelChange, Pick::RightClick, b, b, {{IDC_RANGE_END, "40.000"}}, {}},
      {"elevated start", M::ElevatedBridgeChange, Pick::LeftClick, a, a, {{IDC_RANGE_START, "20.000"}}, {}},
      {"semi-underground end", M::CanalRoadAdd, Pick::RightClick, b, b, {{IDC_RANGE_END, "40.000"}}, {}},
      {"wall start", M::WallChange, Pick::LeftClick, a, a, {{IDC_RANGE_START, "20.000"}}, {}},
      {"virtual lane: plain clicks write nothing", M::VirtualLaneAdd, Pick::LeftClick, a, a, {}, {}},
      {"virtual lane output from", M::VirtualLaneChange, Pick::AltLeftClick, a, a, {{IDC_OUTPUT_FROM, "20.000"}}, {}},
      {"virtual lane output to", M::VirtualLaneAdd, Pick::AltRightClick, b, b, {{IDC_OUTPUT_TO, "40.000"}}, {}},
      {"ground line vertex", M::GroundLineAdd, Pick::LeftClick, a, a,
       {{IDC_POINT_X, "30.000"}, {IDC_POINT_Y, "28.000"}}, {{IDC_ADD, 1}}},
      // From the last vertex, client (450, 150): mostly across, so level
      // with it; then mostly up, so above it.
      {"ground line vertex level", M::GroundLineChange, Pick::ShiftLeftClick, {300, 160}, {300, 160},
       {{IDC_POINT_X, "60.000"}, {IDC_POINT_Y, "30.000"}}, {{IDC_ADD, 1}}},
      {"ground line vertex above", M::GroundLineChange, Pick::ShiftLeftClick, {440, 50}, {440, 50},
       {{IDC_POINT_X, "90.000"}, {IDC_POINT_Y, "50.000"}}, {{IDC_ADD, 1}}},
      {"building corner 1", M::BuildingAdd, Pick::LeftClick, a, a, {{IDC_BL_X1, "30.000"}, {IDC_BL_Y1, "28.000"}}, {}},
      {"building corner 2", M::BuildingChange, Pick::RightClick, b, b,
       {{IDC_BL_X2, "50.000"}, {IDC_BL_Y2, "32.000"}}, {}},
      {"building corner 3", M::BuildingAdd, Pick::AltLeftClick, a, a, {{IDC_BL_X3, "30.000"}, {IDC_BL_Y3, "28.000"}}, {}},
      {"prediction point", M::PredictionEdit, Pick::LeftClick, a, a,
       {{IDC_POINT_X, "30.000"}, {IDC_POINT_Y, "28.000"}}, {{IDC_ADD, 1}}},
      {"vertical grid line", M::PredictionEdit, Pick::LeftDrag, {100, 100}, {200, 150},
       {{IDC_LINE_X1, "20.000"}, {IDC_LINE_Y1, "40.000"}, {IDC_LINE_X2, "40.000"}, {IDC_LINE_Y2, "30.000"}}, {}},
      {"vertical grid line snapped", M::PredictionEdit, Pick::ShiftLeftDrag, {100, 100}, {200, 110},
       {{IDC_LINE_X1, "20.000"}, {IDC_LINE_Y1, "40.000"}, {IDC_LINE_X2, "40.000"}, {IDC_LINE_Y2, "40.000"}}, {}},
      // 100 across and 50 down: 111.8 pixels, written truncated.
      {"size: measured length", M::SizeEdit, Pick::LeftDrag, {100, 100}, {200, 150},
       {{IDC_SIZE_SCREEN_LENGTH, "111"}}, {}},
      {"size: screen position", M::SizeEdit, Pick::RightClick, {123, 45}, {123, 45},
       {{IDC_SIZE_SCREEN_X, "123"}, {IDC_SIZE_SCREEN_Y, "45"}}, {}},
      {"a list takes no picks", M::LaneList, Pick::LeftClick, a, a, {}, {}},
      {"idle takes no picks", M::Idle, Pick::LeftClick, a, a, {}, {}},
  };
  for (const Pick& p : picks) {
    StandInDialog* dialog = OpenStandIn(doc, p.mode);
    view->OnUpdate(nullptr, 5);
    Perform(view, p);
    Pump();
    std::map<int, QString> expected;
    for (const auto& [id, text] : p.written) expected[id] = text;
    EXPECT_EQ(dialog->Written(), expected) << p.name;
    EXPECT_EQ(*dialog->m_clicks, p.pressed) << p.name;
    if (view->HasCapture()) MousePress(view, Qt::LeftButton, {0, 0});  // ends a building band
    dialog->DestroyWindow();
    doc->m_pDialog = nullptr;
    doc->m_nEditMode = 0;
    Pump();
  }
}

TEST_F(Picking, AClickMarkAndThePredictionLabelGoIntoTheWindowOnly) {
  StandInDialog* dialog = OpenStandIn(doc, EEditMode::PredictionEdit);
  view->OnUpdate(nullptr, 5);
  Click(view, Qt::LeftButton, {150, 160});
  Pump();
  EXPECT_TRUE(IsInverted(view, 150, 160)) << "the click mark";
  // The label with the point and its ground height below the corner label.
  int changed = 0;
  for (int y = 17; y < 30; ++y)
    for (int x = 0; x < 150; ++x) changed += PixelAt(view->GetScreenImage(), x, y) != PixelAt(view->GetLayer(1), x, y);
  EXPECT_GT(changed, 500);
  EXPECT_EQ((*dialog->m_clicks)[IDC_ADD], 1);

  // With "追加" disabled (the grid modes) the values are written, nothing
  // is added.
  dialog->GetDlgItem(IDC_ADD)->setEnabled(false);
  Click(view, Qt::LeftButton, {250, 140});
  Pump();
  EXPECT_EQ(dialog->Written().at(IDC_POINT_X), QStringLiteral("50.000"));
  EXPECT_EQ((*dialog->m_clicks)[IDC_ADD], 1);
  // A repaint takes the marks away.
  view->OnUpdate(nullptr, 0);
  EXPECT_EQ(view->GetScreenImage(), view->GetLayer(1));
  doc->m_nEditMode = 0;
}

TEST_F(Picking, APressOnADialogThatHasGoneIsDropped) {
  StandInDialog* dialog = OpenStandIn(doc, EEditMode::GroundLineAdd);
  const auto clicks = dialog->m_clicks;
  QPointer<StandInDialog> alive(dialog);
  Click(view, Qt::LeftButton, {150, 160});
  // The dialog closes before the event loop runs the pressed button.
  dialog->DestroyWindow();
  doc->m_pDialog = nullptr;
  Pump();
  EXPECT_TRUE(alive.isNull());
  EXPECT_TRUE(clicks->empty());
  doc->m_nEditMode = 0;
}

TEST_F(Picking, TheBuildingBandFollowsTheMouseUntilTheNextPressApplies) {
  StandInDialog* dialog = OpenStandIn(doc, EEditMode::BuildingAdd);
  view->OnUpdate(nullptr, 5);

  // The first edge from (100, 100) to (200, 100): (20, 40) m to (40, 40) m.
  Drag(view, Qt::LeftButton, {100, 100}, {200, 100});
  EXPECT_EQ(dialog->Written(), (std::map<int, QString>{{IDC_BL_X1, "20.000"},
                                                       {IDC_BL_Y1, "40.000"},
                                                       {IDC_BL_X2, "40.000"},
                                                       {IDC_BL_Y2, "40.000"}}));
  EXPECT_TRUE(view->HasCapture());
  EXPECT_EQ(view->m_nDragCode, EDragCode::None);
  EXPECT_TRUE(IsInverted(view, 150, 100)) << "the first edge";

  // The opposite edge through the mouse, parallel to the first: corner 3 at
  // (100, 140), that is (20, 32) m, written live.
  MouseMove(view, {150, 140});
  EXPECT_EQ(view->m_ptBand[2], (CPoint{100, 140}));
  EXPECT_EQ(view->m_ptBand[3], (CPoint{200, 140}));
  EXPECT_EQ(dialog->Written().at(IDC_BL_X3), QStringLiteral("20.000"));
  EXPECT_EQ(dialog->Written().at(IDC_BL_Y3), QStringLiteral("32.000"));
  EXPECT_TRUE(IsInverted(view, 150, 120));
  EXPECT_FALSE(IsInverted(view, 150, 145));
  MouseMove(view, {150, 160});
  EXPECT_TRUE(IsInverted(view, 150, 145));
  MouseMove(view, {150, 130});
  EXPECT_FALSE(IsInverted(view, 150, 145)) << "the larger band was removed whole";
  EXPECT_TRUE(IsInverted(view, 150, 120));
  EXPECT_EQ(dialog->Written().at(IDC_BL_Y3), QStringLiteral("34.000"));
  EXPECT_TRUE(dialog->m_clicks->empty());

  // The next left press applies.
  MousePress(view, Qt::LeftButton, {300, 200});
  MouseRelease(view, Qt::LeftButton, {300, 200});
  Pump();
  EXPECT_FALSE(view->HasCapture());
  EXPECT_EQ((*dialog->m_clicks)[IDC_APPLY], 1);
  EXPECT_EQ(dialog->Written().at(IDC_BL_X1), QStringLiteral("20.000")) << "the press applied, it picked nothing";
  doc->m_nEditMode = 0;
}

}  // namespace
