// How kerodin-calc tells the end of a run: the texts on standard error and
// the exit status, for a run of each end, the failure of a single point
// (which the run shows in a message box) included.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "calc/FakeSourceLevels.h"
#include "cli/CommandLineRun.h"
#include "model/Enums.h"
#include "model/RoadTrafficNoise.h"
#include "platform/core/LongJob.h"
#include "support/SceneBuilder.h"

namespace {

// One point beside a short lane whose every source the rule answers.
CRoadTrafficNoise MakeOnePointScene(int mode) {
  CRoadTrafficNoise model = MakeShortLaneModel();
  model.m_calcInfo.m_nMode = mode;
  model.m_calcInfo.m_point.m_ptPosition = {0, 10, 1.2};
  model.m_calcInfo.m_points = {model.m_calcInfo.m_point};
  return model;
}

TEST(CommandLineRun, TheEndOfARunOnStandardErrorAndItsExitStatus) {
  const LevelRule fails = [](const CSound&, const CPredictivePoint&, std::vector<double>&) -> double {
    throw CString(u"伝搬計算できません");
  };
  const LevelRule quiet = [](const CSound&, const CPredictivePoint&, std::vector<double>&) { return 50.0; };
  struct Case {
    const char* name;
    int mode;
    LevelRule rule;
    bool cancel;
    int exit;
    std::string out, err;
  } cases[] = {
      {"a single point", EPredictionMode::Single, quiet, false, kExitSucceeded,
       "予測点の等価騒音レベルは50.0[dB]です\n", ""},
      // The message box of the failure does not go to standard output.
      {"a single point fails", EPredictionMode::Single, fails, false, kExitFailed, "",
       "エラー発生.\n地表線No.1_道路No.1_車線No.1: 伝搬計算できません\n"},
      {"a point of a list fails", EPredictionMode::Multiple, fails, false, kExitFailed, "",
       "エラー発生.\n地表線No.1_道路No.1_車線No.1: 伝搬計算できません\n"},
      {"cancelled", EPredictionMode::Multiple, quiet, true, kExitCancelled, "", "キャンセルしました.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRoadTrafficNoise model = MakeOnePointScene(c.mode);
    std::ostringstream out, err;
    CommandLineUi ui(CommandLineAnswers{}, out);
    CommandLineSink sink(err, false);
    model.PrepareToStart(&sink, &ui);
    if (c.cancel) model.RequestCancel();
    FakeSourceLevelFactory levels(c.rule);
    model.Run(levels);
    EXPECT_EQ(ReportRunEnd(sink.Status(), model, ui, err), c.exit);
    EXPECT_EQ(out.str(), c.out);
    EXPECT_EQ(err.str(), c.err);
  }
}

TEST(CommandLineRun, WhatBecameOfTheFilesFollowsTheStatus) {
  CRoadTrafficNoise model;
  model.m_strMessage = u"テキストファイル出力失敗!";
  model.m_strOutcome = u"計算内訳ファイルは書き換えていません.\n(/tmp/b.csv)";
  std::ostringstream out, err;
  const CommandLineUi ui(CommandLineAnswers{}, out);
  EXPECT_EQ(ReportRunEnd(static_cast<int>(ELongJobStatus::Failed), model, ui, err), kExitFailed);
  EXPECT_EQ(err.str(), "エラー発生.\nテキストファイル出力失敗!\n計算内訳ファイルは書き換えていません.\n(/tmp/b.csv)\n");
}

}  // namespace
