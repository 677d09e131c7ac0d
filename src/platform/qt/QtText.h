#pragma once
// Conversions between the program's UTF-16 text and Qt's. Both hold UTF-16
// code units, so nothing is lost, unpaired surrogates included.

#include <QString>

#include "platform/core/Text.h"

inline QString ToQString(const CString& s) {
  return QString(reinterpret_cast<const QChar*>(s.data()), static_cast<qsizetype>(s.size()));
}

inline CString FromQString(const QString& s) {
  return CString(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<std::size_t>(s.size()));
}
