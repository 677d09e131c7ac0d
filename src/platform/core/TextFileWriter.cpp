#include "platform/core/TextFileWriter.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <iconv.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "platform/core/FileIO.h"

namespace {

constexpr std::size_t kFlushThreshold = 64 * 1024;

iconv_t AsIconv(void* p) { return static_cast<iconv_t>(p); }

std::string Describe(const std::string& what, const std::filesystem::path& path, int error) {
  return what + " " + path.string() + ": " + std::strerror(error);
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

CTextFileWriter::CTextFileWriter() {
  iconv_t cd = iconv_open("CP932", "UTF-16LE");
  if (cd == reinterpret_cast<iconv_t>(-1))
    throw std::runtime_error(std::string("text writer: no conversion to code page 932: ") + std::strerror(errno));
  m_iconv = cd;
}

CTextFileWriter::~CTextFileWriter() {
  Discard();
  iconv_close(AsIconv(m_iconv));
}

bool CTextFileWriter::Open(const std::filesystem::path& path, std::string* error) {
  Discard();
  m_written = 0;
  m_given = path;
  auto refuse = [&](const std::string& what, int code) {
    if (error) *error = what.empty() ? Describe("cannot open", path, code) : what;
    return false;
  };
  if (path.empty()) return refuse("", ENOENT);
  const std::filesystem::path target = FollowLinks(path);
  if (IsDescriptorLink(target)) return OpenDescriptor(target, error);
  mode_t mode = 0;
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return refuse("", EISDIR);
    // A device or a pipe has nothing to replace: it is written as it is.
    if (!S_ISREG(st.st_mode)) return OpenDirect(target, error);
    // A file that may not be written is not replaced either.
    if (::access(target.c_str(), W_OK) != 0) return refuse("", errno);
    mode = st.st_mode & 07777;
  } else if (errno != ENOENT) {
    return refuse("", errno);
  }
  try {
    m_new = std::make_unique<CNewFile>(target);
  } catch (const CFileException& e) {
    return refuse(e.what(), e.GetError());
  }
  m_fd = m_new->Get();
  // The new file keeps the permissions of the one it replaces.
  if (mode != 0) (void)::fchmod(m_fd, mode);
  m_target = target;
  return true;
}

bool CTextFileWriter::OpenDirect(const std::filesystem::path& target, std::string* error, int flags) {
  // Without waiting: a named pipe that nobody reads is refused (ENXIO)
  // instead of holding the run until someone does.
  const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | flags);
  if (fd < 0) {
    if (error) *error = Describe("cannot open", target, errno);
    return false;
  }
  m_fd = fd;
  m_target = target;
  return true;
}

bool CTextFileWriter::OpenDescriptor(const std::filesystem::path& target, std::string* error) {
  auto refuse = [&](int code) {
    if (error) *error = Describe("cannot open", m_given, code);
    return false;
  };
  const int own = GetOwnDescriptor(target);
  if (own < 0) {
    // Another process's: opened anew through its entry, a file there
    // written after what it holds.
    struct stat st {};
    const bool file = ::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    return OpenDirect(target, error, file ? O_APPEND : 0);
  }
  const int flags = ::fcntl(own, F_GETFL);
  if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY || (flags & O_PATH) != 0) return refuse(EBADF);
  struct stat st {};
  if (::fstat(own, &st) != 0) return refuse(errno);
  // A pipe, a terminal or a device is opened anew, so that the writer's
  // waiting for it is its own and a stop can end it.
  if (!S_ISREG(st.st_mode) && OpenDirect(target, nullptr)) return true;
  // A file, and what cannot be opened anew (a socket), are written through
  // the descriptor itself: a file where its opener placed it, after what
  // it holds when opened for appending.
  const int fd = ::fcntl(own, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return refuse(errno);
  m_fd = fd;
  m_target = target;
  m_bShared = !S_ISREG(st.st_mode);
  return true;
}

void CTextFileWriter::OpenToSink(CByteSink& sink) {
  Discard();
  m_sink = &sink;
  m_written = 0;
}

void CTextFileWriter::WriteBytes(std::string_view bytes) {
  if (!IsOpen()) throw CFileException("text writer: write to a file that is not open", EBADF);
  m_buffer += bytes;
  FlushIfFull();
}

void CTextFileWriter::WriteString(std::u16string_view text) {
  if (!IsOpen()) throw CFileException("text writer: write to a file that is not open", EBADF);
  std::size_t begin = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\n') {
      AppendConverted(text.substr(begin, i - begin));
      m_buffer += "\r\n";
      begin = i + 1;
    }
  }
  AppendConverted(text.substr(begin));
  FlushIfFull();
}

