#pragma once
// The breakdowns of points computed on several worker threads, brought into
// the run's breakdown file in the points' order, in bounded memory.
//
// The point next in order (the head) writes straight to the file. A point
// computed ahead of it keeps its text in memory while all points ahead
// together hold less than the bound, and beyond it in a file of its own
// beside the breakdown, which is removed from the folder at once and so
// vanishes when the point has been copied, or when the program ends.
//
// Each point writes from its own thread through the sink of its slot; the
// thread that hands the points over in order calls Deliver. Only the head
// writes to the file between two deliveries, so the file needs no lock.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/core/TextFileWriter.h"

class CBreakdownSpool {
 public:
  // Points write in `slots` slots; the files of points ahead are made in
  // the folder of `beside`, under names made from it.
  CBreakdownSpool(CTextFileWriter& file, std::filesystem::path beside, int slots, std::size_t memoryBound);
  ~CBreakdownSpool();
  CBreakdownSpool(const CBreakdownSpool&) = delete;
  CBreakdownSpool& operator=(const CBreakdownSpool&) = delete;

  // The sink that task `task` writes its text to, in slot `slot` (whose
  // previous task has been delivered). Its Put raises CFileException when
  // the text cannot be kept or written.
  CByteSink& Begin(int task, int slot);
  // Copies what the slot's task has not yet written to the file (its
  // writer closed) and makes the next task the head; returns the bytes
  // written to the file by then. Raises CFileException.
  std::uint64_t Deliver(int slot);

  // The bytes the points ahead hold in memory now.
  std::size_t GetMemoryInUse() const { return m_inMemory.load(); }
  // The most they held at once.
  std::size_t GetMemoryPeak() const { return m_peak.load(); }

 private:
  class CPointText;
  friend class CPointText;

  bool Reserve(std::size_t bytes);
  void Release(std::size_t bytes);
  void ForceReserve(std::size_t bytes);
  void NotePeak(std::size_t now);

  CTextFileWriter& m_file;
  std::filesystem::path m_beside;
  std::size_t m_bound;
  std::atomic<std::size_t> m_inMemory{0};
  std::atomic<std::size_t> m_peak{0};
  std::atomic<int> m_head{0};
  std::vector<std::unique_ptr<CPointText>> m_slots;
};

// The bound in bytes on what the points computed ahead of the one being
// written hold in memory during a run.
inline constexpr std::size_t kBreakdownMemoryBound = std::size_t{64} << 20;
