// make-corpus DIR: writes the seed inputs of the fuzz targets into
// DIR/<target>/ with the program's own writers: the example document and
// small scenes of every structure kind (for the document reader and the
// calculation), workspace records, and number texts. fuzz/corpus holds its
// output; inputs added there from findings are not written by it.
//
// The scenes are small so that each computes in a moment: one ground line
// 100 m long along x, a two-lane road on it, and one to four prediction
// points beside the road. Besides them: ground lines of many vertices (the
// benchmarks' winding road with structures, the same folded back on
// itself, and a line of 3 200 vertices), a time step too long for the effective distance,
// which the run refuses, and long slow lanes of a fine time step with every
// class in the breakdown, whose march the calculation target skips but
// whose mutations it may not.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "bench/LongLineScene.h"
#include "calc/EmissionScene.h"
#include "docfile/DocumentFile.h"
#include "docfile/Workspace.h"
#include "examples/ExampleScene.h"
#include "model/Band.h"
#include "model/Building.h"
#include "model/CanalRoad.h"
#include "model/ElevatedBridge.h"
#include "model/Enums.h"
#include "model/GroundLine.h"
#include "model/PredictivePoint.h"
#include "model/Road.h"
#include "model/RunningSection.h"
#include "model/TrafficLane.h"
#include "model/Tunnel.h"
#include "model/Vector3D.h"
#include "model/Wall.h"
#include "platform/core/FileIO.h"
#include "platform/core/Text.h"
#include "support/SceneBuilder.h"
#include "support/ScenePieces.h"

