/*
 * Counts the lanes a calculation would compute and decides whether it may start, giving the
 * refusal text and whether the cause is a missing point.
 */
#include "model/StartRefusal.h"

#include "model/CalcInfo.h"
#include "model/ElevatedBridge.h"
#include "model/Enums.h"
#include "model/GroundLine.h"
#include "model/Road.h"
#include "model/RoadTrafficNoise.h"

std::size_t CountSoundSources(const CRoadTrafficNoise& model) {
  std::size_t sources = 0;
  for (const CGroundLine& groundLine : model.m_groundLines)
    for (const CRoad& road : groundLine.m_roads) {
      sources += road.m_lanes.size();
      for (const CElevatedBridge& bridge : road.m_bridges) sources += bridge.m_virtualLanes.size();
    }
  return sources;
}

std::optional<CStartRefusal> GetStartRefusal(const CRoadTrafficNoise& model, const CCalcInfo& setup) {
  // A model without sources is refused first, even when its point list is also empty, so noPoints
  // stays false.
  if (CountSoundSources(model) == 0) return CStartRefusal{u"音源となる車線が設定されていないので予測計算できません.", false};
  // Only list mode needs points.
  if (setup.m_nMode == EPredictionMode::Multiple && setup.m_points.empty())
    return CStartRefusal{kNoPredictionPoints, true};
  return std::nullopt;
}
