#pragma once
// Source levels for tests of the march, the road level and the run: a port
// that records every source it is given and answers by a rule of the test,
// and a factory of such ports.

#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "calc/emission/Emission.h"
#include "calc/propagation/Sound.h"
#include "calc/emission/SourceLevels.h"
#include "model/PredictivePoint.h"

// The level of a source at a point, with held levels to report apart.
using LevelRule = std::function<double(const CSound& sound, const CPredictivePoint& point, std::vector<double>& held)>;

// A port that records its calls and answers by the rule; the diffraction
// coefficient is 0.5 + station / 1000 so that a test sees which station it
// was asked for.
class FakeSourceLevels : public CSourceLevelPort {
 public:
  FakeSourceLevels(LevelRule rule, const CPredictivePoint& point) : m_rule(std::move(rule)), m_point(point) {}

  double GetDiffractionCoefficient(double station) const override { return 0.5 + station / 1000; }
  double CalcSourceLevel(CSound& sound, std::vector<double>& held) override {
    sounds.push_back(sound);
    return m_rule(sound, m_point, held);
  }
  double CalcOpenAirLevel(CSound& sound, std::vector<double>& held) override {
    openAirSounds.push_back(sound);
    return m_rule(sound, m_point, held);
  }

  std::vector<CSound> sounds;         // sources given to the source dispatch
  std::vector<CSound> openAirSounds;  // sources given straight to the open air

 private:
  LevelRule m_rule;
  const CPredictivePoint& m_point;
};

// Makes one FakeSourceLevels per road and point, all with the same rule,
// and counts the sources they were given. The run's workers use it at once:
// the rule must be safe to call from several threads.
class FakeSourceLevelFactory : public CSourceLevelFactory {
 public:
  explicit FakeSourceLevelFactory(LevelRule rule) : m_rule(std::move(rule)) {}

  std::unique_ptr<CSourceLevelPort> MakePort(const CRoadTrafficNoise&, const CRoad&, CPredictivePoint& point) override {
    ++ports;
    return std::make_unique<CountingPort>(*this, point);
  }

  std::atomic<int> ports{0};
  std::atomic<int> sources{0};

 private:
  class CountingPort : public FakeSourceLevels {
   public:
    CountingPort(FakeSourceLevelFactory& owner, const CPredictivePoint& point)
        : FakeSourceLevels(owner.m_rule, point), m_owner(owner) {}
    double CalcSourceLevel(CSound& sound, std::vector<double>& held) override {
      ++m_owner.sources;
      return FakeSourceLevels::CalcSourceLevel(sound, held);
    }
    double CalcOpenAirLevel(CSound& sound, std::vector<double>& held) override {
      ++m_owner.sources;
      return FakeSourceLevels::CalcOpenAirLevel(sound, held);
    }

   private:
    FakeSourceLevelFactory& m_owner;
  };

  LevelRule m_rule;
};

// A rule that gives every source the same level.
inline LevelRule ConstantLevel(double level) {
  return [level](const CSound&, const CPredictivePoint&, std::vector<double>&) { return level; };
}
