/*
 * Draws GDI-style figures, text and images into a QImage held by reference. Single pixels go
 * through Plot, which honours the R2_NOT raster operation; region fills go through FillRegion with
 * solid or 8 x 8 hatch brushes; thin pens are stepped pixel by pixel; wide pens and ellipse
 * outlines go through QPainter. Figures with a coordinate beyond kExactRange are first clipped
 * near the image, lines with Liang-Barsky and regions with Sutherland-Hodgman. m_nStylePos is the
 * dash position shared by consecutive sides: MoveTo, Polygon and thin Rectangle outlines reset it,
 * while LineTo continues it. MakeFont turns LOGFONT records into cached QFonts for measuring and
 * drawing text.
 */
#include "platform/qt/QtDc.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <tuple>

#include "platform/qt/QtText.h"

namespace {

// On and off runs of the styled one-pixel pens, in pixels.
std::span<const int> DashPattern(int style) {
  static constexpr int kDash[] = {18, 6};
  static constexpr int kDot[] = {3, 3};
  static constexpr int kDashDot[] = {9, 6, 3, 6};
  static constexpr int kDashDotDot[] = {9, 3, 3, 3, 3, 3};
  // Any other style, solid included, gives an empty span, which ThinLine draws as a continuous
  // line.
  switch (style) {
    case PS_DASH: return kDash;
    case PS_DOT: return kDot;
    case PS_DASHDOT: return kDashDot;
    case PS_DASHDOTDOT: return kDashDotDot;
    default: return {};
  }
}

// Whether the pattern is "on" at the pixel position.
bool DashOn(std::span<const int> pattern, int pos) {
  // The position is taken modulo the sum of the runs, and even-indexed runs are on. For kDashDot
  // (period 24), position 40 gives 16: 16 - 9 - 6 = 1 falls in the 3-pixel dot, so it is on;
  // position 20 gives 2 left in the last gap, so it is off. ThinLine only calls this with a
  // non-empty pattern.
  int period = 0;
  for (int run : pattern) period += run;
  int p = pos % period;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (p < pattern[i]) return i % 2 == 0;
    p -= pattern[i];
  }
  return true;
}

// Rows of the 8 x 8 hatch patterns; the high bit is the leftmost pixel.
constexpr std::array<std::array<std::uint8_t, 8>, 6> kHatch = {{
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF},  // horizontal
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // vertical
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // forward diagonal "\"
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // backward diagonal "/"
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0xFF},  // cross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // diagonal cross
}};

