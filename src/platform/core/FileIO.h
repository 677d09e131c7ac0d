#pragma once
// Whole-file reading and writing for the binary files of the program.

#include <cstdint>
#include <filesystem>
#include <vector>

// Larger than any file the program writes could be.
inline constexpr std::int64_t kMaxReadFileSize = std::int64_t{1} << 30;

// The file's bytes. Raises CFileException when it cannot be read, is not a
// regular file (a folder, a device, a pipe) or is larger than
// kMaxReadFileSize; nothing is read then.
std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& path);

// Writes the bytes to a temporary file beside the target and renames it over
// the target only when everything was written, so a failure never leaves a
// partly written file under the target's name. Raises CFileException.
void WriteFileReplacing(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
