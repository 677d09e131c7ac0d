// The breakdowns of points computed ahead of the one being written: in
// memory up to the bound, beyond it in files of their own that leave no
// trace, and in the file in the points' order whatever the threads do.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "calc/run/BreakdownSpool.h"
#include "calc/run/OrderedWork.h"
#include "model/PredictivePoint.h"
#include "model/RoadTrafficNoise.h"
#include "platform/core/TextFileWriter.h"
#include "support/Cp932Text.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> FilesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  return names;
}

TEST(BreakdownSpool, TheHeadWritesStraightAndPointsAheadWaitInMemoryOrInTheirOwnFiles) {
  TestTempDir dir("spool");
  const fs::path target = dir / "b.csv";
  CTextFileWriter file;
  ASSERT_TRUE(file.Open(target));
  CBreakdownSpool spool(file, target, 3, 1000);
  CByteSink& first = spool.Begin(0, 0);
  CByteSink& second = spool.Begin(1, 1);
  CByteSink& third = spool.Begin(2, 2);

  // Points ahead: the second within the bound; the third too until its
  // second piece passes the bound, then all of it in a file of its own that
  // is no longer in the folder.
  second.Put(std::string(600, 'b'));
  third.Put(std::string(300, 'c'));
  third.Put(std::string(300, 'C'));
  EXPECT_EQ(spool.GetMemoryInUse(), 600u);
  // Neither the third point's file nor the breakdown's new one has a name.
  EXPECT_TRUE(FilesIn(dir.Path()).empty());

  // The head writes to the file at once.
  first.Put("aa");
  EXPECT_EQ(file.Size(), 2u);
  EXPECT_EQ(spool.Deliver(0), 2u);

  // The second is the head now: what it held goes to the file with what it
  // writes next, and its memory is free.
  second.Put("B");
  EXPECT_EQ(file.Size(), 603u);
  EXPECT_EQ(spool.GetMemoryInUse(), 0u);
  EXPECT_EQ(spool.Deliver(1), 603u);
  EXPECT_EQ(spool.Deliver(2), 1203u);
  EXPECT_EQ(spool.GetMemoryPeak(), 900u);

  file.Close();
  EXPECT_EQ(ReadBytes(target), "aa" + std::string(600, 'b') + "B" + std::string(300, 'c') + std::string(300, 'C'));
  EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"b.csv"});
}

// Tasks between whose texts the caller writes its own: none writes to the
// file until it is made the head, and none after its delivery.
TEST(BreakdownSpool, TasksBetweenTheCallersTextWriteStraightOnlyAsTheHead) {
  TestTempDir dir("spool-between");
  const fs::path target = dir / "b.csv";
  CTextFileWriter file;
  ASSERT_TRUE(file.Open(target));
  CBreakdownSpool spool(file, target, 2, 100);
  spool.MakeHead(-1);
  CByteSink& first = spool.Begin(0, 0);
  CByteSink& second = spool.Begin(1, 1);
  first.Put("a");
  file.WriteBytes("<");
  EXPECT_EQ(file.Size(), 1u);
  // The first, waited for: what it held and what it writes now.
  spool.MakeHead(0);
  first.Put("A");
  EXPECT_EQ(file.Size(), 3u);
  // The second, beyond the bound, in a file of its own.
  second.Put(std::string(150, 'b'));
  EXPECT_EQ(spool.DeliverBetween(0), 3u);
  file.WriteBytes(">");
  second.Put("B");
  EXPECT_EQ(file.Size(), 4u);
  spool.MakeHead(1);
  EXPECT_EQ(spool.DeliverBetween(1), 155u);
  file.Close();
  EXPECT_EQ(ReadBytes(target), "<aA>" + std::string(150, 'b') + "B");
  EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"b.csv"});
}

