// The one place where the run is tied to the propagation models: every
// source level of a run comes through the port made here.

#include "calc/SourceLevels.h"

#include <vector>

#include "calc/Emission.h"
#include "calc/RTNTransmission.h"
#include "calc/RectObstacle.h"
#include "calc/Sound.h"
#include "model/PredictivePoint.h"
#include "model/Road.h"
#include "model/RoadTrafficNoise.h"
#include "platform/core/Text.h"

namespace {

// Until the road's source dispatch is part of the library, a run stops at
// its first vehicle source with this text instead of reporting levels it
// did not compute.
constexpr char16_t kDispatchMissing[] = u"音源から予測点までの伝搬計算が組み込まれていません";

class CPropagationSourceLevels : public CSourceLevelPort {
 public:
  CPropagationSourceLevels(CRoadTrafficNoise& model, const CRoad& road, CPredictivePoint& point)
      : m_model(model), m_road(road), m_point(point) {}

  double GetDiffractionCoefficient(double station) const override { return m_road.GetDiffractionCoefficient(station); }
  double CalcSourceLevel(CSound&, std::vector<double>&) override { throw CString(kDispatchMissing); }
  // The obstacles of the source and the point, then the propagation, which
  // writes the level into the source.
  double CalcOpenAirLevel(CSound& sound, std::vector<double>& held) override {
    std::vector<CRectObstacle> obstacles;
    m_model.BuildObstacles(sound.m_ptPosition, m_point, obstacles);
    CRTNTransmission::CalcSoundPressureLevel(sound, m_point, obstacles, m_model.m_dTemperature,
                                             m_model.m_dHumidity, m_model, held);
    return sound.m_result.m_dValue;
  }

 private:
  CRoadTrafficNoise& m_model;
  const CRoad& m_road;
  CPredictivePoint& m_point;
};

class CPropagationFactory : public CSourceLevelFactory {
 public:
  std::unique_ptr<CSourceLevelPort> MakePort(CRoadTrafficNoise& model, const CRoad& road,
                                             CPredictivePoint& point) override {
    return std::make_unique<CPropagationSourceLevels>(model, road, point);
  }
};

}  // namespace

CSourceLevelFactory& GetPropagationSourceLevels() {
  static CPropagationFactory factory;
  return factory;
}
