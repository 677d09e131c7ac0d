/*
 * Builds the scenes for whole-run tests field by field. MakeBarrier and MakeCut turn a few numbers
 * into a wall or a semi-underground section. Each feature scene starts from a fresh lane, road and
 * ground line, and a per-feature function adds its structure or signal section to the road before
 * the road goes onto the ground line. DetailEverySource changes a built model in place.
 */
#include "support/RunScenes.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include "model/Band.h"
#include "model/ElevatedBridge.h"
#include "model/Enums.h"
#include "model/GroundLine.h"
#include "model/Road.h"
#include "model/RunningSection.h"
#include "model/TrafficLane.h"
#include "model/Tunnel.h"
#include "support/ScenePieces.h"

namespace {

// A section from 20 to 300 m before a signal whose stop line is at 200 m,
// approached at 50 km/h.
void AddSignalSection(CRoad& road, int trafficType) {
  // Assigning replaces whatever sections the first lane had, and m_lanes[0] must already exist;
  // the feature loop adds the lane before it calls build.
  CRunningSection s;
  s.m_dStart = 20;
  s.m_dEnd = 300;
  s.m_nTrafficType = trafficType;
  s.m_dSpeedStart = 50;
  s.m_dStopLine = 200;
  road.m_lanes[0].m_sections = {s};
}

}  // namespace

CWall MakeBarrier(int kind, double start, double end, double offset, double height) {
  CWall w;
  w.m_nKind = kind;
  w.m_dStart = start;
  w.m_dEnd = end;
  w.m_dHorizontalOffset = offset;
  w.m_dHeight = w.m_dRightHeight = w.m_dMiddleHeight = height;
  return w;
}

CCanalRoad MakeCut(double start, double end, double depth, double opening) {
  CCanalRoad c;
  c.m_dStart = start;
  c.m_dEnd = end;
  c.m_dDepth = depth;
  c.m_dOpeningWidth = opening;
  c.m_dOverhangThickness = 1;
  c.m_surfaceAbsorption = MakeUniformBand(0.1);
  return c;
}

std::vector<NamedScene> MakeRoadFeatureScenes() {
  struct Feature {
    const char* name;
    void (*build)(CRoad&);
  } features[] = {
      {"tunnel",
       [](CRoad& r) {
         CTunnel t;
         t.m_dStart = 100;
         t.m_dEnd = 200;
         r.m_tunnels = {t};
       }},
      {"semi-underground", [](CRoad& r) { r.m_canalRoads = {MakeCut(100, 200, 6, 8)}; }},
      {"elevated-road",
       [](CRoad& r) {
         CElevatedBridge b;
         b.m_dStart = 100;
         b.m_dEnd = 200;
         // The deck is a copy of the ground lane and keeps its other fields; only its range and
         // speed are changed.
         CTrafficLane deck = r.m_lanes[0];
         deck.m_dStart = 100;
         deck.m_dEnd = 200;
         deck.m_dSpeed = 60;
         b.m_virtualLanes = {deck};
         r.m_bridges = {b};
         r.m_dVerticalOffset = 8;
       }},
      {"signal-practical", [](CRoad& r) { AddSignalSection(r, ETrafficType::SignalPractical); }},
      {"signal-simplified", [](CRoad& r) { AddSignalSection(r, ETrafficType::SignalSimplified); }},
  };
  std::vector<NamedScene> scenes;
  for (const Feature& f : features) {
    CTrafficLane lane;
    lane.m_dEnd = 300;
    lane.m_dSpeed = 50;
    CRoad road;
    road.m_lanes = {lane};
    f.build(road);
    CRoadTrafficNoise model;
    // The ground line runs along x for the road's 300 m, so the point at y = 20 stands 20 m off
    // the lane, beside its middle.
    model.m_groundLines = {scene_pieces::Line({{0, 0, 0}, {300, 0, 0}})};
    model.m_groundLines[0].m_roads = {road};
    model.m_calcInfo.m_point.m_ptPosition = {150, 20, 1.2};
    scenes.push_back({f.name, model});
  }
  return scenes;
}

CRoadTrafficNoise MakeReflectingWallsScene(int detailedBuildings) {
  using scene_pieces::Box;
  using scene_pieces::Point;
  CTrafficLane lane;
  lane.m_dStart = 40;
  lane.m_dEnd = 160;
  lane.m_dSpeed = 60;
  CRoad road;
  road.m_lanes = {lane};

  // Offsets are taken from the ground line with +y as left: the barrier stands 8 m north, the
  // south barrier 6 m south and the outer wall 22 m north.
  CWall north = MakeBarrier(EWallKind::KnifeEdge, 40, 160, 8, 3);
  // Along +x the right face looks south, so the north walls reflect towards the road with their
  // right faces and the south barrier with its left.
  north.m_bRightReflects = 1;
  north.m_rightAbsorption = MakeUniformBand(0.3);
  CWall south = MakeBarrier(EWallKind::UnifiedBarrier, 20, 180, -6, 4);
  south.m_bLeftReflects = 1;
  south.m_leftAbsorption = MakeUniformBand(0.2);
  CWall outer = MakeBarrier(EWallKind::KnifeEdge, 110, 150, 22, 2);
  outer.m_bRightReflects = 1;
  outer.m_rightAbsorption = MakeUniformBand(0.5);

  CGroundLine g = scene_pieces::Line({{0, 0, 0}, {200, 0, 0}});
  g.m_nLeftGroundKind = EGroundKind::Grassland;
  g.m_nRightGroundKind = EGroundKind::HardGroundOrPorous;
  g.m_roads = {road};
  g.m_walls = {north, south, outer};

  CRoadTrafficNoise model;
  model.m_groundLines = {g};
  model.m_buildings = {Box(70, 35, 85, 45, 9), Box(93.7, 31.3, 108.2, 39.9, 6), Box(128.4, 28.6, 136.1, 33.3, 10)};
  model.m_bDetailedBuildings = detailedBuildings;
  model.m_dTimeStep = 2.0;  // a source every 33.3 m at 60 km/h: a short run
  model.m_calcInfo.m_nMode = EPredictionMode::Multiple;
  model.m_calcInfo.m_points = {Point({100, 48, 4}), Point({175, 15, 1.2}), Point({90, -30, 1.2}),
                               Point({130, 15, 1.5})};
  return model;
}

void DetailEverySource(CRoadTrafficNoise& model) {
  auto detail = [](CTrafficLane& lane) {
    // Filling the whole array ticks every vehicle class, whatever the array's size.
    std::fill(std::begin(lane.m_bOutput), std::end(lane.m_bOutput), 1);
    lane.m_dOutputFrom = lane.m_dStart;
    lane.m_dOutputTo = lane.m_dEnd;
    lane.m_nOutputCount = std::numeric_limits<int>::max();
  };
  for (CGroundLine& g : model.m_groundLines)
    for (CRoad& road : g.m_roads) {
      for (CTrafficLane& lane : road.m_lanes) detail(lane);
      // Virtual lanes belong to each bridge, not to m_lanes, so they need a loop of their own.
      for (CElevatedBridge& bridge : road.m_bridges)
        for (CTrafficLane& lane : bridge.m_virtualLanes) detail(lane);
    }
}
