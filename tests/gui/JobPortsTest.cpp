// The pieces between a worker thread and the user interface: the sink that
// posts a job's progress to its window, the port that shows the job's
// dialogs on the user-interface thread, and the application's job threads.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "GuiTestSupport.h"
#include "platform/qt/JobThreads.h"
#include "platform/qt/QtJobPorts.h"

namespace {

const SaveFileRequest kRequest{u"計算内訳を出力するCSVファイル名を指定してください", u"csv", u"csv File (*.csv)|*.csv||", true};

// What a sink's handlers received, in order: a step as (step, count), a
// status as (status, -1).
struct Received {
  std::vector<std::pair<int, int>> posts;
  std::vector<std::thread::id> threads;
};

std::shared_ptr<QtJobSink> MakeSink(Received& r, std::function<void()> onStatus = {}) {
  return std::make_shared<QtJobSink>(
      [&r](int step, int count) {
        r.posts.emplace_back(step, count);
        r.threads.push_back(std::this_thread::get_id());
      },
      [&r, onStatus](int status) {
        r.posts.emplace_back(status, -1);
        r.threads.push_back(std::this_thread::get_id());
        if (onStatus) onStatus();
      });
}

TEST(QtJobSink, DeliversInOrderOnTheUserInterfaceThreadUntilDetached) {
  Received r;
  auto sink = MakeSink(r);
  std::thread worker([&] {
    for (int i = 1; i <= 3; ++i) sink->PostNextStep(i, 3);
    sink->PostStatus(-2);
  });
  worker.join();
  EXPECT_TRUE(r.posts.empty()) << "nothing arrives before the events run";
  Pump();
  EXPECT_EQ(r.posts, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}, {-2, -1}}));
  for (std::thread::id t : r.threads) EXPECT_EQ(t, std::this_thread::get_id());

  // Posted but not yet delivered when the window goes: dropped, and so is
  // whatever comes later.
  r.posts.clear();
  std::thread late([&] { sink->PostNextStep(1, 0); });
  late.join();
  sink->Detach();
  sink->PostStatus(2);
  Pump();
  EXPECT_TRUE(r.posts.empty());
  EXPECT_FALSE(sink->IsAttached());
}

TEST(QtJobSink, AHandlerThatDetachesStopsTheRest) {
  Received r;
  std::shared_ptr<QtJobSink> sink;
  sink = MakeSink(r, [&] { sink->Detach(); });
  sink->PostNextStep(1, 2);
  sink->PostStatus(2);
  sink->PostNextStep(2, 2);
  Pump();
  EXPECT_EQ(r.posts, (std::vector<std::pair<int, int>>{{1, 2}, {2, -1}}));
}

TEST(QtJobUiPort, AsksThroughTheApplicationOnTheUserInterfaceThread) {
  AppSession s;
  s.Start();
  s.m_ui.ExpectSaveFile(u"/tmp/breakdown.csv");
  s.m_ui.ExpectYesNo(false);
  s.m_ui.ExpectMessage();
  QtJobUiPort port;
  std::optional<CString> path;
  std::optional<bool> yes;
  std::atomic<bool> done{false};
  std::thread worker([&] {
    path = port.AskSaveFileName(kRequest);
    yes = port.AskYesNo(u"X Y Z形式で出力しますか？");
    port.ShowMessage(u"予測点の等価騒音レベルは55.0[dB]です", EMessageIcon::Information);
    done = true;
  });
  EXPECT_TRUE(WaitUntil([&] { return done.load(); }));
  worker.join();
  EXPECT_EQ(path, std::optional<CString>(u"/tmp/breakdown.csv"));
  EXPECT_EQ(yes, std::optional<bool>(false));
  const auto prompts = s.m_ui.Prompts();
  ASSERT_EQ(prompts.size(), 3u);
  EXPECT_EQ(prompts[0].request.defaultExtension, u"csv");
  EXPECT_EQ(prompts[2].text, u"予測点の等価騒音レベルは55.0[dB]です");
  for (const auto& p : prompts) EXPECT_EQ(p.thread, std::this_thread::get_id());
}

