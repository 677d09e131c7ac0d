#pragma once
// Text held in memory: UTF-16, as the document file stores it.

#include <string>
#include <string_view>

// A stored text (memo, name, message). UTF-16 code units; an unpaired
// surrogate is kept as it is so that a loaded text stores back unchanged.
using CString = std::u16string;

// UTF-8 to UTF-16. A malformed byte sequence becomes U+FFFD.
CString Utf8ToUtf16(std::string_view utf8);

// UTF-16 to UTF-8. An unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view utf16);
