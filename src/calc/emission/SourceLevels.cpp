// The one place where the run is tied to the propagation models: every
// source level of a run comes through the port made here.

#include "calc/emission/SourceLevels.h"

#include <utility>
#include <vector>

#include "calc/emission/Emission.h"
#include "calc/propagation/PropagationTerms.h"
#include "calc/propagation/Sound.h"
#include "calc/emission/StructureSources.h"
#include "model/PredictivePoint.h"
#include "model/Road.h"
#include "model/RoadTrafficNoise.h"

namespace {

class CPropagationSourceLevels : public CSourceLevelPort {
 public:
  // With shared terms, the port keeps its sources' terms there; otherwise
  // in a cache of its own for the point's current lane.
  CPropagationSourceLevels(const CRoadTrafficNoise& model, const CRoad& road, CPredictivePoint& point,
                           CPropagationCache* sharedTerms = nullptr)
      : m_model(model), m_road(road), m_point(point), m_sharedTerms(sharedTerms) {}

  double GetDiffractionCoefficient(double station) const override { return m_road.GetDiffractionCoefficient(station); }
  // Inside a tunnel or a semi-underground section by its model, else in
  // the open air. The propagation terms of the sources of the current lane
  // are kept, for its vehicle classes and signal sections share positions.
  double CalcSourceLevel(CSound& sound, std::vector<double>& held) override {
    return m_road.CalcSourceLevel(m_model, sound, m_point, held, &GetLaneCache());
  }
  // The structure sound of an elevated road has one source at each
  // position: nothing to share.
  double CalcOpenAirLevel(CSound& sound, std::vector<double>& held) override {
    return PropagateInOpenAir(m_model, sound, m_point, held);
  }

 private:
  // The cache, emptied whenever the point's current lane has changed.
  CPropagationCache& GetLaneCache() {
    if (m_sharedTerms != nullptr) return *m_sharedTerms;
    const std::pair lane{m_point.m_nCurBridge, m_point.m_nCurLane};
    if (lane != m_lane) {
      m_cache.Clear();
      m_lane = lane;
    }
    return m_cache;
  }

  const CRoadTrafficNoise& m_model;
  const CRoad& m_road;
  CPredictivePoint& m_point;
  CPropagationCache* m_sharedTerms;
  CPropagationCache m_cache;
  std::pair<int, int> m_lane{-1, -1};
};

class CPropagationFactory : public CSourceLevelFactory {
 public:
  std::unique_ptr<CSourceLevelPort> MakePort(const CRoadTrafficNoise& model, const CRoad& road,
                                             CPredictivePoint& point) override {
    return std::make_unique<CPropagationSourceLevels>(model, road, point);
  }
  std::unique_ptr<CSourceLevelPort> MakeSharingPort(const CRoadTrafficNoise& model, const CRoad& road,
                                                    CPredictivePoint& point, CPropagationCache& laneTerms) override {
    return std::make_unique<CPropagationSourceLevels>(model, road, point, &laneTerms);
  }
};

}  // namespace

CSourceLevelFactory& GetPropagationSourceLevels() {
  static CPropagationFactory factory;
  return factory;
}
