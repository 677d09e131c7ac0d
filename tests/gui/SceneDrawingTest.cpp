// The scene in the layers: every item kind in its colour at its projected
// place, the items under edit left out of the base layer and highlighted in
// the composite layer, what the hints redraw, the prediction points, and the
// prediction grid over the background image.

#include <gtest/gtest.h>

#include "ViewTestSupport.h"
#include "editing/UpdateHint.h"
#include "platform/core/Dc.h"

namespace {

constexpr COLORREF kFill = 0xFFF8F0;
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kBlue = 0xFF0000;
constexpr COLORREF kGroundLine = 0x001177;
constexpr COLORREF kGreen = 0x00FF00;

void SendHint(CKerodinView* view, EUpdateHint hint) { view->OnUpdate(nullptr, static_cast<int>(hint)); }

// Pixels of the colour in the rectangle [x0, x1) x [y0, y1).
int Count(const QImage& image, int x0, int y0, int x1, int y1, COLORREF colour) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += PixelAt(image, x, y) == colour ? 1 : 0;
  return n;
}

class SceneDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    s.Start();
    view = NewView(s);
    doc = view->GetDocument();
  }
  // Editing in the mode with the scene in both models.
  void Edit(EEditMode mode) {
    doc->m_committedModel = MakeViewScene();
    doc->m_workingModel = doc->m_committedModel;
    doc->m_nEditMode = static_cast<int>(mode);
    doc->m_groundLineGroup.SetTarget({});
    doc->m_groundLineGroup.m_nSelIndex = 0;
  }
  void TearDown() override { doc->m_nEditMode = 0; }

  AppSession s;
  CKerodinView* view = nullptr;
  CKerodinDoc* doc = nullptr;
};

TEST_F(SceneDrawing, EveryItemKindInItsColourAtItsPlace) {
  doc->m_committedModel = MakeViewScene();
  SendHint(view, EUpdateHint::RedrawAll);
  const QImage& base = view->GetLayer(0);
  struct Probe {
    const char* item;
    int x, y;
    COLORREF colour;
  };
  // Places from the scene's layout: 5 pixels a metre, row = 300 - 5 y.
  const Probe probes[] = {
      {"ground line", 250, 150, kGroundLine},
      {"road band, left edge", 250, 125, 0x828282},
      {"road band, right edge", 250, 175, 0x828282},
      {"tunnel", 75, 125, 0x141414},
      {"elevated road", 175, 125, kRed},
      {"semi-underground road", 375, 125, 0xFF00FF},
      {"virtual lane", 175, 165, kRed},
      {"lane", 100, 135, 0x000000},
      {"lane output range", 200, 135, kRed},
      {"decelerating section", 325, 135, 0x0045FF},
      {"knife-edge wall", 150, 110, kBlue},
      {"shoulder", 350, 190, 0x3C76BC},
      {"barrier band, one edge", 150, 210, kBlue},
      {"barrier band, other edge", 150, 220, kBlue},
      {"building edge", 350, 240, kGreen},
      {"prediction point, upright", 450, 47, kRed},
      {"prediction point, across", 447, 50, kRed},
      {"open ground", 250, 260, kFill},
  };
  for (const Probe& p : probes) EXPECT_EQ(PixelAt(base, p.x, p.y), p.colour) << p.item;
  // The barrier band and the building are hatched on a transparent
  // background: lines of their colour with the plan between them.
  EXPECT_GT(Count(base, 110, 212, 190, 219, kBlue), 40);
  EXPECT_GT(Count(base, 110, 212, 190, 219, kFill), 300);
  EXPECT_GT(Count(base, 310, 245, 390, 285, kGreen), 300);
  EXPECT_GT(Count(base, 310, 245, 390, 285, kFill), 2000);
  // Nothing is under edit: the composite and the window show the same.
  EXPECT_EQ(view->GetLayer(1), base);
  EXPECT_EQ(view->GetScreenImage(), base);
}

