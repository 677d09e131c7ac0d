#pragma once
// Scenes of the emission tests: a running section of a given kind, and a
// model with one ground line carrying one road with one lane, which a point
// marks as its current ground line, road and lane with SetCurrentLane.

#include <utility>
#include <vector>

#include "model/RoadTrafficNoise.h"
#include "model/RunningSection.h"
#include "support/ScenePieces.h"

using scene_pieces::SetCurrentLane;

inline CRunningSection MakeSection(double start, double end, int state, int trafficType, double speedStart,
                                   double speedEnd) {
  CRunningSection s;
  s.m_dStart = start;
  s.m_dEnd = end;
  s.m_nRunningState = state;
  s.m_nTrafficType = trafficType;
  s.m_dSpeedStart = speedStart;
  s.m_dSpeedEnd = speedEnd;
  return s;
}

inline CRoadTrafficNoise MakeOneLaneModel(std::vector<CVector3D> points, CRoad road, const CTrafficLane& lane) {
  CRoadTrafficNoise model;
  CGroundLine groundLine;
  groundLine.m_polyline.m_points = std::move(points);
  road.m_lanes = {lane};
  groundLine.m_roads.push_back(std::move(road));
  model.m_groundLines.push_back(std::move(groundLine));
  return model;
}

inline CTrafficLane& OnlyLane(CRoadTrafficNoise& model) { return model.m_groundLines[0].m_roads[0].m_lanes[0]; }
inline const CRoad& OnlyRoad(const CRoadTrafficNoise& model) { return model.m_groundLines[0].m_roads[0]; }
