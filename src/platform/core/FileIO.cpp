#include "platform/core/FileIO.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

#include "platform/core/Format.h"
#include "platform/core/TextFileWriter.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::filesystem::path& path, int error, CString report = {}) {
  throw CFileException(std::string(what) + " " + path.string() + ": " + std::strerror(error), error,
                       std::move(report));
}

// Closes a descriptor when it goes out of scope.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : m_fd(fd) {}
  ~FileDescriptor() {
    if (m_fd >= 0) ::close(m_fd);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return m_fd; }

 private:
  int m_fd;
};

}  // namespace

std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& path) {
  // Opened without blocking, so that a named pipe without a writer is
  // refused below instead of waiting for one; reads of a regular file do not
  // care for the flag.
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.Get() < 0) Fail("cannot open", path, errno);
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0) Fail("cannot read", path, errno);
  if (S_ISDIR(st.st_mode)) Fail("cannot read", path, EISDIR);
  // A device, a pipe or a socket can deliver without end; only a file on
  // disk can be a document.
  if (!S_ISREG(st.st_mode))
    throw CFileException("cannot read " + path.string() + ": not a regular file", EINVAL);
  if (st.st_size > kMaxReadFileSize) Fail("cannot read", path, EFBIG);
  std::vector<std::uint8_t> bytes;
  bytes.reserve(static_cast<size_t>(st.st_size));
  std::uint8_t chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd.Get(), chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("cannot read", path, errno);
    }
    if (n == 0) break;
    // The file may grow while it is read.
    if (bytes.size() + static_cast<size_t>(n) > static_cast<size_t>(kMaxReadFileSize)) Fail("cannot read", path, EFBIG);
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  return bytes;
}

EFileCheck CheckFileBeforeOpening(const std::filesystem::path& path, std::int64_t maxBytes) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return EFileCheck::Missing;
  if (!S_ISREG(st.st_mode)) return EFileCheck::NotRegular;
  if (st.st_size > maxBytes) return EFileCheck::TooLarge;
  return EFileCheck::Regular;
}

namespace {

bool IsDigits(std::string_view text, std::size_t most) {
  return !text.empty() && text.size() <= most &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The process and the descriptor that an entry of a descriptor folder
// names: /proc/PID/fd/N or /proc/PID/task/TID/fd/N once the links of its
// folder are resolved (/dev/fd and /proc/self lead there).
bool ParseDescriptorLink(const std::filesystem::path& path, long& process, int& descriptor) {
  const std::string name = path.filename().string();
  if (!IsDigits(name, 9)) return false;
  char resolved[PATH_MAX];
  if (::realpath(FolderOf(path).c_str(), resolved) == nullptr) return false;
  const std::string_view folder(resolved);
  constexpr std::string_view kProc = "/proc/";
  if (folder.substr(0, kProc.size()) != kProc) return false;
  const std::string_view rest = folder.substr(kProc.size());
  const std::size_t slash = rest.find('/');
  if (slash == std::string_view::npos || !IsDigits(rest.substr(0, slash), 10)) return false;
  const std::string_view tail = rest.substr(slash);
  const bool ofTask = tail.substr(0, 6) == "/task/" && tail.size() > 9 && tail.substr(tail.size() - 3) == "/fd" &&
                      IsDigits(tail.substr(6, tail.size() - 9), 10);
  if (tail != "/fd" && !ofTask) return false;
  process = std::stol(std::string(rest.substr(0, slash)));
  descriptor = std::stoi(name);
  return true;
}

}  // namespace

bool IsDescriptorLink(const std::filesystem::path& path) {
  long process = 0;
  int descriptor = 0;
  return ParseDescriptorLink(path, process, descriptor);
}

int GetOwnDescriptor(const std::filesystem::path& path) {
  long process = 0;
  int descriptor = 0;
  if (!ParseDescriptorLink(path, process, descriptor) || process != ::getpid()) return -1;
  return descriptor;
}

std::filesystem::path FollowLinks(const std::filesystem::path& path) {
  // As many links as the system itself follows before it gives up.
  constexpr int kMaxLinks = 40;
  std::filesystem::path at = path;
  for (int i = 0; i < kMaxLinks; ++i) {
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
    // What a descriptor's entry leads to ("pipe:[N]", or the path of a
    // file that may have been renamed or removed since) is no name to
    // write to: the entry itself is opened.
    if (IsDescriptorLink(at)) return at;
    std::error_code error;
    const std::filesystem::path to = std::filesystem::read_symlink(at, error);
    if (error) return at;
    at = to.is_absolute() ? to : at.parent_path() / to;
  }
  return path;
}

std::filesystem::path FolderOf(const std::filesystem::path& path) {
  return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

std::filesystem::path FolderToTell(const std::filesystem::path& file) {
  std::error_code error;
  std::filesystem::path folder = std::filesystem::absolute(FolderOf(file), error);
  if (error) return FolderOf(file);
  folder = folder.lexically_normal();
  // "/a/b/" from "/a/b/.": the folder without its closing separator.
  if (!folder.has_filename() && folder.has_relative_path()) folder = folder.parent_path();
  return folder;
}

CString TellFileFailure(EFileStep step, int error, const std::filesystem::path& place) {
  const char16_t* told = u"ファイルに書き込めません: %s\n(%s)";
  if (step == EFileStep::Replace) told = u"ファイルを置き換えられません: %s\n(%s)";
  if (step == EFileStep::Cut) told = u"ファイルを切り詰められません: %s\n(%s)";
  return Format(told, std::strerror(error), place.string());
}

std::size_t LongestNameIn(const std::filesystem::path& folder) {
  const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  return limit > 0 ? static_cast<std::size_t>(limit) : std::size_t{NAME_MAX};
}

namespace {

// A name beside the target that no other file is likely to have, made from
// the target's own and cut so that it stays within the longest name the
// folder takes (a cut never splits a UTF-8 character).
std::filesystem::path TempNameBeside(const std::filesystem::path& target) {
  static std::atomic<unsigned> counter{0};
  const std::string suffix = ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  const std::size_t longest = LongestNameIn(FolderOf(target));
  std::string name = target.filename().string();
  if (name.size() + suffix.size() > longest) {
    std::size_t keep = longest > suffix.size() ? longest - suffix.size() : 0;
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
    name.resize(keep);
  }
  return FolderOf(target) / (name + suffix);
}

// The path by which a descriptor's file can be named again.
std::string DescriptorPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// A file without a name in the folder, or -1 where the system or the file
// system cannot make one (or could not give it a name later). Raises
// CFileException on any other failure.
int CreateUnnamedFile(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return -1;
    Fail("cannot create a file in", folder, errno);
  }
  // The name is given through the descriptor's path in /proc.
  struct stat st {};
  if (::stat(DescriptorPath(fd).c_str(), &st) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// A lock over the whole file, held by the open file itself (not by the
// process), so that it lasts as long as the descriptor.
struct flock WholeFileLock(short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  return lock;
}

// A new file under a temporary name beside the target, whose path `named`
// receives. It is held locked while open, so that no run, on this machine
// or another that shares the folder, takes it for a leftover.
int CreateNamedFile(const std::filesystem::path& target, std::filesystem::path& named) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    named = TempNameBeside(target);
    const int fd = ::open(named.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      // A file system that takes no locks leaves the process's id alone to
      // tell a live file from a leftover.
      struct flock lock = WholeFileLock(F_WRLCK);
      (void)::fcntl(fd, F_OFD_SETLK, &lock);
      return fd;
    }
    if (errno != EEXIST) Fail("cannot create a file in", FolderOf(target), errno);
  }
  Fail("cannot create a file in", FolderOf(target), EEXIST);
}

// Whether the file, a leftover by its name, is one to remove: a regular
// file of this user that no process holds locked.
bool IsAbandoned(const std::filesystem::path& file) {
  FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.Get() < 0) return false;
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return false;
  struct flock lock = WholeFileLock(F_WRLCK);
  return !(::fcntl(fd.Get(), F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK);
}

}  // namespace

bool IsNewFileName(const std::string& name, long& process) {
  const std::size_t mark = name.rfind(".tmp-");
  if (mark == std::string::npos) return false;
  const std::string_view rest = std::string_view(name).substr(mark + 5);
  const std::size_t dash = rest.find('-');
  if (dash == std::string_view::npos || !IsDigits(rest.substr(0, dash), 10) || !IsDigits(rest.substr(dash + 1), 10))
    return false;
  process = std::stol(std::string(rest.substr(0, dash)));
  return process > 0 && process <= INT_MAX;
}

void RemoveLeftoverFiles(const std::filesystem::path& folder) {
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::filesystem::path& file = it->path();
    long process = 0;
    if (!IsNewFileName(file.filename().string(), process) || process == ::getpid()) continue;
    // A process that exists, or that this user may not ask after, may
    // still be writing it.
    if (::kill(static_cast<pid_t>(process), 0) == 0 || errno != ESRCH) continue;
    if (IsAbandoned(file)) (void)::unlink(file.c_str());
  }
}

