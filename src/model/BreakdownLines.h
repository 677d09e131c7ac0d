#pragma once
// Small helpers for the calculation's breakdown lines: a write whose text is
// formatted only when it will reach the file, and the shared nesting depth
// of the blocks.

#include <algorithm>
#include <string_view>
#include <utility>

#include "model/PredictivePoint.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"

// One write whose text comes from makeText, called only when the text will
// be written. Otherwise an empty write is made, which still checks for
// cancellation and clamps the depth as every write does. A new line starts
// with one line break.
template <class MakeText>
void WriteBreakdownText(const CPredictivePoint& point, int mode, MakeText&& makeText) {
  const int lineBreaks = mode == EBreakdownMode::NewLine ? 1 : 0;
  if (point.IsBreakdownWritable())
    point.WriteBreakdown(std::forward<MakeText>(makeText)(), mode, lineBreaks);
  else
    point.WriteBreakdown(CString(), mode, lineBreaks);
}

// A write of printf-style text, formatted only when it will be written.
template <class... Args>
void WriteBreakdownFormat(const CPredictivePoint& point, int mode, std::u16string_view format, const Args&... args) {
  WriteBreakdownText(point, mode, [&] { return Format(format, args...); });
}

// A new line of fixed text.
inline void WriteBreakdownLine(const CPredictivePoint& point, const char16_t* text) {
  WriteBreakdownText(point, EBreakdownMode::NewLine, [&] { return CString(text); });
}

// Fixed text appended to the current line.
inline void AppendBreakdown(const CPredictivePoint& point, const char16_t* text) {
  WriteBreakdownText(point, EBreakdownMode::Append, [&] { return CString(text); });
}

// Moves the shared nesting depth of the breakdown by delta, never below 0.
inline void MoveBreakdownDepth(const CPredictivePoint& point, int delta) {
  if (point.m_pBreakdownDepth != nullptr) *point.m_pBreakdownDepth = std::max(0, *point.m_pBreakdownDepth + delta);
}
