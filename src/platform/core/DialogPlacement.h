#pragma once
// Where a dialog opens: centred on a remembered screen point, then moved
// into the work area of the screen nearest to it, so that no dialog opens
// off screen or under a task bar; and how large a window opens on a small
// screen.

#include <vector>

#include "platform/core/Point.h"
#include "platform/core/ViewInfo.h"

// One screen: its whole rectangle and the part that windows may use.
struct CScreenArea {
  CViewInfo m_monitor;
  CViewInfo m_workArea;
};

// The screen whose rectangle overlaps the rectangle most; when none overlaps
// it, the one nearest to it; the first of equals. -1 without screens.
int FindNearestScreen(const CViewInfo& rect, const std::vector<CScreenArea>& screens);

// The top-left corner of a window whose client area of width x height is
// centred on the point (halves rounded toward zero), moved into the nearest
// screen's work area: right edge first, then left, bottom first, then top,
// so a window larger than the work area keeps its left and top edges
// inside. frame is what the window manager adds to the client area (its
// title bar and borders, both sides together): the window with its frame
// is kept inside, its top-left corner being the frame's. Without screens
// the centred corner.
CPoint PlaceDialogRect(CPoint center, int width, int height, const std::vector<CScreenArea>& screens,
                       CSize frame = {});

// The most that common window managers draw around a window's client area,
// both sides together: a border of up to 8 pixels at the left, at the right
// and below, and a title bar of up to 40 pixels with the border above it.
inline constexpr CSize kLargestWindowFrame{16, 48};

// The client size of a window that is to open at the wanted size: smaller
// where the window with a frame of that extent would not fit into the work
// area (a short laptop screen, a panel or a task bar), at least 1 x 1; a
// work area with room for it, or an empty one (no screen), keeps the wanted
// size.
CSize FitClientToWorkArea(CSize wanted, CSize frame, const CViewInfo& workArea);
