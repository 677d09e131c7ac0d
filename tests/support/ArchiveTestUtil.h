#pragma once
// Helpers for tests of stored forms: store a record, load one from bytes, and
// build the bytes a form should have field by field, so that a test spells
// out the layout instead of trusting the code that writes it.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "model/Wall.h"
#include "platform/core/Archive.h"
#include "platform/core/Text.h"

namespace archive_test {

using Bytes = std::vector<std::uint8_t>;

// The file-format version the program writes; loaders of records with older
// layouts consult the archive's version, so loads in tests set it.
inline constexpr int kCurrentVersion = 2;

template <class T>
Bytes Store(T record) {
  CArchive ar;
  record.Serialize(ar);
  return ar.GetBuffer();
}

// Loads `bytes` into `record` with the archive set to `version`; returns the
// number of bytes left unread.
template <class T>
std::size_t LoadInto(T& record, const Bytes& bytes, int version = kCurrentVersion) {
  CArchive ar(bytes);
  ar.SetLoadedVersion(version);
  record.Serialize(ar);
  return ar.GetRemaining();
}

// Expected bytes, written one field at a time through a storing archive.
class Form {
 public:
  Form& Int(std::int32_t v) {
    m_ar << v;
    return *this;
  }
  Form& Ints(std::initializer_list<std::int32_t> values) {
    for (std::int32_t v : values) m_ar << v;
    return *this;
  }
  Form& Double(double v) {
    m_ar << v;
    return *this;
  }
  Form& Doubles(std::initializer_list<double> values) {
    for (double v : values) m_ar << v;
    return *this;
  }
  Form& Text(const CString& s) {
    m_ar << s;
    return *this;
  }
  // A nested record in its own form (tested on its own elsewhere).
  template <class T>
  Form& Record(T record) {
    record.Serialize(m_ar);
    return *this;
  }
  Form& Raw(const Bytes& bytes) {
    m_ar.WriteBytes(bytes.data(), bytes.size());
    return *this;
  }
  Bytes Get() const { return m_ar.GetBuffer(); }
  operator Bytes() const { return Get(); }

 private:
  CArchive m_ar;
};

// Overwrites the 32-bit value at `offset` (a count or an int field).
inline void PatchInt(Bytes& bytes, std::size_t offset, std::int32_t v) {
  for (int i = 0; i < 4; ++i)
    bytes.at(offset + i) = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
}

// What follows a wall's reflection flags in every layout: the six face
// absorption bands, the two reflection types, the edge correction, the slope
// side and ground kind, and the memo of w.
inline Form& WallFormTail(Form& form, const CWall& w) {
  return form.Record(w.m_leftAbsorption)
      .Record(w.m_rightAbsorption)
      .Record(w.m_topAbsorption)
      .Record(w.m_bottomAbsorption)
      .Record(w.m_startAbsorption)
      .Record(w.m_endAbsorption)
      .Ints({w.m_nLeftReflectionType, w.m_nRightReflectionType})
      .Double(w.m_dEdgeCorrection)
      .Ints({w.m_nSlopeSide, w.m_nSlopeGroundKind})
      .Text(w.m_strMemo);
}

// A wall in the layout of a version-0 file: the kind, the ten lengths given,
// an int of no meaning before one set of diffraction flags {1, 0, 1, 0} for
// both faces, one reflect flag 1, then the bands and the rest of w.
inline Bytes VersionZeroWallForm(const CWall& w, std::initializer_list<double> lengths) {
  Form form;
  form.Int(w.m_nKind).Doubles(lengths).Ints({7, 1, 0, 1, 0}).Record(w.m_transmissionLoss).Int(1);
  return WallFormTail(form, w);
}

}  // namespace archive_test
