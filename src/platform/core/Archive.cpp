/*
 * Implements the byte-buffer archive. Primitives are copied in native byte order, which the
 * assertion pins to little-endian. Each read goes through ReadBytes, which checks the bytes
 * remaining before it copies and advances m_pos. Running short raises CArchiveException with the
 * offending position. Strings carry a marker and a length written with escalating escapes.
 * ReadCount rejects vector counts that the remaining data cannot hold before any element is
 * allocated.
 */
#include "platform/core/Archive.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

// WriteLE and ReadLE copy a value's bytes as they lie in memory, so the file's byte order is the
// machine's.
static_assert(std::endian::native == std::endian::little, "the archive assumes a little-endian machine");

namespace {

// The string form begins with FF, then the 16-bit value FFFE that marks UTF-16.
constexpr std::uint8_t kLengthEscape8 = 0xFF;
// Written as a 16-bit value in little-endian order, this becomes the bytes FE FF.
constexpr std::uint16_t kUnicodeMarker = 0xFFFE;
constexpr std::uint16_t kLengthEscape16 = 0xFFFF;
constexpr std::uint32_t kLengthEscape32 = 0xFFFFFFFF;

}  // namespace

CArchive::CArchive() : m_mode(Mode::Store) {}

CArchive::CArchive(std::vector<std::uint8_t> data) : m_mode(Mode::Load), m_buffer(std::move(data)) {}

// Resets the read position, because the buffer is moved out and left without its contents.
std::vector<std::uint8_t> CArchive::TakeBuffer() {
  m_pos = 0;
  return std::move(m_buffer);
}

void CArchive::WriteBytes(const void* data, std::size_t size) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  m_buffer.insert(m_buffer.end(), p, p + size);
}

void CArchive::RequireRemaining(std::size_t bytes) const {
  if (bytes > GetRemaining())
    throw CArchiveException(CArchiveException::Cause::EndOfFile,
                            "archive: unexpected end of data at byte " + std::to_string(m_pos));
}

void CArchive::ReadBytes(void* data, std::size_t size) {
  RequireRemaining(size);
  // A zero size skips memcpy, whose pointers must be valid even for no bytes, and an empty
  // vector's data() may be null.
  if (size != 0) std::memcpy(data, m_buffer.data() + m_pos, size);
  m_pos += size;
}

template <class T>
void CArchive::WriteLE(T v) {
  WriteBytes(&v, sizeof v);
}

template <class T>
T CArchive::ReadLE() {
  T v;
  ReadBytes(&v, sizeof v);
  return v;
}

CArchive& CArchive::operator<<(std::uint8_t v) { return WriteLE(v), *this; }
CArchive& CArchive::operator<<(std::uint16_t v) { return WriteLE(v), *this; }
CArchive& CArchive::operator<<(std::int32_t v) { return WriteLE(v), *this; }
CArchive& CArchive::operator<<(std::uint32_t v) { return WriteLE(v), *this; }
CArchive& CArchive::operator<<(std::uint64_t v) { return WriteLE(v), *this; }
CArchive& CArchive::operator<<(double v) { return WriteLE(v), *this; }

CArchive& CArchive::operator>>(std::uint8_t& v) { return v = ReadLE<std::uint8_t>(), *this; }
CArchive& CArchive::operator>>(std::uint16_t& v) { return v = ReadLE<std::uint16_t>(), *this; }
CArchive& CArchive::operator>>(std::int32_t& v) { return v = ReadLE<std::int32_t>(), *this; }
CArchive& CArchive::operator>>(std::uint32_t& v) { return v = ReadLE<std::uint32_t>(), *this; }
CArchive& CArchive::operator>>(std::uint64_t& v) { return v = ReadLE<std::uint64_t>(), *this; }
CArchive& CArchive::operator>>(double& v) { return v = ReadLE<double>(), *this; }

CArchive& CArchive::operator<<(const CString& s) {
  // FF FE FF, then the length in the shortest form that cannot be mistaken
  // for an escape, then the code units.
  *this << kLengthEscape8 << kUnicodeMarker;
  const std::uint64_t n = s.size();
  // Each escape value means that a wider length follows. A length of 200 is the single byte C8. A
  // length of 300 is FF followed by 2C 01. A length of 70000 is FF, then FF FF, then the 32-bit
  // value.
  if (n < kLengthEscape8) {
    *this << static_cast<std::uint8_t>(n);
  } else {
    *this << kLengthEscape8;
    if (n < kUnicodeMarker) {
      *this << static_cast<std::uint16_t>(n);
    } else {
      *this << kLengthEscape16;
      if (n < kLengthEscape32) {
        *this << static_cast<std::uint32_t>(n);
      } else {
        *this << kLengthEscape32 << n;
      }
    }
  }
  // Each code unit takes two bytes, and the stored length counts units, not bytes.
  WriteBytes(s.data(), s.size() * sizeof(char16_t));
  return *this;
}

CArchive& CArchive::operator>>(CString& s) {
  std::uint8_t b = 0;
  std::uint16_t w = 0;
  *this >> b;
  if (b == kLengthEscape8) *this >> w;
  // When the first byte is not FF, w is never read and stays 0, so the same check rejects it.
  if (b != kLengthEscape8 || w != kUnicodeMarker)
    throw CArchiveException(CArchiveException::Cause::BadStringMarker,
                            "archive: string without its UTF-16 marker at byte " + std::to_string(m_pos));
  std::uint64_t n = 0;
  *this >> b;
  // Decodes the escapes that the storing operator writes, widening the length at each escape.
  if (b < kLengthEscape8) {
    n = b;
  } else {
    *this >> w;
    if (w < kLengthEscape16) {
      n = w;
    } else {
      std::uint32_t d = 0;
      *this >> d;
      if (d < kLengthEscape32) {
        n = d;
      } else {
        *this >> n;
      }
    }
  }
  // Checked before the resize, so a corrupt length never allocates. Dividing the remaining bytes,
  // rather than multiplying n, cannot overflow. With 10 bytes left, at most 5 units pass.
  if (n > GetRemaining() / sizeof(char16_t))
    throw CArchiveException(CArchiveException::Cause::EndOfFile,
                            "archive: string of " + std::to_string(n) + " code units exceeds the data at byte " +
                                std::to_string(m_pos));
  s.resize(static_cast<std::size_t>(n));
  ReadBytes(s.data(), s.size() * sizeof(char16_t));
  return *this;
}

std::int32_t CArchive::ReadCount(std::size_t minElementBytes) {
  // The position of the count itself, which the error messages name instead of the position after
  // it.
  const std::size_t at = m_pos;
  std::int32_t n = 0;
  *this >> n;
  if (n < 0)
    throw CArchiveException(CArchiveException::Cause::BadCount,
                            "archive: negative count " + std::to_string(n) + " at byte " + std::to_string(at));
  // Every element takes at least one byte, so a count can never exceed the
  // bytes that remain; 64-bit arithmetic cannot overflow for a 31-bit count.
  const std::size_t minBytes = static_cast<std::size_t>(n) * std::max<std::size_t>(minElementBytes, 1);
  if (minBytes > GetRemaining())
    throw CArchiveException(CArchiveException::Cause::BadCount,
                            "archive: count " + std::to_string(n) + " at byte " + std::to_string(at) +
                                " exceeds the remaining data");
  return n;
}

void CArchive::WriteCount(std::size_t count) {
  // A count above the int32 maximum cannot be stored. This raises std::length_error rather than
  // CArchiveException.
  if (count > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    throw std::length_error("archive: too many elements to store");
  *this << static_cast<std::int32_t>(count);
}
