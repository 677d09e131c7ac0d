/*
 * Stores the model and finds the lane a point is computing, either directly or through an elevated
 * road.
 */
#include "model/RoadTrafficNoise.h"

void CRoadTrafficNoise::Serialize(CArchive& ar) {
  SerializeVector(ar, m_groundLines, CGroundLine::kMinArchiveBytes);
  SerializeVector(ar, m_buildings, CBuilding::kMinArchiveBytes);
  m_calcInfo.Serialize(ar);
  ar.Exchange(m_bDetailedBuildings);
  // The eight conditions come in this order; m_runIndex and m_nThreadCount are not stored.
  for (double* d : {&m_dTemperature, &m_dHumidity, &m_dTimeStep, &m_dTargetTime, &m_dTouchDistance,
                    &m_dObstacleRectWidth, &m_dGroundRectWidth, &m_dEffectiveDistance})
    ar.Exchange(*d);
}

const CTrafficLane& CRoadTrafficNoise::GetCurrentLane(const CPredictivePoint& point) const {
  const CRoad& road = m_groundLines.at(point.m_nCurGroundLine).m_roads.at(point.m_nCurRoad);
  // A negative bridge index means an ordinary lane; at() throws when an index is still -1.
  if (point.m_nCurBridge < 0) return road.m_lanes.at(point.m_nCurLane);
  return road.m_bridges.at(point.m_nCurBridge).m_virtualLanes.at(point.m_nCurLane);
}