TEST_F(SceneDrawing, AWallUnderChangeLeavesTheBaseLayerAndIsFilledInTheComposite) {
  Edit(EEditMode::WallChange);
  doc->m_wallGroup.SetTarget({0});
  doc->m_wallGroup.m_nSelIndex = 2;  // the barrier band
  SendHint(view, EUpdateHint::RedrawAll);
  const QImage& base = view->GetLayer(0);
  const QImage& composite = view->GetLayer(1);
  // The wall and its ground line are missing from the base layer...
  EXPECT_EQ(PixelAt(base, 150, 215), kFill);
  EXPECT_EQ(PixelAt(base, 150, 210), kFill);
  EXPECT_EQ(PixelAt(base, 250, 150), kFill);
  EXPECT_EQ(PixelAt(base, 150, 110), kBlue) << "the other walls stay";
  // ...and highlighted in the composite: the wall filled, the ground line
  // three pixels wide.
  EXPECT_EQ(Count(composite, 110, 212, 190, 219, kBlue), 80 * 7);
  for (int y : {149, 150, 151}) EXPECT_EQ(PixelAt(composite, 250, y), kGroundLine) << y;
  EXPECT_EQ(view->GetScreenImage(), composite);

  // In the wall list every wall stays in the base layer; the selected one
  // is highlighted too.
  doc->m_nEditMode = static_cast<int>(EEditMode::WallList);
  SendHint(view, EUpdateHint::RedrawAll);
  EXPECT_EQ(PixelAt(view->GetLayer(0), 150, 210), kBlue);
  EXPECT_EQ(PixelAt(view->GetLayer(1), 150, 215), kBlue);
}

TEST_F(SceneDrawing, HintsRedrawWhatTheySay) {
  Edit(EEditMode::WallChange);
  doc->m_wallGroup.SetTarget({0});
  doc->m_wallGroup.m_nSelIndex = 2;
  SendHint(view, EUpdateHint::RedrawAll);
  const QImage composite = view->GetLayer(1);

  // Hint 2 redraws the base layer only: the window keeps the old picture,
  // also through a repaint, which copies the composite.
  doc->m_workingModel.m_buildings.clear();
  SendHint(view, EUpdateHint::RedrawBase);
  EXPECT_EQ(PixelAt(view->GetLayer(0), 350, 240), kFill);
  EXPECT_EQ(view->GetLayer(1), composite);
  EXPECT_EQ(view->GetScreenImage(), composite);
  SendHint(view, EUpdateHint::Repaint);
  EXPECT_EQ(view->GetScreenImage(), composite);
  EXPECT_EQ(PixelAt(view->GetScreenImage(), 350, 240), kGreen);

  // Hint 7 and above do nothing.
  const QImage base = view->GetLayer(0);
  doc->m_workingModel.m_groundLines.clear();
  for (int hint : {7, 8, 100}) view->OnUpdate(nullptr, hint);
  EXPECT_EQ(view->GetLayer(0), base);
  EXPECT_EQ(view->GetLayer(1), composite);
  EXPECT_EQ(view->GetScreenImage(), composite);
  doc->m_workingModel = MakeViewScene();
  doc->m_workingModel.m_buildings.clear();

  // Hint 3 copies the base layer over the composite: the highlight goes.
  SendHint(view, EUpdateHint::CopyBase);
  EXPECT_EQ(view->GetLayer(1), view->GetLayer(0));
  EXPECT_EQ(PixelAt(view->GetScreenImage(), 150, 215), kFill);
  EXPECT_EQ(PixelAt(view->GetScreenImage(), 350, 240), kFill);
  // Hint 4 draws the overlay again over a copy of the base.
  SendHint(view, EUpdateHint::RedrawOverlay);
  EXPECT_EQ(PixelAt(view->GetScreenImage(), 150, 215), kBlue);
}

TEST_F(SceneDrawing, AVirtualLaneUnderChangeIsDrawnWide) {
  Edit(EEditMode::VirtualLaneChange);
  doc->m_roadGroup.SetTarget({0});
  doc->m_roadGroup.m_nSelIndex = 0;
  doc->m_elevatedBridgeGroup.SetTarget({0, 0});
  doc->m_elevatedBridgeGroup.m_nSelIndex = 0;
  doc->m_virtualLaneGroup.SetTarget({0, 0, 0});
  doc->m_virtualLaneGroup.m_nSelIndex = 0;
  SendHint(view, EUpdateHint::RedrawAll);
  EXPECT_EQ(PixelAt(view->GetLayer(0), 175, 165), kFill);
  for (int y : {164, 165, 166}) EXPECT_EQ(PixelAt(view->GetLayer(1), 175, y), kRed) << y;
  // Its road and elevated road are under edit too: outlined three wide.
  EXPECT_EQ(PixelAt(view->GetLayer(1), 250, 126), 0x828282u);
  EXPECT_EQ(PixelAt(view->GetLayer(1), 175, 126), kRed);
}

