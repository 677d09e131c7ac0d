/*
 * Draws lines, polylines and polygons in the stored pen, colour, fill and hatch, and exchanges
 * eight of the settings with an archive. Wide segments and polylines become regions whose corners
 * are the points shifted by BandOffset's half-width offsets, and they are painted through
 * PaintBand. Each drawing call puts back the pen, brush and background settings it changed.
 */
#include "docfile/LineInfo.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Archive.h"

namespace {

// The half-width offsets of a band across the direction from (x1, y1) to
// (x2, y2), truncated toward zero.
CPoint BandOffset(int x1, int y1, int x2, int y2, int width) {
  // A zero-length segment takes angle 0. Example: width 10 along (1, 1) gives 45°, and both
  // offsets are 3.53, truncated to 3.
  const double a = (x1 == x2 && y1 == y2) ? 0.0 : std::atan2(double(y2 - y1), double(x2 - x1));
  const double h = width * 0.5;
  return {static_cast<int>(std::sin(a) * h), static_cast<int>(std::cos(a) * h)};
}

}  // namespace

void CLineInfo::Serialize(CArchive& ar) {
  for (int* field : {&m_bVisible, &m_nPenStyle, &m_crColor, &m_nWidth, &m_nReserved, &m_bFill, &m_nHatchStyle,
                     &m_crHatchBack})
    ar.Exchange(*field);
}

void CLineInfo::PaintBand(Dc& dc, const DcRegion& region) const {
  const DcPen oldPen = dc.SelectPen(Pen());
  const DcBrush brush = DcBrush::Solid(static_cast<COLORREF>(m_crColor));
  if (m_bFill != 0)
    dc.FillRgn(region, brush);
  else
    dc.FrameRgn(region, brush, 1, 1);
  dc.SelectPen(oldPen);
}

void CLineInfo::DrawSegment(Dc& dc, int x1, int y1, int x2, int y2) const {
  if (m_bVisible == 0) return;
  const int w = m_nWidth;
  // At width 2 or less the pen alone draws the segment.
  if (w <= 2) {
    const DcPen oldPen = dc.SelectPen(Pen());
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y2);
    dc.SelectPen(oldPen);
    return;
  }
  if (x1 == x2 || y1 == y2) {
    // The rectangle widens by w / 2 on each side, so width 5 widens it by 2 each way and it is 4
    // across.
    const CRect rect = x1 == x2 ? CRect{x1 - w / 2, y1, x2 + w / 2, y2} : CRect{x1, y1 - w / 2, x2, y2 + w / 2};
    if (m_bFill != 0) {
      dc.FillRect(rect, DcBrush::Solid(static_cast<COLORREF>(m_crColor)));
    } else {
      const DcPen oldPen = dc.SelectPen(Pen());
      const DcBrush oldBrush = dc.SelectBrush(DcBrush::Null());
      dc.Rectangle(rect);
      dc.SelectBrush(oldBrush);
      dc.SelectPen(oldPen);
    }
    return;
  }
  const CPoint d = BandOffset(x1, y1, x2, y2, w);
  // The corners run start-left, start-right, end-right, end-left, so the four sides do not cross.
  const DcRegion band{{{x1 + d.x, y1 - d.y}, {x1 - d.x, y1 + d.y}, {x2 - d.x, y2 + d.y}, {x2 + d.x, y2 - d.y}},
                      ALTERNATE};
  PaintBand(dc, band);
}

void CLineInfo::DrawPolyline(Dc& dc, const std::vector<CPoint>& points) const {
  if (m_bVisible == 0 || points.size() < 2) return;
  if (m_nWidth <= 5) {
    const DcPen oldPen = dc.SelectPen(Pen());
    dc.MoveTo(points[0].x, points[0].y);
    for (std::size_t i = 1; i < points.size(); ++i) dc.LineTo(points[i].x, points[i].y);
    dc.SelectPen(oldPen);
    return;
  }
  std::vector<CPoint> left;
  std::vector<CPoint> right;
  // Each segment adds both of its ends to each side, so inner points appear twice, offset once for
  // each neighbouring segment.
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const CPoint s = points[i];
    const CPoint e = points[i + 1];
    const CPoint d = BandOffset(s.x, s.y, e.x, e.y, m_nWidth);
    left.push_back({s.x + d.x, s.y - d.y});
    left.push_back({e.x + d.x, e.y - d.y});
    right.push_back({s.x - d.x, s.y + d.y});
    right.push_back({e.x - d.x, e.y + d.y});
  }
  DcRegion region{std::move(left), WINDING};
  // The right side goes in backwards, so the outline runs out along the left and back along the
  // right; WINDING fill mode applies where the bands overlap at bends.
  region.points.insert(region.points.end(), right.rbegin(), right.rend());
  PaintBand(dc, region);
}

void CLineInfo::DrawPolygon(Dc& dc, const std::vector<CPoint>& points) const {
  if (m_bVisible == 0 || points.size() < 3) return;
  const DcRegion region{points, WINDING};
  const DcPen oldPen = dc.SelectPen(Pen());
  const DcBrush solid = DcBrush::Solid(static_cast<COLORREF>(m_crColor));
  const DcBrush hatch = DcBrush::Hatch(m_nHatchStyle, static_cast<COLORREF>(m_crColor));
  if (m_bFill != 0 && m_bHatch != 0) {
    const COLORREF oldBack = dc.SetBkColor(static_cast<COLORREF>(m_crHatchBack));
    dc.FillRgn(region, hatch);
    dc.FrameRgn(region, solid, 1, 1);
    dc.SetBkColor(oldBack);
  } else if (m_bFill != 0) {
    dc.FillRgn(region, solid);
  } else {
    // When unfilled, a transparent background mode leaves the gaps between hatch lines unpainted,
    // and the frame is drawn with or without a hatch.
    const COLORREF oldBack = dc.SetBkColor(static_cast<COLORREF>(m_crHatchBack));
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    if (m_bHatch != 0) dc.FillRgn(region, hatch);
    dc.FrameRgn(region, solid, 1, 1);
    dc.SetBkMode(oldMode);
    dc.SetBkColor(oldBack);
  }
  dc.SelectPen(oldPen);
}
