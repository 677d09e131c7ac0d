#include "cli/OutputPaths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/core/FileIO.h"
#include "platform/core/Text.h"

COutputHolds::~COutputHolds() {
  for (int fd : m_fds) ::close(fd);
}

namespace {

namespace fs = std::filesystem;

// What a path given leads to.
struct Target {
  fs::path file;    // the file written, its links followed
  fs::path folder;  // its folder
  bool exists = false;
  struct stat st {};
  bool inPlace = false;  // written in place: a device, a pipe or a descriptor, never replaced
};

std::string Reason(int error) { return std::strerror(error); }

bool IsUtf8(const std::string& text) { return Utf16ToUtf8(Utf8ToUtf16(text)) == text; }

// The problem with a descriptor's entry given with the option.
std::optional<std::string> CheckDescriptor(const std::string& head, const std::string& given, Target& target) {
  target.inPlace = true;
  const int own = GetOwnDescriptor(target.file);
  if (own >= 0) {
    const int flags = ::fcntl(own, F_GETFL);
    if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY || (flags & O_PATH) != 0)
      return head + given + " is no descriptor open for writing";
    target.exists = ::fstat(own, &target.st) == 0;
    return std::nullopt;
  }
  target.exists = ::stat(target.file.c_str(), &target.st) == 0;
  if (!target.exists) return head + given + " cannot be reached: " + Reason(errno);
  if (::access(target.file.c_str(), W_OK) != 0) return head + given + ": " + Reason(errno);
  return std::nullopt;
}

// The problem with a device or a pipe given with the option.
std::optional<std::string> CheckDeviceOrPipe(const std::string& head, const std::string& given, const Target& target,
                                             COutputHolds& holds) {
  if (!S_ISFIFO(target.st.st_mode)) {
    if (::access(target.file.c_str(), W_OK) != 0) return head + given + ": " + Reason(errno);
    return std::nullopt;
  }
  // Opened as the run opens it, without waiting for a reader.
  const int fd = ::open(target.file.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENXIO) return head + "nobody reads the named pipe " + given;
    return head + given + ": " + Reason(errno);
  }
  holds.Hold(fd);
  return std::nullopt;
}

// The problem with one path given with the option; fills `target` when
// there is none.
std::optional<std::string> CheckPath(const std::string& option, const std::string& given, Target& target,
                                     COutputHolds& holds) {
  const std::string head = option + ": ";
  if (given.empty()) return head + "the path is empty";
  if (!IsUtf8(given)) return head + "the name is not UTF-8 text: " + Utf16ToUtf8(Utf8ToUtf16(given));
  target.file = FollowLinks(given);
  if (IsDescriptorLink(target.file)) return CheckDescriptor(head, given, target);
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
  if (target.exists && !S_ISREG(target.st.st_mode)) {
    target.inPlace = true;
    return CheckDeviceOrPipe(head, given, target, holds);
  }
  if (target.exists && ::access(target.file.c_str(), W_OK) != 0) return head + given + ": " + Reason(errno);
  if (::access(target.folder.c_str(), W_OK | X_OK) != 0)
    return head + "the folder " + target.folder.string() + " cannot be written: " + Reason(errno);
  return std::nullopt;
}

// Whether the two targets are one file: the same file where both exist,
// the same name in the same folder where neither does yet, however the
// paths spell them.
bool IsSameFile(const Target& a, const Target& b) {
  if (a.exists || b.exists) return a.exists && b.exists && a.st.st_dev == b.st.st_dev && a.st.st_ino == b.st.st_ino;
  if (a.file.filename() != b.file.filename()) return false;
  struct stat folderA {}, folderB {};
  return ::stat(a.folder.c_str(), &folderA) == 0 && ::stat(b.folder.c_str(), &folderB) == 0 &&
         folderA.st_dev == folderB.st_dev && folderA.st_ino == folderB.st_ino;
}

}  // namespace

std::optional<std::string> CheckOutputPaths(const CommandLineAnswers& answers, COutputHolds& holds) {
  Target breakdown, result;
  if (answers.breakdown)
    if (std::optional<std::string> problem = CheckPath("--breakdown", *answers.breakdown, breakdown, holds))
      return problem;
  if (answers.result)
    if (std::optional<std::string> problem = CheckPath("--result", *answers.result, result, holds)) return problem;
  // What is written in place takes both files one after the other; a file
  // replaced would lose what the other option wrote.
  if (answers.breakdown && answers.result && !(breakdown.inPlace && result.inPlace) && IsSameFile(breakdown, result))
    return "--breakdown and --result name the same file: " + *answers.result;
  return std::nullopt;
}