QRgb ToRgb(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Either corner order gives the same rectangle, and the right and bottom edges are excluded:
// corners (5,5) and (2,2) give a 3 x 3 rectangle at (2,2).
QRect Normalized(const CRect& r) {
  const int left = std::min(r.left, r.right);
  const int top = std::min(r.top, r.bottom);
  return QRect(left, top, std::max(r.left, r.right) - left, std::max(r.top, r.bottom) - top);
}

QPolygon ToQPolygon(std::span<const CPoint> points) {
  QPolygon polygon;
  polygon.reserve(static_cast<qsizetype>(points.size()));
  for (const CPoint& p : points) polygon << QPoint(p.x, p.y);
  return polygon;
}

// Pixel centres of a wide pen's path sit on the integer coordinates.
QPointF Centre(const CPoint& p) { return QPointF(p.x + 0.5, p.y + 0.5); }

// Coordinates up to this far from the origin are drawn as they are; a
// figure reaching further (a scene zoomed far in) is first clipped to the
// neighbourhood of the image, so that no line or scan conversion runs over
// millions of pixels that are never seen.
constexpr int kExactRange = 1 << 15;

bool IsFar(const CPoint& p) { return std::abs(p.x) > kExactRange || std::abs(p.y) > kExactRange; }

// Liang-Barsky: the parameters t0 <= t1 of the part of a + t (b - a), t in
// [0, 1], inside the box; false when no part is.
bool ClipParameters(QPointF a, QPointF b, const QRectF& box, double& t0, double& t1) {
  // Each axis narrows [t0, t1] to where that coordinate lies between the box's edges. A segment
  // parallel to an axis is either wholly in or wholly out on it. For example, a = (-10,0), b =
  // (10,0) and a box spanning x from 0 to 5 give t0 = 0.5 and t1 = 0.75.
  t0 = 0;
  t1 = 1;
  const double d[2] = {b.x() - a.x(), b.y() - a.y()};
  const double lo[2] = {box.left() - a.x(), box.top() - a.y()};
  const double hi[2] = {box.right() - a.x(), box.bottom() - a.y()};
  for (int k = 0; k < 2; ++k) {
    if (d[k] == 0) {
      if (lo[k] > 0 || hi[k] < 0) return false;
      continue;
    }
    double enter = lo[k] / d[k];
    double leave = hi[k] / d[k];
    if (enter > leave) std::swap(enter, leave);
    t0 = std::max(t0, enter);
    t1 = std::min(t1, leave);
    if (t0 > t1) return false;
  }
  return true;
}

// Sutherland-Hodgman against the box: every point inside the box keeps its
// winding number, so both fill modes fill the same pixels there.
std::vector<CPoint> ClipPolygon(const std::vector<CPoint>& points, const QRect& box) {
  // The polygon is cut by the four sides in turn, each pass replacing poly. The cross point is
  // only computed when the two ends lie on opposite sides of the line, so the division in atX and
  // atY never has a zero denominator.
  std::vector<QPointF> poly;
  for (const CPoint& p : points) poly.emplace_back(p.x, p.y);
  auto clipEdge = [&poly](auto inside, auto cross) {
    std::vector<QPointF> out;
    for (std::size_t i = 0; i < poly.size(); ++i) {
      const QPointF a = poly[i];
      const QPointF b = poly[(i + 1) % poly.size()];
      if (inside(a)) out.push_back(a);
      if (inside(a) != inside(b)) out.push_back(cross(a, b));
    }
    poly = std::move(out);
  };
  // QRect's right() and bottom() are the last pixel, so adding 1 puts the cut on the far edge of
  // that pixel.
  const double l = box.left(), r = box.right() + 1, t = box.top(), bt = box.bottom() + 1;
  auto atX = [](QPointF a, QPointF b, double x) { return QPointF(x, a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x())); };
  auto atY = [](QPointF a, QPointF b, double y) { return QPointF(a.x() + (b.x() - a.x()) * (y - a.y()) / (b.y() - a.y()), y); };
  clipEdge([l](QPointF p) { return p.x() >= l; }, [&](QPointF a, QPointF b) { return atX(a, b, l); });
  clipEdge([r](QPointF p) { return p.x() <= r; }, [&](QPointF a, QPointF b) { return atX(a, b, r); });
  clipEdge([t](QPointF p) { return p.y() >= t; }, [&](QPointF a, QPointF b) { return atY(a, b, t); });
  clipEdge([bt](QPointF p) { return p.y() <= bt; }, [&](QPointF a, QPointF b) { return atY(a, b, bt); });
  std::vector<CPoint> clipped;
  // Clipped points are rounded back to integer coordinates.
  for (const QPointF& p : poly) clipped.push_back({static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y()))});
  return clipped;
}

}  // namespace