CNewFile::CNewFile(const std::filesystem::path& target) : m_target(target) {
  RemoveLeftoverFiles(FolderOf(target));
  m_fd = CreateUnnamedFile(FolderOf(target));
  if (m_fd < 0) m_fd = CreateNamedFile(target, m_named);
}

CNewFile::~CNewFile() {
  if (m_fd >= 0) ::close(m_fd);
  if (!m_named.empty()) ::unlink(m_named.c_str());
}

void CNewFile::PutInPlace() {
  auto fail = [&](EFileStep step, int error) {
    if (!m_named.empty()) ::unlink(m_named.c_str());
    m_named.clear();
    Fail(step == EFileStep::Write ? "cannot write" : "cannot replace", m_target, error,
         TellFileFailure(step, error, FolderToTell(m_target)));
  };
  if (::fsync(m_fd) != 0) fail(EFileStep::Write, errno);
  // The whole file gets a name of its own first: a name cannot be given
  // over another file's.
  for (int attempt = 0; m_named.empty(); ++attempt) {
    const std::filesystem::path named = TempNameBeside(m_target);
    if (::linkat(AT_FDCWD, DescriptorPath(m_fd).c_str(), AT_FDCWD, named.c_str(), AT_SYMLINK_FOLLOW) == 0)
      m_named = named;
    else if (errno != EEXIST || attempt >= 100)
      fail(EFileStep::Replace, errno);
  }
  const int fd = std::exchange(m_fd, -1);
  if (::close(fd) != 0) fail(EFileStep::Write, errno);
  if (::rename(m_named.c_str(), m_target.c_str()) != 0) fail(EFileStep::Replace, errno);
  m_named.clear();
}

int CreateScratchFile(const std::filesystem::path& beside) {
  const int fd = CreateUnnamedFile(FolderOf(beside));
  if (fd >= 0) return fd;
  std::filesystem::path named;
  const int namedFd = CreateNamedFile(beside, named);
  ::unlink(named.c_str());
  return namedFd;
}

void WriteFileReplacing(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  CNewFile file(path);
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(file.Get(), bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("cannot write", path, errno);
    }
    done += static_cast<size_t>(n);
  }
  file.PutInPlace();
}
