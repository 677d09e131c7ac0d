#pragma once
// How a line or an area looks: pen style, colour and width, whether areas
// are filled, and a hatch pattern for polygons. Each drawing operation
// selects its own pen and brush and leaves the context as it found it.

#include <vector>

#include "platform/core/Dc.h"

class CArchive;

class CLineInfo {
 public:
  virtual ~CLineInfo() = default;

  int m_bVisible = 1;              // 0: draw nothing
  int m_nPenStyle = PS_SOLID;
  int m_crColor = 0;               // COLORREF of the pen and of the solid brush
  int m_nWidth = 1;                // pen width; also the width of a wide line's band
  int m_nReserved = 0;             // stored, never drawn
  int m_bFill = 0;                 // non-zero: areas are filled, else outlined
  int m_bHatch = 0;                // non-zero: polygons get the hatch (not stored)
  int m_nHatchStyle = HS_BDIAGONAL;
  int m_crHatchBack = 0xFFFFFF;    // COLORREF behind the hatch lines

  // Eight int32: visible, pen style, colour, width, reserved, fill, hatch
  // style, hatch background.
  virtual void Serialize(CArchive& ar);

  // One segment: up to width 2 a line; wider, a band of the width (an
  // upright rectangle for vertical and horizontal segments), filled or
  // framed one pixel wide.
  void DrawSegment(Dc& dc, int x1, int y1, int x2, int y2) const;
  // An open polyline: up to width 5 with the pen; wider, one region of the
  // bands of its segments, filled or framed.
  void DrawPolyline(Dc& dc, const std::vector<CPoint>& points) const;
  // A closed polygon: filled (solid, or hatched and framed), or framed over
  // an optional hatch on a transparent background.
  void DrawPolygon(Dc& dc, const std::vector<CPoint>& points) const;

 private:
  DcPen Pen() const { return {m_nPenStyle, m_nWidth, static_cast<COLORREF>(m_crColor)}; }
  // A band region filled with the colour, or framed one pixel wide.
  void PaintBand(Dc& dc, const DcRegion& region) const;
};
