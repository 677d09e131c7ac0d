#include "model/RoadTrafficNoise.h"

// The calculation run. Until the emission and propagation models exist it
// computes nothing and reports a failure, so no caller mistakes an empty run
// for a result.
int CRoadTrafficNoise::Run() {
  PostStatus(ELongJobStatus::Failed);
  return 0;
}
