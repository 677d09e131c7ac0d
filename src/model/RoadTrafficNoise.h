#pragma once
// One complete road scene: ground lines with everything on them, buildings,
// the prediction set-up and the calculation conditions. It is also the
// calculation job: the calculation runs on the model it belongs to.
//
// The model library declares Run; the calculation library defines it, so a
// program that makes a model links the calculation library too.

#include <vector>

#include "model/Building.h"
#include "model/CalcInfo.h"
#include "model/GroundLine.h"
#include "platform/core/Archive.h"
#include "platform/core/LongJob.h"

class CTrafficLane;

class CRoadTrafficNoise : public CLongJob {
 public:
  CRoadTrafficNoise() = default;
  ~CRoadTrafficNoise() override = default;
  // Copies take every field, the job part and the run-time indices included.
  CRoadTrafficNoise(const CRoadTrafficNoise&) = default;
  CRoadTrafficNoise& operator=(const CRoadTrafficNoise&) = default;
  CRoadTrafficNoise(CRoadTrafficNoise&&) = default;
  CRoadTrafficNoise& operator=(CRoadTrafficNoise&&) = default;

  // The calculation (defined by the calculation library).
  int Run() override;

  // The model part of the document file. Loading empties the two vectors
  // first and reads the rest over the current values.
  void Serialize(CArchive& ar);

  // The lane being computed: lane m_nCurLane of the current road, or, while
  // an elevated road is computed (m_nCurBridge >= 0), its virtual lane.
  CTrafficLane& GetCurrentLane();

  std::vector<CGroundLine> m_groundLines;
  std::vector<CBuilding> m_buildings;
  CCalcInfo m_calcInfo;
  int m_bDetailedBuildings = 0;  // 1: the detailed method behind building groups

  // Calculation conditions.
  double m_dTemperature = 20.0;         // degrees Celsius
  double m_dHumidity = 60.0;            // relative humidity, %
  double m_dTimeStep = 0.5;             // unit-pattern time step, s
  double m_dTargetTime = 3600.0;        // target time T of LAeq,T, s
  double m_dTouchDistance = 0.3;        // a point this near a reflector touches it, m
  double m_dObstacleRectWidth = 15.0;   // width of the search rectangle for walls and reflectors, m
  double m_dGroundRectWidth = 15.0;     // width of the ground-surface rectangle, m
  double m_dEffectiveDistance = 300.0;  // effective distance of the prediction, m

  // Indices of what is being computed, -1 while nothing is; set only by the
  // calculation and never stored.
  int m_nCurGroundLine = -1;
  int m_nCurRoad = -1;
  int m_nCurBridge = -1;  // -1 while an ordinary lane is computed
  int m_nCurLane = -1;
};
