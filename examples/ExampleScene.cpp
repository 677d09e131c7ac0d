// The example scene. Flat ground at height 0; x runs east along the road,
// y north. The road's ground line runs 300 m from x = -150 to 150, so a
// station s lies at x = s - 150.
//
// The grid has 13 x 11 = 143 points 10 m apart, 1.2 m above the ground,
// from 60 m west to 60 m east and from 50 m south to 50 m north of the
// road's middle. Every lane lies within the effective distance of every
// point, so a point computes 2 lanes x 5 classes x 36 source positions;
// the whole run takes a few seconds.

#include "examples/ExampleScene.h"

#include <vector>

#include "model/Band.h"
#include "model/Building.h"
#include "model/Enums.h"
#include "model/GroundLine.h"
#include "model/PredictivePoint.h"
#include "model/Road.h"
#include "model/RunningSection.h"
#include "model/TrafficLane.h"
#include "model/Wall.h"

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
// two-class count.
CTrafficLane MakeLane(double offset, int direction, int small, int large, const char16_t* memo) {
  CTrafficLane lane;
  lane.m_dStart = 0;
  lane.m_dEnd = 2 * kHalfLength;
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

  // Houses behind the barrier, and a block of flats and a shop north of
  // the road; they stand between the grid's lines, so that no prediction
  // point falls inside one.
  model.m_buildings = {
      MakeBuilding(-49, -32, -41, -21, 7, u"住宅A"),  MakeBuilding(-19, -32, -11, -21, 7, u"住宅B"),
      MakeBuilding(11, -32, 19, -21, 7, u"住宅C"),    MakeBuilding(41, -32, 49, -21, 7, u"住宅D"),
      MakeBuilding(-39, 21, -11, 29, 15, u"集合住宅"), MakeBuilding(21, 11, 39, 19, 6, u"店舗"),
  };

  // The grid: stored lines from west to east, each from south to north.
  CCalcInfo& info = model.m_calcInfo;
  info.m_nMode = EPredictionMode::HorizontalGrid;
  info.m_nDivH = 12;
  info.m_nDivV = 10;
  info.m_dHeightFrom = 1.2;
  info.m_point.m_ptPosition = {0, -10, 1.2};
  info.m_strMemo = u"水平格子（地上1.2m）";
  for (int i = 0; i <= info.m_nDivH; ++i) {
    for (int j = 0; j <= info.m_nDivV; ++j) {
      CPredictivePoint p;
      p.m_ptPosition = {-60.0 + 120.0 * i / info.m_nDivH, -50.0 + 100.0 * j / info.m_nDivV, 0};
      p.m_ptPosition.z = model.GetGroundHeight(p.m_ptPosition) + info.m_dHeightFrom;
      info.m_gridPoints.push_back(p);
    }
  }
  return model;
}
