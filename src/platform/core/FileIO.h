#pragma once
// Whole-file reading and writing for the binary files of the program.

#include <cstdint>
#include <filesystem>
#include <vector>

// The file's bytes; raises CFileException when it cannot be read.
std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& path);

// Writes the bytes to a temporary file beside the target and renames it over
// the target only when everything was written, so a failure never leaves a
// partly written file under the target's name. Raises CFileException.
void WriteFileReplacing(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