QRegion ToQRegion(const DcRegion& region) {
  // WINDING selects winding fill; every other mode fills odd-even.
  return QRegion(ToQPolygon(region.points), region.fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
}

QRegion QtDc::RegionOf(const DcRegion& region) const {
  // A region is clipped only when some point is far. The image is grown by 16 pixels, so edges
  // near the border are cut off-screen.
  if (std::none_of(region.points.begin(), region.points.end(), IsFar)) return ToQRegion(region);
  return ToQRegion({ClipPolygon(region.points, m_image.rect().adjusted(-16, -16, 16, 16)), region.fillMode});
}

QtDc::QtDc(QImage& image) : m_image(image) {}

void QtDc::Plot(int x, int y, COLORREF color) {
  // Points outside the image are dropped, so callers may pass any coordinates.
  if (x < 0 || y < 0 || x >= m_image.width() || y >= m_image.height()) return;
  // Each scan line is read as QRgb values, which requires a 32-bit image format.
  auto* line = reinterpret_cast<QRgb*>(m_image.scanLine(y));
  // R2_NOT ignores the colour: it inverts the RGB bits and makes the pixel opaque.
  if (m_state.rop2 == R2_NOT)
    line[x] = (line[x] ^ 0x00FFFFFFu) | 0xFF000000u;
  else
    line[x] = ToRgb(color);
}

void QtDc::FillRegion(const QRegion& region, const DcBrush& brush) {
  if (brush.kind == DcBrush::Kind::Null) return;
  // The fill is limited to the image, so the loops visit only pixels that exist.
  const QRegion clipped = region.intersected(m_image.rect());
  const bool hatch = brush.kind == DcBrush::Kind::Hatch;
  // The hatch index is clamped, so an out-of-range style uses the first or last pattern.
  const auto& rows = kHatch[static_cast<std::size_t>(std::clamp(brush.hatch, 0, 5))];
  for (const QRect& r : clipped) {
    // The hatch is anchored to the image: pixel (x,y) tests row y & 7 against bit 0x80 >> (x & 7).
    // With the vertical pattern 0x08, columns where x & 7 is 4 are drawn. Gaps are painted with
    // the background colour only in OPAQUE mode.
    for (int y = r.top(); y <= r.bottom(); ++y) {
      for (int x = r.left(); x <= r.right(); ++x) {
        if (!hatch) {
          Plot(x, y, brush.color);
        } else if ((rows[static_cast<std::size_t>(y & 7)] & (0x80 >> (x & 7))) != 0) {
          Plot(x, y, brush.color);
        } else if (m_state.bkMode == OPAQUE) {
          Plot(x, y, m_state.bkColor);
        }
      }
    }
  }
}

void QtDc::ThinLine(CPoint from, CPoint to) {
  if (IsFar(from) || IsFar(to)) {
    // Only the part near the image, with the dash pattern where it would
    // have been there.
    const int steps = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
    // steps is the pixel count of the whole line as the stepping loop below would take it, so the
    // dash position advances as if every pixel had been drawn.
    double t0 = 0;
    double t1 = 0;
    const QPointF a(from.x, from.y);
    const QPointF b(to.x, to.y);
    // The box is grown by 2 pixels so that rounding the clipped ends cannot lose border pixels. A
    // line missing the box only advances the dash position.
    if (!ClipParameters(a, b, QRectF(m_image.rect().adjusted(-2, -2, 2, 2)), t0, t1)) {
      m_nStylePos += steps;
      return;
    }
    const QPointF p0 = a + (b - a) * t0;
    const QPointF p1 = a + (b - a) * t1;
    // Pixels before the visible part count as dash progress: with t0 = 0.25 on a 400-step line,
    // the dash starts 100 pixels on.
    const int skipped = static_cast<int>(std::lround(t0 * steps));
    m_nStylePos += skipped;
    const CPoint start{static_cast<int>(std::lround(p0.x())), static_cast<int>(std::lround(p0.y()))};
    const CPoint end{static_cast<int>(std::lround(p1.x())), static_cast<int>(std::lround(p1.y()))};
    const int before = m_nStylePos;
    ThinLine(start, end);
    // The position is set from the whole line's length rather than from the clipped part, so the
    // next side's dashes continue where the full line ends.
    m_nStylePos = before + (steps - skipped);
    return;
  }
  // Integer Bresenham over all octants. The end point itself is never plotted, so a corner shared
  // by two sides is inverted only once under R2_NOT.
  const std::span<const int> pattern = DashPattern(m_state.pen.style);
  int x = from.x;
  int y = from.y;
  const int dx = std::abs(to.x - x);
  const int dy = -std::abs(to.y - y);
  const int sx = x < to.x ? 1 : -1;
  const int sy = y < to.y ? 1 : -1;
  int err = dx + dy;
  while (x != to.x || y != to.y) {
    if (pattern.empty() || DashOn(pattern, m_nStylePos))
      Plot(x, y, m_state.pen.color);
    else if (m_state.bkMode == OPAQUE)
      Plot(x, y, m_state.bkColor);
    // The dash advances on every pixel, drawn or not.
    ++m_nStylePos;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

void QtDc::PreparePainter(QPainter& painter) const {
  // Wide pens get round caps and joins, no antialiasing and no fill. R2_NOT inverts the covered
  // pixels whatever the pen colour.
  painter.setRenderHint(QPainter::Antialiasing, false);
  QPen pen(QColor::fromRgb(ToRgb(m_state.pen.color)));
  pen.setWidth(m_state.pen.width);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  if (m_state.rop2 == R2_NOT) painter.setCompositionMode(QPainter::RasterOp_NotDestination);
}

void QtDc::WideLine(CPoint from, CPoint to) {
  // The half-pixel offset centres a wide line on pixel centres.
  QPointF a = Centre(from);
  QPointF b = Centre(to);
  if (IsFar(from) || IsFar(to)) {
    // The margin covers the pen width, so caps just outside the image still reach into it.
    const int margin = m_state.pen.width + 2;
    double t0 = 0;
    double t1 = 0;
    if (!ClipParameters(a, b, QRectF(m_image.rect().adjusted(-margin, -margin, margin, margin)), t0, t1)) return;
    const QPointF d = b - a;
    // b is set first because both ends are computed from the unclipped a.
    b = a + d * t1;
    a = a + d * t0;
  }
  QPainter painter(&m_image);
  PreparePainter(painter);
  painter.drawLine(a, b);
}

void QtDc::Side(CPoint from, CPoint to) {
  if (IsWidePen())
    WideLine(from, to);
  else
    ThinLine(from, to);
}

void QtDc::MoveTo(int x, int y) {
  // A new starting point restarts the dash pattern.
  Dc::MoveTo(x, y);
  m_nStylePos = 0;
}

void QtDc::LineTo(int x, int y) {
  const CPoint from = m_state.position;
  // The position moves even with a null pen, so the next LineTo starts here.
  m_state.position = {x, y};
  if (!IsNullPen()) Side(from, {x, y});
}

void QtDc::Polygon(std::span<const CPoint> points) {
  if (points.size() < 2) return;
  // The fill comes first and the outline is drawn over it; fewer than two points draw nothing.
  FillRegion(RegionOf({{points.begin(), points.end()}, m_state.polyFillMode}), m_state.brush);
  if (IsNullPen()) return;
  m_nStylePos = 0;
  // The last side closes back to the first point, and the dash runs on around the figure.
  for (std::size_t i = 0; i < points.size(); ++i) Side(points[i], points[(i + 1) % points.size()]);
}

void QtDc::Rectangle(const CRect& rect) {
  const QRect r = Normalized(rect);
  if (r.isEmpty()) return;
  FillRegion(QRegion(r), m_state.brush);
  if (IsNullPen()) return;
  // The corners are the last pixels, inclusive.
  const CPoint corners[] = {{r.left(), r.top()}, {r.right(), r.top()}, {r.right(), r.bottom()}, {r.left(), r.bottom()}};
  if (!IsWidePen()) {
    m_nStylePos = 0;
    // For a one-pixel row or column, the diagonal from corner 0 to corner 2 is that line, and Plot
    // adds the end ThinLine omits. A 5 x 1 rectangle at (0,0) draws x 0..3, then x 4.
    if (r.width() == 1 || r.height() == 1) {
      // A line of pixels: every pixel once.
      ThinLine(corners[0], corners[2]);
      Plot(r.right(), r.bottom(), m_state.pen.color);
      return;
    }
  }
  for (int i = 0; i < 4; ++i) Side(corners[i], corners[(i + 1) % 4]);
}

void QtDc::Ellipse(const CRect& rect) {
  const QRect r = Normalized(rect);
  // An ellipse entirely off the image draws nothing.
  if (r.isEmpty() || !r.intersects(m_image.rect())) return;
  if (m_state.rop2 == R2_NOT) {
    // Outline and inside together, each pixel inverted once.
    FillRegion(QRegion(r, QRegion::Ellipse), DcBrush::Solid(0));
    return;
  }
  FillRegion(QRegion(r, QRegion::Ellipse), m_state.brush);
  if (IsNullPen()) return;
  QPainter painter(&m_image);
  PreparePainter(painter);
  QPen pen = painter.pen();
  // Width 0 makes Qt draw a cosmetic one-pixel line.
  if (!IsWidePen()) pen.setWidth(0);
  painter.setPen(pen);
  // Insetting by half a pixel puts the outline on the centres of the rectangle's outer pixels.
  painter.drawEllipse(QRectF(r.left() + 0.5, r.top() + 0.5, r.width() - 1, r.height() - 1));
}

void QtDc::FillRect(const CRect& rect, const DcBrush& brush) { FillRegion(QRegion(Normalized(rect)), brush); }

void QtDc::FillRgn(const DcRegion& region, const DcBrush& brush) { FillRegion(RegionOf(region), brush); }

void QtDc::FrameRgn(const DcRegion& region, const DcBrush& brush, int w, int h) {
  const QRegion all = RegionOf(region);
  // inner holds the pixels whose shifts by w sideways and h vertically all stay inside, so the
  // frame is w pixels thick at the sides and h at the top and bottom.
  const QRegion inner =
      all.translated(-w, 0).intersected(all.translated(w, 0)).intersected(all.translated(0, -h)).intersected(
          all.translated(0, h));
  FillRegion(all.subtracted(inner), brush);
}

QFont QtDc::MakeFont(const LOGFONT& lf) {
  // Fonts are made often and with few distinct records.
  static std::vector<std::pair<LOGFONT, QFont>> cache;
  for (const auto& [key, font] : cache)
    if (key == lf) return font;

  QFont font;
  QStringList families;
  const CString face = lf.GetFaceName();
  if (!face.empty()) families << ToQString(face);
  // These families are tried when the named face is missing.
  families << QStringLiteral("Noto Sans CJK JP") << QStringLiteral("Noto Sans JP") << QStringLiteral("sans-serif");
  font.setFamilies(families);
  // A weight of zero or less means normal. Others are clamped and cast, as Qt's weight scale uses
  // the same hundreds, with 400 as normal and 700 as bold.
  font.setWeight(lf.lfWeight <= 0 ? QFont::Normal : static_cast<QFont::Weight>(std::clamp(lf.lfWeight, 1, 1000)));
  font.setItalic(lf.lfItalic != 0);
  font.setUnderline(lf.lfUnderline != 0);
  font.setStrikeOut(lf.lfStrikeOut != 0);
  // Antialiased qualities (4 and 5) smooth; every other quality draws hard
  // pixels as the GDI's draft and default qualities do.
  font.setStyleStrategy(lf.lfQuality == 4 || lf.lfQuality == 5 ? QFont::PreferAntialias : QFont::NoAntialias);
  if (lf.lfHeight < 0 || (lf.lfHeight > 0 && !QFontDatabase::hasFamily(ToQString(face)))) {
    // A character height; or the cell of a face this machine lacks: the
    // Japanese Gothic faces the program names have cells as high as their
    // characters, so the stand-in gets characters of that height.
    font.setPixelSize(std::abs(lf.lfHeight));
  } else {
    // The cell (ascent plus descent) of the face is the height asked for.
    const int cell = lf.lfHeight == 0 ? 16 : lf.lfHeight;
    int pixels = cell;
    font.setPixelSize(pixels);
    const int measured = QFontMetrics(font).height();
    // Too tall a cell is scaled down in proportion, then stepped down one pixel at a time until it
    // fits: cell 16 measured at 19 starts at 16 * 16 / 19 = 13 pixels.
    if (measured > cell) {
      pixels = std::max(1, pixels * cell / measured);
      font.setPixelSize(pixels);
      while (pixels > 1 && QFontMetrics(font).height() > cell) font.setPixelSize(--pixels);
    }
  }
  if (cache.size() > 64) cache.clear();
  cache.emplace_back(lf, font);
  return font;
}

CSize QtDc::GetTextExtent(const CString& text) {
  const QFontMetrics metrics(MakeFont(m_state.font));
  return {metrics.horizontalAdvance(ToQString(text)), metrics.height()};
}

void QtDc::TextOut(int x, int y, const CString& text) {
  const QFont font = MakeFont(m_state.font);
  const QFontMetrics metrics(font);
  const QString q = ToQString(text);
  // The OPAQUE background box spans the text's advance and the font's height from (x, y).
  if (m_state.bkMode == OPAQUE)
    FillRegion(QRegion(x, y, metrics.horizontalAdvance(q), metrics.height()), DcBrush::Solid(m_state.bkColor));
  QPainter painter(&m_image);
  painter.setRenderHint(QPainter::TextAntialiasing, font.styleStrategy() == QFont::PreferAntialias);
  painter.setFont(font);
  painter.setPen(QColor::fromRgb(ToRgb(m_state.textColor)));
  // y is the top of the text cell, so the baseline lies one ascent below it.
  painter.drawText(QPoint(x, y + metrics.ascent()), q);
}

void QtDc::StretchImage(const QImage& source, const QRect& target) {
  if (source.isNull() || target.isEmpty()) return;
  const QRect visible = target.intersected(m_image.rect());
  if (visible.isEmpty()) return;
  // The part of the source behind the visible part of the target.
  const double sx = double(source.width()) / target.width();
  const double sy = double(source.height()) / target.height();
  const QRectF from((visible.left() - target.left()) * sx, (visible.top() - target.top()) * sy, visible.width() * sx,
                    visible.height() * sy);
  QPainter painter(&m_image);
  // Smoothing is used only for HALFTONE stretching.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, m_state.stretchMode == HALFTONE);
  painter.drawImage(QRectF(visible), source, from);
}
