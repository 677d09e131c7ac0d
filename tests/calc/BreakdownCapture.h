#pragma once
// A prediction point wired, as the run wires it, to a job, a depth counter
// and an open breakdown file of its own, the bytes that file must hold for a
// text, and how often a part occurs in it.

#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "model/PredictivePoint.h"
#include "platform/core/LongJob.h"
#include "platform/core/TextFileWriter.h"
#include "support/Cp932Text.h"
#include "support/TempDir.h"

namespace breakdown_capture {

// A job that does nothing; the writer only reads its flags.
class IdleJob : public CLongJob {
 public:
  int Run() override { return 1; }
};

// The code page 932 bytes of UTF-8 text (line ends as given).
using ::ToCp932;

// How often part occurs in text, overlapping occurrences included.
inline std::size_t CountOf(std::string_view text, std::string_view part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// While it lives, the point writes at the given starting depth into a file
// of its own, for the given job (an idle one of its own when none is given).
class Capture {
 public:
  explicit Capture(CPredictivePoint& point, int depth = 0, CLongJob* job = nullptr)
      : m_dir("breakdown"), m_depth(depth) {
    EXPECT_TRUE(m_file.Open(m_dir / "b.csv"));
    point.m_pBreakdownFile = &m_file;
    point.m_pBreakdownDepth = &m_depth;
    point.m_pJob = job != nullptr ? job : &m_job;
  }
  ~Capture() {
    if (m_file.IsOpen()) m_file.Close();
  }
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

  // Closes the file and returns its bytes.
  std::string Bytes() {
    if (m_file.IsOpen()) m_file.Close();
    std::ifstream in(m_dir / "b.csv", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // The shared depth as the writes left it.
  int Depth() const { return m_depth; }

 private:
  TestTempDir m_dir;
  CTextFileWriter m_file;
  IdleJob m_job;
  int m_depth;
};

}  // namespace breakdown_capture
