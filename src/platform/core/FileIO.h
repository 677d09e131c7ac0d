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

// What a look at a file, without opening it, finds.
enum class EFileCheck {
  Regular,     // a regular file within the size limit
  Missing,     // nothing there, or out of reach (a folder on the way that cannot be searched)
  NotRegular,  // a folder, a device, a named pipe or a socket
  TooLarge,    // a regular file of more than the limit's bytes
};

// Looks at what the path names (a symbolic link is followed and its target
// judged) without opening it: opening a named pipe waits for a writer, and a
// device can deliver without end, so a reader that opens files by name asks
// this first and opens only a Regular one.
EFileCheck CheckFileBeforeOpening(const std::filesystem::path& path, std::int64_t maxBytes);

// Creates a new, empty file beside the target (in its folder, under a name
// made from the target's that no other file has), open for reading and
// writing; `temp` receives its path. Raises CFileException.
int CreateFileBeside(const std::filesystem::path& target, std::filesystem::path& temp);

// Writes the bytes to a temporary file beside the target and renames it over
// the target only when everything was written, so a failure never leaves a
// partly written file under the target's name. Raises CFileException.
void WriteFileReplacing(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
