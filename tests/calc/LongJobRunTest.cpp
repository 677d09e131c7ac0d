#include <gtest/gtest.h>

#include "model/RoadTrafficNoise.h"
#include "support/RecordingJobSink.h"

namespace {

// The model is the job; until the calculation exists a run must never look
// like a success.
TEST(CalculationRun, NeverReportsSuccessWithoutACalculation) {
  RecordingJobSink sink;
  CRoadTrafficNoise model;
  model.PrepareToStart(&sink, nullptr);
  std::thread t = StartLongJobThread(&model);
  EXPECT_EQ(sink.WaitForStatus(), static_cast<int>(ELongJobStatus::Failed));
  t.join();
}

}  // namespace
