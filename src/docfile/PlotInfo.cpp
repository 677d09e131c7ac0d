/*
 * Draws a plot marker centred on a device point from its shape, half-size, colour, fill and pen
 * width, and exchanges those five ints with an archive in that order. Draw selects a pen and brush
 * for the shape and works out the corners of the three polygon shapes. It then draws the shape and
 * selects the previous brush and pen back.
 */
#include "docfile/PlotInfo.h"

#include <array>

#include "platform/core/Archive.h"

namespace {

// Lines from the first point through the others and back to the first.
void DrawClosed(Dc& dc, std::span<const CPoint> points) {
  // Needs at least one point; the last LineTo closes the outline back to the first point.
  dc.MoveTo(points[0].x, points[0].y);
  for (std::size_t i = 1; i < points.size(); ++i) dc.LineTo(points[i].x, points[i].y);
  dc.LineTo(points[0].x, points[0].y);
}

void DrawLine(Dc& dc, int x1, int y1, int x2, int y2) {
  dc.MoveTo(x1, y1);
  dc.LineTo(x2, y2);
}

}  // namespace

void CPlotInfo::Serialize(CArchive& ar) {
  for (int* field : {&m_nShape, &m_nHalfSize, &m_crColor, &m_bFilled, &m_nPenWidth}) ar.Exchange(*field);
}

void CPlotInfo::Draw(Dc& dc, int x, int y) const {
  const int r = m_nHalfSize;
  if (r <= 0 || m_nShape < Circle || m_nShape > Plus) return;
  const auto color = static_cast<COLORREF>(m_crColor);
  const bool filled = m_bFilled != 0;
  // Example: centre (10, 10) and half-size 3 give a box from 7 to 13 on both axes.
  const CRect box{x - r, y - r, x + r, y + r};
  // Only a filled circle gets a one-pixel pen and a solid brush. Every other shape draws with
  // m_nPenWidth and a null brush, and filled squares and polygons are painted through FillRect or
  // FillRgn instead.
  const DcPen oldPen = dc.SelectPen({PS_SOLID, filled && m_nShape == Circle ? 1 : m_nPenWidth, color});
  const DcBrush oldBrush = dc.SelectBrush(filled && m_nShape == Circle ? DcBrush::Solid(color) : DcBrush::Null());

  // The corners of the three polygon shapes.
  std::array<CPoint, 4> corners{};
  std::size_t count = 0;
  switch (m_nShape) {
    case Diamond: corners = {CPoint{x, y - r}, {x - r, y}, {x, y + r}, {x + r, y}}; count = 4; break;
    case TriangleUp: corners = {CPoint{x, y - r}, {x - r, y + r}, {x + r, y + r}}; count = 3; break;
    case TriangleDown: corners = {CPoint{x - r, y - r}, {x + r, y - r}, {x, y + r}}; count = 3; break;
    default: break;
  }
  const std::span<const CPoint> polygon(corners.data(), count);

  switch (m_nShape) {
    case Circle: dc.Ellipse(box); break;
    case Square:
      if (filled)
        dc.FillRect(box, DcBrush::Solid(color));
      else
        dc.Rectangle(box);
      break;
    case Diamond:
    case TriangleUp:
    case TriangleDown:
      if (filled) {
        dc.FillRgn({{polygon.begin(), polygon.end()}, ALTERNATE}, DcBrush::Solid(color));
      } else if (m_nShape == TriangleDown) {
        // An unfilled down triangle is traced top-left, bottom apex, top-right, which reverses its
        // corner order.
        const CPoint outline[] = {corners[0], corners[2], corners[1]};
        DrawClosed(dc, outline);
      } else {
        DrawClosed(dc, polygon);
      }
      break;
    case SlantedCross: {
      // A filled cross is narrower: half-size 6 gives arms spanning x ± 3 over y ± 6.
      const int dx = filled ? r / 2 : r;
      DrawLine(dc, x - dx, y - r, x + dx, y + r);
      DrawLine(dc, x - dx, y + r, x + dx, y - r);
      break;
    }
    case Plus:
      DrawLine(dc, x, y - r, x, y + r);
      DrawLine(dc, x - r, y, x + r, y);
      break;
    default: break;
  }
  dc.SelectBrush(oldBrush);
  dc.SelectPen(oldPen);
}
