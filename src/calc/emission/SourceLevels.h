#pragma once
// Where the run gets the levels of its sources: one port per road and
// prediction point, made by a factory. The program's run uses the factory
// below; tests of the emission and the run hand in their own.

#include <memory>

class CPredictivePoint;
class CPropagationCache;
class CRoad;
class CRoadTrafficNoise;
class CSourceLevelPort;

class CSourceLevelFactory {
 public:
  virtual ~CSourceLevelFactory() = default;
  // The port for the sources of the road at the point. The port may keep
  // the three references for as long as it lives. A run on several threads
  // calls it from each of them at once.
  virtual std::unique_ptr<CSourceLevelPort> MakePort(const CRoadTrafficNoise& model, const CRoad& road,
                                                     CPredictivePoint& point) = 0;
  // The port for sources of the road at the point that several threads
  // compute at once, sharing the terms of their propagation through
  // laneTerms, the cache of the point's current lane (calc/propagation/
  // PropagationTerms.h), which the port neither clears nor outlives. By
  // default MakePort's port, which keeps terms of its own or none.
  virtual std::unique_ptr<CSourceLevelPort> MakeSharingPort(const CRoadTrafficNoise& model, const CRoad& road,
                                                            CPredictivePoint& point, CPropagationCache& /*laneTerms*/) {
    return MakePort(model, road, point);
  }
};

// The program's source levels: the road's source dispatch (tunnel,
// semi-underground road or open air) and, for the structure sound of
// elevated roads, the open-air propagation.
CSourceLevelFactory& GetPropagationSourceLevels();
