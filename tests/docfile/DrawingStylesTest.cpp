// The drawing styles on a recording context: which calls each operation
// makes with which geometry and objects, that every operation leaves the
// context as it found it, and the stored forms.

#include <gtest/gtest.h>

#include "docfile/LineInfo.h"
#include "docfile/PlotInfo.h"
#include "docfile/TextInfo.h"
#include "support/ArchiveTestUtil.h"

namespace {

using Kind = DcCall::Kind;
using archive_test::Bytes;
using archive_test::Form;

// A colour with three distinct bytes, so a swapped or dropped component shows in the comparisons.
constexpr COLORREF kColor = 0x123456;

// A dash-dot style of the given width with fill and hatch flags; the hatch style and background
// are set even when unused, so the stored forms carry them.
CLineInfo Line(int width, int fill = 0, int hatch = 0) {
  CLineInfo line;
  line.m_nPenStyle = PS_DASHDOT;
  line.m_crColor = static_cast<int>(kColor);
  line.m_nWidth = width;
  line.m_bFill = fill;
  line.m_bHatch = hatch;
  line.m_nHatchStyle = HS_DIAGCROSS;
  line.m_crHatchBack = 0x00AA00;
  return line;
}

// Runs the drawing and checks that the context is as before.
template <class F>
std::vector<DcCall> Record(F draw) {
  // Each drawing gets a fresh RecordingDc, and any state difference left behind other than the
  // current position fails the check.
  RecordingDc dc;
  // A background colour different from the ones the styles set, so a drawing that changes the
  // background and does not restore it is caught.
  dc.SetBkColor(0x0000CC);
  const DcState before = dc.GetState();
  draw(dc);
  // The current position is the one thing a line leaves behind.
  DcState after = dc.GetState();
  after.position = before.position;
  EXPECT_EQ(after, before) << "the operation did not restore the context";
  return dc.m_calls;
}

std::vector<Kind> Kinds(const std::vector<DcCall>& calls) {
  std::vector<Kind> kinds;
  for (const DcCall& c : calls) kinds.push_back(c.kind);
  return kinds;
}

// The lines of a sequence of LineTo calls as from-to pairs.
std::vector<std::pair<CPoint, CPoint>> Lines(const std::vector<DcCall>& calls) {
  std::vector<std::pair<CPoint, CPoint>> lines;
  for (const DcCall& c : calls)
    if (c.kind == Kind::LineTo) lines.emplace_back(c.points[0], c.points[1]);
  return lines;
}

// An invisible style draws nothing, even wide, filled and hatched; a polyline needs two points and
// a polygon three.
TEST(LineInfo, InvisibleOrTooFewPointsDrawsNothing) {
  CLineInfo hidden = Line(7, 1, 1);
  hidden.m_bVisible = 0;
  const std::vector<CPoint> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  EXPECT_TRUE(Record([&](Dc& dc) { hidden.DrawSegment(dc, 0, 0, 5, 9); }).empty());
  EXPECT_TRUE(Record([&](Dc& dc) { hidden.DrawPolyline(dc, square); }).empty());
  EXPECT_TRUE(Record([&](Dc& dc) { hidden.DrawPolygon(dc, square); }).empty());
  EXPECT_TRUE(Record([&](Dc& dc) { Line(1).DrawPolyline(dc, {{3, 4}}); }).empty());
  EXPECT_TRUE(Record([&](Dc& dc) { Line(1).DrawPolygon(dc, {{3, 4}, {8, 9}}); }).empty());
}

TEST(LineInfo, SegmentUpToWidthTwoIsALineWithThePen) {
  // Width 2 stays a single LineTo from (7, 3) to (7, 40) with a width-2 dash-dot pen in kColor.
  const auto calls = Record([](Dc& dc) { Line(2).DrawSegment(dc, 7, 3, 7, 40); });
  ASSERT_EQ(Kinds(calls), std::vector<Kind>{Kind::LineTo});
  EXPECT_EQ(calls[0].points, (std::vector<CPoint>{{7, 3}, {7, 40}}));
  EXPECT_EQ(calls[0].state.pen, (DcPen{PS_DASHDOT, 2, kColor}));
}

TEST(LineInfo, WideUprightSegmentsAreRectangles) {
  // Width 3: 3 / 2 = 1 pixel each side of a vertical segment; width 4: 2
  // above and below a horizontal one.
  const auto filled = Record([](Dc& dc) { Line(3, 1).DrawSegment(dc, 20, 5, 20, 30); });
  ASSERT_EQ(Kinds(filled), std::vector<Kind>{Kind::FillRect});
  EXPECT_EQ(filled[0].rect, (CRect{19, 5, 21, 30}));
  // Filled: a FillRect with a solid kColor brush.
  EXPECT_EQ(filled[0].brush, DcBrush::Solid(kColor));

  // Unfilled: a Rectangle drawn with the pen and a null brush, so only the outline shows.
  const auto framed = Record([](Dc& dc) { Line(4, 0).DrawSegment(dc, 5, 12, 50, 12); });
  ASSERT_EQ(Kinds(framed), std::vector<Kind>{Kind::Rectangle});
  EXPECT_EQ(framed[0].rect, (CRect{5, 10, 50, 14}));
  EXPECT_EQ(framed[0].state.pen, (DcPen{PS_DASHDOT, 4, kColor}));
  EXPECT_EQ(framed[0].state.brush, DcBrush::Null());
}

TEST(LineInfo, WideSlantedSegmentIsABand) {
  // From (0, 0) to (10, 10): a = 45 degrees, h = 2, dx = dy = int(1.414) = 1.
  const std::vector<CPoint> band = {{1, -1}, {-1, 1}, {9, 11}, {11, 9}};
  const auto filled = Record([](Dc& dc) { Line(4, 1).DrawSegment(dc, 0, 0, 10, 10); });
  ASSERT_EQ(Kinds(filled), std::vector<Kind>{Kind::FillRgn});
  EXPECT_EQ(filled[0].region, (DcRegion{band, ALTERNATE}));
  EXPECT_EQ(filled[0].brush, DcBrush::Solid(kColor));

  // Unfilled, the same band is framed with a 1 × 1 frame instead of filled.
  const auto framed = Record([](Dc& dc) { Line(4, 0).DrawSegment(dc, 0, 0, 10, 10); });
  ASSERT_EQ(Kinds(framed), std::vector<Kind>{Kind::FrameRgn});
  EXPECT_EQ(framed[0].region, (DcRegion{band, ALTERNATE}));
  EXPECT_EQ(framed[0].frame, (CSize{1, 1}));
}

TEST(LineInfo, PolylineUpToWidthFiveUsesThePenWiderABandRegion) {
  const std::vector<CPoint> corner = {{0, 0}, {10, 0}, {10, 10}};
  // Width 5 still draws one LineTo per segment with a width-5 pen.
  const auto pen = Record([&](Dc& dc) { Line(5).DrawPolyline(dc, corner); });
  ASSERT_EQ(Kinds(pen), (std::vector<Kind>{Kind::LineTo, Kind::LineTo}));
  EXPECT_EQ(Lines(pen), (std::vector<std::pair<CPoint, CPoint>>{{{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}}));
  EXPECT_EQ(pen[0].state.pen.width, 5);

  // Width 6, h = 3. Segment 1 at 0 degrees: dx = 0, dy = 3, so (0,-3) (10,-3)
  // to the first list and (0,3) (10,3) to the second. Segment 2 at 90
  // degrees: dx = 3, dy = int(cos(pi/2) x 3) = 0: (13,0) (13,10) and (7,0)
  // (7,10). The region: the first list, then the second reversed.
  const auto band = Record([&](Dc& dc) { Line(6, 1).DrawPolyline(dc, corner); });
  ASSERT_EQ(Kinds(band), std::vector<Kind>{Kind::FillRgn});
  const std::vector<CPoint> expected = {{0, -3}, {10, -3}, {13, 0}, {13, 10}, {7, 10}, {7, 0}, {10, 3}, {0, 3}};
  // WINDING fills the band where it overlaps itself at the corner; the single-segment band above
  // uses ALTERNATE.
  EXPECT_EQ(band[0].region, (DcRegion{expected, WINDING}));
}

TEST(LineInfo, PolygonFillAndHatchCombinations) {
  const std::vector<CPoint> tri = {{0, 0}, {20, 0}, {0, 20}};
  const DcRegion region{tri, WINDING};
  const DcBrush hatch = DcBrush::Hatch(HS_DIAGCROSS, kColor);
  const DcBrush solid = DcBrush::Solid(kColor);

  // Filled and hatched: the hatch on the hatch background, then a frame.
  auto calls = Record([&](Dc& dc) { Line(1, 1, 1).DrawPolygon(dc, tri); });
  ASSERT_EQ(Kinds(calls), (std::vector<Kind>{Kind::FillRgn, Kind::FrameRgn}));
  EXPECT_EQ(calls[0].region, region);
  EXPECT_EQ(calls[0].brush, hatch);
  // The hatch goes on the style's m_crHatchBack in opaque mode; Record then checks that the
  // 0x0000CC background is back.
  EXPECT_EQ(calls[0].state.bkColor, 0x00AA00u);
  EXPECT_EQ(calls[0].state.bkMode, OPAQUE);
  EXPECT_EQ(calls[1].brush, solid);
  EXPECT_EQ(calls[1].frame, (CSize{1, 1}));

  // Filled, no hatch: the solid fill alone.
  calls = Record([&](Dc& dc) { Line(1, 1, 0).DrawPolygon(dc, tri); });
  ASSERT_EQ(Kinds(calls), std::vector<Kind>{Kind::FillRgn});
  EXPECT_EQ(calls[0].brush, solid);

  // Not filled, hatched: the hatch on a transparent background, a frame.
  calls = Record([&](Dc& dc) { Line(1, 0, 1).DrawPolygon(dc, tri); });
  ASSERT_EQ(Kinds(calls), (std::vector<Kind>{Kind::FillRgn, Kind::FrameRgn}));
  EXPECT_EQ(calls[0].brush, hatch);
  EXPECT_EQ(calls[0].state.bkMode, TRANSPARENT);
  EXPECT_EQ(calls[1].brush, solid);

  // Neither: the frame alone.
  calls = Record([&](Dc& dc) { Line(1, 0, 0).DrawPolygon(dc, tri); });
  ASSERT_EQ(Kinds(calls), std::vector<Kind>{Kind::FrameRgn});
  EXPECT_EQ(calls[0].region, region);
}

// A marker of the given shape and half size in kColor, with pen width 2 for outlines and line
// shapes.
CPlotInfo Plot(int shape, int filled, int half = 4) {
  CPlotInfo plot;
  plot.m_nShape = shape;
  plot.m_nHalfSize = half;
  plot.m_crColor = static_cast<int>(kColor);
  plot.m_bFilled = filled;
  plot.m_nPenWidth = 2;
  return plot;
}

// A half size of 0 or below, or an unknown shape such as 7 or -1, gives no calls.
TEST(PlotInfo, NothingForNoSizeOrAnUnknownShape) {
  EXPECT_TRUE(Record([](Dc& dc) { Plot(CPlotInfo::Circle, 1, 0).Draw(dc, 10, 20); }).empty());
  EXPECT_TRUE(Record([](Dc& dc) { Plot(CPlotInfo::Square, 0, -2).Draw(dc, 10, 20); }).empty());
  EXPECT_TRUE(Record([](Dc& dc) { Plot(7, 1).Draw(dc, 10, 20); }).empty());
  EXPECT_TRUE(Record([](Dc& dc) { Plot(-1, 0).Draw(dc, 10, 20); }).empty());
}

TEST(PlotInfo, ShapesAtTenTwentyWithHalfSizeFour) {
  using L = std::vector<std::pair<CPoint, CPoint>>;
  // Half size 4 about (10, 20): the box runs from 10 - 4 to 10 + 4 and from 20 - 4 to 20 + 4.
  const CRect box{6, 16, 14, 24};

  auto calls = Record([](Dc& dc) { Plot(CPlotInfo::Circle, 1).Draw(dc, 10, 20); });
  ASSERT_EQ(Kinds(calls), std::vector<Kind>{Kind::Ellipse});
  EXPECT_EQ(calls[0].rect, box);
  // A filled circle uses a 1-pixel solid pen and a solid brush; the unfilled one uses the width-2
  // pen and a null brush.
  EXPECT_EQ(calls[0].state.pen, (DcPen{PS_SOLID, 1, kColor}));
  EXPECT_EQ(calls[0].state.brush, DcBrush::Solid(kColor));

  calls = Record([](Dc& dc) { Plot(CPlotInfo::Circle, 0).Draw(dc, 10, 20); });
  ASSERT_EQ(Kinds(calls), std::vector<Kind>{Kind::Ellipse});
  EXPECT_EQ(calls[0].state.pen, (DcPen{PS_SOLID, 2, kColor}));
  EXPECT_EQ(calls[0].state.brush, DcBrush::Null());

  // A filled square is a FillRect; an unfilled one is a Rectangle with a null brush.
  calls = Record([](Dc& dc) { Plot(CPlotInfo::Square, 1).Draw(dc, 10, 20); });
  ASSERT_EQ(Kinds(calls), std::vector<Kind>{Kind::FillRect});
  EXPECT_EQ(calls[0].rect, box);
  calls = Record([](Dc& dc) { Plot(CPlotInfo::Square, 0).Draw(dc, 10, 20); });
  ASSERT_EQ(Kinds(calls), std::vector<Kind>{Kind::Rectangle});
  EXPECT_EQ(calls[0].state.brush, DcBrush::Null());

  calls = Record([](Dc& dc) { Plot(CPlotInfo::Diamond, 1).Draw(dc, 10, 20); });
  ASSERT_EQ(Kinds(calls), std::vector<Kind>{Kind::FillRgn});
  // The diamond's corners run top, left, bottom, right, each 4 from the centre.
  EXPECT_EQ(calls[0].region.points, (std::vector<CPoint>{{10, 16}, {6, 20}, {10, 24}, {14, 20}}));
  calls = Record([](Dc& dc) { Plot(CPlotInfo::Diamond, 0).Draw(dc, 10, 20); });
  EXPECT_EQ(Lines(calls), (L{{{10, 16}, {6, 20}}, {{6, 20}, {10, 24}}, {{10, 24}, {14, 20}}, {{14, 20}, {10, 16}}}));
  EXPECT_EQ(calls[0].state.pen, (DcPen{PS_SOLID, 2, kColor}));

  // The upward triangle has its apex at y = 16 and its base at y = 24; the downward one is the
  // reverse.
  calls = Record([](Dc& dc) { Plot(CPlotInfo::TriangleUp, 1).Draw(dc, 10, 20); });
  EXPECT_EQ(calls.at(0).region.points, (std::vector<CPoint>{{10, 16}, {6, 24}, {14, 24}}));
  calls = Record([](Dc& dc) { Plot(CPlotInfo::TriangleUp, 0).Draw(dc, 10, 20); });
  EXPECT_EQ(Lines(calls), (L{{{10, 16}, {6, 24}}, {{6, 24}, {14, 24}}, {{14, 24}, {10, 16}}}));

  calls = Record([](Dc& dc) { Plot(CPlotInfo::TriangleDown, 1).Draw(dc, 10, 20); });
  EXPECT_EQ(calls.at(0).region.points, (std::vector<CPoint>{{6, 16}, {14, 16}, {10, 24}}));
  calls = Record([](Dc& dc) { Plot(CPlotInfo::TriangleDown, 0).Draw(dc, 10, 20); });
  EXPECT_EQ(Lines(calls), (L{{{6, 16}, {10, 24}}, {{10, 24}, {14, 16}}, {{14, 16}, {6, 16}}}));

  // The filled slanted cross is narrower: r / 2 = 2 across.
  calls = Record([](Dc& dc) { Plot(CPlotInfo::SlantedCross, 1).Draw(dc, 10, 20); });
  EXPECT_EQ(Lines(calls), (L{{{8, 16}, {12, 24}}, {{8, 24}, {12, 16}}}));
  calls = Record([](Dc& dc) { Plot(CPlotInfo::SlantedCross, 0).Draw(dc, 10, 20); });
  // Unfilled, the cross runs corner to corner across the whole box.
  EXPECT_EQ(Lines(calls), (L{{{6, 16}, {14, 24}}, {{6, 24}, {14, 16}}}));

  for (int filled : {0, 1}) {
    // The plus is the same two lines whether filled or not, drawn with the width-2 pen.
    calls = Record([&](Dc& dc) { Plot(CPlotInfo::Plus, filled).Draw(dc, 10, 20); });
    EXPECT_EQ(Lines(calls), (L{{{10, 16}, {10, 24}}, {{6, 20}, {14, 20}}}));
    EXPECT_EQ(calls[0].state.pen, (DcPen{PS_SOLID, 2, kColor}));
  }
}

TEST(TextInfo, AnchorsPlaceTheText) {
  // "abcd" is 4 x 8 = 32 pixels across and 15 (the default font's height)
  // down on the recording context.
  struct Case {
    int anchor;
    CPoint at;
  };
  // The anchor picks a column (anchor % 3) and a row (anchor / 3): the column moves x by 0, 16 or
  // 32 and the row moves y by 0, 15 / 2 = 7 or 15, so anchor 4 gives (100 - 16, 50 - 7) = (84,
  // 43); 9 and -1 are placed like 0.
  const Case cases[] = {{0, {100, 50}},  {1, {84, 50}},  {2, {68, 50}},  {3, {100, 43}}, {4, {84, 43}},
                        {5, {68, 43}},   {6, {100, 35}}, {7, {84, 35}},  {8, {68, 35}},  {9, {100, 50}},
                        {-1, {100, 50}}};
  for (const Case& c : cases) {
    CTextInfo text;
    text.m_nAnchor = c.anchor;
    const auto calls = Record([&](Dc& dc) { text.Draw(dc, 100, 50, u"abcd"); });
    ASSERT_EQ(Kinds(calls), std::vector<Kind>{Kind::TextOut}) << c.anchor;
    EXPECT_EQ(calls[0].at, c.at) << c.anchor;
    EXPECT_EQ(calls[0].text, u"abcd");
  }
  // The defaults: blue on an opaque white cell in the 15-pixel Gothic face.
  const auto calls = Record([](Dc& dc) { CTextInfo().Draw(dc, 0, 0, u"x"); });
  EXPECT_EQ(calls[0].state.textColor, 0xFF0000u);
  EXPECT_EQ(calls[0].state.bkColor, 0xFFFFFFu);
  EXPECT_EQ(calls[0].state.bkMode, OPAQUE);
  EXPECT_EQ(calls[0].state.font.lfHeight, 15);
  EXPECT_EQ(calls[0].state.font.GetFaceName(), u"ＭＳ Ｐゴシック");
  CTextInfo clear;
  clear.m_bOpaque = 0;
  // With m_bOpaque cleared, the text goes on a transparent background.
  EXPECT_EQ(Record([&](Dc& dc) { clear.Draw(dc, 0, 0, u"x"); })[0].state.bkMode, TRANSPARENT);
}

TEST(DrawingStyles, StoredForms) {
  CLineInfo line = Line(6, 1, 1);
  line.m_nReserved = 9;
  // Eight ints: the visibility flag first, the reserved 9 right after the width, and the hatch
  // style and background last.
  const Bytes lineForm = Form().Ints({1, PS_DASHDOT, 0x123456, 6, 9, 1, HS_DIAGCROSS, 0x00AA00});
  EXPECT_EQ(archive_test::Store(line), lineForm);
  CLineInfo lineBack;
  EXPECT_EQ(archive_test::LoadInto(lineBack, lineForm), 0u);
  EXPECT_EQ(lineBack.m_nWidth, 6);
  EXPECT_EQ(lineBack.m_crHatchBack, 0x00AA00);
  EXPECT_EQ(lineBack.m_bHatch, 0) << "the hatch flag is not stored";

  CPlotInfo plot = Plot(CPlotInfo::TriangleDown, 1, 7);
  // TriangleDown stores as 4, followed by the half size, colour, filled flag and pen width.
  const Bytes plotForm = Form().Ints({4, 7, 0x123456, 1, 2});
  EXPECT_EQ(archive_test::Store(plot), plotForm);
  CPlotInfo plotBack;
  EXPECT_EQ(archive_test::LoadInto(plotBack, plotForm), 0u);
  EXPECT_EQ(plotBack.m_nShape, 4);
  EXPECT_EQ(plotBack.m_nPenWidth, 2);

  // The default label: three ints, the font's five ints and eight bytes,
  // its face name as 32 UTF-16 units, the anchor: 108 bytes.
  CTextInfo text;
  text.m_nAnchor = 8;
  Form form;
  form.Ints({0xFF0000, 0xFFFFFF, 1, 15, 0, 0, 0, 0});
  for (std::uint8_t b : {0, 0, 0, 128, 0, 0, 1, 0}) form.Raw({b});
  const CString face = u"ＭＳ Ｐゴシック";
  for (std::size_t i = 0; i < 32; ++i) {
    // The face name is padded with zeros to 32 units, each written low byte first.
    const auto unit = static_cast<std::uint16_t>(i < face.size() ? face[i] : 0);
    form.Raw({static_cast<std::uint8_t>(unit & 0xFF), static_cast<std::uint8_t>(unit >> 8)});
  }
  form.Int(8);
  const Bytes textForm = form;
  ASSERT_EQ(textForm.size(), 108u);
  EXPECT_EQ(archive_test::Store(text), textForm);
  CTextInfo textBack;
  // A zeroed LOGFONT makes the comparison show that every font field is read back.
  textBack.m_logFont = LOGFONT{};
  EXPECT_EQ(archive_test::LoadInto(textBack, textForm), 0u);
  EXPECT_EQ(textBack.m_logFont, text.m_logFont);
  EXPECT_EQ(textBack.m_nAnchor, 8);

  // A record cut short is refused by the archive.
  CTextInfo cut;
  // Two bytes short, the final anchor int cannot be read, so the archive throws.
  EXPECT_THROW(archive_test::LoadInto(cut, Bytes(textForm.begin(), textForm.end() - 2)), CArchiveException);
}

}  // namespace
