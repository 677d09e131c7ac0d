#pragma once
// One complete road scene: ground lines with everything on them, buildings,
// the prediction set-up and the calculation conditions. It is also the
// calculation job: the calculation runs on the model it belongs to.
//
// The model library declares Run and the ground queries; the calculation
// library defines them (each block below names its file under src/calc), so
// a program that makes a model links the calculation library too.

#include <vector>

#include "model/Band.h"
#include "model/Building.h"
#include "model/CalcInfo.h"
#include "model/GroundLine.h"
#include "model/Vector3D.h"
#include "platform/core/Archive.h"
#include "platform/core/LongJob.h"

class CGroundCrossing;
class CGroundEffectSegment;
class CPredictivePoint;
class CRectObstacle;
class CSceneIndex;
class CSourceLevelFactory;
class CTrafficLane;

// The index a run makes of its model's walls, undersides and buildings, held
// for the run's duration. A copy of the model starts without it: the copy is
// a model of its own.
class CRunIndexPointer {
 public:
  CRunIndexPointer() = default;
  CRunIndexPointer(const CRunIndexPointer&) noexcept {}
  CRunIndexPointer& operator=(const CRunIndexPointer&) noexcept {
    m_p = nullptr;
    return *this;
  }
  ~CRunIndexPointer() = default;

  const CSceneIndex* Get() const { return m_p; }
  void Set(const CSceneIndex* index) { m_p = index; }

 private:
  const CSceneIndex* m_p = nullptr;
};

class CRoadTrafficNoise : public CLongJob {
 public:
  CRoadTrafficNoise() = default;
  ~CRoadTrafficNoise() override = default;
  // Copies take every field, the job part included.
  CRoadTrafficNoise(const CRoadTrafficNoise&) = default;
  CRoadTrafficNoise& operator=(const CRoadTrafficNoise&) = default;
  CRoadTrafficNoise(CRoadTrafficNoise&&) = default;
  CRoadTrafficNoise& operator=(CRoadTrafficNoise&&) = default;

  // The calculation, with the propagation of the program, on m_nThreadCount
  // worker threads, which only read the model: the points of a list or grid
  // each on one of them, or, where there are fewer points than workers,
  // every point with its share of them, over which its sources are shared
  // out. Each point's breakdown reaches the file in the points' order, its
  // sources' lines in theirs. Defined in calc/run/RoadTrafficNoiseRun.cpp,
  // as are SortRoadsByHeight and CalcPointLevel; CheckBeforeRun in
  // calc/run/RunChecks.cpp.
  int Run() override;
  // The same run with the sources' levels taken from levels, whose MakePort
  // the workers call at once.
  int Run(CSourceLevelFactory& levels);
  // Orders the roads of every ground line by vertical offset, equal offsets
  // (and offsets that are no number, which go last) in their stored order.
  // A ground line whose roads are in order is not written, so that a model
  // sorted on the user-interface thread before the run is only read by the
  // run's own sort.
  void SortRoadsByHeight();
  // Throws a text naming the item when the scene holds what the run cannot
  // compute: conditions that are no finite numbers or out of range, a grid
  // whose points do not match its divisions, a prediction point, ground
  // line, wall or building that is no finite shape, absorption or
  // transmission loss that is no finite number, a pavement or tunnel-portal
  // wall kind outside its table, a negative volume, a lane or section on
  // which a vehicle never moves on or that is too short for its speeds.
  void CheckBeforeRun() const;
  // LAeq,T [dB] of the point, whose handles and settings are set: the energy
  // sum of the levels of every road; kNoSoundLevel when the point is no
  // valid receiver or the scene has no road.
  // The point's current indices are set on the way; the model is only read.
  double CalcPointLevel(CPredictivePoint& point, CSourceLevelFactory& levels) const;

  // The model part of the document file. Loading empties the two vectors
  // first and reads the rest over the current values.
  void Serialize(CArchive& ar);

  // The lane being computed for the point: lane m_nCurLane of its current
  // road, or, while an elevated road is computed (m_nCurBridge >= 0), its
  // virtual lane. Throws std::out_of_range when they are not set.
  const CTrafficLane& GetCurrentLane(const CPredictivePoint& point) const;

  // Ground queries (defined in calc/propagation/GroundModel.cpp). The ground is
  // spanned by the ground lines whose surface switch is on and the
  // toe-of-slope lines of their shoulders.

  // Ground height under P's plan position, m; 0 when no ground line is in use.
  double GetGroundHeight(const CVector3D& P) const;
  // The same, searched along the ground lines every time (GetGroundHeight
  // gives a point asked for again its kept answer while a memo of the
  // calculation lives).
  double SearchGroundHeight(const CVector3D& P) const;
  // Ground kind (EGroundKind) at P's plan position, from the nearest ground
  // line in use and the side of it on which P lies; band receives its
  // absorption. Without a ground line in use: 0, and the 29 band values 1.0.
  int GetGroundSurface(const CVector3D& P, CBand& band) const;
  // Replaces crossings by the crossings of the plan segment S-R with the
  // ground lines in use, nearest to S first.
  void GetGroundProfile(const CVector3D& S, const CVector3D& R, std::vector<CGroundCrossing>& crossings) const;
  // 1 when P can be a receiver: not under the ground, not inside a building,
  // not inside a tunnel or a semi-underground road. groundHeight receives
  // GetGroundHeight(P).
  int IsValidPredictionPoint(const CVector3D& P, double& groundHeight) const;

  // The scene of one source position S and one prediction point (defined in
  // calc/propagation/ObstacleList.cpp): appends to obstacles the faces of every wall,
  // the ground-surface faces along S to the point and the undersides of
  // every elevated road, in that order. The undersides on the point's
  // current ground line count as the source's own.
  void BuildObstacles(const CVector3D& S, const CPredictivePoint& point, std::vector<CRectObstacle>& obstacles) const;
  // Appends the stretches of ground under the leg A-B: first those that the
  // reflecting faces of the list cover (each with its own ground kind; a
  // face of kind 0 covers without a stretch), the rest cut at the ground
  // lines. Stretches of 3 m or less are left out. Defined in
  // calc/propagation/GroundEffectSegments.cpp.
  void CollectGroundEffectSegments(const CVector3D& A, const CVector3D& B, const std::vector<CRectObstacle>& faces,
                                   std::vector<CGroundEffectSegment>& segments) const;

  // Correction behind buildings and building groups for the source
  // position S and the point, added to every path between them (defined in
  // calc/propagation/BuildingGroup.cpp), dB; 0 when no building stands in the corridor
  // between them. Reads the point's current ground line, road and lane;
  // writes the breakdown.
  double GetBuildingCorrection(const CVector3D& S, const CPredictivePoint& point) const;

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

  // The index of the run under way (set by calc/propagation/SceneIndex.cpp);
  // none outside a run.
  CRunIndexPointer m_runIndex;
  // Worker threads that compute the points of a run, or the sources of one
  // point; 0: one per hardware thread. Never stored. Every count writes the
  // same files.
  int m_nThreadCount = 0;
};
