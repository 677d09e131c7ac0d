/*
 * Formats printf-style UTF-16 text by walking the format one character at a time: plain characters
 * are copied, and each '%' directive is rebuilt as a narrow printf conversion from its flags,
 * width and precision. Numbers go through snprintf, while %c and %s are padded here in UTF-16.
 * Arguments are taken in order from a cursor that throws once they run out, and CFormatArg's As*
 * methods convert between integer and floating kinds but refuse text for numbers. The whole pass
 * runs with the calling thread in the C locale.
 */
#include "platform/core/Format.h"

#include <clocale>
#include <cstdio>
#include <locale.h>
#include <stdexcept>
#include <string>

namespace {

// The C locale as a locale object, made once and never freed, so that every
// thread can switch to it for the duration of one conversion.
locale_t CLocale() {
  static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return loc;
}

// Switches the calling thread to the C locale for one scope.
class ScopedCLocale {
 public:
  // uselocale returns the thread's locale before the switch, and the destructor restores it, also
  // when a Take or As* call throws out of AppendFormatArgs.
  ScopedCLocale() : m_previous(uselocale(CLocale())) {}
  ~ScopedCLocale() { uselocale(m_previous); }
  ScopedCLocale(const ScopedCLocale&) = delete;
  ScopedCLocale& operator=(const ScopedCLocale&) = delete;

