/*
 * Builds the full model used by store, load, copy and calculation tests. Local helpers fill a
 * band, running section, lane, wall or prediction point from a few numbers and derive the other
 * fields so that they hold distinct values. MakeRichModel assembles each road, structure and wall
 * completely, then copies them by value into their ground line, so later edits to a local would
 * not reach the model. The memo helpers and the short-lane pair are public pieces built the same
 * way.
 */
#include "support/SceneBuilder.h"

#include <cstddef>
#include <span>

#include "model/Enums.h"

namespace {

// A band of the type whose own values rise from first by step (octave or
// one-third-octave), the other values filled from them.
CBand SteppedBand(int type, double first, double step, const CString& name) {
  // The span covers only the array of the chosen type; FillFromActive then runs on the filled
  // values, and the name is set last.
  CBand b;
  b.m_nType = type;
  const std::span<double> values =
      type == EBandType::Octave ? std::span<double>(b.m_dOctave) : std::span<double>(b.m_dThird);
  // With first 0.2 and step 0.1 the entries run 0.2, 0.3, 0.4 and so on, one value per entry.
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = first + step * static_cast<double>(i);
  b.FillFromActive();
  b.m_strName = name;
  return b;
}

CBand SingleBand(double x, const CString& name) {
  // The band keeps whatever type MakeUniformBand gives it; only the name is added.
  CBand b = MakeUniformBand(x);
  b.m_strName = name;
  return b;
}

// The signal timing (stop time 2.5, cycle volume 24, red 40 of a 120 cycle) is the same in every
// section, and the stop line is put at the section's end.
CRunningSection Section(double start, double end, int state, int type, double v0, double v1) {
  CRunningSection s;
  s.m_dStart = start;
  s.m_dEnd = end;
  s.m_bGradient = 1;
  s.m_nRunningState = state;
  s.m_nTrafficType = type;
  s.m_dSpeedStart = v0;
  s.m_dSpeedEnd = v1;
  s.m_dStopTime = 2.5;
  s.m_nCycleVolume = 24;
  s.m_dRedTime = 40.0;
  s.m_dCycleTime = 120.0;
  s.m_dStopLine = end;
  return s;
}

// Five classes get distinct volumes. Small and Large are ticked for the breakdown from 10 to 30 m
// past the start with a count of 2, so a lane from 20 to 100 outputs from 30 to 50.
CTrafficLane Lane(double start, double end, double offset, int direction, double speed) {
  CTrafficLane l;
  l.m_dStart = start;
  l.m_dEnd = end;
  l.m_dOffset = offset;
  l.m_nDirection = direction;
  l.m_nVolume[EVehicleClass::Small] = 820;
  l.m_nVolume[EVehicleClass::Medium] = 140;
  l.m_nVolume[EVehicleClass::Large] = 260;
  l.m_nVolume[EVehicleClass::TwoWheeler] = 35;
  l.m_nVolume[EVehicleClass::LargeBus] = 12;
  l.m_dSpeed = speed;
  l.m_bOutput[EVehicleClass::Small] = 1;
  l.m_bOutput[EVehicleClass::Large] = 1;
  l.m_dOutputFrom = start + 10.0;
  l.m_dOutputTo = start + 30.0;
  l.m_nOutputCount = 2;
  return l;
}

// The other heights and distances are derived from height or fixed beside it, so a 3.5 m wall gets
// a right height of 3.0 and a middle height of 4.0.
CWall Wall(int kind, double start, double end, double offset, double height) {
  CWall w;
  w.m_nKind = kind;
  w.m_dStart = start;
  w.m_dEnd = end;
  w.m_dHorizontalOffset = offset;
  w.m_dVerticalOffset = 0.25;
  w.m_dHeight = height;
  w.m_dRightHeight = height - 0.5;
  w.m_dLeftDistance = 0.75;
  w.m_dRightDistance = 1.25;
  w.m_dMiddleHeight = height + 0.5;
  w.m_dTopOffset = 0.4;
  // Only one entry of each flag array is set, so the entries can be told apart.
  w.m_bLeftDiffraction[1] = 1;
  w.m_bRightDiffraction[2] = 1;
  w.m_transmissionLoss = SteppedBand(EBandType::Octave, 18.0, 3.0, u"透過損失");
  w.m_bLeftReflects = 1;
  w.m_bLeftReflDiffraction[3] = 1;
  w.m_bRightReflDiffraction[0] = 0;
  w.m_leftAbsorption = SteppedBand(EBandType::Octave, 0.2, 0.1, u"左面");
  w.m_rightAbsorption = SteppedBand(EBandType::ThirdOctave, 0.1, 0.02, u"右面");
  w.m_topAbsorption = SingleBand(0.5, u"上面");
  w.m_bottomAbsorption = SingleBand(0.6, u"");
  w.m_startAbsorption = SingleBand(0.7, u"始点側");
  w.m_endAbsorption = SingleBand(0.8, u"終点側");
  w.m_nLeftReflectionType = EReflectionType::Scattered;
  w.m_nRightReflectionType = EReflectionType::Specular;
  return w;
}

CPredictivePoint Point(double x, double y, double z, const CString& name) {
  CPredictivePoint p;
  p.m_ptPosition = CVector3D(x, y, z);
  p.m_strName = name;
  return p;
}

}  // namespace

