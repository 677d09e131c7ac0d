// The image context paints as the GDI does: one-pixel lines without their
// last pixel, the GDI's dash lengths with opaque gaps, hatch patterns from
// the origin, region frames inside the border, inversion that undoes
// itself, no antialiasing, labels that end at their anchor.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "ViewTestSupport.h"
#include "docfile/LineInfo.h"
#include "docfile/TextInfo.h"
#include "platform/qt/QtDc.h"

namespace {

constexpr COLORREF kBack = 0x302010;
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kGreen = 0x00FF00;

QImage Blank(int w = 80, int h = 40) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(QColor(GetRValue(kBack), GetGValue(kBack), GetBValue(kBack)));
  return image;
}

// An image whose pixels all differ, for inversion tests.
QImage Noise(int w = 60, int h = 40) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb((x * 7) & 0xFF, (y * 13) & 0xFF, (x * y) & 0xFF));
  return image;
}

// The pixels of row y from x0 to x1 (inclusive): 'p' for the colour, '.'
// for the background, '?' for anything else.
std::string Row(const QImage& image, int y, int x0, int x1, COLORREF pen, COLORREF gap = kBack) {
  std::string row;
  for (int x = x0; x <= x1; ++x) {
    const COLORREF c = PixelAt(image, x, y);
    row += c == pen ? 'p' : c == gap ? '.' : '?';
  }
  return row;
}

std::set<COLORREF> Colours(const QImage& image) {
  std::set<COLORREF> colours;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) colours.insert(PixelAt(image, x, y));
  return colours;
}

TEST(QtDc, OnePixelLinesLeaveOutTheirLastPixel) {
  QImage image = Blank();
  QtDc dc(image);
  dc.SelectPen({PS_SOLID, 1, kRed});
  dc.MoveTo(2, 5);
  dc.LineTo(12, 5);
  EXPECT_EQ(Row(image, 5, 1, 13, kRed), ".pppppppppp..");
  // A polyline: the corner belongs to the second segment; the end is left.
  dc.MoveTo(20, 10);
  dc.LineTo(25, 10);
  dc.LineTo(25, 13);
  EXPECT_EQ(Row(image, 10, 19, 26, kRed), ".pppppp.");
  EXPECT_EQ(PixelAt(image, 25, 12), kRed);
  EXPECT_EQ(PixelAt(image, 25, 13), kBack);
  EXPECT_EQ(dc.GetState().position, (CPoint{25, 13}));
}

TEST(QtDc, DashesHaveTheGdiLengthsWithGapsInTheBackgroundColour) {
  struct Case {
    int style;
    const char* row;
  };
  const Case cases[] = {
      {PS_DASH, "pppppppppppppppppp......pppppppppppppppppp......"},
      {PS_DOT, "ppp...ppp...ppp...ppp...ppp...ppp...ppp...ppp..."},
      {PS_DASHDOT, "ppppppppp......ppp......ppppppppp......ppp......"},
      {PS_DASHDOTDOT, "ppppppppp...ppp...ppp...ppppppppp...ppp...ppp..."},
  };
  for (const Case& c : cases) {
    QImage image = Blank();
    QtDc dc(image);
    dc.SelectPen({c.style, 1, kRed});
    dc.SetBkColor(kGreen);
    dc.MoveTo(0, 3);
    dc.LineTo(60, 3);
    EXPECT_EQ(Row(image, 3, 0, 47, kRed, kGreen), c.row) << c.style;
    // On a transparent background the gaps keep what was there.
    dc.SetBkMode(TRANSPARENT);
    dc.MoveTo(0, 6);
    dc.LineTo(60, 6);
    EXPECT_EQ(Row(image, 6, 0, 47, kRed, kBack), c.row) << c.style;
  }
  // A styled pen wider than a pixel draws solid.
  QImage image = Blank();
  QtDc dc(image);
  dc.SelectPen({PS_DASH, 3, kRed});
  dc.MoveTo(5, 10);
  dc.LineTo(60, 10);
  EXPECT_EQ(Row(image, 10, 5, 59, kRed), std::string(55, 'p'));
}

TEST(QtDc, HatchPatternsRepeatEveryEightPixelsFromTheOrigin) {
  QImage image = Blank(24, 16);
  QtDc dc(image);
  dc.SetBkColor(kGreen);
  dc.FillRect({0, 0, 16, 8}, DcBrush::Hatch(HS_BDIAGONAL, kRed));
  // "/": the top row's rightmost pixel, one further left on each row down.
  EXPECT_EQ(Row(image, 0, 0, 15, kRed, kGreen), ".......p.......p");
  EXPECT_EQ(Row(image, 1, 0, 15, kRed, kGreen), "......p.......p.");
  EXPECT_EQ(Row(image, 7, 0, 15, kRed, kGreen), "p.......p.......");
  EXPECT_EQ(PixelAt(image, 0, 8), kBack) << "the rectangle's bottom lies outside it";
  // Transparent: only the hatch lines are painted.
  dc.SetBkMode(TRANSPARENT);
  dc.FillRect({0, 8, 16, 16}, DcBrush::Hatch(HS_DIAGCROSS, kRed));
  EXPECT_EQ(Row(image, 8, 0, 15, kRed, kBack), "p......pp......p");
  EXPECT_EQ(Row(image, 11, 0, 15, kRed, kBack), "...pp......pp...");
}

