/*
 * Places and sizes dialogs across several screens. FindNearestScreen chooses the screen whose
 * monitor rectangle overlaps a given rectangle most, or failing any overlap, the screen with the
 * smallest gap. PlaceDialogRect centres the dialog on a point, finds the nearest screen for its
 * outer rectangle including the frame, and clamps that rectangle into the screen's work area.
 * FitClientToWorkArea shrinks a wanted client size so that the client and frame fit the work area.
 */
#include "platform/core/DialogPlacement.h"

#include <algorithm>
#include <cstdint>

namespace {

std::int64_t OverlapArea(const CViewInfo& a, const CViewInfo& b) {
  // The 64-bit arithmetic keeps differences and their product of int coordinates from overflowing.
  const std::int64_t w = std::int64_t{std::min(a.m_nRight, b.m_nRight)} - std::max(a.m_nLeft, b.m_nLeft);
  const std::int64_t h = std::int64_t{std::min(a.m_nBottom, b.m_nBottom)} - std::max(a.m_nTop, b.m_nTop);
  // Rectangles that are apart or only touch give 0.
  return w > 0 && h > 0 ? w * h : 0;
}

// Squared length of the gap between two rectangles, 0 when they touch.
std::int64_t GapSquared(const CViewInfo& a, const CViewInfo& b) {
  // If a's right edge is 100 and b's left edge is 130, dx is 30. Overlapping horizontally gives dx
  // 0.
  const std::int64_t dx = std::max<std::int64_t>(
      {0, std::int64_t{b.m_nLeft} - a.m_nRight, std::int64_t{a.m_nLeft} - b.m_nRight});
  const std::int64_t dy = std::max<std::int64_t>(
      {0, std::int64_t{b.m_nTop} - a.m_nBottom, std::int64_t{a.m_nTop} - b.m_nBottom});
  return dx * dx + dy * dy;
}

}  // namespace

int FindNearestScreen(const CViewInfo& rect, const std::vector<CScreenArea>& screens) {
  int best = -1;
  std::int64_t bestOverlap = 0;
  for (std::size_t i = 0; i < screens.size(); ++i) {
    const std::int64_t overlap = OverlapArea(rect, screens[i].m_monitor);
    // The comparison is strict, so ties keep the earlier screen and a zero overlap is never
    // chosen. best stays -1 when nothing overlaps.
    if (overlap > bestOverlap) {
      bestOverlap = overlap;
      best = static_cast<int>(i);
    }
  }
  if (best >= 0) return best;
  std::int64_t bestGap = 0;
  for (std::size_t i = 0; i < screens.size(); ++i) {
    const std::int64_t gap = GapSquared(rect, screens[i].m_monitor);
    // The first screen is always taken, then only a strictly smaller gap replaces it. An empty
    // list returns -1.
    if (best < 0 || gap < bestGap) {
      bestGap = gap;
      best = static_cast<int>(i);
    }
  }
  return best;
}

CPoint PlaceDialogRect(CPoint center, int width, int height, const std::vector<CScreenArea>& screens,
                       CSize frame) {
  // A centre x of 500 with a width of 300 gives a left of 350.
  int left = center.x - width / 2;
  int top = center.y - height / 2;
  const int outerWidth = width + frame.cx;
  const int outerHeight = height + frame.cy;
  const int nearest = FindNearestScreen({left, top, left + outerWidth, top + outerHeight}, screens);
  // With no screens, the centred position is returned unclamped.
  if (nearest < 0) return {left, top};
  const CViewInfo& work = screens[static_cast<std::size_t>(nearest)].m_workArea;
  // Right and bottom are clamped before left and top, so a dialog larger than the work area keeps
  // its top-left corner visible. With a work area from 0 to 800, an outer width of 1000 and a left
  // of 100, left becomes -200 and then 0.
  if (left + outerWidth > work.m_nRight) left = work.m_nRight - outerWidth;
  if (left < work.m_nLeft) left = work.m_nLeft;
  if (top + outerHeight > work.m_nBottom) top = work.m_nBottom - outerHeight;
  if (top < work.m_nTop) top = work.m_nTop;
  return {left, top};
}

CSize FitClientToWorkArea(CSize wanted, CSize frame, const CViewInfo& workArea) {
  // An empty work area leaves the wanted size unchanged.
  if (workArea.IsEmpty()) return wanted;
  const int roomX = workArea.m_nRight - workArea.m_nLeft - frame.cx;
  const int roomY = workArea.m_nBottom - workArea.m_nTop - frame.cy;
  // Each dimension is at least 1. With a work width of 1024, a frame of 16 and a wanted width of
  // 1200, the result is 1008.
  return {std::max(1, std::min(wanted.cx, roomX)), std::max(1, std::min(wanted.cy, roomY))};
}
