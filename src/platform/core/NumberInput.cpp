/*
 * Checks typed numbers by hand before converting them, so the C library only ever sees a plain
 * decimal form. Each parser trims blanks, walks the sign and the digits (and, for a real number,
 * the point and the exponent), requires that nothing is left over, then converts through UTF-8.
 */
#include "platform/core/NumberInput.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "platform/core/Format.h"

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

std::u16string_view Trim(std::u16string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Advances over digits; returns how many there were.
std::size_t Digits(std::u16string_view s, std::size_t& i) {
  const std::size_t start = i;
  while (i < s.size() && IsDigit(s[i])) ++i;
  return i - start;
}

void Sign(std::u16string_view s, std::size_t& i) {
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) ++i;
}

}  // namespace

std::optional<double> ParseDoubleInput(std::u16string_view text) {
  const std::u16string_view s = Trim(text);
  std::size_t i = 0;
  Sign(s, i);
  // Digits before and after the point count together: ".5" and "5." give 1 and pass, a lone "."
  // gives 0 and is refused.
  std::size_t mantissa = Digits(s, i);
  if (i < s.size() && s[i] == u'.') {
    ++i;
    mantissa += Digits(s, i);
  }
  if (mantissa == 0) return std::nullopt;
  if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
    ++i;
    Sign(s, i);
    // An exponent needs a digit: "1e" and "1e+" are refused.
    if (Digits(s, i) == 0) return std::nullopt;
  }
  if (i != s.size()) return std::nullopt;
  // Only the characters checked above remain, so strtod reads them all; it
  // uses the C locale's decimal point, which the program never changes.
  const std::string ascii = Utf16ToUtf8(s);
  const double value = std::strtod(ascii.c_str(), nullptr);
  // Text such as "1e999" passes the checks but overflows to infinity and is refused here.
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<int> ParseIntInput(std::u16string_view text) {
  const std::u16string_view s = Trim(text);
  std::size_t i = 0;
  Sign(s, i);
  if (Digits(s, i) == 0 || i != s.size()) return std::nullopt;
  const std::string ascii = Utf16ToUtf8(s);
  // strtoll only sets errno on failure, so it is cleared first; a value beyond long long leaves
  // ERANGE.
  errno = 0;
  const long long value = std::strtoll(ascii.c_str(), nullptr, 10);
  if (errno == ERANGE || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
    return std::nullopt;
  return static_cast<int>(value);
}

CString FormatDoubleInput(double value) { return Format(u"%.15g", value); }

CString FormatIntInput(int value) { return Format(u"%d", value); }