TEST(QtJobUiPort, ACancelAnswersTheWaitingCallAndEveryLaterOne) {
  AppSession s;
  s.Start();
  QtJobUiPort port;
  std::optional<CString> path = u"unset";
  EMessageAnswer answer = EMessageAnswer::Ok;
  bool yes = true;
  std::thread worker([&] {
    path = port.AskSaveFileName(kRequest);
    answer = port.ShowMessageBox({u"Kerodin", u"?", EMessageIcon::Question, EMessageButtons::YesNo});
    yes = port.AskYesNo(u"?");
    port.ShowMessage(u"!", EMessageIcon::Information);
  });
  // The worker waits for this thread, which does not run its events.
  while (!port.HasWaitingCall()) std::this_thread::yield();
  port.Cancel();
  worker.join();
  EXPECT_EQ(path, std::nullopt);
  EXPECT_EQ(answer, EMessageAnswer::Cancel);
  EXPECT_FALSE(yes);
  // The wake of the cancelled call finds nothing to show.
  Pump();
  EXPECT_TRUE(s.m_ui.Prompts().empty());
}

// A body that runs until it is told to stop, and a count of its ends.
struct StoppableBody {
  std::atomic<bool> stop{false};
  std::atomic<int> ended{0};
  std::function<void()> Body() {
    return [this] {
      while (!stop) std::this_thread::yield();
      ++ended;
    };
  }
};

TEST(JobThreads, AnEndedThreadIsJoinedAndReleasesWhatItKept) {
  CJobThreads threads;
  StoppableBody b;
  // What the thread keeps goes on this thread, when it is joined.
  std::thread::id releasedOn;
  std::shared_ptr<int> keep(new int(0), [&](int* p) {
    releasedOn = std::this_thread::get_id();
    delete p;
  });
  std::weak_ptr<int> kept = keep;
  ASSERT_TRUE(threads.Start(b.Body(), std::move(keep), {}));
  EXPECT_EQ(threads.Count(), 1u);
  b.stop = true;
  EXPECT_TRUE(WaitUntil([&] { return threads.Count() == 0; }));
  EXPECT_EQ(b.ended, 1);
  EXPECT_TRUE(kept.expired());
  EXPECT_EQ(releasedOn, std::this_thread::get_id());
}

TEST(JobThreads, GoingStopsAndJoinsWhatStillRuns) {
  StoppableBody b;
  std::weak_ptr<int> kept;
  {
    CJobThreads threads;
    auto keep = std::make_shared<int>(0);
    kept = keep;
    ASSERT_TRUE(threads.Start(b.Body(), keep, [&] { b.stop = true; }));
    ASSERT_TRUE(threads.Start(b.Body(), keep, [&] { b.stop = true; }));
  }
  EXPECT_EQ(b.ended, 2);
  EXPECT_TRUE(kept.expired());
}

TEST(JobThreads, ALauncherThatFailsStartsNothing) {
  CJobThreads threads;
  bool ran = false;
  threads.SetLauncher([](std::function<void()>) -> std::thread {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  });
  auto keep = std::make_shared<int>(0);
  std::weak_ptr<int> kept = keep;
  EXPECT_FALSE(threads.Start([&] { ran = true; }, std::move(keep), {}));
  EXPECT_EQ(threads.Count(), 0u);
  EXPECT_TRUE(kept.expired());
  // The ordinary launcher comes back.
  threads.SetLauncher({});
  EXPECT_TRUE(threads.Start([&] { ran = true; }, nullptr, {}));
  EXPECT_TRUE(WaitUntil([&] { return threads.Count() == 0; }));
  EXPECT_TRUE(ran);
}

}  // namespace