TEST_F(SceneDrawing, ALaneShowsItsRangeOnlyWithAClassAndACount) {
  CRoadTrafficNoise model = MakeViewScene();
  CTrafficLane& lane = model.m_groundLines[0].m_roads[0].m_lanes[0];
  struct Case {
    int flag;
    int count;
    COLORREF at200;
  };
  for (const Case& c : {Case{1, 2, kRed}, Case{0, 2, 0x000000}, Case{1, 0, 0x000000}}) {
    lane.m_bOutput[EVehicleClass::Small] = c.flag;
    lane.m_nOutputCount = c.count;
    doc->m_committedModel = model;
    SendHint(view, EUpdateHint::RedrawAll);
    EXPECT_EQ(PixelAt(view->GetLayer(0), 200, 135), c.at200) << c.flag << " " << c.count;
  }
}

TEST_F(SceneDrawing, PredictionPointsAreTheOverlaysWhileTheDialogIsOpen) {
  Edit(EEditMode::PredictionEdit);
  doc->m_groundLineGroup.Reset();
  CCalcInfo& info = doc->m_workingModel.m_calcInfo;
  info.m_nMode = EPredictionMode::Multiple;
  for (double x : {20.0, 40.0, 60.0}) info.m_points.emplace_back().m_ptPosition = {x, 50, 1.2};
  doc->m_committedModel.m_calcInfo = info;
  doc->m_predictionGroup.SetTarget();
  doc->m_predictionGroup.m_nSelIndex = 1;
  SendHint(view, EUpdateHint::RedrawAll);
  // Points at columns 100, 200 and 300 of row 50: none in the base layer.
  for (int x : {100, 200, 300}) EXPECT_EQ(PixelAt(view->GetLayer(0), x, 48), kFill) << x;
  // In the composite the selected one is the large wide plus (7 pixels out,
  // 3 wide), the others the small thin one (5 out).
  const QImage& composite = view->GetLayer(1);
  EXPECT_EQ(PixelAt(composite, 205, 50), kRed);
  EXPECT_EQ(PixelAt(composite, 205, 51), kRed);
  for (int x : {100, 300}) {
    EXPECT_EQ(PixelAt(composite, x + 4, 50), kRed) << x;
    EXPECT_EQ(PixelAt(composite, x + 5, 50), kFill) << x;
    EXPECT_EQ(PixelAt(composite, x + 4, 51), kFill) << x;
  }
  // In Idle the committed model's points are in the base layer.
  doc->m_nEditMode = static_cast<int>(EEditMode::Idle);
  SendHint(view, EUpdateHint::RedrawAll);
  for (int x : {100, 200, 300}) EXPECT_EQ(PixelAt(view->GetLayer(0), x, 48), kRed) << x;
}

TEST_F(SceneDrawing, TheCalculationDrawsTheCommittedModel) {
  doc->m_committedModel = MakeViewScene();
  doc->m_workingModel = CRoadTrafficNoise{};
  doc->m_nEditMode = static_cast<int>(EEditMode::Calculating);
  SendHint(view, EUpdateHint::RedrawAll);
  EXPECT_EQ(PixelAt(view->GetLayer(0), 250, 150), kGroundLine);
  EXPECT_EQ(PixelAt(view->GetLayer(0), 250, 260), kFill);
}

TEST_F(SceneDrawing, ASceneZoomedFarInStillDraws) {
  doc->m_committedModel = MakeViewScene();
  // Zoom 5000 about the client point (250, 150), on the ground line at
  // (50, 30) m: the scene reaches a million pixels beyond the window.
  CDisplay& screen = view->m_viewData.m_imageToScreen;
  screen.m_scale = 5000;
  screen.m_origin = CVertex2D{250, 150} - 5000 * CVertex2D{250, 150};
  SendHint(view, EUpdateHint::RedrawAll);
  EXPECT_EQ(PixelAt(view->GetLayer(0), 250, 150), kGroundLine);
  EXPECT_EQ(PixelAt(view->GetLayer(0), 250, 100), kFill);
}

