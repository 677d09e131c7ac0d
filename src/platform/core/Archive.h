#pragma once
// Binary archive of the document file: little-endian primitives, vectors as a
// 32-bit count followed by their elements, and the string form with the
// UTF-16 marker. An archive either stores (into a byte buffer) or loads (from
// a byte buffer); the caller moves the buffer to or from a file.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Text.h"

// Raised when loaded data does not fit: the end came early, a string lacks its
// UTF-16 marker, a count is negative or larger than the data can hold, or a
// value the reader checks is not one it accepts.
class CArchiveException : public std::runtime_error {
 public:
  enum class Cause { EndOfFile, BadStringMarker, BadCount, BadValue };

  CArchiveException(Cause cause, const std::string& what) : std::runtime_error(what), m_cause(cause) {}
  Cause GetCause() const { return m_cause; }

 private:
  Cause m_cause;
};

class CArchive {
 public:
  enum class Mode { Store, Load };

  // An archive that stores into an empty buffer.
  CArchive();
  // An archive that loads from the given bytes.
  explicit CArchive(std::vector<std::uint8_t> data);

  bool IsStoring() const { return m_mode == Mode::Store; }
  bool IsLoading() const { return m_mode == Mode::Load; }

  // The file-format version read by the document envelope, which the loaders
  // of records with version-dependent layouts consult.
  int GetLoadedVersion() const { return m_nLoadedVersion; }
  void SetLoadedVersion(int version) { m_nLoadedVersion = version; }

  // Storing: the bytes written so far. Loading: the whole input.
  const std::vector<std::uint8_t>& GetBuffer() const { return m_buffer; }
  std::vector<std::uint8_t> TakeBuffer();

  // Loading: the bytes not yet read.
  std::size_t GetRemaining() const { return m_buffer.size() - m_pos; }
  std::size_t GetPosition() const { return m_pos; }

  void WriteBytes(const void* data, std::size_t size);
  void ReadBytes(void* data, std::size_t size);

  CArchive& operator<<(std::uint8_t v);
  CArchive& operator<<(std::uint16_t v);
  CArchive& operator<<(std::int32_t v);
  CArchive& operator<<(std::uint32_t v);
  CArchive& operator<<(std::uint64_t v);
  CArchive& operator<<(double v);
  CArchive& operator<<(const CString& s);

  CArchive& operator>>(std::uint8_t& v);
  CArchive& operator>>(std::uint16_t& v);
  CArchive& operator>>(std::int32_t& v);
  CArchive& operator>>(std::uint32_t& v);
  CArchive& operator>>(std::uint64_t& v);
  CArchive& operator>>(double& v);
  CArchive& operator>>(CString& s);

  // Stores or loads one value, by the archive's direction.
  template <class T>
  void Exchange(T& v) {
    if (IsStoring())
      *this << static_cast<const T&>(v);
    else
      *this >> v;
  }

  // Loading: reads a vector count and checks it against the bytes that
  // remain, each element taking at least minElementBytes; a negative count or
  // one the data cannot hold raises CArchiveException.
  std::int32_t ReadCount(std::size_t minElementBytes);
  void WriteCount(std::size_t count);

  // Raises CArchiveException unless `bytes` more bytes remain to be read.
  void RequireRemaining(std::size_t bytes) const;

 private:
  template <class T>
  void WriteLE(T v);
  template <class T>
  T ReadLE();

  Mode m_mode;
  std::vector<std::uint8_t> m_buffer;
  std::size_t m_pos = 0;
  int m_nLoadedVersion = 0;
};

// A vector of records with `void Serialize(CArchive&)`: a count, then each
// element. Loading empties the vector, then appends one default-constructed,
// then loaded, element per count.
template <class T>
void SerializeVector(CArchive& ar, std::vector<T>& v, std::size_t minElementBytes) {
  if (ar.IsStoring()) {
    ar.WriteCount(v.size());
    for (auto& e : v) e.Serialize(ar);
  } else {
    const std::int32_t n = ar.ReadCount(minElementBytes);
    v.clear();
    for (std::int32_t i = 0; i < n; ++i) {
      v.emplace_back();
      v.back().Serialize(ar);
    }
  }
}

// A vector of plain values (int, double): a count, then each value.
template <class T>
void SerializeValues(CArchive& ar, std::vector<T>& v) {
  if (ar.IsStoring()) {
    ar.WriteCount(v.size());
    for (const T& e : v) ar << e;
  } else {
    const std::int32_t n = ar.ReadCount(sizeof(T));
    v.assign(static_cast<std::size_t>(n), T{});
    for (T& e : v) ar >> e;
  }
}
