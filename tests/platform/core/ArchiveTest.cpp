/*
 * Exercises CArchive, a binary reader and writer. A default-constructed archive stores, and
 * TakeBuffer or GetBuffer yields its bytes. One built from bytes loads them, with GetRemaining
 * reporting the unread bytes. Records call the same Exchange sequence in both modes, so one
 * Serialize method both writes and reads. The tests pin the little-endian layout of numbers and
 * the length-prefix forms of UTF-16 strings. They also check byte-exact round trips, and that
 * truncated or damaged input throws CArchiveException with a specific Cause.
 */
#include "platform/core/Archive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A small record with a nested vector, as the scene records are built.
struct Item {
  std::int32_t n = 0;
  double d = 0;
  CString s;
  std::vector<double> values;

  // The order of the Exchange calls fixes the byte layout, so storing and loading must follow the
  // same order.
  void Serialize(CArchive& ar) {
    ar.Exchange(n);
    ar.Exchange(d);
    ar.Exchange(s);
    SerializeValues(ar, values);
  }
  bool operator==(const Item&) const = default;
};

struct Record {
  std::uint8_t b = 0;
  std::uint16_t w = 0;
  std::uint32_t u = 0;
  std::uint64_t q = 0;
  std::vector<Item> items;

  void Serialize(CArchive& ar) {
    ar.Exchange(b);
    ar.Exchange(w);
    ar.Exchange(u);
    ar.Exchange(q);
    // 4+8+4+4 matches the smallest encoding of an Item: the int32, the double, the four prefix
    // bytes of an empty string and the values count.
    SerializeVector(ar, items, 4 + 8 + 4 + 4);
  }
  bool operator==(const Record&) const = default;
};

// The record uses a distinct byte pattern in each width, plus the most negative int32, 1e300, a
// lone high surrogate, an empty string and an empty values vector.
Record RichRecord() {
  Record r;
  r.b = 0xAB;
  r.w = 0xBEEF;
  r.u = 0xDEADBEEF;
  r.q = 0x0123456789ABCDEFull;
  r.items.push_back({-7, -0.5, u"地表線★", {1.5, -2.25}});
  r.items.push_back({std::numeric_limits<std::int32_t>::min(), 1e300, CString(1, char16_t(0xD800)), {}});
  r.items.push_back({0, 0.0, u"", {0.1}});
  return r;
}

// The record is taken by value because Serialize is not const.
Bytes Store(Record r) {
  CArchive ar;
  r.Serialize(ar);
  return ar.TakeBuffer();
}

Bytes StoreString(const CString& s) {
  CArchive ar;
  ar << s;
  return ar.TakeBuffer();
}

// Every byte must be consumed, so trailing data is a failure.
CString LoadString(Bytes bytes) {
  CArchive ar(std::move(bytes));
  CString s;
  ar >> s;
  EXPECT_EQ(ar.GetRemaining(), 0u);
  return s;
}

// The letters cycle a..z, so a misplaced code unit changes the text.
CString MakeString(size_t n) {
  CString s(n, u'a');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char16_t>(u'a' + i % 26);
  return s;
}

TEST(Archive, PrimitivesAreLittleEndian) {
  CArchive ar;
  ar << std::int32_t{-2} << 1.0 << std::uint16_t{0x1234};
  // -2 is FE FF FF FF, 1.0 is 0x3FF0000000000000 with its low byte first, and 0x1234 is 34 12.
  const Bytes expected = {0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0x34, 0x12};
  EXPECT_EQ(ar.GetBuffer(), expected);
}

TEST(Archive, RecordRoundTripsByteForByte) {
  const Record original = RichRecord();
  const Bytes bytes = Store(original);
  CArchive in(bytes);
  Record loaded;
  loaded.items.resize(5);  // loading empties the vector first
  loaded.Serialize(in);
  EXPECT_EQ(in.GetRemaining(), 0u);
  EXPECT_EQ(loaded, original);
  // Storing again must reproduce the original bytes exactly.
  EXPECT_EQ(Store(loaded), bytes);
}

