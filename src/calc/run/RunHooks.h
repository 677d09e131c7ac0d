#pragma once
// What a test may set of a run beyond its model: the bound on what the
// breakdowns of points and sources computed ahead hold in memory, when a
// point's sources are shared out over the workers, and a call in the midst
// of putting the finished files in place.

#include <cstddef>
#include <functional>

#include "calc/run/BreakdownSpool.h"
#include "calc/run/SharedPoint.h"

class CRoadTrafficNoise;
class CSourceLevelFactory;

struct RunHooks {
  std::size_t breakdownMemoryBound = kBreakdownMemoryBound;
  CShareRule shareRule;
  // Called between the replacing of the breakdown and that of the result.
  std::function<void()> whileReplacing;
};

// CRoadTrafficNoise::Run(levels) with the hooks.
int RunWithHooks(CRoadTrafficNoise& model, CSourceLevelFactory& levels, const RunHooks& hooks);
