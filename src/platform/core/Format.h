#pragma once
// printf-style formatting into UTF-16 text, always in the C locale (a decimal
// point, never a comma), whatever locale the process runs in.
//
//   Format(u"%d番目道路の%d番目車線", road, lane)
//   Format(u", X[m]→, %.3f", x)
//
// Conversions: d i u o x X c s S f F e E g G a A and %%, with flags, width,
// precision ('*' takes an int argument) and length modifiers (accepted and
// ignored: the argument's own type decides). %s takes a CString, a UTF-16
// literal, or UTF-8 text. An integer argument of a floating conversion is
// converted to double and the other way round; too few arguments, or a
// number for %s, raise std::invalid_argument.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/Text.h"

class CFormatArg {
 public:
  enum class Kind { Signed, Unsigned, Floating, Text16, Text8 };

  template <class T>
    requires(std::is_integral_v<T> && std::is_signed_v<T>)
  CFormatArg(T v) : m_kind(Kind::Signed), m_signed(v) {}
  template <class T>
    requires(std::is_integral_v<T> && std::is_unsigned_v<T>)
  CFormatArg(T v) : m_kind(Kind::Unsigned), m_unsigned(v) {}
  template <class T>
    requires std::is_enum_v<T>
  CFormatArg(T v) : m_kind(Kind::Signed), m_signed(static_cast<long long>(v)) {}
  CFormatArg(double v) : m_kind(Kind::Floating), m_double(v) {}
  CFormatArg(float v) : m_kind(Kind::Floating), m_double(v) {}
  CFormatArg(std::u16string_view v) : m_kind(Kind::Text16), m_text16(v) {}
  CFormatArg(const CString& v) : m_kind(Kind::Text16), m_text16(v) {}
  CFormatArg(const char16_t* v) : m_kind(Kind::Text16), m_text16(v) {}
  CFormatArg(std::string_view v) : m_kind(Kind::Text8), m_text8(v) {}
  CFormatArg(const std::string& v) : m_kind(Kind::Text8), m_text8(v) {}
  CFormatArg(const char* v) : m_kind(Kind::Text8), m_text8(v) {}

  Kind GetKind() const { return m_kind; }
  long long AsSigned() const;
  unsigned long long AsUnsigned() const;
  double AsDouble() const;
  // Text arguments only.
  CString AsText() const;

 private:
  Kind m_kind;
  long long m_signed = 0;
  unsigned long long m_unsigned = 0;
  double m_double = 0;
  std::u16string_view m_text16;
  std::string_view m_text8;
};

CString FormatArgs(std::u16string_view format, std::span<const CFormatArg> args);

// Appends the formatted text to out (saves an allocation in loops).
void AppendFormatArgs(CString& out, std::u16string_view format, std::span<const CFormatArg> args);

template <class... Args>
CString Format(std::u16string_view format, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    return FormatArgs(format, {});
  } else {
    const CFormatArg list[] = {CFormatArg(args)...};
    return FormatArgs(format, list);
  }
}
