#include "bench/LongLineScene.h"

#include <cmath>
#include <cstddef>
#include <numbers>

#include "model/Band.h"
#include "model/Enums.h"
#include "model/GroundLine.h"
#include "model/PredictivePoint.h"
#include "model/Road.h"
#include "model/TrafficLane.h"
#include "model/Vector3D.h"
#include "model/Wall.h"

namespace {

constexpr double kLength = 1000;     // m along x
constexpr double kAmplitude = 20;    // m across, of the wave in plan
constexpr double kWavelength = 400;  // m

CTrafficLane MakeLane(double offset, int direction, double end) {
  CTrafficLane lane;
  lane.m_dEnd = end;
  lane.m_dOffset = offset;
  lane.m_nDirection = direction;
  lane.m_dSpeed = 60;
  lane.m_nVolume[EVehicleClass::Small] = 700;
  lane.m_nVolume[EVehicleClass::Medium] = 0;
  lane.m_nVolume[EVehicleClass::Large] = 150;
  return lane;
}

}  // namespace

CRoadTrafficNoise MakeLongLineScene(int vertices) {
  CGroundLine g;
  for (int i = 0; i < vertices; ++i) {
    const double x = kLength * i / (vertices - 1);
    const double phase = 2 * std::numbers::pi * x / kWavelength;
    g.m_polyline.m_points.push_back({x, kAmplitude * std::sin(phase), 2 * std::sin(phase / 3)});
  }
  const double length = g.m_polyline.GetLength();
  g.m_nLeftGroundKind = EGroundKind::Grassland;
  g.m_leftAbsorption = MakeUniformBand(0.2);

  CRoad road;
  road.m_dWidth = 7;
  road.m_lanes = {MakeLane(1.75, ELaneDirection::Forward, length), MakeLane(-1.75, ELaneDirection::Reverse, length)};
  g.m_roads = {road};

  CWall barrier;
  barrier.m_nKind = EWallKind::UnifiedBarrier;
  barrier.m_dEnd = length;
  barrier.m_dHorizontalOffset = -8;
  barrier.m_dHeight = barrier.m_dRightHeight = barrier.m_dMiddleHeight = 3;
  barrier.m_transmissionLoss = MakeUniformBand(25);
  g.m_walls = {barrier};

  CRoadTrafficNoise model;
  model.m_groundLines = {g};
  CPredictivePoint point;
  const CVector3D middle = g.m_polyline.m_points[static_cast<std::size_t>(vertices / 2)];
  point.m_ptPosition = {middle.x, middle.y - 40, middle.z + 1.2};
  model.m_calcInfo.m_nMode = EPredictionMode::Multiple;
  model.m_calcInfo.m_points = {point};
  return model;
}
