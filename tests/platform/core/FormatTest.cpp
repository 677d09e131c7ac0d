/*
 * Checks Format, the printf-style builder of UTF-16 text: which conversions it fills in, that it
 * uses the decimal point whatever the locale, and that it throws std::invalid_argument when
 * arguments are missing or of the wrong kind. It also checks AppendFormatArgs, which formats from
 * prepared CFormatArg values onto the end of existing text, and the UTF-8 and UTF-16 conversions,
 * which never throw on malformed input.
 */
#include "platform/core/Format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <stdexcept>

namespace {

TEST(Format, Conversions) {
  const CString memo = u"メモ";
  struct Case {
    CString got;
    CString expected;
  };
  // A number given for the other numeric kind is converted, not refused: 2.9 for %d gives 2 and 3
  // for %.1f gives 3.0. An unknown conversion such as %y, and a lone trailing %, are copied as
  // they stand.
  const Case cases[] = {
      {Format(u"%d番目道路の%d番目車線", 3, 12), u"3番目道路の12番目車線"},
      {Format(u", X[m]→, %.3f", -1.23456), u", X[m]→, -1.235"},
      {Format(u"%.1f", -130.0), u"-130.0"},
      {Format(u"%.1f", 0.05), u"0.1"},
      {Format(u", %g[Hz]バンド→, %.2f", 0.0, 12.345), u", 0[Hz]バンド→, 12.35"},
      {Format(u"%g", 63.0), u"63"},
      {Format(u"%g", 1e-5), u"1e-05"},
      {Format(u"%5d|%-5d|%05d", 42, 42, 42), u"   42|42   |00042"},
      {Format(u"%+.2e", 12345.678), u"+1.23e+04"},
      {Format(u"%x %X %o %u", 255, 255, 8, 7u), u"ff FF 10 7"},
      {Format(u"%ld %lld %lf", 1L, 2LL, 0.5), u"1 2 0.500000"},
      {Format(u"%*d|%.*f", 4, 7, 2, 3.14159), u"   7|3.14"},
      {Format(u"100%%"), u"100%"},
      {Format(u"(%s)", memo), u"(メモ)"},
      {Format(u"(%s)", "予測"), u"(予測)"},
      {Format(u"[%4s][%-4s][%.1s]", u"ab", u"ab", u"ab"), u"[  ab][ab  ][a]"},
      {Format(u"%c%c", u'地', 'A'), u"地A"},
      {Format(u"%d", 2.9), u"2"},
      {Format(u"%.1f", 3), u"3.0"},
      {Format(u"%y and %"), u"%y and %"},
      {Format(u"\n予測点[%d/%d]", 1, 2), u"\n予測点[1/2]"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf16ToUtf8(c.got), Utf16ToUtf8(c.expected));
}

TEST(Format, UsesTheDecimalPointWhateverTheLocale) {
  // A locale with a decimal comma, where one is installed; the C locale
  // otherwise, which proves nothing but does no harm.
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  // The query's pointer may be overwritten by the next setlocale call, so it is copied; a null
  // result falls back to C.
  const std::string saved = previous ? previous : "C";
  for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "C.UTF-8"}) {
    // setlocale returns null for a locale that is not installed, so the first one that exists
    // stays in force.
    if (std::setlocale(LC_NUMERIC, name)) break;
  }
  EXPECT_EQ(Format(u"%.2f", 1.5), u"1.50");
  // Restored so that later tests in the same process see the numeric locale they started with.
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(Format, RejectsMissingOrWrongArguments) {
  // Unlike int and double, which convert into each other, too few arguments, a number for %s and
  // text for %d all throw.
  EXPECT_THROW(Format(u"%d and %d", 1), std::invalid_argument);
  EXPECT_THROW(Format(u"%s", 1), std::invalid_argument);
  EXPECT_THROW(Format(u"%d", u"text"), std::invalid_argument);
}

TEST(Format, AppendsToExistingText) {
  CString out = u"a";
  const CFormatArg args[] = {CFormatArg(2)};
  // Whatever out already held stays in front of the formatted text.
  AppendFormatArgs(out, u"b%d", args);
  EXPECT_EQ(out, u"ab2");
}

TEST(Text, Utf8AndUtf16Conversions) {
  EXPECT_EQ(Utf8ToUtf16("地表線 \xF0\x9F\x98\x80"), u"地表線 \U0001F600");
  EXPECT_EQ(Utf16ToUtf8(u"地表線 \U0001F600"), "地表線 \xF0\x9F\x98\x80");
  // Malformed input never throws; what cannot be converted becomes U+FFFD.
  EXPECT_EQ(Utf8ToUtf16("a\xC3"), u"a\uFFFD");
  // A truncated sequence gives one U+FFFD, and the ASCII letter after it is kept.
  EXPECT_EQ(Utf8ToUtf16("\xE3\x81x"), u"\uFFFDx");
  EXPECT_EQ(Utf8ToUtf16("\xED\xA0\x80"), u"\uFFFD");  // an encoded surrogate
  EXPECT_EQ(Utf16ToUtf8(CString(1, char16_t(0xD800)) + u"x"), "\xEF\xBF\xBDx");
}

}  // namespace
