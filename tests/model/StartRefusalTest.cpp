// What keeps a calculation from starting, asked by the window and by
// kerodin-calc.

#include "model/StartRefusal.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "model/CalcInfo.h"
#include "model/ElevatedBridge.h"
#include "model/Enums.h"
#include "model/GroundLine.h"
#include "model/Road.h"
#include "model/RoadTrafficNoise.h"

namespace {

// Each road contributes its lanes plus the virtual lanes of each of its bridges, summed over every
// ground line. In the last case, the first line gives 2+1 and the second gives 1+2+3, for a total
// of 9.
TEST(StartRefusal, SourcesAreTheLanesAndVirtualLanes) {
  // Builds a road with the given number of lanes and one bridge per entry, each bridge holding
  // that many virtual lanes.
  const auto road = [](int lanes, std::vector<int> virtualLanes) {
    CRoad r;
    r.m_lanes.resize(static_cast<std::size_t>(lanes));
    for (int n : virtualLanes) r.m_bridges.emplace_back().m_virtualLanes.resize(static_cast<std::size_t>(n));
    return r;
  };
  // Each inner vector becomes the roads of one new ground line, in order.
  const auto scene = [](std::vector<std::vector<CRoad>> lines) {
    CRoadTrafficNoise model;
    for (std::vector<CRoad>& roads : lines) model.m_groundLines.emplace_back().m_roads = std::move(roads);
    return model;
  };
  struct Case {
    const char* name;
    CRoadTrafficNoise model;
    std::size_t sources;
  };
  const Case cases[] = {
      {"no ground line", {}, 0},
      {"roads without lanes, an elevated road without virtual lanes", scene({{road(0, {}), road(0, {0})}}), 0},
      {"a virtual lane alone", scene({{road(0, {1})}}), 1},
      {"on every ground line", scene({{road(2, {1}), road(0, {})}, {road(1, {2, 3})}}), 9},
  };
  // The case name is streamed into the failure message, so a mismatch shows which scene failed.
  for (const Case& c : cases) EXPECT_EQ(CountSoundSources(c.model), c.sources) << c.name;
}

// Sources come first; an empty list of points refuses only in the list
// mode.
TEST(StartRefusal, NoSourceOrAnEmptyListOfPoints) {
  // A single lane gives exactly one source, so only the point checks can refuse a start for this
  // model.
  CRoadTrafficNoise withLane;
  withLane.m_groundLines.emplace_back().m_roads.emplace_back().m_lanes.resize(1);
  const CRoadTrafficNoise empty;
  struct Case {
    const char* name;
    const CRoadTrafficNoise& model;
    int mode;
    int points;
    // std::nullopt means the start is allowed; otherwise this holds the exact refusal text.
    std::optional<CString> text;
    bool noPoints;
  } cases[] = {
      {"no source, no point", empty, EPredictionMode::Multiple, 0, u"音源となる車線が設定されていないので予測計算できません.", false},
      {"an empty list", withLane, EPredictionMode::Multiple, 0, u"予測点がありません.", true},
      {"a list", withLane, EPredictionMode::Multiple, 1, std::nullopt, false},
      {"a grid without listed points", withLane, EPredictionMode::HorizontalGrid, 0, std::nullopt, false},
      {"one point", withLane, EPredictionMode::Single, 0, std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the mode and the number of points vary, so each refusal comes from the model's sources
    // or from the point list.
    CCalcInfo setup;
    setup.m_nMode = c.mode;
    setup.m_points.resize(static_cast<std::size_t>(c.points));
    const std::optional<CStartRefusal> refusal = GetStartRefusal(c.model, setup);
    // ASSERT_EQ ends the test on a mismatch, so *c.text is read only when a refusal was both
    // expected and returned.
    ASSERT_EQ(refusal.has_value(), c.text.has_value());
    if (!refusal) continue;
    EXPECT_EQ(refusal->text, *c.text);
    // With no source, noPoints stays false even though the point list is also empty.
    EXPECT_EQ(refusal->noPoints, c.noPoints);
  }
}

}  // namespace