namespace {

using scene_pieces::Box;
using scene_pieces::Point;

constexpr double kLineLength = 100;

CTrafficLane Lane(double offset, int direction) {
  CTrafficLane lane = Stretch<CTrafficLane>(0, kLineLength);
  lane.m_dOffset = offset;
  lane.m_nDirection = direction;
  lane.m_nVolume[EVehicleClass::Small] = 600;
  lane.m_nVolume[EVehicleClass::Medium] = 0;
  lane.m_nVolume[EVehicleClass::Large] = 120;
  lane.m_nVolume[EVehicleClass::TwoWheeler] = 20;
  lane.m_nVolume[EVehicleClass::LargeBus] = 5;
  lane.m_dSpeed = 60;
  lane.m_dOutputFrom = lane.m_dStart;
  lane.m_dOutputTo = lane.m_dEnd;
  return lane;
}

// A straight ground line along x at height 0, a 7 m road with a lane each
// way, and one point 20 m north of the road's middle.
CRoadTrafficNoise BaseScene() {
  CRoadTrafficNoise model;
  CGroundLine g;
  g.m_polyline.m_points = {{0, 0, 0}, {kLineLength, 0, 0}};
  g.m_nLeftGroundKind = EGroundKind::Grassland;
  g.m_leftAbsorption = MakeUniformBand(0.2);
  g.m_rightAbsorption = MakeUniformBand(0.01);
  CRoad road;
  road.m_dWidth = 7;
  road.m_lanes = {Lane(1.75, ELaneDirection::Forward), Lane(-1.75, ELaneDirection::Reverse)};
  g.m_roads = {road};
  model.m_groundLines = {g};
  model.m_calcInfo.m_nMode = EPredictionMode::Multiple;
  model.m_calcInfo.m_points = {Point({50, 20, 1.2})};
  return model;
}

CRoad& FirstRoad(CRoadTrafficNoise& model) { return model.m_groundLines.front().m_roads.front(); }

CRoadTrafficNoise TunnelScene() {
  CRoadTrafficNoise model = BaseScene();
  CTunnel t = Stretch<CTunnel>(40, 90);
  t.m_dPortalHeight = 6;
  t.m_nPortalShape = EPortalShape::Semicircular;
  t.m_lining = {{10.0, ELiningFinish::SideWalls}, {20.0, ELiningFinish::FullCircumference}};
  t.m_nEndPortalSound = EPortalSound::Absent;
  t.m_nStartPortalWallKind = EWallKind::UnifiedBarrier;
  t.m_nEndPortalWallKind = EWallKind::RightAngleWedge;
  FirstRoad(model).m_tunnels = {t};
  model.m_calcInfo.m_points = {Point({30, 15, 1.2}), Point({60, 25, 4})};
  return model;
}

CRoadTrafficNoise SemiUndergroundScene() {
  CRoadTrafficNoise model = BaseScene();
  CCanalRoad c = Stretch<CCanalRoad>(30, 70);
  c.m_dDepth = 6;
  c.m_dOpeningWidth = 10;
  c.m_dOverhangThickness = 0.5;
  c.m_surfaceAbsorption = MakeUniformBand(0.05);
  c.m_dLouverCorrection = -2;
  FirstRoad(model).m_canalRoads = {c};
  FirstRoad(model).m_dVerticalOffset = -6;
  return model;
}

CRoadTrafficNoise ElevatedScene() {
  CRoadTrafficNoise model = BaseScene();
  CRoad& road = FirstRoad(model);
  road.m_dVerticalOffset = 8;
  CElevatedBridge b = Stretch<CElevatedBridge>(10, 90);
  b.m_nBridgeKind = EBridgeKind::SteelDeckSteelBox;
  b.m_nReflectionType = EReflectionType::Scattered;
  b.m_undersideAbsorption = MakeUniformBand(0.1);
  b.m_bUpperDiffraction[1] = 1;
  b.m_dGirderHeight = 2;
  CTrafficLane virtualLane = Lane(0, ELaneDirection::Forward);
  virtualLane.m_dStart = b.m_dStart;
  virtualLane.m_dEnd = b.m_dEnd;
  virtualLane.m_dSpeed = 70;
  b.m_virtualLanes = {virtualLane};
  road.m_bridges = {b};
  model.m_calcInfo.m_points = {Point({50, 12, 1.2}), Point({95, -15, 1.2})};
  return model;
}

CWall Wall(int kind, double start, double end, double offset, double height) {
  CWall w = Stretch<CWall>(start, end);
  w.m_nKind = kind;
  w.m_dHorizontalOffset = offset;
  w.m_dHeight = w.m_dRightHeight = w.m_dMiddleHeight = height;
  w.m_transmissionLoss = MakeUniformBand(25);
  return w;
}

// Barriers north of the road between it and the point, and a wall south
// of it that reflects toward the road in the way given, the reflection
// diffracted at its top and ends.
CRoadTrafficNoise WallScene(std::vector<CWall> north, int reflectionType) {
  CRoadTrafficNoise model = BaseScene();
  CWall reflector = Wall(EWallKind::UnifiedBarrier, 20, 80, -8, 3);
  reflector.m_bLeftReflects = 1;
  reflector.m_nLeftReflectionType = reflectionType;
  reflector.m_leftAbsorption = MakeUniformBand(0.1);
  for (int& edge : reflector.m_bLeftReflDiffraction) edge = 1;
  north.push_back(reflector);
  model.m_groundLines.front().m_walls = std::move(north);
  model.m_calcInfo.m_points = {Point({50, 20, 1.2}), Point({70, -20, 1.2})};
  return model;
}

CRoadTrafficNoise BarrierScene() {
  CWall knife = Wall(EWallKind::KnifeEdge, 0, 30, 6, 3);
  CWall wedge = Wall(EWallKind::RightAngleWedge, 30, 60, 6, 3);
  CWall improved = Wall(EWallKind::TopImproved, 60, 100, 6, 3);
  improved.m_dEdgeCorrection = -2;
  return WallScene({knife, wedge, improved}, EReflectionType::Specular);
}

CRoadTrafficNoise OverhangScene() {
  std::vector<CWall> walls;
  double start = 0;
  for (int kind : {EWallKind::OverhangT, EWallKind::OverhangL, EWallKind::OverhangY, EWallKind::OverhangHalfY}) {
    CWall w = Wall(kind, start, start + 25, 6, 4);
    w.m_dLeftDistance = 0.5;
    w.m_dRightDistance = 0.75;
    w.m_dMiddleHeight = 3.5;
    w.m_dTopOffset = 0.5;
    walls.push_back(w);
    start += 25;
  }
  return WallScene(walls, EReflectionType::Scattered);
}

CRoadTrafficNoise ShoulderScene() {
  CRoadTrafficNoise model = BaseScene();
  CRoad& road = FirstRoad(model);
  road.m_dVerticalOffset = 5;
  CWall shoulder = Wall(EWallKind::Shoulder, 0, 100, 6, 5);
  shoulder.m_nSlopeSide = ESlopeSide::Left;
  shoulder.m_dLeftDistance = 10;
  shoulder.m_nSlopeGroundKind = EGroundKind::Grassland;
  model.m_groundLines.front().m_walls = {shoulder};
  model.m_calcInfo.m_points = {Point({50, 25, 1.2})};
  return model;
}

// A row of houses between the road and the point; detailed: the detailed
// method behind building groups.
CRoadTrafficNoise BuildingScene(bool detailed) {
  CRoadTrafficNoise model = BaseScene();
  model.m_buildings = {Box(30, 8, 38, 14, 7), Box(42, 8, 50, 14, 6), Box(54, 8, 62, 14, 9),
                       Box(66, 8, 74, 14, 5)};
  model.m_bDetailedBuildings = detailed ? 1 : 0;
  model.m_calcInfo.m_points = {Point({52, 25, 1.2}), Point({52, 11, 1.2})};  // the second one inside a house
  return model;
}

// Braking to a stop and pulling away on one lane, a toll gate on the other;
// a gradient on the way.
CRoadTrafficNoise RunningStateScene() {
  CRoadTrafficNoise model = BaseScene();
  model.m_groundLines.front().m_polyline.m_points = {{0, 0, 0}, {50, 0, 2}, {kLineLength, 0, 2}};
  CRoad& road = FirstRoad(model);
  road.m_nPavement = EPavementKind::Porous;
  road.m_nRoadKind = ERoadKind::Motorway;
  CTrafficLane& east = road.m_lanes[0];
  east.m_nVolume[EVehicleClass::Medium] = 40;  // the four-class scheme
  east.m_dSpeed = 20;
  CRunningSection braking = MakeSection(10, 50, ERunningState::Decelerating, ETrafficType::General, 20, 0);
  braking.m_dStopTime = 3;
  braking.m_bGradient = 1;
  east.m_sections = {braking, MakeSection(50, 90, ERunningState::Accelerating, ETrafficType::General, 0, 20)};
  east.m_bOutput[EVehicleClass::Small] = 1;
  east.m_nOutputCount = 2;
  road.m_lanes[1].m_sections = {
      MakeSection(20, 60, ERunningState::NonSteady, ETrafficType::TollGateGeneralLane, 30, 30)};
  model.m_calcInfo.m_points = {Point({50, 20, 3.2})};  // the ground is 2 m high there
  return model;
}

// A signalised intersection on each lane: the practical method eastbound,
// the simplified one westbound.
CRoadTrafficNoise SignalScene() {
  CRoadTrafficNoise model = BaseScene();
  CRoad& road = FirstRoad(model);
  for (CTrafficLane& lane : road.m_lanes) lane.m_dSpeed = 30;
  CRunningSection practical = MakeSection(0, kLineLength, ERunningState::Steady, ETrafficType::SignalPractical, 30, 30);
  practical.m_nCycleVolume = 8;
  practical.m_dRedTime = 30;
  practical.m_dCycleTime = 90;
  practical.m_dStopLine = 50;
  road.m_lanes[0].m_sections = {practical};
  CRunningSection simplified = practical;
  simplified.m_nTrafficType = ETrafficType::SignalSimplified;
  road.m_lanes[1].m_sections = {simplified};
  return model;
}

CRoadTrafficNoise SinglePointScene() {
  CRoadTrafficNoise model = BaseScene();
  model.m_calcInfo.m_nMode = EPredictionMode::Single;
  model.m_calcInfo.m_point = Point({40, -15, 1.5});
  return model;
}

// A grid of 2 x 2 points stored as the prediction dialog generates it.
CRoadTrafficNoise GridScene(int mode) {
  CRoadTrafficNoise model = BaseScene();
  CCalcInfo& info = model.m_calcInfo;
  info.m_nMode = mode;
  info.m_nDivH = 1;
  info.m_nDivV = 1;
  info.m_points.clear();
  if (mode == EPredictionMode::HorizontalGrid) {
    for (double x : {20.0, 80.0})
      for (double y : {-20.0, 20.0}) info.m_gridPoints.push_back(Point({x, y, info.m_dHeightFrom}));
  } else {
    info.m_dLineX1 = 30;
    info.m_dLineY1 = 15;
    info.m_dLineX2 = 70;
    info.m_dLineY2 = 15;
    for (double x : {info.m_dLineX1, info.m_dLineX2})
      for (double z : {info.m_dHeightFrom, info.m_dHeightTo}) info.m_gridPoints.push_back(Point({x, 15, z}));
  }
  return model;
}

// A fine time step on lanes too long for it: speed x time step is more than
// half the effective distance.
CRoadTrafficNoise TimeStepTooLongScene() {
  CRoadTrafficNoise model = BaseScene();
  for (CTrafficLane& lane : FirstRoad(model).m_lanes) lane.m_dSpeed = 40;
  model.m_dTimeStep = 100;
  return model;
}

// Two listed points beside 2 km lanes at 10 km/h, a time step of 0.01 s and
// every class of both lanes in the breakdown.
CRoadTrafficNoise LongSlowLanesScene() {
  constexpr double kLength = 2000;
  CRoadTrafficNoise model = BaseScene();
  model.m_groundLines.front().m_polyline.m_points = {{0, 0, 0}, {kLength, 0, 0}};
  for (CTrafficLane& lane : FirstRoad(model).m_lanes) {
    lane.m_dEnd = lane.m_dOutputTo = kLength;
    lane.m_dSpeed = 10;
    for (int& output : lane.m_bOutput) output = 1;
    lane.m_nOutputCount = 1000000;
  }
  model.m_dTimeStep = 0.01;
  model.m_calcInfo.m_points = {Point({1000, 20, 1.2}), Point({1000, -20, 1.2})};
  return model;
}

// The benchmarks' winding road with a tunnel, a semi-underground section,
// an elevated road and walls on a line of 1 001 vertices, computed within
// 100 m of its point at a time step of 2 s: so the tunnel's far portal and
// most of the line lie beyond the point's reach, and the scene computes in a
// moment.
CRoadTrafficNoise BentStructuresScene() {
  CRoadTrafficNoise model = MakeBentStructuresScene(1001);
  model.m_dEffectiveDistance = 100;
  model.m_dTimeStep = 2;
  return model;
}

// The same winding road with its structures folded back at the middle
// vertex: the second half of the line retraces the first, 1 m aside, so
// that the point has twice the faces and sources within its reach. A slow
// scene, as a mutation of the one above is likely to make.
CRoadTrafficNoise FoldedLineScene() {
  CRoadTrafficNoise model = BentStructuresScene();
  std::vector<CVector3D>& points = model.m_groundLines.front().m_polyline.m_points;
  const std::size_t middle = points.size() / 2;
  for (std::size_t i = middle + 1; i < points.size(); ++i) {
    points[i] = points[2 * middle - i];
    points[i].y += 1;
  }
  return model;
}

void WriteDocument(const std::filesystem::path& file, CRoadTrafficNoise model,
                   std::vector<CViewRecord> views = {}) {
  WriteDocumentFile(file, views, model);
}

void WriteRecord(const std::filesystem::path& file, std::vector<CWorkspaceCopy> copies) {
  CMain record;
  record.m_mainWindowRect = {20, 30, 1200, 900};
  record.m_docCounts = {static_cast<int>(copies.size())};
  record.m_copies = std::move(copies);
  if (!record.WriteRecord(file)) throw std::runtime_error("cannot write " + file.string());
}

void WriteText(const std::filesystem::path& file, const std::string& text) {
  WriteFileReplacing(file, std::vector<std::uint8_t>(text.begin(), text.end()));
}

void WriteCorpus(const std::filesystem::path& dir) {
  const std::pair<const char*, CRoadTrafficNoise> scenes[] = {
      {"empty", CRoadTrafficNoise()},
      {"lanes", BaseScene()},
      {"tunnel", TunnelScene()},
      {"semi-underground", SemiUndergroundScene()},
      {"elevated-virtual-lane", ElevatedScene()},
      {"walls-barriers", BarrierScene()},
      {"walls-overhangs", OverhangScene()},
      {"walls-shoulder", ShoulderScene()},
      {"buildings", BuildingScene(false)},
      {"buildings-detailed", BuildingScene(true)},
      {"running-states", RunningStateScene()},
      {"signals", SignalScene()},
      {"single-point", SinglePointScene()},
      {"horizontal-grid", GridScene(EPredictionMode::HorizontalGrid)},
      {"vertical-grid", GridScene(EPredictionMode::VerticalGrid)},
      {"time-step-too-long", TimeStepTooLongScene()},
      {"long-slow-lanes", LongSlowLanesScene()},
      {"bent-structures", BentStructuresScene()},
      {"folded-line", FoldedLineScene()},
      {"long-line-3200", MakeLongLineScene(3200)},
  };
  for (const char* target : {"document", "calc"}) {
    const std::filesystem::path folder = dir / target;
    std::filesystem::create_directories(folder);
    WriteDocument(folder / "example.krd", MakeExampleScene(), {MakeExampleViewRecord()});
    for (const auto& [name, model] : scenes) WriteDocument(folder / (std::string(name) + ".krd"), model);
  }

  const std::filesystem::path workspace = dir / "workspace";
  std::filesystem::create_directories(workspace);
  WriteRecord(workspace / "no-documents.dat", {});
  WriteRecord(workspace / "two-documents.dat", {{u"/home/user/道路.krd", 0}, {u"", 1}});

  const std::filesystem::path number = dir / "number";
  std::filesystem::create_directories(number);
  const std::pair<const char*, const char*> numbers[] = {
      {"real", "12.5"},         {"blanks-sign", " -3.25\t"}, {"exponent", "-1.5e+2"},
      {"point-first", ".5"},    {"underflow", "1e-400"},     {"overflow", "1e999"},
      {"int-max", "2147483647"}, {"int-min", "-2147483648"},  {"int-beyond", "2147483648"},
      {"nan", "nan"},           {"hexadecimal", "0x1p3"},    {"comma", "1,5"},
      {"full-width", "１２"},
  };
  for (const auto& [name, text] : numbers) WriteText(number / (std::string(name) + ".txt"), text);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make-corpus DIR\n";
    return 2;
  }
  try {
    WriteCorpus(argv[1]);
  } catch (const std::exception& e) {
    std::cerr << "make-corpus: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
