#pragma once
// What a test may set of a run beyond its model: the bound on what the
// breakdowns of points and sources computed ahead hold in memory.

#include <cstddef>

#include "calc/run/BreakdownSpool.h"

class CRoadTrafficNoise;
class CSourceLevelFactory;

struct RunHooks {
  std::size_t breakdownMemoryBound = kBreakdownMemoryBound;
};

// CRoadTrafficNoise::Run(levels) with the hooks.
int RunWithHooks(CRoadTrafficNoise& model, CSourceLevelFactory& levels, const RunHooks& hooks);
