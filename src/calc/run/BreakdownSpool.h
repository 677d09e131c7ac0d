#pragma once
// The breakdowns of points computed on several worker threads, brought into
// the run's breakdown file in the points' order, in bounded memory.
//
// The point next in order (the head) writes straight to the file. A point
// computed ahead of it keeps its text in memory while all points ahead
// together hold less than the bound, and beyond it in a file of its own
// beside the breakdown, which has no name in the folder and so vanishes
// when the point has been copied, or when the program ends, killed or not.
// A file that cannot be made, written or read fails the run with a report
// of the folder and the system's reason.
//
// Each point writes from its own thread through the sink of its slot; the
// thread that hands the points over in order calls Deliver. Only the head
// writes to the file between two deliveries, so the file needs no lock.
//
// The same holds for the sources of one point, whose breakdowns reach the
// point's text in their order: the spools of a run may share one bound.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/core/TextFileWriter.h"

// What the spools sharing one bound hold in memory. Safe from any thread.
class CSpoolMemory {
 public:
  explicit CSpoolMemory(std::size_t bound) : m_bound(bound) {}

  // Counts the bytes as held when they fit within the bound; false when
  // they do not.
  bool Reserve(std::size_t bytes);
  // Counts the bytes as held, beyond the bound if need be.
  void ForceReserve(std::size_t bytes);
  void Release(std::size_t bytes) { m_inMemory.fetch_sub(bytes); }

  // The bytes held now, and the most held at once.
  std::size_t GetInUse() const { return m_inMemory.load(); }
  std::size_t GetPeak() const { return m_peak.load(); }

 private:
  void NotePeak(std::size_t now);

  std::size_t m_bound;
  std::atomic<std::size_t> m_inMemory{0};
  std::atomic<std::size_t> m_peak{0};
};

class CBreakdownSpool {
 public:
  // Points write in `slots` slots; the files of points ahead are made in
  // the folder of `beside`. What they hold in memory is bounded by
  // `memoryBound`, or counted in `memory` with that of the other spools
  // sharing it.
  CBreakdownSpool(CTextFileWriter& file, std::filesystem::path beside, int slots, std::size_t memoryBound);
  CBreakdownSpool(CTextFileWriter& file, std::filesystem::path beside, int slots, CSpoolMemory& memory);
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

  // For tasks between whose texts the caller writes text of its own:
  // MakeHead(-1), before any task begins, makes no task the head;
  // MakeHead(task) makes the task the head, which from its next write on
  // writes straight to the file while the caller waits for it and writes
  // nothing; DeliverBetween copies the rest as Deliver does, leaves no task
  // the head and returns the bytes written to the file by then.
  void MakeHead(int task);
  std::uint64_t DeliverBetween(int slot);

  // The bytes the points ahead hold in memory now (with those of the
  // spools sharing the bound).
  std::size_t GetMemoryInUse() const { return m_memory.GetInUse(); }
  // The most they held at once.
  std::size_t GetMemoryPeak() const { return m_memory.GetPeak(); }

 private:
  class CPointText;
  friend class CPointText;

  void MakeSlots(int slots);

  CTextFileWriter& m_file;
  std::filesystem::path m_beside;
  std::unique_ptr<CSpoolMemory> m_ownMemory;
  CSpoolMemory& m_memory;
  std::atomic<int> m_head{0};
  std::vector<std::unique_ptr<CPointText>> m_slots;
};

// The bound in bytes on what the points computed ahead of the one being
// written hold in memory during a run.
inline constexpr std::size_t kBreakdownMemoryBound = std::size_t{64} << 20;
