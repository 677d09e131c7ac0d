// The number parser of the dialogs' input fields. The input is taken twice:
// as UTF-8 text, as a field would hold what is typed or pasted, and as raw
// UTF-16 code units, which reach any character (full-width digits, lone
// surrogates). For every text:
//  - a real number accepted is finite, and shown and read again it keeps
//    the value the field shows;
//  - an integer accepted is read back from its own text, and the same text
//    is accepted as that real number;
//  - a text made only of digits, signs, points and exponent letters
//    (between blanks and tabs) is accepted exactly when the C library reads
//    all of it as a finite number (strtod) or as an integer of 32 bits
//    (strtoll); any other character refuses it.

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "platform/core/NumberInput.h"
#include "platform/core/Text.h"

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

std::u16string_view Trim(std::u16string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// The trimmed text as ASCII when it holds only characters of `alphabet`.
std::optional<std::string> AsciiOf(std::u16string_view text, const char* alphabet) {
  std::string ascii;
  for (char16_t c : Trim(text)) {
    if (c == 0 || c > 0x7F || std::strchr(alphabet, static_cast<char>(c)) == nullptr) return std::nullopt;
    ascii += static_cast<char>(c);
  }
  return ascii;
}

std::optional<double> LibraryDouble(const std::string& ascii) {
  if (ascii.empty()) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(ascii.c_str(), &end);
  if (*end != '\0' || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<int> LibraryInt(const std::string& ascii) {
  if (ascii.empty()) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(ascii.c_str(), &end, 10);
  if (*end != '\0' || errno == ERANGE || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
    return std::nullopt;
  return static_cast<int>(v);
}

// Equal values, the two zeros told apart by what a field shows.
bool SameShown(double a, double b) { return FormatDoubleInput(a) == FormatDoubleInput(b); }

void CheckText(std::u16string_view text) {
  const std::optional<double> real = ParseDoubleInput(text);
  if (real) {
    FUZZ_CHECK(std::isfinite(*real), "a real number accepted is not finite");
    const std::optional<double> again = ParseDoubleInput(FormatDoubleInput(*real));
    FUZZ_CHECK(again.has_value(), "the text shown for a value is refused");
    FUZZ_CHECK(SameShown(*again, *real), "a value shown and read again shows otherwise");
  }
  if (const std::optional<std::string> ascii = AsciiOf(text, "0123456789+-.eE")) {
    const std::optional<double> library = LibraryDouble(*ascii);
    FUZZ_CHECK(real.has_value() == library.has_value(), "a real number accepted unlike strtod");
    if (real) FUZZ_CHECK(*real == *library, "a real number unlike strtod's");
  } else {
    FUZZ_CHECK(!real, "a real number accepted with a character outside the number's");
  }

  const std::optional<int> integer = ParseIntInput(text);
  if (integer) {
    FUZZ_CHECK(ParseIntInput(FormatIntInput(*integer)) == integer, "an integer shown and read again differs");
    FUZZ_CHECK(real && *real == static_cast<double>(*integer), "an integer text is not the same real number");
  }
  if (const std::optional<std::string> ascii = AsciiOf(text, "0123456789+-")) {
    FUZZ_CHECK(integer == LibraryInt(*ascii), "an integer accepted unlike strtoll");
  } else {
    FUZZ_CHECK(!integer, "an integer accepted with a character outside the integer's");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckText(Utf8ToUtf16(bytes));
  std::u16string units(size / 2, u'\0');
  std::memcpy(units.data(), data, units.size() * 2);
  CheckText(units);
  return 0;
}
