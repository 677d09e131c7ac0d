#include "platform/core/TextFileWriter.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iconv.h>
#include <unistd.h>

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
  try {
    if (IsOpen()) Close();
  } catch (const CFileException&) {
    // Nothing can be reported from here; callers that care call Close().
  }
  iconv_close(AsIconv(m_iconv));
}

bool CTextFileWriter::Open(const std::filesystem::path& path, std::string* error) {
  if (IsOpen()) {
    try {
      Close();
    } catch (const CFileException&) {
    }
  }
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (error) *error = Describe("cannot open", path, errno);
    return false;
  }
  m_fd = fd;
  m_path = path;
  m_buffer.clear();
  return true;
}

void CTextFileWriter::OpenInMemory() {
  if (IsOpen()) {
    try {
      Close();
    } catch (const CFileException&) {
    }
  }
  m_bInMemory = true;
  m_buffer.clear();
}

std::string CTextFileWriter::TakeBytes() {
  std::string bytes;
  if (m_bInMemory) bytes.swap(m_buffer);
  return bytes;
}

void CTextFileWriter::WriteBytes(std::string_view bytes) {
  if (!IsOpen()) throw CFileException("text writer: write to a file that is not open", EBADF);
  m_buffer += bytes;
  if (m_fd >= 0 && m_buffer.size() >= kFlushThreshold) Flush();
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
  if (m_fd >= 0 && m_buffer.size() >= kFlushThreshold) Flush();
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

void CTextFileWriter::Flush() {
  std::size_t done = 0;
  while (done < m_buffer.size()) {
    const ssize_t n = ::write(m_fd, m_buffer.data() + done, m_buffer.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      m_buffer.clear();
      throw CFileException(Describe("cannot write", m_path, error), error);
    }
    done += static_cast<std::size_t>(n);
  }
  m_buffer.clear();
}

void CTextFileWriter::Close() {
  if (m_bInMemory) {
    m_bInMemory = false;
    m_buffer.clear();
    return;
  }
  if (!IsOpen()) return;
  int error = 0;
  std::string what;
  try {
    Flush();
  } catch (const CFileException& e) {
    error = e.GetError();
    what = e.what();
  }
  if (::close(m_fd) != 0 && error == 0) {
    error = errno;
    what = Describe("cannot close", m_path, error);
  }
  m_fd = -1;
  if (error != 0) throw CFileException(what, error);
}
