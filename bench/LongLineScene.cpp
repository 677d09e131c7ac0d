#include "bench/LongLineScene.h"

#include <cmath>
#include <cstddef>
#include <numbers>
#include <utility>
#include <vector>

#include "model/Band.h"
#include "model/CanalRoad.h"
#include "model/ElevatedBridge.h"
#include "model/Enums.h"
#include "model/GroundLine.h"
#include "model/PredictivePoint.h"
#include "model/Road.h"
#include "model/TrafficLane.h"
#include "model/Tunnel.h"
#include "model/Vector3D.h"
#include "model/Wall.h"
#include "tests/support/ScenePieces.h"

namespace {

constexpr double kLength = 1000;     // m along x
constexpr double kAmplitude = 20;    // m across, of the wave in plan
constexpr double kWavelength = 400;  // m

constexpr double kCurveRadius = 500;  // m
constexpr double kCurveSpacing = 1.5;  // m between vertices
constexpr double kFineCurveLength = 300;  // m along the arc of the finely digitised curve

constexpr double kBentSpacing = 2;       // m along x between vertices
constexpr double kBentAmplitude = 30;    // m across, of the wave in plan
constexpr double kBentWavelength = 600;  // m
constexpr double kBentRise = 3;          // m up and down along the wave
constexpr double kFineBentLength = 800;  // m along x of the finely digitised line

constexpr double kHousePitch = 10;  // m between the houses' centres
constexpr double kHouseSide = 6;    // m
constexpr double kHouseHeight = 10;  // m
constexpr double kFirstRow = 10;     // m from the road line to the first row

constexpr int kStreets = 5;
constexpr double kStreetLength = 600;  // m along x
constexpr double kStreetPitch = 100;   // m between the streets' lines
constexpr int kStreetHouses = 50;      // houses in a row
constexpr double kStreetHousePitch = 12;  // m
constexpr double kStreetHouseWidth = 8;   // m along the street
constexpr double kStreetHouseDepth = 10;  // m
constexpr double kStreetHouseHeight = 7;  // m
constexpr double kStreetHouseSetback = 10;  // m from the street's line to the house's front
constexpr int kStreetPointsPerSide = 10;
constexpr double kStreetPointPitch = 50;  // m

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

CRoadTrafficNoise MakePlainRoadScene(bool single) {
  CGroundLine g = MakeRoadLine({{-1000, 0, 0}, {1000, 0, 0}});
  g.m_nLeftGroundKind = g.m_nRightGroundKind = EGroundKind::Grassland;
  g.m_leftAbsorption = g.m_rightAbsorption = MakeUniformBand(0.2);
  CRoadTrafficNoise model = MakeOnePointModel(std::move(g), {0, 20, 1.2});
  model.m_dTimeStep = 0.01;
  model.m_dEffectiveDistance = 1000;
  if (single) {
    model.m_calcInfo.m_point = model.m_calcInfo.m_points.front();
    model.m_calcInfo.m_nMode = EPredictionMode::Single;
  }
  return model;
}

namespace {

// The road between two reflecting barriers on an arc of the circle, its
// vertices `spacing` apart along the arc, with the point 15 m towards the
// circle's centre from the arc at `pointArc` along it.
CRoadTrafficNoise CurvedWallsScene(int vertices, double spacing, double pointArc) {
  // Counter-clockwise round the centre (0, R): the line starts at the origin
  // heading east and bends left.
  std::vector<CVector3D> points;
  for (int i = 0; i < vertices; ++i) {
    const double angle = spacing * i / kCurveRadius;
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

  const double angle = pointArc / kCurveRadius;
  const double r = kCurveRadius - 15;
  return MakeOnePointModel(std::move(g), {r * std::sin(angle), kCurveRadius - r * std::cos(angle), 1.2});
}

}  // namespace

CRoadTrafficNoise MakeCurvedWallsScene(int vertices) {
  return CurvedWallsScene(vertices, kCurveSpacing, kCurveSpacing * (vertices / 2));
}

CRoadTrafficNoise MakeFineCurvedWallsScene(int vertices) {
  return CurvedWallsScene(vertices, kFineCurveLength / (vertices - 1), kFineCurveLength / 2);
}

namespace {

// The winding road with structures, its vertices `spacing` apart along x.
CRoadTrafficNoise BentStructuresScene(int vertices, double spacing) {
  // The wave is laid from the middle vertex out, so that the line near the
  // point is the same whatever the count.
  const int middleVertex = vertices / 2;
  std::vector<CVector3D> points;
  for (int i = 0; i < vertices; ++i) {
    const double x = spacing * (i - middleVertex);
    const double phase = 2 * std::numbers::pi * x / kBentWavelength;
    points.push_back({x, kBentAmplitude * std::cos(phase), kBentRise * std::sin(phase / 2)});
  }
  const std::size_t middle = static_cast<std::size_t>(middleVertex);
  double M = 0;  // the middle vertex's station
  for (std::size_t i = 0; i < middle; ++i) M += (points[i + 1] - points[i]).GetLength();

  CGroundLine g = MakeRoadLine(points);
  const double length = g.m_polyline.GetLength();
  // Cut down to the millimetre, as the structure editors take a whole line.
  const double whole = std::floor(length * 1000) / 1000;
  g.m_nLeftGroundKind = EGroundKind::Grassland;
  g.m_leftAbsorption = MakeUniformBand(0.2);

  CRoad& atGrade = g.m_roads.front();
  CTunnel tunnel;
  tunnel.m_dStart = 0;
  tunnel.m_dEnd = M - 150;
  atGrade.m_tunnels = {tunnel};
  CCanalRoad cut;  // as the editor makes a new one: an overhang 1 m thick, no louver
  cut.m_dStart = M - 120;
  cut.m_dEnd = M - 30;
  cut.m_dDepth = 5;
  cut.m_dOpeningWidth = atGrade.m_dWidth / 2;
  cut.m_dOverhangThickness = 1;
  cut.m_surfaceAbsorption = MakeUniformBand(0);
  atGrade.m_canalRoads = {cut};

  CRoad elevated;
  elevated.m_dWidth = 7;
  elevated.m_dHorizontalOffset = -15;
  elevated.m_dVerticalOffset = 8;
  elevated.m_lanes = {MakeLane(0, ELaneDirection::Forward, length)};
  CElevatedBridge bridge;
  bridge.m_dStart = 0;
  bridge.m_dEnd = whole;
  CTrafficLane deck;  // 300 large vehicles an hour at 50 km/h
  deck.m_dStart = deck.m_dOutputFrom = bridge.m_dStart;
  deck.m_dEnd = deck.m_dOutputTo = bridge.m_dEnd;
  bridge.m_virtualLanes = {deck};
  elevated.m_bridges = {bridge};
  g.m_roads.push_back(elevated);

  CWall outer = MakeLineBarrier(g, -25);
  outer.m_nKind = EWallKind::KnifeEdge;
  outer.m_dHeight = outer.m_dRightHeight = outer.m_dMiddleHeight = 2;
  g.m_walls = {MakeLineBarrier(g, 8), outer};

  // 30 m left of the middle vertex, across the line's direction there.
  CVector3D across{-(points[middle + 1].y - points[middle].y), points[middle + 1].x - points[middle].x, 0};
  across.Normalize();
  const CVector3D at = points[middle] + 30 * across;
  return MakeOnePointModel(std::move(g), {at.x, at.y, points[middle].z + 1.2});
}

}  // namespace

CRoadTrafficNoise MakeBentStructuresScene(int vertices) { return BentStructuresScene(vertices, kBentSpacing); }

CRoadTrafficNoise MakeBentStructuresNoTunnelScene(int vertices) {
  CRoadTrafficNoise model = MakeBentStructuresScene(vertices);
  model.m_groundLines.front().m_roads.front().m_tunnels.clear();
  return model;
}

CRoadTrafficNoise MakeFineBentStructuresScene(int vertices) {
  return BentStructuresScene(vertices, kFineBentLength / (vertices - 1));
}

CRoadTrafficNoise MakeDetailedTownScene(int houses) {
  const int n = static_cast<int>(std::lround(std::sqrt(static_cast<double>(houses))));
  const double width = kHousePitch * n;
  CGroundLine g = MakeRoadLine({{-width / 2, 0, 0}, {width / 2, 0, 0}});
  const CVector3D at{0, kFirstRow + width + kHousePitch, 1.2};
  CRoadTrafficNoise model = MakeOnePointModel(std::move(g), at);
  for (int row = 0; row < n; ++row) {
    const double y0 = kFirstRow + kHousePitch * row;
    for (int column = 0; column < n; ++column) {
      const double x0 = -width / 2 + kHousePitch * column + (kHousePitch - kHouseSide) / 2;
      model.m_buildings.push_back(scene_pieces::Box(x0, y0, x0 + kHouseSide, y0 + kHouseSide, kHouseHeight));
    }
  }
  model.m_bDetailedBuildings = 1;
  model.m_dEffectiveDistance = std::ceil(std::hypot(width / 2, at.y));
  return model;
}

CRoadTrafficNoise MakeStreetTownScene() {
  CRoadTrafficNoise model;
  for (int k = 0; k < kStreets; ++k) {
    const double y = kStreetPitch * k;
    CGroundLine street = MakeRoadLine({{0, y, 0}, {kStreetLength, y, 0}});
    if (k == 0) street.m_walls = {MakeLineBarrier(street, -8)};
    model.m_groundLines.push_back(std::move(street));
  }
  // Two rows in each block: one facing the street south of it, one the
  // street north of it.
  for (int k = 0; k + 1 < kStreets; ++k) {
    const double south = kStreetPitch * k + kStreetHouseSetback;
    const double north = kStreetPitch * (k + 1) - kStreetHouseSetback - kStreetHouseDepth;
    for (const double y0 : {south, north}) {
      for (int i = 0; i < kStreetHouses; ++i) {
        const double x0 = kStreetHousePitch * i + (kStreetHousePitch - kStreetHouseWidth) / 2;
        model.m_buildings.push_back(
            scene_pieces::Box(x0, y0, x0 + kStreetHouseWidth, y0 + kStreetHouseDepth, kStreetHouseHeight));
      }
    }
  }
  model.m_calcInfo.m_nMode = EPredictionMode::Multiple;
  const double x0 = (kStreetLength - kStreetPointPitch * (kStreetPointsPerSide - 1)) / 2;
  const double y0 = -kStreetPointPitch / 2;
  for (int j = 0; j < kStreetPointsPerSide; ++j) {
    for (int i = 0; i < kStreetPointsPerSide; ++i) {
      CPredictivePoint point;
      point.m_ptPosition = {x0 + kStreetPointPitch * i, y0 + kStreetPointPitch * j, 1.2};
      model.m_calcInfo.m_points.push_back(point);
    }
  }
  return model;
}
