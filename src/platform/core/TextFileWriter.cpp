#include "platform/core/TextFileWriter.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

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
  auto refuse = [&](const std::string& what, int code) {
    if (error) *error = what.empty() ? Describe("cannot open", path, code) : what;
    return false;
  };
  std::filesystem::path target = path;
  mode_t mode = 0;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return refuse("", EISDIR);
    if (!S_ISREG(st.st_mode)) {
      // A device or a pipe has nothing to replace: it is written as it is.
      const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd < 0) return refuse("", errno);
      m_fd = fd;
      m_target = path;
      m_written = 0;
      return true;
    }
    // A file that may not be written is not replaced either.
    if (::access(path.c_str(), W_OK) != 0) return refuse("", errno);
    // A symbolic link keeps leading to the new file.
    std::error_code ec;
    const std::filesystem::path resolved = std::filesystem::canonical(path, ec);
    if (!ec) target = resolved;
    mode = st.st_mode & 07777;
  }
  try {
    m_fd = CreateFileBeside(target, m_temp);
  } catch (const CFileException& e) {
    m_temp.clear();
    return refuse(e.what(), e.GetError());
  }
  // The new file keeps the permissions of the one it replaces.
  if (mode != 0) (void)::fchmod(m_fd, mode);
  m_target = target;
  m_written = 0;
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
  while (done < m_buffer.size()) {
    const ssize_t n = ::write(m_fd, m_buffer.data() + done, m_buffer.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      m_buffer.clear();
      throw CFileException(Describe("cannot write", m_temp.empty() ? m_target : m_temp, error), error);
    }
    done += static_cast<std::size_t>(n);
  }
  m_written += m_buffer.size();
  m_buffer.clear();
}

bool CTextFileWriter::TruncateTo(std::uint64_t size) {
  if (m_fd < 0 || m_temp.empty()) return false;
  Flush();
  if (size > m_written) return true;
  if (::ftruncate(m_fd, static_cast<off_t>(size)) != 0 || ::lseek(m_fd, static_cast<off_t>(size), SEEK_SET) < 0) {
    const int error = errno;
    throw CFileException(Describe("cannot cut", m_temp, error), error);
  }
  m_written = size;
  return true;
}

void CTextFileWriter::Close() {
  if (m_sink != nullptr) {
    struct Detach {
      CTextFileWriter& w;
      ~Detach() {
        w.m_sink = nullptr;
        w.m_buffer.clear();
      }
    } detach{*this};
    Flush();
    return;
  }
  if (m_fd < 0) return;
  int error = 0;
  std::string what;
  auto fail = [&](const char* action, const std::filesystem::path& path, int code) {
    if (error != 0) return;
    error = code;
    what = Describe(action, path, code);
  };
  try {
    Flush();
  } catch (const CFileException& e) {
    error = e.GetError();
    what = e.what();
  }
  if (!m_temp.empty() && error == 0 && ::fsync(m_fd) != 0) fail("cannot write", m_temp, errno);
  if (::close(m_fd) != 0) fail("cannot close", m_temp.empty() ? m_target : m_temp, errno);
  m_fd = -1;
  if (!m_temp.empty()) {
    if (error == 0 && ::rename(m_temp.c_str(), m_target.c_str()) != 0) fail("cannot replace", m_target, errno);
    if (error != 0) ::unlink(m_temp.c_str());
    m_temp.clear();
  }
  if (error != 0) throw CFileException(what, error);
}

void CTextFileWriter::Discard() {
  m_sink = nullptr;
  m_buffer.clear();
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  if (!m_temp.empty()) ::unlink(m_temp.c_str());
  m_temp.clear();
}
