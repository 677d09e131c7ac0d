#include "model/RoadTrafficNoise.h"

void CRoadTrafficNoise::Serialize(CArchive& ar) {
  SerializeVector(ar, m_groundLines, CGroundLine::kMinArchiveBytes);
  SerializeVector(ar, m_buildings, CBuilding::kMinArchiveBytes);
  m_calcInfo.Serialize(ar);
  ar.Exchange(m_bDetailedBuildings);
  for (double* d : {&m_dTemperature, &m_dHumidity, &m_dTimeStep, &m_dTargetTime, &m_dTouchDistance,
                    &m_dObstacleRectWidth, &m_dGroundRectWidth, &m_dEffectiveDistance})
    ar.Exchange(*d);
}

CTrafficLane& CRoadTrafficNoise::GetCurrentLane() {
  CRoad& road = m_groundLines.at(m_nCurGroundLine).m_roads.at(m_nCurRoad);
  if (m_nCurBridge < 0) return road.m_lanes.at(m_nCurLane);
  return road.m_bridges.at(m_nCurBridge).m_virtualLanes.at(m_nCurLane);
}