void CTextFileWriter::AppendConverted(std::u16string_view text) {
  // ASCII passes unchanged, which is most of what the calculation writes.
  std::size_t i = 0;
  while (i < text.size() && text[i] < 0x80) m_buffer += static_cast<char>(text[i++]);
  if (i == text.size()) return;

  iconv(AsIconv(m_iconv), nullptr, nullptr, nullptr, nullptr);
  auto* in = const_cast<char*>(reinterpret_cast<const char*>(text.data() + i));
  std::size_t inLeft = (text.size() - i) * sizeof(char16_t);
  char chunk[1024];
  while (inLeft > 0) {
    char* out = chunk;
    std::size_t outLeft = sizeof chunk;
    const std::size_t r = iconv(AsIconv(m_iconv), &in, &inLeft, &out, &outLeft);
    m_buffer.append(chunk, out - chunk);
    if (r != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) continue;
    // EILSEQ or EINVAL: a character code page 932 cannot hold, or an
    // unpaired surrogate. Write "?" and step over the one character.
    char16_t c;
    std::memcpy(&c, in, sizeof c);
    std::size_t skip = sizeof(char16_t);
    if (IsHighSurrogate(c) && inLeft >= 2 * sizeof(char16_t)) {
      char16_t next;
      std::memcpy(&next, in + sizeof(char16_t), sizeof next);
      if (IsLowSurrogate(next)) skip = 2 * sizeof(char16_t);
    }
    m_buffer += '?';
    in += skip;
    inLeft -= skip;
    iconv(AsIconv(m_iconv), nullptr, nullptr, nullptr, nullptr);
  }
}

void CTextFileWriter::FlushIfFull() {
  if (m_buffer.size() >= kFlushThreshold) Flush();
}

void CTextFileWriter::Flush() {
  if (m_sink != nullptr) {
    // The buffer is emptied whatever the sink does with it, and keeps its
    // room for the next piece when the sink took it.
    std::string bytes;
    bytes.swap(m_buffer);
    m_sink->Put(bytes);
    m_written += bytes.size();
    bytes.clear();
    bytes.swap(m_buffer);
    return;
  }
  std::size_t done = 0;
  try {
    while (done < m_buffer.size()) {
      std::size_t piece = m_buffer.size() - done;
      if (m_bShared) {
        // Only what it takes at once, as if it waited for no one.
        pollfd p{m_fd, POLLOUT, 0};
        if (::poll(&p, 1, 0) <= 0) WaitUntilWritable();
        piece = std::min<std::size_t>(piece, PIPE_BUF);
      }
      const ssize_t n = ::write(m_fd, m_buffer.data() + done, piece);
      if (n >= 0) {
        done += static_cast<std::size_t>(n);
        continue;
      }
      if (errno == EINTR) continue;
      const int code = errno;
      if (code != EAGAIN) throw Failure("cannot write", EFileStep::Write, code);
      WaitUntilWritable();
    }
  } catch (...) {
    m_written += done;
    m_buffer.clear();
    throw;
  }
  m_written += m_buffer.size();
  m_buffer.clear();
}

CFileException CTextFileWriter::Failure(const char* what, EFileStep step, int error) const {
  // A file replaced is told by its folder, what is written in place by the
  // path it was given as.
  const std::filesystem::path place = m_new ? FolderToTell(m_target) : m_given;
  return CFileException(Describe(what, m_target, error), error, TellFileFailure(step, error, place));
}

void CTextFileWriter::WaitUntilWritable() {
  // A slice short enough that a stop is seen at once for a person.
  constexpr int kSliceMs = 100;
  for (;;) {
    if (m_stop && m_stop()) throw CFileException(Describe("cannot write", m_target, EINTR), EINTR);
    pollfd p{m_fd, POLLOUT, 0};
    if (::poll(&p, 1, kSliceMs) > 0) return;
  }
}

bool CTextFileWriter::TruncateTo(std::uint64_t size) {
  if (!m_new) return false;
  Flush();
  if (size > m_written) return true;
  if (::ftruncate(m_fd, static_cast<off_t>(size)) != 0 || ::lseek(m_fd, static_cast<off_t>(size), SEEK_SET) < 0)
    throw Failure("cannot cut", EFileStep::Cut, errno);
  m_written = size;
  return true;
}

void CTextFileWriter::Close() {
  if (!IsOpen()) return;
  // Whatever fails, the writer counts as closed afterwards and a new file
  // is gone.
  struct Closing {
    CTextFileWriter& w;
    ~Closing() { w.Discard(); }
  } closing{*this};
  Flush();
  if (m_new) {
    m_new->PutInPlace();
  } else if (m_fd >= 0 && ::close(std::exchange(m_fd, -1)) != 0) {
    throw Failure("cannot close", EFileStep::Write, errno);
  }
}

void CTextFileWriter::Discard() {
  m_sink = nullptr;
  m_buffer.clear();
  if (!m_new && m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  m_new.reset();
  m_bShared = false;
}