// 0xD800 is a high surrogate with no low one after it, while the emoji at the end is a proper
// surrogate pair in UTF-16.
CString RichGroundLineMemo() { return u"国道１号" + CString(1, char16_t(0xD800)) + u"上り線🚗"; }

CString RichBuildingMemo() {
  CString memo;
  while (memo.size() < 300) memo += u"集合住宅";
  memo.resize(300);
  return memo;
}

CRoadTrafficNoise MakeRichModel() {
  CRoadTrafficNoise m;

  // Ground line 0: a road corridor bending to the north-east.
  CGroundLine g0;
  // The polyline turns between 80 and 160 and rises by 1 m overall, so the ground line is neither
  // straight nor level.
  g0.m_polyline.m_points = {{0, 0, 0}, {80, 0, 0.5}, {160, 20, 1.0}, {240, 20, 1.0}};
  g0.m_nLeftGroundKind = EGroundKind::Grassland;
  g0.m_nRightGroundKind = EGroundKind::HardGroundOrPorous;
  g0.m_leftAbsorption = SteppedBand(EBandType::Octave, 0.1, 0.05, u"草地の吸音率");
  g0.m_rightAbsorption = SteppedBand(EBandType::ThirdOctave, 0.05, 0.01, u"排水性");
  g0.m_strMemo = RichGroundLineMemo();

  CRoad main;
  main.m_dVerticalOffset = 0.5;
  main.m_dHorizontalOffset = 3.5;
  main.m_dWidth = 14.0;
  main.m_nPavement = EPavementKind::Porous;
  main.m_nRoadKind = ERoadKind::Motorway;
  main.m_dYearsAfterPaving = 3.5;
  main.m_strMemo = u"本線";
  {
    // The two lanes sit at offsets +1.75 and -1.75 and run in opposite directions; the up lane
    // slows to a stop at 70 and pulls away from there.
    CTrafficLane up = Lane(0, 240, 1.75, ELaneDirection::Forward, 80.0);
    up.m_sections.push_back(Section(40, 70, ERunningState::Decelerating, ETrafficType::SignalPractical, 60.0, 0.0));
    up.m_sections.push_back(Section(70, 110, ERunningState::Accelerating, ETrafficType::SignalSimplified, 0.0, 50.0));
    // 0xDC00 is a low surrogate with no high one before it, the other lone-surrogate case.
    up.m_sections.back().m_strMemo = u"加速" + CString(1, char16_t(0xDC00));
    up.m_strMemo = u"上り車線";
    CTrafficLane down = Lane(0, 240, -1.75, ELaneDirection::Reverse, 70.0);
    down.m_sections.push_back(
        Section(150, 200, ERunningState::NonSteady, ETrafficType::TollGateGeneralLane, 40.0, 40.0));
    down.m_strMemo = u"下り車線";
    main.m_lanes = {up, down};
  }
  {
    CTunnel t;
    t.m_dStart = 180;
    t.m_dEnd = 230;
    t.m_dPortalHeight = 6.5;
    t.m_nPortalShape = EPortalShape::Semicircular;
    t.m_lining = {
        {10.0, ELiningFinish::SideWalls}, {25.0, ELiningFinish::FullCircumference}, {40.0, ELiningFinish::None}};
    t.m_nEndPortalSound = EPortalSound::Absent;
    t.m_nStartPortalWallKind = EWallKind::RightAngleWedge;
    t.m_nEndPortalWallKind = EWallKind::UnifiedBarrier;
    t.m_strMemo = u"第一トンネル";
    main.m_tunnels.push_back(t);
  }
  {
    CElevatedBridge b;
    b.m_dStart = 20;
    b.m_dEnd = 100;
    b.m_nBridgeKind = EBridgeKind::ConcreteIGirder;
    b.m_nReflectionType = EReflectionType::Scattered;
    b.m_undersideAbsorption = SteppedBand(EBandType::Octave, 0.3, 0.1, u"裏面");
    b.m_bLowerDiffraction[2] = 1;
    b.m_bUpperDiffraction[1] = 1;
    b.m_bUpperDiffraction[3] = 1;
    CTrafficLane virtualLane = Lane(20, 100, 0.5, ELaneDirection::Forward, 60.0);
    virtualLane.m_sections.push_back(
        Section(30, 60, ERunningState::Steady, ETrafficType::InterchangeJunction, 60.0, 60.0));
    virtualLane.m_strMemo = u"仮想車線";
    b.m_virtualLanes.push_back(virtualLane);
    b.m_dGirderHeight = 1.8;
    b.m_strMemo = u"高架橋";
    main.m_bridges.push_back(b);
  }
  {
    CCanalRoad c;
    c.m_dStart = 110;
    c.m_dEnd = 150;
    c.m_dDepth = 7.0;
    c.m_dOpeningWidth = 12.0;
    c.m_dOverhangThickness = 0.8;
    c.m_surfaceAbsorption = SteppedBand(EBandType::ThirdOctave, 0.02, 0.005, u"路面");
    c.m_dLouverCorrection = 2.5;
    c.m_strMemo = u"掘割";
    main.m_canalRoads.push_back(c);
  }

  CRoad side;
  side.m_dVerticalOffset = 6.0;
  side.m_dHorizontalOffset = -8.0;
  side.m_dWidth = 7.0;
  side.m_nPavement = EPavementKind::HighPerformanceII;
  side.m_dYearsAfterPaving = 0.5;
  side.m_lanes.push_back(Lane(0, 160, 0, ELaneDirection::Reverse, 40.0));
  side.m_strMemo = u"側道";

  g0.m_roads = {main, side};

  // The edge correction of improved, and the slope side and ground kind of shoulder, are fields
  // that WallFormTail writes after the reflection flags.
  CWall barrier = Wall(EWallKind::UnifiedBarrier, 10, 150, 12.0, 3.5);
  barrier.m_strMemo = u"遮音壁";
  CWall improved = Wall(EWallKind::TopImproved, 150, 200, -10.0, 4.0);
  improved.m_dEdgeCorrection = -1.5;
  CWall shoulder = Wall(EWallKind::Shoulder, 0, 60, -14.0, 2.0);
  shoulder.m_nSlopeSide = ESlopeSide::Right;
  shoulder.m_nSlopeGroundKind = EGroundKind::SoftFarmland;
  shoulder.m_strMemo = u"法肩";
  g0.m_walls = {barrier, improved, shoulder};

  // Ground line 1: terrain south of the road without roads of its own.
  CGroundLine g1;
  g1.m_polyline.m_points = {{0, -40, 0}, {200, -40, 2}};
  // Turning the surface switch off sets g1 apart from the default ground line.
  g1.m_bGenerateSurface = 0;
  g1.m_nLeftGroundKind = EGroundKind::SoftFarmland;
  g1.m_nRightGroundKind = EGroundKind::ConcreteOrDense;
  g1.m_leftAbsorption = SingleBand(0.3, u"畑");
  CWall overhang = Wall(EWallKind::OverhangY, 20, 80, 2.0, 5.0);
  g1.m_walls.push_back(overhang);

  m.m_groundLines = {g0, g1};

  CBuilding house;
  house.m_dHeight = 9.5;
  // Corners go counter-clockwise round a 20 by 15 rectangle, the same order scene_pieces::Box
  // uses.
  house.m_corners[0] = {30, 25};
  house.m_corners[1] = {50, 25};
  house.m_corners[2] = {50, 40};
  house.m_corners[3] = {30, 40};
  house.m_strMemo = RichBuildingMemo();
  CBuilding shed;  // a rotated footprint
  shed.m_dHeight = 4.25;
  // The shed's edges run at 45 degrees, from (100, 30) to (110, 40) and on, so its footprint is
  // not aligned with the axes.
  shed.m_corners[0] = {100, 30};
  shed.m_corners[1] = {110, 40};
  shed.m_corners[2] = {102, 48};
  shed.m_corners[3] = {92, 38};
  shed.m_strMemo = u"倉庫";
  m.m_buildings = {house, shed};

  CCalcInfo& c = m.m_calcInfo;
  c.m_nMode = EPredictionMode::Multiple;
  c.m_point = Point(60, 30, 1.2, u"単独点");
  c.m_points = {Point(40, 20, 1.2, u"予測点１"), Point(120, -20, 4.5, u"予測点２")};
  c.m_nDivV = 1;
  c.m_nDivH = 1;
  c.m_dHeightFrom = 1.2;
  c.m_dHeightTo = 4.5;
  c.m_dLineX1 = 5;
  c.m_dLineY1 = -20;
  c.m_dLineX2 = 60;
  c.m_dLineY2 = -20;
  for (double x : {20.0, 60.0})
    for (double y : {-30.0, -10.0}) c.m_gridPoints.push_back(Point(x, y, 1.2, u""));
  c.m_strMemo = u"予測条件";

  m.m_bDetailedBuildings = 1;
  m.m_dTemperature = 25.0;
  m.m_dHumidity = 70.0;
  m.m_dTimeStep = 0.25;
  m.m_dTargetTime = 600.0;
  m.m_dTouchDistance = 0.5;
  m.m_dObstacleRectWidth = 20.0;
  m.m_dGroundRectWidth = 25.0;
  m.m_dEffectiveDistance = 250.0;
  return m;
}

CTrafficLane MakeShortSmallVehicleLane() {
  CTrafficLane lane;
  lane.m_dStart = 0;
  lane.m_dEnd = 10;
  // 36 km/h is exactly 10 m/s, which keeps source spacing and passing times round.
  lane.m_dSpeed = 36;
  // Every class is zeroed first, so small vehicles are the only traffic whatever the default
  // volumes are.
  for (int& n : lane.m_nVolume) n = 0;
  lane.m_nVolume[EVehicleClass::Small] = 3600;
  return lane;
}

CRoadTrafficNoise MakeShortLaneModel() {
  CRoadTrafficNoise model;
  CGroundLine g;
  // The ground line is far longer than the 10 m lane on it.
  g.m_polyline.m_points = {{0, 0, 0}, {1000, 0, 0}};
  CRoad road;
  road.m_lanes = {MakeShortSmallVehicleLane()};
  g.m_roads = {road};
  model.m_groundLines = {g};
  return model;
}
