/*
 * Implements the fuzz targets' invariant stop and the per-process scratch folder. The folder is
 * made by mkdtemp on the first call and removed with its contents by an atexit handler.
 */
#include "FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

void FuzzFail(const char* condition, const char* file, int line, const char* why) {
  std::fprintf(stderr, "\n%s:%d: invariant broken: %s\n  (%s)\n", file, line, why, condition);
  std::abort();
}

namespace {

std::filesystem::path g_folder;

void RemoveScratchFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(g_folder, ignored);
}

}  // namespace

const std::filesystem::path& FuzzScratchFolder() {
  if (g_folder.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "kerodin-fuzz-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the pattern's own buffer, so on success the pattern holds the
    // created path. A failure aborts the process.
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("kerodin fuzz: mkdtemp");
      std::abort();
    }
    g_folder = pattern;
    std::atexit(RemoveScratchFolder);
  }
  return g_folder;
}
