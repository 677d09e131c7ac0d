#include "calc/run/BreakdownSpool.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/core/FileIO.h"
#include "platform/core/Format.h"

namespace {

constexpr std::size_t kCopyChunk = std::size_t{1} << 20;

// What a spill file's failure tells the user: what could not be done, the
// system's reason and the folder of the files.
constexpr char16_t kCannotCreate[] = u"計算内訳の一時ファイルを作れません: %s\n(%s)";
constexpr char16_t kCannotWrite[] = u"計算内訳の一時ファイルに書き込めません: %s\n(%s)";
constexpr char16_t kCannotRead[] = u"計算内訳の一時ファイルを読み出せません: %s\n(%s)";

[[noreturn]] void Fail(const char16_t* told, int error, const std::filesystem::path& beside) {
  const std::filesystem::path folder = FolderToTell(beside);
  const char* reason = std::strerror(error);
  throw CFileException("breakdown of a point ahead in " + folder.string() + ": " + reason, error,
                       Format(told, reason, folder.string()));
}

}  // namespace

// The text of one point: where it is until it reaches the file.
class CBreakdownSpool::CPointText final : public CByteSink {
 public:
  explicit CPointText(CBreakdownSpool& spool) : m_spool(spool) {}
  ~CPointText() { Reset(-1); }

  // Lets go of the previous task's text, wherever it was.
  void Reset(int task) {
    m_spool.m_memory.Release(m_memoryBytes);
    std::vector<std::string>().swap(m_memory);
    m_memoryBytes = 0;
    if (m_spill >= 0) ::close(m_spill);
    m_spill = -1;
    m_spilled = 0;
    m_direct = false;
    m_task = task;
  }

  void Put(std::string_view bytes) override {
    if (!m_direct && m_spool.m_head.load(std::memory_order_acquire) == m_task) MoveToFile();
    if (m_direct) {
      m_spool.m_file.WriteBytes(bytes);
    } else if (m_spill < 0 && m_spool.m_memory.Reserve(bytes.size())) {
      Hold(bytes);
    } else {
      Spill(bytes);
    }
  }

  // Everything so far to the file; what follows goes there directly. Only
  // while this point is the head, or it is done and being delivered.
  void MoveToFile() {
    if (m_spill >= 0) {
      std::string chunk;
      for (std::uint64_t at = 0; at < m_spilled;) {
        chunk.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kCopyChunk, m_spilled - at)));
        const ssize_t n = ::pread(m_spill, chunk.data(), chunk.size(), static_cast<off_t>(at));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) Fail(kCannotRead, errno, m_spool.m_beside);
        if (n == 0) Fail(kCannotRead, EIO, m_spool.m_beside);
        m_spool.m_file.WriteBytes(std::string_view(chunk.data(), static_cast<std::size_t>(n)));
        at += static_cast<std::uint64_t>(n);
      }
    }
    for (const std::string& piece : m_memory) m_spool.m_file.WriteBytes(piece);
    Reset(m_task);
    m_direct = true;
  }

 private:
  // The text from here on goes to the point's own file, what it held in
  // memory first.
  void Spill(std::string_view bytes) {
    if (m_spill < 0) {
      try {
        m_spill = CreateScratchFile(m_spool.m_beside);
      } catch (const CFileException& e) {
        // Out of file descriptors the text stays in memory, beyond the
        // bound, rather than fail the run.
        if (e.GetError() != EMFILE && e.GetError() != ENFILE) Fail(kCannotCreate, e.GetError(), m_spool.m_beside);
        m_spool.m_memory.ForceReserve(bytes.size());
        Hold(bytes);
        return;
      }
      for (const std::string& piece : m_memory) Append(piece);
      m_spool.m_memory.Release(std::exchange(m_memoryBytes, 0));
      std::vector<std::string>().swap(m_memory);
    }
    Append(bytes);
  }

  // Kept as the piece it came in: pieces of a writer's buffer's size, so
  // that what is held is what is counted, without a growing string's spare
  // room.
  void Hold(std::string_view bytes) {
    m_memory.emplace_back(bytes);
    m_memoryBytes += bytes.size();
  }

  void Append(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::write(m_spill, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) Fail(kCannotWrite, errno, m_spool.m_beside);
      bytes.remove_prefix(static_cast<std::size_t>(n));
      m_spilled += static_cast<std::uint64_t>(n);
    }
  }

  CBreakdownSpool& m_spool;
  int m_task = -1;
  bool m_direct = false;
  std::vector<std::string> m_memory;
  std::size_t m_memoryBytes = 0;
  int m_spill = -1;
  std::uint64_t m_spilled = 0;
};

CBreakdownSpool::CBreakdownSpool(CTextFileWriter& file, std::filesystem::path beside, int slots,
                                 std::size_t memoryBound)
    : m_file(file),
      m_beside(std::move(beside)),
      m_ownMemory(std::make_unique<CSpoolMemory>(memoryBound)),
      m_memory(*m_ownMemory) {
  MakeSlots(slots);
}

CBreakdownSpool::CBreakdownSpool(CTextFileWriter& file, std::filesystem::path beside, int slots, CSpoolMemory& memory)
    : m_file(file), m_beside(std::move(beside)), m_memory(memory) {
  MakeSlots(slots);
}

void CBreakdownSpool::MakeSlots(int slots) {
  for (int s = 0; s < std::max(slots, 1); ++s) m_slots.push_back(std::make_unique<CPointText>(*this));
}

CBreakdownSpool::~CBreakdownSpool() = default;

CByteSink& CBreakdownSpool::Begin(int task, int slot) {
  CPointText& text = *m_slots.at(static_cast<std::size_t>(slot));
  text.Reset(task);
  return text;
}

std::uint64_t CBreakdownSpool::Deliver(int slot) {
  CPointText& text = *m_slots.at(static_cast<std::size_t>(slot));
  text.MoveToFile();
  // Taken before the next point may write to the file.
  const std::uint64_t size = m_file.Size();
  m_head.fetch_add(1, std::memory_order_release);
  return size;
}

void CBreakdownSpool::MakeHead(int task) { m_head.store(task, std::memory_order_release); }

std::uint64_t CBreakdownSpool::DeliverBetween(int slot) {
  m_slots.at(static_cast<std::size_t>(slot))->MoveToFile();
  m_head.store(-1, std::memory_order_release);
  return m_file.Size();
}

bool CSpoolMemory::Reserve(std::size_t bytes) {
  if (m_inMemory.load() + bytes > m_bound) return false;
  const std::size_t now = m_inMemory.fetch_add(bytes) + bytes;
  if (now > m_bound) {
    m_inMemory.fetch_sub(bytes);
    return false;
  }
  NotePeak(now);
  return true;
}

void CSpoolMemory::ForceReserve(std::size_t bytes) { NotePeak(m_inMemory.fetch_add(bytes) + bytes); }

void CSpoolMemory::NotePeak(std::size_t now) {
  std::size_t peak = m_peak.load();
  while (now > peak && !m_peak.compare_exchange_weak(peak, now)) {
  }
}
