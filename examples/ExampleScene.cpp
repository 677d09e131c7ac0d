// The example scene. Flat ground at height 0; x runs east along the road,
// y north. The road's ground line runs 300 m from x = -150 to 150, so a
// station s lies at x = s - 150.
//
// The grid has 13 x 8 = 104 points 25 m by 20 m apart, 1.2 m above the
// ground, over the whole plan (x = -150 ... 150, y = -70 ... 70); the whole
// run takes a few seconds.

#include "examples/ExampleScene.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "editing/PredictionSetup.h"
#include "model/Band.h"
#include "model/Building.h"
#include "model/Enums.h"
#include "model/GroundLine.h"
#include "model/PredictivePoint.h"
#include "model/Road.h"
#include "model/RunningSection.h"
#include "model/TrafficLane.h"
#include "model/Wall.h"
#include "platform/core/Text.h"

namespace {

constexpr double kHalfLength = 150;  // m either side of x = 0

CGroundLine MakeGroundLine(double y, int groundKind, double absorption, const char16_t* memo) {
  CGroundLine g;
  g.m_polyline.m_points = {{-kHalfLength, y, 0}, {kHalfLength, y, 0}};
  g.m_nLeftGroundKind = g.m_nRightGroundKind = groundKind;
  g.m_leftAbsorption = g.m_rightAbsorption = MakeUniformBand(absorption);
  g.m_strMemo = memo;
  return g;
}

// A lane of the whole road at 60 km/h with an hour's traffic of a
// two-class count. Its breakdown range is the lane's range, as the lane
// editor gives a new lane (it refuses an empty range); no vehicle of it is
// written unless a class and a count are chosen.
CTrafficLane MakeLane(double offset, int direction, int small, int large, const char16_t* memo) {
  CTrafficLane lane;
  lane.m_dStart = 0;
  lane.m_dEnd = 2 * kHalfLength;
  lane.m_dOutputFrom = lane.m_dStart;
  lane.m_dOutputTo = lane.m_dEnd;
  lane.m_dOffset = offset;
  lane.m_nDirection = direction;
  lane.m_nVolume[EVehicleClass::Small] = small;
  lane.m_nVolume[EVehicleClass::Medium] = 0;
  lane.m_nVolume[EVehicleClass::Large] = large;
  lane.m_nVolume[EVehicleClass::TwoWheeler] = 30;
  lane.m_nVolume[EVehicleClass::LargeBus] = 10;
  lane.m_dSpeed = 60;
  lane.m_strMemo = memo;
  return lane;
}

CBuilding MakeBuilding(double x0, double y0, double x1, double y1, double height, const char16_t* memo) {
  CBuilding b;
  b.m_dHeight = height;
  b.m_corners[0] = {x0, y0};
  b.m_corners[1] = {x1, y0};
  b.m_corners[2] = {x1, y1};
  b.m_corners[3] = {x0, y1};
  b.m_strMemo = memo;
  return b;
}

}  // namespace

