// The one place where the run is tied to the propagation models: every
// source level of a run comes through the port made here.

#include "calc/SourceLevels.h"

#include <vector>

#include "calc/Emission.h"
#include "calc/Sound.h"
#include "model/PredictivePoint.h"
#include "model/Road.h"
#include "model/RoadTrafficNoise.h"
#include "platform/core/Text.h"

namespace {

// Until the source dispatch and the propagation entry are part of the
// library, a run stops at its first source with this text instead of
// reporting levels it did not compute.
constexpr char16_t kPropagationMissing[] = u"音源から予測点までの伝搬計算が組み込まれていません";

class CPropagationSourceLevels : public CSourceLevelPort {
 public:
  CPropagationSourceLevels(CRoadTrafficNoise& model, const CRoad& road, CPredictivePoint& point)
      : m_model(model), m_road(road), m_point(point) {}

  double GetDiffractionCoefficient(double) const override { throw CString(kPropagationMissing); }
  double CalcSourceLevel(CSound&, std::vector<double>&) override { throw CString(kPropagationMissing); }
  double CalcOpenAirLevel(CSound&, std::vector<double>&) override { throw CString(kPropagationMissing); }

 private:
  [[maybe_unused]] CRoadTrafficNoise& m_model;
  [[maybe_unused]] const CRoad& m_road;
  [[maybe_unused]] CPredictivePoint& m_point;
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
