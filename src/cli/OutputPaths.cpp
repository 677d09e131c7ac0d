#include "cli/OutputPaths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/core/FileIO.h"
#include "platform/core/Text.h"

namespace {

namespace fs = std::filesystem;

// What a path given leads to.
struct Target {
  fs::path file;    // the file written, its links followed
  fs::path folder;  // its folder
  bool exists = false;
  struct stat st {};
};

std::string Reason(int error) { return std::strerror(error); }

bool IsUtf8(const std::string& text) { return Utf16ToUtf8(Utf8ToUtf16(text)) == text; }

// The problem with one path given with the option; fills `target` when
// there is none.
std::optional<std::string> CheckPath(const std::string& option, const std::string& given, Target& target) {
  const std::string head = option + ": ";
  if (given.empty()) return head + "the path is empty";
  if (!IsUtf8(given)) return head + "the name is not UTF-8 text: " + Utf16ToUtf8(Utf8ToUtf16(given));
  target.file = FollowLinks(given);
  target.folder = FolderOf(target.file);
  struct stat folder {};
  if (::stat(target.folder.c_str(), &folder) != 0) {
    if (errno == ENOENT) return head + "the folder " + target.folder.string() + " does not exist";
    return head + "the folder " + target.folder.string() + " cannot be reached: " + Reason(errno);
  }
  if (!S_ISDIR(folder.st_mode)) return head + target.folder.string() + " is not a folder";
  const std::size_t longest = LongestNameIn(target.folder);
  const std::string name = target.file.filename().string();
  if (name.size() > longest)
    return head + "the name is longer than the file system allows (" + std::to_string(longest) + " bytes): " + name;
  target.exists = ::stat(target.file.c_str(), &target.st) == 0;
  if (!target.exists && errno != ENOENT) return head + given + " cannot be reached: " + Reason(errno);
  if (target.exists && S_ISDIR(target.st.st_mode)) return head + given + " is a folder";
  // A device or a pipe is written as it is, whatever its folder allows.
  if (target.exists && !S_ISREG(target.st.st_mode)) return std::nullopt;
  if (target.exists && ::access(target.file.c_str(), W_OK) != 0) return head + given + ": " + Reason(errno);
  if (::access(target.folder.c_str(), W_OK | X_OK) != 0)
    return head + "the folder " + target.folder.string() + " cannot be written: " + Reason(errno);
  return std::nullopt;
}

bool IsDeviceOrPipe(const Target& t) { return t.exists && !S_ISREG(t.st.st_mode); }

// Whether the two targets, neither a device nor a pipe, are one file.
bool IsSameFile(const Target& a, const Target& b) {
  if (a.exists && b.exists) return a.st.st_dev == b.st.st_dev && a.st.st_ino == b.st.st_ino;
  std::error_code ignored;
  return fs::weakly_canonical(a.file, ignored) == fs::weakly_canonical(b.file, ignored);
}

}  // namespace

std::optional<std::string> CheckOutputPaths(const CommandLineAnswers& answers) {
  Target breakdown, result;
  if (answers.breakdown)
    if (std::optional<std::string> problem = CheckPath("--breakdown", *answers.breakdown, breakdown)) return problem;
  if (answers.result)
    if (std::optional<std::string> problem = CheckPath("--result", *answers.result, result)) return problem;
  if (answers.breakdown && answers.result && !IsDeviceOrPipe(breakdown) && !IsDeviceOrPipe(result) &&
      IsSameFile(breakdown, result))
    return "--breakdown and --result name the same file: " + *answers.result;
  return std::nullopt;
}