// Each string starts with FF FE FF. A length below 255 takes one byte. From 255 to 65533, an FF is
// followed by two bytes. From 65534 up, FF FF FF is followed by four bytes; for example, 70000 =
// 0x11170 becomes 70 11 01 00.
TEST(Archive, StringLengthForms) {
  struct Case {
    size_t length;
    Bytes prefix;  // marker and length bytes
  };
  const Case cases[] = {
      {0, {0xFF, 0xFE, 0xFF, 0x00}},
      {254, {0xFF, 0xFE, 0xFF, 0xFE}},
      {255, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x00}},
      {65533, {0xFF, 0xFE, 0xFF, 0xFF, 0xFD, 0xFF}},
      {65534, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
      {70000, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    const CString s = MakeString(c.length);
    const Bytes bytes = StoreString(s);
    // Each code unit takes two bytes, low byte first, so 'a' appears as 'a' 0.
    ASSERT_EQ(bytes.size(), c.prefix.size() + 2 * c.length);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + c.prefix.size()), c.prefix);
    if (c.length > 0) {
      EXPECT_EQ(bytes[c.prefix.size()], 'a');
      EXPECT_EQ(bytes[c.prefix.size() + 1], 0);
    }
    EXPECT_EQ(LoadString(bytes), s);
  }
}

TEST(Archive, StringKeepsEveryCodeUnit) {
  // Japanese text, a surrogate pair, unpaired surrogates and a NUL.
  const CString s = u"予測点\U0001F600" + CString(1, char16_t(0xDC00)) + CString(1, char16_t(0)) +
                    CString(1, char16_t(0xD83D));
  EXPECT_EQ(LoadString(StoreString(s)), s);
}

TEST(Archive, LoadsTheLongestLengthForm) {
  // FF FFFF FFFFFFFF and a 64-bit length: never written for real texts, but
  // read like the others.
  const Bytes bytes = {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                       2,    0,    0,    0,    0,    0,    0,    0,    'o',  0,    'k', 0};
  EXPECT_EQ(LoadString(bytes), u"ok");
}

// Each proper prefix, including the empty one, must throw, so no partial record loads without an
// error.
TEST(Archive, TruncationAtEveryOffsetIsAnArchiveError) {
  const Bytes bytes = Store(RichRecord());
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    SCOPED_TRACE(cut);
    CArchive in(Bytes(bytes.begin(), bytes.begin() + cut));
    Record r;
    EXPECT_THROW(r.Serialize(in), CArchiveException);
  }
}

// A string that lacks the FF FE FF marker gives BadStringMarker. A length that runs past the data
// gives EndOfFile, even for a huge 64-bit value.
TEST(Archive, RejectsDamagedData) {
  struct Case {
    const char* what;
    Bytes bytes;
    CArchiveException::Cause cause;
  };
  const Case cases[] = {
      {"ANSI string without marker", {0x02, 'o', 'k'}, CArchiveException::Cause::BadStringMarker},
      {"escape without UTF-16 marker", {0xFF, 0x03, 0x00, 'a', 'b', 'c'}, CArchiveException::Cause::BadStringMarker},
      {"length beyond the data", {0xFF, 0xFE, 0xFF, 0x03, 'a', 0}, CArchiveException::Cause::EndOfFile},
      {"huge 64-bit length",
       {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F},
       CArchiveException::Cause::EndOfFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CArchive in(c.bytes);
    CString s;
    try {
      in >> s;
      ADD_FAILURE() << "loaded";
    } catch (const CArchiveException& e) {
      EXPECT_EQ(e.GetCause(), c.cause);
    }
  }
}

// A negative count, or a count of doubles that the remaining bytes cannot hold, gives BadCount. In
// the last case, 2·8+7 = 23 bytes is one byte short of three doubles.
TEST(Archive, CountsAreCheckedBeforeAnythingIsAllocated) {
  struct Case {
    const char* what;
    std::int32_t count;
    size_t following;  // bytes after the count
  };
  const Case cases[] = {
      {"negative", -1, 100},
      {"most negative", std::numeric_limits<std::int32_t>::min(), 100},
      {"more elements than bytes", 0x7FFFFFFF, 100},
      {"one element too many", 3, 2 * 8 + 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CArchive out;
    out << c.count;
    for (size_t i = 0; i < c.following; ++i) out << std::uint8_t{0};
    CArchive in(out.TakeBuffer());
    std::vector<double> v{1.0};
    try {
      SerializeValues(in, v);
      ADD_FAILURE() << "loaded";
    } catch (const CArchiveException& e) {
      EXPECT_EQ(e.GetCause(), CArchiveException::Cause::BadCount);
    }
  }
}

// An archive built from bytes is in loading mode, and its loaded version starts at 0 and keeps
// whatever SetLoadedVersion gives it.
TEST(Archive, CarriesTheLoadedVersion) {
  CArchive in(Bytes{});
  EXPECT_EQ(in.GetLoadedVersion(), 0);
  in.SetLoadedVersion(2);
  EXPECT_EQ(in.GetLoadedVersion(), 2);
  EXPECT_TRUE(in.IsLoading());
  EXPECT_FALSE(in.IsStoring());
}

}  // namespace
