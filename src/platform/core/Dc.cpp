/*
 * Implements the face-name helpers of LOGFONT and RecordingDc. Each drawing call of RecordingDc
 * appends a DcCall holding its arguments and a copy of the context state from before the call, and
 * nothing is drawn.
 */
#include "platform/core/Dc.h"

#include <algorithm>
#include <cstdlib>

CString LOGFONT::GetFaceName() const {
  // Stops at the first zero, or at the array's end when all 32 units are used.
  const auto* end = std::find(std::begin(lfFaceName), std::end(lfFaceName), u'\0');
  return CString(std::begin(lfFaceName), end);
}

void LOGFONT::SetFaceName(std::u16string_view name) {
  // Zeroing first clears the tail of a longer previous name and supplies the terminator.
  std::fill(std::begin(lfFaceName), std::end(lfFaceName), u'\0');
  // At most 31 units are copied, keeping the last slot zero. A 40-unit name keeps its first 31.
  const std::size_t n = std::min<std::size_t>(name.size(), std::size(lfFaceName) - 1);
  std::copy_n(name.begin(), n, lfFaceName);
}

DcCall& RecordingDc::Add(DcCall::Kind kind) {
  // The returned reference lasts only until the next call is added, since emplace_back may
  // reallocate m_calls.
  DcCall& call = m_calls.emplace_back();
  call.kind = kind;
  call.state = m_state;
  return call;
}

void RecordingDc::LineTo(int x, int y) {
  // The state is copied before the position moves, so the recorded state's position is the line's
  // start.
  Add(DcCall::Kind::LineTo).points = {m_state.position, {x, y}};
  m_state.position = {x, y};
}

void RecordingDc::Polygon(std::span<const CPoint> points) {
  Add(DcCall::Kind::Polygon).points.assign(points.begin(), points.end());
}

void RecordingDc::Rectangle(const CRect& rect) { Add(DcCall::Kind::Rectangle).rect = rect; }

void RecordingDc::Ellipse(const CRect& rect) { Add(DcCall::Kind::Ellipse).rect = rect; }

void RecordingDc::FillRect(const CRect& rect, const DcBrush& brush) {
  DcCall& call = Add(DcCall::Kind::FillRect);
  call.rect = rect;
  call.brush = brush;
}

void RecordingDc::FillRgn(const DcRegion& region, const DcBrush& brush) {
  DcCall& call = Add(DcCall::Kind::FillRgn);
  call.region = region;
  call.brush = brush;
}

void RecordingDc::FrameRgn(const DcRegion& region, const DcBrush& brush, int w, int h) {
  DcCall& call = Add(DcCall::Kind::FrameRgn);
  call.region = region;
  call.brush = brush;
  call.frame = {w, h};
}

CSize RecordingDc::GetTextExtent(const CString& text) {
  // A height of 0 gives 16, and -12 gives 12. The text "Hi" measures 16 by that height.
  const int height = m_state.font.lfHeight == 0 ? 16 : std::abs(m_state.font.lfHeight);
  return {kCharWidth * static_cast<int>(text.size()), height};
}

void RecordingDc::TextOut(int x, int y, const CString& text) {
  DcCall& call = Add(DcCall::Kind::TextOut);
  call.at = {x, y};
  call.text = text;
}
