#pragma once
// What the fuzz targets share: the stop on a broken invariant and a scratch
// folder of the process for the files a target has to write.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

// Prints the invariant that failed, where and why, then aborts, so that
// libFuzzer keeps the input as a crash.
[[noreturn]] void FuzzFail(const char* condition, const char* file, int line, const char* why);

#define FUZZ_CHECK(condition, why)                                \
  do {                                                            \
    if (!(condition)) FuzzFail(#condition, __FILE__, __LINE__, why); \
  } while (false)

// A folder of this process alone (the fuzzer's parallel jobs each have
// theirs), created on first use and removed when the process ends.
const std::filesystem::path& FuzzScratchFolder();

inline std::vector<std::uint8_t> ToBytes(const std::uint8_t* data, std::size_t size) {
  return std::vector<std::uint8_t>(data, data + size);
}
