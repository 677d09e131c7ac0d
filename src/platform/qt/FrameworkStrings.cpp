#include "platform/qt/FrameworkStrings.h"

CString FrameworkMessage(const char* format, const CString& arg1, const CString& arg2) {
  const CString pattern = Utf8ToUtf16(format);
  CString text;
  // One pass, so that an argument holding "%2" stays as it is.
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == u'%' && i + 1 < pattern.size() && (pattern[i + 1] == u'1' || pattern[i + 1] == u'2')) {
      text += pattern[i + 1] == u'1' ? arg1 : arg2;
      ++i;
    } else {
      text += pattern[i];
    }
  }
  return text;
}
