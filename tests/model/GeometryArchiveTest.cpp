// Archive forms of the geometry value types: their fields in order, each an
// 8-byte little-endian double, nothing else.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "model/MyRect.h"
#include "model/Plane.h"
#include "model/Vector3D.h"
#include "model/Vertex2D.h"
#include "platform/core/Archive.h"

// The types carry no hidden data (no table of virtual functions).
static_assert(sizeof(CVertex2D) == 16);
static_assert(sizeof(CVector3D) == 24);
static_assert(sizeof(CPlane) == 32);
static_assert(sizeof(CMyRect) == 72);

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes LittleEndianDoubles(std::initializer_list<double> values) {
  Bytes bytes;
  for (double v : values) {
    const auto bits = std::bit_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
  }
  return bytes;
}

template <class T>
Bytes Store(T value) {
  CArchive ar;
  value.Serialize(ar);
  return ar.GetBuffer();
}

template <class T>
T Load(const Bytes& bytes, std::size_t* remaining = nullptr) {
  CArchive ar(bytes);
  T value;
  value.Serialize(ar);
  if (remaining) *remaining = ar.GetRemaining();
  return value;
}

// Stores the value, checks the bytes against its fields, loads them back into
// a default-constructed value, and checks that one byte short fails.
template <class T>
void CheckArchiveForm(const T& value, std::initializer_list<double> fields) {
  const Bytes expected = LittleEndianDoubles(fields);
  const Bytes stored = Store(value);
  EXPECT_EQ(stored, expected);

  Bytes withTrailer = stored;
  withTrailer.push_back(0xAB);
  std::size_t remaining = 0;
  EXPECT_EQ(Load<T>(withTrailer, &remaining), value);
  EXPECT_EQ(remaining, 1u) << "reads exactly its own bytes";

  const Bytes truncated(stored.begin(), stored.end() - 1);
  EXPECT_THROW(Load<T>(truncated), CArchiveException);
}

TEST(GeometryArchiveTest, Vertex2DBytes) {
  // 1.0 and -2.0 spelled out, so the byte order does not rest on the helper.
  const Bytes expected{0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0xC0};
  EXPECT_EQ(Store(CVertex2D(1.0, -2.0)), expected);
  EXPECT_EQ(LittleEndianDoubles({1.0, -2.0}), expected);
}

TEST(GeometryArchiveTest, EachTypeStoresItsFieldsInOrder) {
  {
    SCOPED_TRACE("CVertex2D");
    CheckArchiveForm(CVertex2D(1.25, -3.5e-7), {1.25, -3.5e-7});
  }
  {
    SCOPED_TRACE("CVector3D");
    CheckArchiveForm(CVector3D(-0.0, 123456.789, 1e300), {-0.0, 123456.789, 1e300});
  }
  {
    SCOPED_TRACE("CPlane");
    CheckArchiveForm(CPlane(0.6, 0.0, -0.8, 12.5), {0.6, 0.0, -0.8, 12.5});
  }
  {
    SCOPED_TRACE("CMyRect");
    CheckArchiveForm(CMyRect({1, 2, 3}, {4, 5, 6}, {7, 8, 9}), {1, 2, 3, 4, 5, 6, 7, 8, 9});
  }
}

}  // namespace
