#include "platform/core/FileIO.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "platform/core/TextFileWriter.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::filesystem::path& path, int error) {
  throw CFileException(std::string(what) + " " + path.string() + ": " + std::strerror(error), error);
}

// Closes a descriptor when it goes out of scope, unless released.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : m_fd(fd) {}
  ~FileDescriptor() {
    if (m_fd >= 0) ::close(m_fd);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return m_fd; }
  int Release() { return std::exchange(m_fd, -1); }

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

int CreateFileBeside(const std::filesystem::path& target, std::filesystem::path& temp) {
  // A new file of a name no one else uses, with the permissions an ordinary
  // file gets (the process's umask applies).
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = target;
    temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    const int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST) Fail("cannot create", temp, errno);
  }
  Fail("cannot create", temp, EEXIST);
}

void WriteFileReplacing(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::filesystem::path temp;
  FileDescriptor fd(CreateFileBeside(path, temp));
  try {
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd.Get(), bytes.data() + done, bytes.size() - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        Fail("cannot write", temp, errno);
      }
      done += static_cast<size_t>(n);
    }
    if (::fsync(fd.Get()) != 0) Fail("cannot write", temp, errno);
    if (::close(fd.Release()) != 0) Fail("cannot write", temp, errno);
    if (::rename(temp.c_str(), path.c_str()) != 0) Fail("cannot replace", path, errno);
  } catch (...) {
    ::unlink(temp.c_str());
    throw;
  }
}
