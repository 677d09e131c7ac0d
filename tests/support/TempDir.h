#pragma once
// A folder of its own for one test: made empty when the test starts and
// removed with everything in it when the test ends.

#include <filesystem>
#include <string>

class TestTempDir {
 public:
  // The folder's name holds the prefix, the process and the running test, so
  // parallel test programs and repeated tests never share one.
  explicit TestTempDir(const std::string& prefix);
  ~TestTempDir();
  TestTempDir(const TestTempDir&) = delete;
  TestTempDir& operator=(const TestTempDir&) = delete;

  const std::filesystem::path& Path() const { return m_path; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return m_path / name; }

 private:
  std::filesystem::path m_path;
};