 private:
  locale_t m_previous;
};

bool IsFlag(char16_t c) { return c == u'-' || c == u'+' || c == u' ' || c == u'#' || c == u'0'; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsLengthModifier(char16_t c) {
  return c == u'h' || c == u'l' || c == u'L' || c == u'q' || c == u'j' || c == u'z' || c == u't';
}

struct ArgCursor {
  std::span<const CFormatArg> args;
  size_t next = 0;

  const CFormatArg& Take() {
    if (next >= args.size()) throw std::invalid_argument("Format: too few arguments for the format");
    return args[next++];
  }
};

// Appends ASCII text.
void AppendAscii(CString& out, const char* s, int n) {
  for (int i = 0; i < n; ++i) out += static_cast<char16_t>(static_cast<unsigned char>(s[i]));
}

// Formats one numeric conversion with snprintf; `conversion` holds the flags,
// width and precision already resolved to digits.
template <class T>
void AppendNumber(CString& out, const std::string& conversion, T value) {
  // snprintf returns the length the whole result needs; "%600d" gives 600, which does not fit into
  // 512 bytes, so it is formatted again into a string of 601 bytes, with room for the terminator.
  char buf[512];
  int n = std::snprintf(buf, sizeof buf, conversion.c_str(), value);
  if (n < 0) throw std::invalid_argument("Format: bad conversion");
  if (static_cast<size_t>(n) < sizeof buf) {
    AppendAscii(out, buf, n);
    return;
  }
  std::string big(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(big.data(), big.size(), conversion.c_str(), value);
  AppendAscii(out, big.data(), n);
}

void AppendPadded(CString& out, std::u16string_view text, int width, bool left) {
  // Pads only when the width exceeds the text: width 5 with "ab" adds 3 spaces, and width 0 adds
  // none.
  const size_t pad = width > 0 && static_cast<size_t>(width) > text.size() ? width - text.size() : 0;
  if (!left) out.append(pad, u' ');
  out.append(text);
  if (left) out.append(pad, u' ');
}

}  // namespace

long long CFormatArg::AsSigned() const {
  switch (m_kind) {
    case Kind::Signed: return m_signed;
    case Kind::Unsigned: return static_cast<long long>(m_unsigned);
    case Kind::Floating: return static_cast<long long>(m_double);
    default: throw std::invalid_argument("Format: text given for a numeric conversion");
  }
}

unsigned long long CFormatArg::AsUnsigned() const {
  switch (m_kind) {
    case Kind::Signed: return static_cast<unsigned long long>(m_signed);
    case Kind::Unsigned: return m_unsigned;
    // A double goes through long long, so it is truncated toward zero first; -1.0 becomes 2^64-1.
    case Kind::Floating: return static_cast<unsigned long long>(static_cast<long long>(m_double));
    default: throw std::invalid_argument("Format: text given for a numeric conversion");
  }
}

double CFormatArg::AsDouble() const {
  switch (m_kind) {
    case Kind::Signed: return static_cast<double>(m_signed);
    case Kind::Unsigned: return static_cast<double>(m_unsigned);
    case Kind::Floating: return m_double;
    default: throw std::invalid_argument("Format: text given for a numeric conversion");
  }
}

CString CFormatArg::AsText() const {
  switch (m_kind) {
    case Kind::Text16: return CString(m_text16);
    case Kind::Text8: return Utf8ToUtf16(m_text8);
    default: throw std::invalid_argument("Format: a number given for %s");
  }
}

void AppendFormatArgs(CString& out, std::u16string_view format, std::span<const CFormatArg> args) {
  ScopedCLocale cLocale;
  ArgCursor cursor{args};
  size_t i = 0;
  const size_t n = format.size();
  while (i < n) {
    const char16_t c = format[i];
    if (c != u'%') {
      out += c;
      ++i;
      continue;
    }
    const size_t start = i++;
    if (i < n && format[i] == u'%') {
      out += u'%';
      ++i;
      continue;
    }
    std::string conversion = "%";
    bool left = false;
    while (i < n && IsFlag(format[i])) {
      left = left || format[i] == u'-';
      conversion += static_cast<char>(format[i++]);
    }
    int width = 0;
    if (i < n && format[i] == u'*') {
      // A negative '*' width left-justifies, as printf does: -6 sets left, appends the '-' flag
      // and then "6".
      width = static_cast<int>(cursor.Take().AsSigned());
      if (width < 0) left = true, width = -width, conversion += '-';
      conversion += std::to_string(width);
      ++i;
    } else {
      while (i < n && IsDigit(format[i])) {
        width = width * 10 + (format[i] - u'0');
        conversion += static_cast<char>(format[i++]);
      }
    }
    int precision = -1;
    if (i < n && format[i] == u'.') {
      ++i;
      precision = 0;
      if (i < n && format[i] == u'*') {
        // A negative precision from '*' is left out of the conversion by the check below, so it
        // acts as if none were given.
        precision = static_cast<int>(cursor.Take().AsSigned());
        ++i;
      } else {
        while (i < n && IsDigit(format[i])) precision = precision * 10 + (format[i++] - u'0');
      }
      if (precision >= 0) conversion += "." + std::to_string(precision);
    }
    while (i < n && IsLengthModifier(format[i])) ++i;
    if (i >= n) {
      // A dangling '%...' at the end is copied as it stands.
      out.append(format.substr(start));
      break;
    }
    const char16_t conv = format[i++];
    switch (conv) {
      case u'd':
      case u'i':
        // Always "lld", since every signed argument is widened to long long and length modifiers
        // were dropped; "%hd" of 70000 prints 70000.
        AppendNumber(out, conversion + "lld", cursor.Take().AsSigned());
        break;
      case u'u':
      case u'o':
      case u'x':
      case u'X':
        // The conversion letter is kept, so "%08x" of 255 becomes "%08llx" and prints 000000ff.
        AppendNumber(out, conversion + "ll" + static_cast<char>(conv), cursor.Take().AsUnsigned());
        break;
      case u'f':
      case u'F':
      case u'e':
      case u'E':
      case u'g':
      case u'G':
      case u'a':
      case u'A':
        AppendNumber(out, conversion + static_cast<char>(conv), cursor.Take().AsDouble());
        break;
      case u'c': {
        // The value is cut to one UTF-16 unit; width pads it, and precision is not used.
        const char16_t ch = static_cast<char16_t>(cursor.Take().AsUnsigned());
        AppendPadded(out, std::u16string_view(&ch, 1), width, left);
        break;
      }
      case u's':
      case u'S': {
        CString text = cursor.Take().AsText();
        std::u16string_view view(text);
        // Precision counts UTF-16 units: "%.2s" of "abc" gives "ab".
        if (precision >= 0 && static_cast<size_t>(precision) < view.size()) view = view.substr(0, precision);
        AppendPadded(out, view, width, left);
        break;
      }
      default:
        // Not a conversion: copy the characters unchanged.
        out.append(format.substr(start, i - start));
        break;
    }
  }
}

CString FormatArgs(std::u16string_view format, std::span<const CFormatArg> args) {
  CString out;
  // Only a first guess of the size, assuming about 16 characters per argument; the string grows as
  // needed.
  out.reserve(format.size() + 16 * args.size());
  AppendFormatArgs(out, format, args);
  return out;
}
