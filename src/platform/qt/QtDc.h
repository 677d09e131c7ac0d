#pragma once
// A device context that paints into an RGB32 image the way the Windows GDI
// paints: without antialiasing; one-pixel lines without their last pixel,
// with the GDI's dash lengths and the background colour in the gaps while
// the mode is OPAQUE; 8 x 8 hatch patterns aligned to the image's origin;
// region fills and frames pixel by pixel; R2_NOT inverting every touched
// pixel once, so that drawing a figure twice restores the image.
//
// Pens wider than one pixel draw solid lines with round ends and joins
// (styled wide pens are solid, as in the GDI). Text is drawn level (the
// escapement is not used) in the LOGFONT's face; a positive height is the
// cell height of that face. Where the machine lacks the face, a Japanese
// sans-serif face stands in with characters of that height, as high as the
// named Gothic faces draw them.

#include <QFont>
#include <QImage>
#include <QRegion>

#include "platform/core/Dc.h"

class QPainter;

class QtDc : public Dc {
 public:
  // The image must stay alive and keep its size while the context lives.
  explicit QtDc(QImage& image);

  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void Polygon(std::span<const CPoint> points) override;
  void Rectangle(const CRect& rect) override;
  void Ellipse(const CRect& rect) override;
  void FillRect(const CRect& rect, const DcBrush& brush) override;
  void FillRgn(const DcRegion& region, const DcBrush& brush) override;
  void FrameRgn(const DcRegion& region, const DcBrush& brush, int w, int h) override;
  CSize GetTextExtent(const CString& text) override;
  void TextOut(int x, int y, const CString& text) override;

  // The image stretched into the target rectangle, smoothed in the HALFTONE
  // stretch mode; only the part inside the context's image is scaled.
  void StretchImage(const QImage& source, const QRect& target);

  // The Qt font of a LOGFONT as this context draws it.
  static QFont MakeFont(const LOGFONT& font);

 private:
  // One pixel of a line or fill under the raster operation; nothing outside
  // the image.
  void Plot(int x, int y, COLORREF color);
  void FillRegion(const QRegion& region, const DcBrush& brush);
  // A one-pixel line of the pen without its last pixel, continuing the dash
  // pattern.
  void ThinLine(CPoint from, CPoint to);
  // A line of a pen wider than one pixel, with round ends.
  void WideLine(CPoint from, CPoint to);
  // A side of a figure in the pen: wide or one pixel.
  void Side(CPoint from, CPoint to);
  // Sets up a painter for a pen wider than one pixel.
  void PreparePainter(QPainter& painter) const;
  // The region's pixels (near the image when it reaches far beyond it).
  QRegion RegionOf(const DcRegion& region) const;
  bool IsWidePen() const { return m_state.pen.width > 1; }
  bool IsNullPen() const { return m_state.pen.style == PS_NULL; }

  QImage& m_image;
  int m_nStylePos = 0;  // pixels of the dash pattern used since the last MoveTo
};

// The region of a polygon under its fill mode.
QRegion ToQRegion(const DcRegion& region);