CRoadTrafficNoise MakeExampleScene() {
  CRoadTrafficNoise model;

  // The road: 7 m of dense-graded asphalt on the first ground line, one
  // lane each way (traffic keeps left, so the eastbound lane lies north).
  CGroundLine road = MakeGroundLine(0, EGroundKind::ConcreteOrDense, 0.01, u"幹線道路の地表線");
  CRoad r;
  r.m_dWidth = 7;
  r.m_nPavement = EPavementKind::DenseGraded;
  r.m_nRoadKind = ERoadKind::General;
  r.m_dYearsAfterPaving = 3;
  r.m_strMemo = u"市道１号（片側１車線）";
  CTrafficLane east = MakeLane(1.75, ELaneDirection::Forward, 700, 150, u"東行き");
  // Details of two small vehicles near the middle of the road in the
  // breakdown.
  east.m_bOutput[EVehicleClass::Small] = 1;
  east.m_dOutputFrom = 140;
  east.m_dOutputTo = 160;
  east.m_nOutputCount = 2;
  CTrafficLane west = MakeLane(-1.75, ELaneDirection::Reverse, 650, 140, u"西行き");
  // Westbound traffic slows down towards a junction east of the area.
  CRunningSection slow;
  slow.m_dStart = 170;
  slow.m_dEnd = 230;
  slow.m_nRunningState = ERunningState::NonSteady;
  slow.m_nTrafficType = ETrafficType::General;
  slow.m_dSpeedStart = slow.m_dSpeedEnd = 40;
  slow.m_strMemo = u"交差点手前の非定常走行";
  west.m_sections = {slow};
  r.m_lanes = {east, west};
  road.m_roads = {r};

  // An absorptive noise barrier 3 m high along the south kerb, x = -90 to
  // 90.
  CWall barrier;
  barrier.m_nKind = EWallKind::UnifiedBarrier;
  barrier.m_dStart = 60;
  barrier.m_dEnd = 240;
  barrier.m_dHorizontalOffset = -8;
  barrier.m_dHeight = barrier.m_dRightHeight = barrier.m_dMiddleHeight = 3;
  barrier.m_transmissionLoss = MakeUniformBand(25);
  barrier.m_strMemo = u"遮音壁（高さ3m）";
  road.m_walls = {barrier};

  // The second ground line runs along the gardens 45 m south of the road,
  // with a garden wall on it.
  CGroundLine gardens = MakeGroundLine(-45, EGroundKind::Grassland, 0.2, u"住宅地の地表線");
  CWall gardenWall;
  gardenWall.m_nKind = EWallKind::KnifeEdge;
  gardenWall.m_dStart = 90;
  gardenWall.m_dEnd = 210;
  gardenWall.m_dHeight = gardenWall.m_dRightHeight = gardenWall.m_dMiddleHeight = 1.5;
  gardenWall.m_strMemo = u"ブロック塀";
  gardens.m_walls = {gardenWall};

  model.m_groundLines = {road, gardens};

  // Houses behind the barrier, and a three-storey block of flats and a shop
  // north of the road; they stand between the grid's points. Heights lie within the 4 to 10 m the
  // building editor accepts.
  model.m_buildings = {
      MakeBuilding(-49, -32, -41, -21, 7, u"住宅A"),  MakeBuilding(-19, -32, -11, -21, 7, u"住宅B"),
      MakeBuilding(11, -32, 19, -21, 7, u"住宅C"),    MakeBuilding(41, -32, 49, -21, 7, u"住宅D"),
      MakeBuilding(-39, 21, -11, 29, 10, u"集合住宅"), MakeBuilding(21, 11, 39, 19, 6, u"店舗"),
  };

  // The grid over the whole plan, 25 m by 20 m, as the prediction dialog
  // spreads it over the plan of the example's window: the window finds the
  // grid stored here, and a calculation started from the window computes
  // the points kerodin-calc computes. No point falls inside a building.
  CCalcInfo& info = model.m_calcInfo;
  info.m_nMode = EPredictionMode::HorizontalGrid;
  info.m_nDivH = 12;
  info.m_nDivV = 7;
  info.m_dHeightFrom = 1.2;
  info.m_point.m_ptPosition = {0, -10, 1.2};
  info.m_strMemo = u"水平格子（地上1.2m）";
  GenerateHorizontalGrid(info, MakeExampleViewRecord().m_viewData, model);
  return model;
}

namespace {

// The plan covers x = -150 ... 150 and y = -70 ... 70 at 3 pixels a metre.
constexpr int kPixelsPerMetre = 3;
constexpr int kPlanWidth = 300 * kPixelsPerMetre;
constexpr int kPlanHeight = 140 * kPixelsPerMetre;
constexpr double kPlanWest = -150;
constexpr double kPlanNorth = 70;

struct Rgb {
  std::uint8_t r, g, b;
};

class Plan {
 public:
  Plan() : m_pixels(static_cast<std::size_t>(kPlanWidth) * kPlanHeight, Rgb{238, 234, 222}) {}

  // Fills the world rectangle [x0, x1] x [y0, y1].
  void Fill(double x0, double y0, double x1, double y1, Rgb colour) {
    for (int py = Row(y1); py <= Row(y0); ++py)
      for (int px = Column(x0); px <= Column(x1); ++px) Set(px, py, colour);
  }
  // A rectangle with a one-pixel outline.
  void Box(double x0, double y0, double x1, double y1, Rgb fill, Rgb line) {
    Fill(x0, y0, x1, y1, line);
    const double m = 1.0 / kPixelsPerMetre;
    Fill(x0 + m, y0 + m, x1 - m, y1 - m, fill);
  }
  // A dashed line along y from x0 to x1, dashes and gaps in metres.
  void Dashes(double x0, double x1, double y, double dash, double gap, double width, Rgb colour) {
    for (double x = x0; x < x1; x += dash + gap) Fill(x, y - width / 2, std::min(x + dash, x1), y + width / 2, colour);
  }

