/*
 * Tests CLongJob, whose subclass supplies Run. PrepareToStart attaches a status sink and a UI
 * port, either of which may be null, and clears what the last run left. Run reports progress
 * through PostNextStep and ends by calling PostStatus, which sends the sink 2 for success, -2 for
 * failure and -1 whenever a cancel was requested, and keeps that value in m_nStatus.
 * StartLongJobThread runs Run on a new thread, from which a cancel can be requested by another
 * thread and from which an escaping exception ends as a failure.
 */
#include "platform/core/LongJob.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>

#include "support/RecordingJobSink.h"
#include "support/ScriptedUiPort.h"

namespace {

// A job whose work is given by the test.
class TestJob : public CLongJob {
 public:
  // Each test gives Run's body as a lambda, which receives the job itself so that it can post
  // steps and status and reach m_pUi from the worker thread.
  explicit TestJob(std::function<int(TestJob&)> work) : m_work(std::move(work)) {}
  int Run() override { return m_work(*this); }

 private:
  std::function<int(TestJob&)> m_work;
};

TEST(LongJob, PostStatus) {
  struct Case {
    const char* what;
    bool sink;
    bool cancel;
    ELongJobStatus status;
    int expectedResult;
    std::vector<int> expectedPosts;
    std::int16_t expectedStored;
  };
  // PostStatus returns 1 only when a status reaches a sink without a cancel, and 0 otherwise.
  // Without a sink nothing is posted or stored, so m_nStatus keeps the Running value that
  // PrepareToStart gave it (1 here).
  const Case cases[] = {
      {"succeeded", true, false, ELongJobStatus::Succeeded, 1, {2}, 2},
      {"failed keeps its sign", true, false, ELongJobStatus::Failed, 1, {-2}, -2},
      {"cancel replaces success", true, true, ELongJobStatus::Succeeded, 0, {-1}, -1},
      {"cancel replaces failure", true, true, ELongJobStatus::Failed, 0, {-1}, -1},
      {"no sink: nothing stored", false, false, ELongJobStatus::Succeeded, 0, {}, 1},
      {"no sink, cancelled: nothing stored", false, true, ELongJobStatus::Failed, 0, {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingJobSink sink;
    TestJob job([](TestJob&) { return 1; });
    job.PrepareToStart(c.sink ? &sink : nullptr, nullptr);
    if (c.cancel) job.RequestCancel();
    EXPECT_EQ(job.PostStatus(c.status), c.expectedResult);
    EXPECT_EQ(sink.Statuses(), c.expectedPosts);
    EXPECT_EQ(job.m_nStatus, c.expectedStored);
  }
}

TEST(LongJob, StatusIsStoredInSixteenBits) {
  RecordingJobSink sink;
  TestJob job([](TestJob&) { return 1; });
  job.PrepareToStart(&sink, nullptr);
  // 0x10002 is 65538; its low 16 bits are 0x0002, so the sink receives 2.
  job.PostStatus(0x10002);  // only the low 16 bits survive
  EXPECT_EQ(sink.Statuses(), std::vector<int>{2});
}

TEST(LongJob, PrepareToStartClearsTheLastRun) {
  TestJob job([](TestJob&) { return 1; });
  job.RequestCancel();
  job.SetMessageOnce(u"old");
  // Resets the cancel request, the message flag and text, and the status, so one job object can be
  // started again.
  job.PrepareToStart(nullptr, nullptr);
  EXPECT_FALSE(job.IsCancelRequested());
  EXPECT_EQ(job.m_bMessageSet, 0);
  EXPECT_TRUE(job.m_strMessage.empty());
  EXPECT_EQ(job.m_nStatus, static_cast<int>(ELongJobStatus::Running));
}

TEST(LongJob, FirstFailureTextStays) {
  TestJob job([](TestJob&) { return 1; });
  // Only the first message is kept: the second call finds m_bMessageSet already at 1 and changes
  // nothing.
  job.SetMessageOnce(u"テキストファイル出力失敗!");
  job.SetMessageOnce(u"later");
  EXPECT_EQ(job.m_bMessageSet, 1);
  EXPECT_EQ(job.m_strMessage, u"テキストファイル出力失敗!");
}

TEST(LongJob, CopyCarriesTheRunStateButNotThePorts) {
  RecordingJobSink sink;
  ScriptedUiPort ui;
  TestJob job([](TestJob&) { return 1; });
  job.PrepareToStart(&sink, &ui);
  job.RequestCancel();
  job.SetMessageOnce(u"x");
  // A job that was attached to a window of its own loses it too: what it
  // receives is attached to nothing.
  RecordingJobSink otherSink;
  ScriptedUiPort otherUi;
  TestJob copy([](TestJob&) { return 0; });
  copy.PrepareToStart(&otherSink, &otherUi);
  // Assigning through the base reference uses CLongJob's copy assignment, so copy keeps its own
  // work lambda. The run state comes across, but both ports become null in the target, even though
  // it had ports of its own.
  static_cast<CLongJob&>(copy) = job;
  EXPECT_TRUE(copy.IsCancelRequested());
  EXPECT_EQ(copy.m_strMessage, u"x");
  EXPECT_EQ(copy.m_nStatus, job.m_nStatus);
  EXPECT_EQ(copy.m_pSink, nullptr);
  EXPECT_EQ(copy.m_pUi, nullptr);
  EXPECT_EQ(job.m_pSink, &sink) << "the original stays attached";
  EXPECT_EQ(job.m_pUi, &ui);
}

TEST(LongJob, RunsOnAWorkerThreadAndReportsSteps) {
  RecordingJobSink sink;
  ScriptedUiPort ui;
  // The scripted port answers the first save-file prompt with this path; Unanswered later shows
  // that the answer was used.
  ui.ExpectSaveFile(u"/tmp/x.csv");
  std::thread::id worker;
  TestJob job([&](TestJob& j) {
    worker = std::this_thread::get_id();
    EXPECT_EQ(j.m_pUi->AskSaveFileName({u"title", u"csv", u"csv File (*.csv)|*.csv||", true}), u"/tmp/x.csv");
    for (int i = 1; i <= 3; ++i) j.PostNextStep(i, 3);
    return j.PostStatus(ELongJobStatus::Succeeded);
  });
  job.PrepareToStart(&sink, &ui);
  std::thread t = StartLongJobThread(&job);
  // Blocks until the worker posts its final status, so the steps are complete before they are
  // checked; join follows.
  EXPECT_EQ(sink.WaitForStatus(), 2);
  t.join();
  EXPECT_NE(worker, std::this_thread::get_id());
  EXPECT_EQ(sink.Steps(), (std::vector<RecordingJobSink::Step>{{1, 3}, {2, 3}, {3, 3}}));
  EXPECT_EQ(ui.Unanswered(), 0u);
  ASSERT_EQ(ui.Prompts().size(), 1u);
  EXPECT_EQ(ui.Prompts()[0].request.defaultExtension, u"csv");
}

TEST(LongJob, CancelFromAnotherThreadEndsAsCancelled) {
  RecordingJobSink sink;
  std::atomic<bool> started{false};
  TestJob job([&](TestJob& j) {
    // Set inside Run, so that the cancel below arrives while the loop is running rather than
    // before the job begins.
    started = true;
    while (!j.IsCancelRequested()) std::this_thread::yield();
    return j.PostStatus(ELongJobStatus::Failed);
  });
  job.PrepareToStart(&sink, nullptr);
  std::thread t = StartLongJobThread(&job);
  while (!started) std::this_thread::yield();
  job.RequestCancel();
  // Run posts Failed, but the pending cancel makes it -1.
  EXPECT_EQ(sink.WaitForStatus(), -1);
  t.join();
  EXPECT_EQ(job.m_nStatus, -1);
}

TEST(LongJob, ExceptionOutOfRunEndsAsFailed) {
  RecordingJobSink sink;
  TestJob job([](TestJob&) -> int { throw std::runtime_error("escaped"); });
  job.PrepareToStart(&sink, nullptr);
  std::thread t = StartLongJobThread(&job);
  // The exception never leaves the thread, which would end the process; it is reported as -2, the
  // same value as Failed.
  EXPECT_EQ(sink.WaitForStatus(), -2);
  t.join();
}

}  // namespace