TEST_F(SceneDrawing, ThePredictionGridSpansTheWholeImage) {
  doc->m_nEditMode = static_cast<int>(EEditMode::PredictionEdit);
  doc->m_predictionGroup.SetTarget();
  CCalcInfo& grid = doc->m_workingModel.m_calcInfo;
  grid.m_nMode = EPredictionMode::HorizontalGrid;
  grid.m_dHeightFrom = 1.5;
  // Pan and zoom do not move the grid.
  view->m_viewData.m_imageToScreen.m_origin = {37, -12};
  view->m_viewData.m_imageToScreen.m_scale = 2.5;

  // 1 x 1: the image's corners, column by column from the bottom: the
  // 500 x 300 image spans 100 m x 60 m.
  grid.m_nDivH = 1;
  grid.m_nDivV = 1;
  view->GeneratePredictionGrid();
  const CVector3D corners[] = {{0, 0, 1.5}, {0, 60, 1.5}, {100, 0, 1.5}, {100, 60, 1.5}};
  ASSERT_EQ(grid.m_gridPoints.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(grid.m_gridPoints[i].m_ptPosition.x, corners[i].x, 1e-9) << i;
    EXPECT_NEAR(grid.m_gridPoints[i].m_ptPosition.y, corners[i].y, 1e-9) << i;
    EXPECT_DOUBLE_EQ(grid.m_gridPoints[i].m_ptPosition.z, 1.5) << i;
  }

  // 10 x 10: 121 points; the 13th is column 1, row 1: (10 m, 6 m). The
  // height follows the committed model's ground: a ground line 4 m up.
  CGroundLine& ground = doc->m_committedModel.m_groundLines.emplace_back();
  ground.m_polyline.m_points = {{-10, 30, 4}, {110, 30, 4}};
  grid.m_nDivH = 10;
  grid.m_nDivV = 10;
  view->GeneratePredictionGrid();
  ASSERT_EQ(grid.m_gridPoints.size(), 121u);
  EXPECT_NEAR(grid.m_gridPoints[12].m_ptPosition.x, 10, 1e-9);
  EXPECT_NEAR(grid.m_gridPoints[12].m_ptPosition.y, 6, 1e-9);
  EXPECT_NEAR(grid.m_gridPoints[12].m_ptPosition.z, 5.5, 1e-9);

  // A division below 1 leaves the grid empty.
  for (auto [h, v] : {std::pair{0, 10}, std::pair{10, 0}, std::pair{-3, 2}}) {
    grid.m_nDivH = h;
    grid.m_nDivV = v;
    view->GeneratePredictionGrid();
    EXPECT_TRUE(grid.m_gridPoints.empty()) << h << " " << v;
  }
}

TEST_F(SceneDrawing, CornerLabelsNeverReadMinusZero) {
  // The blank image (500 x 300 pixels, 5 pixels a metre) moved 1.5 pixels
  // right and 2 up over the world: its left edge lies at x = -0.3 m, its
  // lower edge at y = -0.4 m, its right edge at 99.7 m, its top at 59.6 m.
  view->m_viewData.m_worldToImage.m_origin = {1.5, 298};
  RecordingDc dc;
  view->DrawCornerLabels(dc);
  std::vector<CString> labels;
  for (const DcCall& call : dc.m_calls)
    if (call.kind == DcCall::Kind::TextOut) labels.push_back(call.text);
  const std::vector<CString> expected = {u"(0m, 0m)", u"(0m, 60m)", u"(100m, 60m)", u"(100m, 0m)"};
  EXPECT_EQ(labels, expected);
}

TEST(FormatMetres, ZeroHasNoSign) {
  struct Case {
    double metres;
    int decimals;
    const char16_t* text;
  };
  const Case cases[] = {
      {-0.3, 0, u"0"},        {-0.5, 0, u"0"},      {0.4, 0, u"0"},           {-0.0, 0, u"0"},
      {-0.51, 0, u"-1"},      {-12.4, 0, u"-12"},   {-150, 0, u"-150"},       {-0.0004, 3, u"0.000"},
      {-0.0006, 3, u"-0.001"}, {-10.0004, 3, u"-10.000"}, {2.5004, 3, u"2.500"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatMetres(c.metres, c.decimals), c.text) << c.metres << " " << c.decimals;
}

}  // namespace