  // A 24-bit bottom-up BMP.
  std::vector<std::uint8_t> Bmp() const {
    const std::uint32_t rowBytes = (3 * kPlanWidth + 3) / 4 * 4;
    const std::uint32_t imageBytes = rowBytes * kPlanHeight;
    std::vector<std::uint8_t> out;
    auto u16 = [&out](std::uint32_t v) {
      out.push_back(static_cast<std::uint8_t>(v));
      out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto u32 = [&u16](std::uint32_t v) {
      u16(v & 0xFFFF);
      u16(v >> 16);
    };
    out.push_back('B');
    out.push_back('M');
    u32(54 + imageBytes);
    u32(0);
    u32(54);
    u32(40);
    u32(kPlanWidth);
    u32(kPlanHeight);
    u16(1);
    u16(24);
    u32(0);
    u32(imageBytes);
    u32(2835);  // 72 dpi
    u32(2835);
    u32(0);
    u32(0);
    for (int py = kPlanHeight - 1; py >= 0; --py) {
      for (int px = 0; px < kPlanWidth; ++px) {
        const Rgb& c = m_pixels[static_cast<std::size_t>(py) * kPlanWidth + px];
        out.insert(out.end(), {c.b, c.g, c.r});
      }
      out.insert(out.end(), rowBytes - 3 * kPlanWidth, 0);
    }
    return out;
  }

 private:
  static int Column(double x) { return static_cast<int>(std::lround((x - kPlanWest) * kPixelsPerMetre)); }
  static int Row(double y) { return static_cast<int>(std::lround((kPlanNorth - y) * kPixelsPerMetre)); }
  void Set(int px, int py, Rgb colour) {
    if (px < 0 || py < 0 || px >= kPlanWidth || py >= kPlanHeight) return;
    m_pixels[static_cast<std::size_t>(py) * kPlanWidth + px] = colour;
  }

  std::vector<Rgb> m_pixels;
};

}  // namespace

std::vector<std::uint8_t> MakeExamplePlanImage() {
  constexpr Rgb kGarden{206, 226, 190}, kVerge{196, 214, 178}, kAsphalt{168, 168, 164}, kKerb{120, 120, 116},
      kWhite{250, 250, 250}, kRoof{214, 200, 186}, kOutline{110, 96, 84}, kBarrier{92, 70, 52}, kWall{130, 130, 130};
  Plan plan;
  // Gardens south of the garden wall, verges beside the road.
  plan.Fill(-150, -70, 150, -45, kGarden);
  plan.Fill(-150, -8, 150, -3.5, kVerge);
  plan.Fill(-150, 3.5, 150, 6, kVerge);
  // The road: 7 m of asphalt with kerbs and a dashed centre line.
  plan.Fill(-150, -3.5, 150, 3.5, kAsphalt);
  plan.Fill(-150, -3.75, 150, -3.5, kKerb);
  plan.Fill(-150, 3.5, 150, 3.75, kKerb);
  plan.Dashes(-150, 150, 0, 5, 5, 0.25, kWhite);
  // The barrier along the south kerb and the garden wall.
  plan.Fill(-90, -8.25, 90, -7.75, kBarrier);
  plan.Fill(-60, -45.25, 60, -44.75, kWall);
  for (const CBuilding& b : MakeExampleScene().m_buildings)
    plan.Box(b.m_corners[0].x, b.m_corners[0].y, b.m_corners[2].x, b.m_corners[2].y, kRoof, kOutline);
  return plan.Bmp();
}

CViewRecord MakeExampleViewRecord() {
  CViewRecord record;
  record.m_viewInfo.m_nLeft = 0;
  record.m_viewInfo.m_nTop = 0;
  record.m_viewInfo.m_nRight = 940;
  record.m_viewInfo.m_nBottom = 460;
  CKerodinViewData& view = record.m_viewData;
  view.m_strImagePath = Utf8ToUtf16(kExamplePlanFileName);
  view.m_imageWidth = kPlanWidth;
  view.m_imageHeight = kPlanHeight;
  // Metres to plan pixels: x east, y north, 3 pixels a metre.
  view.m_worldToImage.m_origin = {-kPlanWest * kPixelsPerMetre, kPlanNorth * kPixelsPerMetre};
  view.m_worldToImage.m_axisX = {1, 0};
  view.m_worldToImage.m_axisY = {0, -1};
  view.m_worldToImage.m_axisZ = {0, 0};
  view.m_worldToImage.m_scale = kPixelsPerMetre;
  // The whole plan at its own size.
  view.m_imageToScreen.m_origin = {0, 0};
  view.m_imageToScreen.m_axisX = {1, 0};
  view.m_imageToScreen.m_axisY = {0, 1};
  view.m_imageToScreen.m_axisZ = {0, 0};
  view.m_imageToScreen.m_scale = 1;
  return record;
}
