/*
 * Builds a road traffic noise model whose fields it sets to long values: many digits, negative
 * numbers, points far from the origin and long memo text. LongestLane and LongestWall each return
 * one filled object, and LongestScene puts them on one ground line, with a road, tunnel, elevated
 * bridge, cut section, building and prediction points around them.
 */
#include "LongestScene.h"

#include "model/Band.h"

CTrafficLane LongestLane() {
  CTrafficLane lane;
  lane.m_dStart = lane.m_dOutputFrom = 0;
  lane.m_dEnd = lane.m_dOutputTo = 9999.999;
  lane.m_dOffset = -12.345;
  for (int& volume : lane.m_nVolume) volume = 99999;
  lane.m_dSpeed = 140;
  lane.m_strMemo = u"上り線追越車線（交差点手前）";
  CRunningSection toll;
  toll.m_dStart = 1234.567;
  toll.m_dEnd = 5678.901;
  toll.m_nRunningState = ERunningState::NonSteady;
  toll.m_nTrafficType = ETrafficType::TollGateMainEtc;
  toll.m_dSpeedStart = 100;
  toll.m_bGradient = 1;
  toll.m_strMemo = u"料金所手前の減速区間";
  CRunningSection signal;
  // This section starts where the toll section ends and ends with the lane at 9999.999.
  signal.m_dStart = 5678.901;
  signal.m_dEnd = 9999.999;
  signal.m_nRunningState = ERunningState::Decelerating;
  signal.m_nTrafficType = ETrafficType::SignalPractical;
  signal.m_dSpeedStart = 30;
  signal.m_dSpeedEnd = 0;
  signal.m_dStopTime = 123.45;
  signal.m_nCycleVolume = 999;
  signal.m_dRedTime = 123.45;
  signal.m_dCycleTime = 234.56;
  signal.m_dStopLine = 9876.543;
  lane.m_sections = {toll, signal};
  return lane;
}

CWall LongestWall(const CString& memo) {
  CWall wall;
  wall.m_nKind = EWallKind::RightAngleWedge;
  wall.m_dStart = 0;
  wall.m_dEnd = 94.142;
  wall.m_dHeight = wall.m_dRightHeight = 12.345;
  wall.m_dLeftDistance = wall.m_dRightDistance = 12.345;
  wall.m_dTopOffset = -1.234;
  // All four entries of each of the four diffraction arrays are set.
  for (int* flags : {wall.m_bLeftDiffraction, wall.m_bRightDiffraction, wall.m_bLeftReflDiffraction,
                     wall.m_bRightReflDiffraction})
    for (int i = 0; i < 4; ++i) flags[i] = 1;
  wall.m_bLeftReflects = wall.m_bRightReflects = 1;
  wall.m_nLeftReflectionType = wall.m_nRightReflectionType = EReflectionType::Scattered;
  for (CBand* band : {&wall.m_leftAbsorption, &wall.m_rightAbsorption, &wall.m_topAbsorption,
                      &wall.m_bottomAbsorption, &wall.m_startAbsorption, &wall.m_endAbsorption}) {
    // The six absorption bands get the same octave values, in order.
    band->m_nType = EBandType::Octave;
    const double values[] = {0.11, 0.23, 0.37, 0.41, 0.53, 0.67, 0.79};
    for (int i = 0; i < CBand::kOctaveCount; ++i) band->m_dOctave[i] = values[i];
    band->FillFromActive();
  }
  wall.m_transmissionLoss = MakeUniformBand(123.4);
  wall.m_strMemo = memo;
  return wall;
}

CRoadTrafficNoise LongestScene(const CString& wallMemo) {
  CRoadTrafficNoise model;
  CGroundLine& line = model.m_groundLines.emplace_back();
  // 10 km long, for the longest stations, and its points far out.
  line.m_polyline.m_points = {{0, 10, 0}, {10000, 10, 0}};
  // The 20 further points step by 1 in x from -99999.999, so the last is at -99980.999, far from
  // the first two.
  for (int i = 0; i < 20; ++i) line.m_polyline.m_points.push_back({-99999.999 + i, -99999.999, -999.999});
  line.m_bGenerateSurface = 1;
  line.m_strMemo = u"国道１２３号線（上下線）";
  line.m_walls = {LongestWall(wallMemo)};
  CRoad& road = line.m_roads.emplace_back();
  road.m_dWidth = 25;
  road.m_strMemo = u"本線（高架区間を含む）";
  road.m_lanes = {LongestLane()};
  CTunnel& tunnel = road.m_tunnels.emplace_back();
  tunnel.m_dStart = 1234.567;
  tunnel.m_dEnd = 9999.999;
  tunnel.m_lining = {{1234.567, 1}, {9876.543, 2}};
  tunnel.m_strMemo = u"第二トンネル（吸音処理区間）";
  CElevatedBridge& bridge = road.m_bridges.emplace_back();
  bridge.m_dStart = 1234.567;
  bridge.m_dEnd = 9999.999;
  // The bridge holds a second lane built the same way, apart from the road's lane.
  bridge.m_virtualLanes = {LongestLane()};
  bridge.m_strMemo = u"高架橋（鋼製桁、伸縮継手あり）";
  CCanalRoad& cut = road.m_canalRoads.emplace_back();
  cut.m_dStart = 1234.567;
  cut.m_dEnd = 9999.999;
  cut.m_dDepth = 12.345;
  cut.m_strMemo = u"半地下区間（ルーバー付き）";
  CBuilding& building = model.m_buildings.emplace_back();
  building.m_dHeight = 123.456;
  // The corners trace a 100 by 100 square from -99999.999 to -99899.999 in x and y.
  building.m_corners[0] = {-99999.999, -99999.999};
  building.m_corners[1] = {-99899.999, -99999.999};
  building.m_corners[2] = {-99899.999, -99899.999};
  building.m_corners[3] = {-99999.999, -99899.999};
  building.m_strMemo = u"集合住宅（１５階建て）";
  CCalcInfo& info = model.m_calcInfo;
  info.m_nMode = EPredictionMode::Multiple;
  // 30 points whose x runs from -99999.999 to -99970.999.
  for (int i = 0; i < 30; ++i) info.m_points.emplace_back().m_ptPosition = {-99999.999 + i, -99999.999, -999.999};
  info.m_strMemo = u"沿道予測地点（官民境界、高さ1.2m）";
  return model;
}