TEST(QtDc, FrameRgnPaintsTheRegionsBorderPixels) {
  QImage image = Blank(30, 30);
  QtDc dc(image);
  const DcRegion square{{{10, 10}, {20, 10}, {20, 20}, {10, 20}}, WINDING};
  dc.FrameRgn(square, DcBrush::Solid(kRed), 1, 1);
  // The region holds columns and rows 10 to 19; the frame is its outer ring.
  EXPECT_EQ(Row(image, 15, 8, 21, kRed), "..p........p..");
  EXPECT_EQ(Row(image, 10, 8, 21, kRed), "..pppppppppp..");
  EXPECT_EQ(Row(image, 19, 8, 21, kRed), "..pppppppppp..");
  EXPECT_EQ(PixelAt(image, 15, 20), kBack);
  dc.FillRgn(square, DcBrush::Solid(kGreen));
  EXPECT_EQ(Row(image, 15, 8, 21, kGreen), "..pppppppppp..");
}

TEST(QtDc, InvertingTwiceRestoresEveryPixel) {
  const QImage original = Noise();
  QImage image = original;
  QtDc dc(image);
  dc.SetROP2(R2_NOT);
  auto draw = [&] {
    dc.MoveTo(3, 3);
    dc.LineTo(50, 30);
    dc.LineTo(10, 35);
    dc.LineTo(3, 3);
    dc.Ellipse({20, 5, 26, 11});
    dc.FillRgn({{{30, 2}, {55, 8}, {50, 30}, {28, 25}}, WINDING}, dc.GetState().brush);
  };
  draw();
  EXPECT_NE(image, original);
  EXPECT_EQ(PixelAt(image, 3, 3), Inverted(PixelAt(original, 3, 3)));
  EXPECT_EQ(PixelAt(image, 23, 8), Inverted(PixelAt(original, 23, 8))) << "inside the click mark";
  EXPECT_EQ(PixelAt(image, 40, 15), Inverted(PixelAt(original, 40, 15))) << "inside the quadrilateral";
  draw();
  EXPECT_EQ(image, original);
}

TEST(QtDc, FiguresReachingFarBeyondTheImageDrawOnlyTheirNearPart) {
  constexpr int kFar = 1'000'000'000;
  QImage image = Blank(60, 40);
  QtDc dc(image);
  // A dashed line across: the pattern runs on through the image.
  dc.SelectPen({PS_DASH, 1, kRed});
  dc.SetBkColor(kGreen);
  dc.MoveTo(-kFar, 5);
  dc.LineTo(kFar, 5);
  const std::string row = Row(image, 5, 0, 59, kRed, kGreen);
  EXPECT_EQ(row.find('?'), std::string::npos);
  EXPECT_EQ(std::count(row.begin(), row.begin() + 24, 'p'), 18);
  EXPECT_EQ(row.substr(0, 24), row.substr(24, 24));
  // A wide line and a huge square: all of it that lies in the image.
  dc.SelectPen({PS_SOLID, 3, kRed});
  dc.MoveTo(30, -kFar);
  dc.LineTo(30, kFar);
  EXPECT_EQ(PixelAt(image, 30, 0), kRed);
  EXPECT_EQ(PixelAt(image, 30, 39), kRed);
  const DcRegion huge{{{-kFar, -kFar}, {kFar, -kFar}, {kFar, kFar}, {-kFar, kFar}}, ALTERNATE};
  dc.FrameRgn(huge, DcBrush::Solid(kGreen), 1, 1);
  EXPECT_EQ(PixelAt(image, 0, 0), kBack) << "the frame lies far outside";
  dc.FillRgn(huge, DcBrush::Solid(kGreen));
  EXPECT_EQ(Colours(image), std::set<COLORREF>{kGreen});
}

TEST(QtDc, NothingIsAntialiased) {
  QImage image = Blank(100, 60);
  QtDc dc(image);
  CLineInfo wide;
  wide.m_crColor = static_cast<int>(kRed);
  wide.m_nWidth = 3;
  wide.DrawPolyline(dc, {{5, 5}, {60, 40}, {90, 10}});
  dc.SelectPen({PS_SOLID, 2, kRed});
  dc.SelectBrush(DcBrush::Null());
  dc.Ellipse({10, 30, 40, 55});
  EXPECT_EQ(Colours(image), (std::set<COLORREF>{kBack, kRed}));

  QImage text = Blank(120, 30);
  QtDc textDc(text);
  CTextInfo label;
  label.Draw(textDc, 2, 2, u"(100m, 60m) 予測点");
  EXPECT_EQ(Colours(text), (std::set<COLORREF>{kBack, 0xFFFFFF, 0xFF0000}));
}

TEST(QtDc, ALabelAnchoredBottomRightEndsAtItsPoint) {
  QImage image = Blank(120, 60);
  QtDc dc(image);
  CTextInfo label;
  label.m_nAnchor = CTextInfo::BottomRight;
  const CString text = u"(0m, 60m)";
  const LOGFONT before = dc.SelectFont(label.m_logFont);
  const CSize size = dc.GetTextExtent(text);
  dc.SelectFont(before);
  // The default face's characters are 15 pixels high, its cell no lower.
  EXPECT_EQ(QtDc::MakeFont(label.m_logFont).pixelSize(), 15);
  EXPECT_GE(size.cy, 15);
  label.Draw(dc, 100, 40, text);
  // Its opaque cell covers the pixels up to (99, 39) and none beyond.
  EXPECT_NE(PixelAt(image, 99, 39), kBack);
  EXPECT_NE(PixelAt(image, 100 - size.cx, 40 - size.cy), kBack);
  EXPECT_EQ(PixelAt(image, 100, 39), kBack);
  EXPECT_EQ(PixelAt(image, 99, 40), kBack);
  EXPECT_EQ(PixelAt(image, 99 - size.cx, 39), kBack);
  EXPECT_EQ(PixelAt(image, 99, 39 - size.cy), kBack);
  EXPECT_EQ(dc.GetState(), DcState{}) << "the label restores the context";
}

}  // namespace