// Spools sharing a bound hold no more than it together.
TEST(BreakdownSpool, SpoolsSharingABoundHoldNoMoreThanItTogether) {
  TestTempDir dir("spool-shared");
  CTextFileWriter outer, inner;
  ASSERT_TRUE(outer.Open(dir / "outer.csv"));
  ASSERT_TRUE(inner.Open(dir / "inner.csv"));
  CSpoolMemory memory(100);
  CBreakdownSpool points(outer, dir / "outer.csv", 2, memory), sources(inner, dir / "inner.csv", 2, memory);
  points.Begin(1, 1).Put(std::string(80, 'p'));
  sources.Begin(1, 1).Put(std::string(30, 's'));
  EXPECT_EQ(memory.GetInUse(), 80u);
  EXPECT_EQ(sources.GetMemoryInUse(), 80u);
  EXPECT_EQ(points.Deliver(0), 0u);
  EXPECT_EQ(points.Deliver(1), 80u);
  EXPECT_EQ(memory.GetInUse(), 0u);
  EXPECT_EQ(sources.Deliver(0), 0u);
  EXPECT_EQ(sources.Deliver(1), 30u);
  EXPECT_EQ(memory.GetPeak(), 80u);
}

// Forty points of very different sizes on four threads, with a bound far
// smaller than what they write: the file is their texts in order, and the
// points ahead never held more than the bound.
TEST(BreakdownSpool, ManyPointsOnFourThreadsArriveInOrderWithinTheBound) {
  TestTempDir dir("spool-threads");
  const fs::path target = dir / "b.csv";
  auto textOf = [](int task) {
    const int lines = task % 7 == 3 ? 20000 : 10 + 37 * (task % 5);
    std::u16string text;
    for (int k = 0; k < lines; ++k) text += u"\n ,◆予測点" + std::u16string(1, static_cast<char16_t>(u'0' + task % 10));
    return text;
  };
  CTextFileWriter file;
  ASSERT_TRUE(file.Open(target));
  constexpr int kTasks = 40, kSlots = 16;
  constexpr std::size_t kBound = 256 * 1024;
  CBreakdownSpool spool(file, target, kSlots, kBound);
  std::vector<CTextFileWriter> writers(kSlots);
  RunInOrder(
      kTasks, 4, kSlots,
      [&](int task, int slot) {
        CTextFileWriter& w = writers[static_cast<size_t>(slot)];
        w.OpenToSink(spool.Begin(task, slot));
        const std::u16string text = textOf(task);
        // In pieces, as a point writes its lines.
        for (size_t at = 0; at < text.size(); at += 1000) w.WriteString(std::u16string_view(text).substr(at, 1000));
        w.Close();
      },
      [&](int, int slot) {
        spool.Deliver(slot);
        return true;
      });
  file.Close();

  // The same texts written straight to a file on this thread.
  const fs::path straight = dir / "straight.csv";
  CTextFileWriter reference;
  ASSERT_TRUE(reference.Open(straight));
  for (int task = 0; task < kTasks; ++task) reference.WriteString(textOf(task));
  reference.Close();
  const std::string expected = ReadBytes(straight);
  fs::remove(straight);
  EXPECT_TRUE(ReadBytes(target) == expected);
  EXPECT_GT(expected.size(), 4 * kBound);
  EXPECT_LE(spool.GetMemoryPeak(), kBound);
  EXPECT_EQ(spool.GetMemoryInUse(), 0u);
  EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"b.csv"});
}

// A point ahead whose own file cannot be made fails its write with the
// folder and the system's reason, which the run's text tells after the
// breakdown writer's own.
TEST(BreakdownSpool, AFileThatCannotBeMadeIsToldWithItsFolderAndTheReason) {
  TestTempDir dir("spool-no-folder");
  CTextFileWriter file;
  ASSERT_TRUE(file.Open(dir / "b.csv"));
  CBreakdownSpool spool(file, dir / "gone" / "b.csv", 2, 0);
  CTextFileWriter text;
  text.OpenToSink(spool.Begin(1, 1));
  CRoadTrafficNoise job;
  CPredictivePoint point;
  point.m_pJob = &job;
  point.m_pBreakdownFile = &text;
  // More than the writer buffers: it hands the text over at once.
  EXPECT_THROW(point.WriteBreakdown(CString(70000, u'x'), EBreakdownMode::NewLine), int);
  EXPECT_EQ(job.m_strMessage, Utf8ToUtf16("テキストファイル出力失敗!\n計算内訳の一時ファイルを作れません: No such file or directory\n(" +
                                          (dir / "gone").string() + ")"));
  EXPECT_TRUE(FilesIn(dir.Path()).empty());
}

}  // namespace
