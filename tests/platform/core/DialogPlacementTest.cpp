// A dialog opens centred on the remembered point and inside the work area
// of the screen nearest to it.

#include <gtest/gtest.h>

#include "platform/core/DialogPlacement.h"

namespace {

// Screen A 1920 x 1080 with a 40-pixel task bar at the bottom; screen B
// 1280 x 1024 to its right, all of it usable.
const std::vector<CScreenArea> kTwoScreens = {
    {{0, 0, 1920, 1080}, {0, 0, 1920, 1040}},
    {{1920, 0, 3200, 1024}, {1920, 0, 3200, 1024}},
};

TEST(DialogPlacement, CentredThenMovedIntoTheNearestWorkArea) {
  struct Case {
    const char* what;
    CPoint center;
    int width, height;
    CPoint topLeft;
  };
  const Case cases[] = {
      // 960 - 200, 540 - 150.
      {"inside A", {960, 540}, 400, 300, {760, 390}},
      // 1700..2100: 220 columns on A, 180 on B; A's right edge pulls it back.
      {"mostly on A", {1900, 500}, 400, 300, {1520, 350}},
      // 1760..2160: 160 columns on A, 240 on B; B's left edge pushes it on.
      {"mostly on B", {1960, 500}, 400, 300, {1920, 350}},
      // 1720..2120: 200 columns on each: the first screen wins.
      {"equal overlap", {1920, 500}, 400, 300, {1520, 350}},
      // Bottom 1030 + 150 = 1180 lies below A's work area (1040).
      {"over the task bar", {500, 1030}, 400, 300, {300, 740}},
      // Larger than A's work area: right edge to 1920 (left -80), then left
      // to 0; bottom to 1040 (top -160), then top to 0.
      {"larger than the work area", {960, 540}, 2000, 1200, {0, 0}},
      // Off every screen: nearer to B (gap 1700) than to A (gap 2980).
      {"off every screen", {5000, 300}, 200, 100, {3000, 250}},
      // Odd sizes: halves rounded toward zero (7 / 2 = 3, 5 / 2 = 2).
      {"odd size", {100, 100}, 7, 5, {97, 98}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PlaceDialogRect(c.center, c.width, c.height, kTwoScreens), c.topLeft);
  }
}

// The window manager's title bar and borders lie inside the work area too;
// where nothing is moved they change nothing.
TEST(DialogPlacement, TheFrameAroundTheClientAreaStaysInside) {
  constexpr CSize kFrame{8, 30};
  // 1030 - 150 + 300 + 30 = 1210 below 1040: the frame's top at 1040 - 330.
  EXPECT_EQ(PlaceDialogRect({500, 1030}, 400, 300, kTwoScreens, kFrame), (CPoint{300, 710}));
  // 1900 - 200 + 400 + 8 = 2108 right of A's 1920.
  EXPECT_EQ(PlaceDialogRect({1900, 500}, 400, 300, kTwoScreens, kFrame), (CPoint{1512, 350}));
  EXPECT_EQ(PlaceDialogRect({960, 540}, 400, 300, kTwoScreens, kFrame), (CPoint{760, 390}));
}

// A window that wants 1024 x 720 inside its frame opens at that size where
// the work area has room for it with the largest common frame (16 wide, 48
// high), and smaller where it has not: under a panel its status bar stays
// above it.
TEST(DialogPlacement, AWindowOpensNoLargerThanTheWorkAreaLeavesRoomFor) {
  struct Case {
    const char* what;
    CViewInfo workArea;
    CSize client;
  };
  const Case cases[] = {
      {"1920 x 1080 with a 40-pixel task bar", {0, 0, 1920, 1040}, {1024, 720}},
      {"1366 x 768", {0, 0, 1366, 768}, {1024, 720}},
      {"1366 x 768 with a 40-pixel panel", {0, 0, 1366, 728}, {1024, 680}},
      {"1024 x 768", {0, 0, 1024, 768}, {1008, 720}},
      {"1024 x 768 with a 40-pixel panel at the top", {0, 40, 1024, 768}, {1008, 680}},
      {"1024 x 768 with a 40-pixel panel at the bottom", {0, 0, 1024, 728}, {1008, 680}},
      {"a second screen right of the first", {1920, 0, 2944, 768}, {1008, 720}},
      {"no screen", {}, {1024, 720}},
      {"smaller than the frame", {0, 0, 10, 10}, {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FitClientToWorkArea({1024, 720}, kLargestWindowFrame, c.workArea), c.client);
  }
}

TEST(DialogPlacement, WithoutScreensOnlyCentres) {
  EXPECT_EQ(PlaceDialogRect({10, 10}, 4, 6, {}), (CPoint{8, 7}));
  EXPECT_EQ(FindNearestScreen({0, 0, 1, 1}, {}), -1);
}

}  // namespace
