// What the number fields of the dialogs accept, and how they show a value.

#include <gtest/gtest.h>

#include <optional>

#include "platform/core/NumberInput.h"

namespace {

TEST(NumberInput, RealNumbers) {
  struct Case {
    const char16_t* text;
    std::optional<double> value;
  };
  const Case cases[] = {
      {u"0", 0.0},
      {u"12.5", 12.5},
      {u"  -3.25\t", -3.25},  // blanks around the number
      {u"+7", 7.0},
      {u".5", 0.5},
      {u"5.", 5.0},
      {u"1e3", 1000.0},
      {u"2.5E-2", 0.025},
      {u"-1.5e+2", -150.0},
      {u"1e-400", 0.0},  // underflows to zero, still a number
      {u"", std::nullopt},
      {u"   ", std::nullopt},
      {u"-", std::nullopt},
      {u".", std::nullopt},
      {u"1e", std::nullopt},
      {u"1e+", std::nullopt},
      {u"e5", std::nullopt},
      {u"nan", std::nullopt},
      {u"NaN", std::nullopt},
      {u"-nan", std::nullopt},
      {u"inf", std::nullopt},
      {u"Infinity", std::nullopt},
      {u"1e999", std::nullopt},  // beyond the range of a double
      {u"0x10", std::nullopt},
      {u"0x1p3", std::nullopt},
      {u"1,5", std::nullopt},
      {u"1 5", std::nullopt},
      {u"1.5.2", std::nullopt},
      {u"--1", std::nullopt},
      {u"１２", std::nullopt},      // full-width digits
      {u"\u30001", std::nullopt},  // ideographic space
      {u"12m", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<double> got = ParseDoubleInput(c.text);
    EXPECT_EQ(got, c.value) << "text \"" << Utf16ToUtf8(c.text) << "\"";
  }
}

TEST(NumberInput, Integers) {
  struct Case {
    const char16_t* text;
    std::optional<int> value;
  };
  const Case cases[] = {
      {u"0", 0},
      {u" 42 ", 42},
      {u"-17", -17},
      {u"+3", 3},
      {u"2147483647", 2147483647},
      {u"-2147483648", -2147483647 - 1},
      {u"2147483648", std::nullopt},   // one beyond the range
      {u"-2147483649", std::nullopt},
      {u"99999999999999999999", std::nullopt},
      {u"", std::nullopt},
      {u"1.0", std::nullopt},
      {u"1e3", std::nullopt},
      {u"0x10", std::nullopt},
      {u"nan", std::nullopt},
      {u"1,000", std::nullopt},
      {u"３", std::nullopt},
      {u"-", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseIntInput(c.text), c.value) << "text \"" << Utf16ToUtf8(c.text) << "\"";
  }
}

TEST(NumberInput, FieldsShowFifteenSignificantDigits) {
  EXPECT_EQ(FormatDoubleInput(0.1), u"0.1");
  EXPECT_EQ(FormatDoubleInput(500), u"500");
  EXPECT_EQ(FormatDoubleInput(-2.5), u"-2.5");
  EXPECT_EQ(FormatDoubleInput(1.0 / 3.0), u"0.333333333333333");
  EXPECT_EQ(FormatDoubleInput(1e20), u"1e+20");
  EXPECT_EQ(FormatIntInput(-12), u"-12");
  // What a field shows reads back as the value it stands for.
  EXPECT_EQ(ParseDoubleInput(FormatDoubleInput(123.456)), 123.456);
}

}  // namespace
