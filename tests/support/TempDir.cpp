/*
 * Gives each test a uniquely named empty temporary folder and removes it at destruction.
 */
#include "support/TempDir.h"

#include <unistd.h>

#include <gtest/gtest.h>

TestTempDir::TestTempDir(const std::string& prefix) {
  std::string name = "kerodin-" + prefix + "-" + std::to_string(::getpid());
  if (const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info())
    name += std::string("-") + test->test_suite_name() + "-" + test->name();
  m_path = std::filesystem::temp_directory_path() / name;
  // Clears leftovers of an earlier run that got the same name.
  std::filesystem::remove_all(m_path);
  std::filesystem::create_directories(m_path);
}

TestTempDir::~TestTempDir() {
  std::error_code ignored;
  // The error code keeps the destructor from throwing.
  std::filesystem::remove_all(m_path, ignored);
}
