#include "bench/LongLineScene.h"

#include <cmath>
#include <cstddef>
#include <numbers>
#include <utility>
#include <vector>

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

constexpr double kCurveRadius = 500;  // m
constexpr double kCurveSpacing = 1.5;  // m between vertices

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

// A ground line through the points with a road 7 m wide of two lanes, one
// each way, over its whole length.
CGroundLine MakeRoadLine(std::vector<CVector3D> points) {
  CGroundLine g;
  g.m_polyline.m_points = std::move(points);
  const double length = g.m_polyline.GetLength();
  CRoad road;
  road.m_dWidth = 7;
  road.m_lanes = {MakeLane(1.75, ELaneDirection::Forward, length), MakeLane(-1.75, ELaneDirection::Reverse, length)};
  g.m_roads = {road};
  return g;
}

// A barrier 3 m high over the whole ground line, offset to its left.
CWall MakeLineBarrier(const CGroundLine& g, double offset) {
  CWall barrier;
  barrier.m_nKind = EWallKind::UnifiedBarrier;
  barrier.m_dEnd = g.m_polyline.GetLength();
  barrier.m_dHorizontalOffset = offset;
  barrier.m_dHeight = barrier.m_dRightHeight = barrier.m_dMiddleHeight = 3;
  barrier.m_transmissionLoss = MakeUniformBand(25);
  return barrier;
}

// The model of the ground line with one listed point.
CRoadTrafficNoise MakeOnePointModel(CGroundLine g, const CVector3D& at) {
  CRoadTrafficNoise model;
  model.m_groundLines = {std::move(g)};
  CPredictivePoint point;
  point.m_ptPosition = at;
  model.m_calcInfo.m_nMode = EPredictionMode::Multiple;
  model.m_calcInfo.m_points = {point};
  return model;
}

}  // namespace

CRoadTrafficNoise MakeLongLineScene(int vertices) {
  std::vector<CVector3D> points;
  for (int i = 0; i < vertices; ++i) {
    const double x = kLength * i / (vertices - 1);
    const double phase = 2 * std::numbers::pi * x / kWavelength;
    points.push_back({x, kAmplitude * std::sin(phase), 2 * std::sin(phase / 3)});
  }
  CGroundLine g = MakeRoadLine(std::move(points));
  g.m_nLeftGroundKind = EGroundKind::Grassland;
  g.m_leftAbsorption = MakeUniformBand(0.2);
  g.m_walls = {MakeLineBarrier(g, -8)};

  const CVector3D middle = g.m_polyline.m_points[static_cast<std::size_t>(vertices / 2)];
  return MakeOnePointModel(std::move(g), {middle.x, middle.y - 40, middle.z + 1.2});
}

CRoadTrafficNoise MakeCurvedWallsScene(int vertices) {
  // Counter-clockwise round the centre (0, R): the line starts at the origin
  // heading east and bends left.
  std::vector<CVector3D> points;
  for (int i = 0; i < vertices; ++i) {
    const double angle = kCurveSpacing * i / kCurveRadius;
    points.push_back({kCurveRadius * std::sin(angle), kCurveRadius * (1 - std::cos(angle)), 0});
  }
  CGroundLine g = MakeRoadLine(std::move(points));
  CWall left = MakeLineBarrier(g, 5);
  left.m_bRightReflects = 1;
  left.m_rightAbsorption = MakeUniformBand(0.1);
  CWall right = MakeLineBarrier(g, -5);
  right.m_bLeftReflects = 1;
  right.m_leftAbsorption = MakeUniformBand(0.1);
  g.m_walls = {left, right};

  // 15 m towards the centre of the circle from the middle vertex.
  const double angle = kCurveSpacing * (vertices / 2) / kCurveRadius;
  const double r = kCurveRadius - 15;
  return MakeOnePointModel(std::move(g), {r * std::sin(angle), kCurveRadius - r * std::cos(angle), 1.2});
}
