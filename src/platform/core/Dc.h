#pragma once
// A device context in the manner of the Windows GDI, without a window
// system: the drawing code of the views speaks to it, the user interface
// paints it into images, and tests record what was drawn.
//
// The context keeps the selected pen, brush and font, the text and
// background colours, the background mode, the raster operation, the
// polygon fill mode and the current position. Every setter returns what it
// replaces, so that a caller can put the context back as it found it.
// Colours are COLORREF values, 0x00BBGGRR (0x0000FF is red).

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "platform/core/Point.h"
#include "platform/core/Text.h"

using COLORREF = std::uint32_t;

constexpr COLORREF RGB(int r, int g, int b) {
  return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF c) { return static_cast<int>(c & 0xFF); }
constexpr int GetGValue(COLORREF c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int GetBValue(COLORREF c) { return static_cast<int>((c >> 16) & 0xFF); }

// Pen styles.
inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DASH = 1;        // 18 on, 6 off
inline constexpr int PS_DOT = 2;         // 3 on, 3 off
inline constexpr int PS_DASHDOT = 3;     // 9 on, 6 off, 3 on, 6 off
inline constexpr int PS_DASHDOTDOT = 4;  // 9 on, 3 off, 3 on, 3 off, 3 on, 3 off
inline constexpr int PS_NULL = 5;
inline constexpr int PS_INSIDEFRAME = 6;

// Hatch styles of a hatch brush (8 x 8 pixel patterns).
inline constexpr int HS_HORIZONTAL = 0;
inline constexpr int HS_VERTICAL = 1;
inline constexpr int HS_FDIAGONAL = 2;  // "\\\"
inline constexpr int HS_BDIAGONAL = 3;  // "///"
inline constexpr int HS_CROSS = 4;
inline constexpr int HS_DIAGCROSS = 5;

// Background modes: whether the gaps of styled lines, hatch backgrounds and
// text cells are filled with the background colour.
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

// Raster operations of lines and fills.
inline constexpr int R2_NOT = 6;        // every touched pixel inverted
inline constexpr int R2_COPYPEN = 13;   // the pen's or brush's colour

// Polygon fill modes.
inline constexpr int ALTERNATE = 1;
inline constexpr int WINDING = 2;

// Stretch modes of image blits.
inline constexpr int BLACKONWHITE = 1;
inline constexpr int HALFTONE = 4;

// Character set and quality values of a font.
inline constexpr std::uint8_t SHIFTJIS_CHARSET = 128;
inline constexpr std::uint8_t DRAFT_QUALITY = 1;

struct DcPen {
  int style = PS_SOLID;
  int width = 1;  // pixels; 0 draws one pixel wide
  COLORREF color = 0;
  bool operator==(const DcPen&) const = default;
};

struct DcBrush {
  enum class Kind { Solid, Hatch, Null };
  Kind kind = Kind::Solid;
  COLORREF color = 0xFFFFFF;
  int hatch = HS_HORIZONTAL;  // Hatch only

  static DcBrush Solid(COLORREF c) { return {Kind::Solid, c, HS_HORIZONTAL}; }
  static DcBrush Hatch(int style, COLORREF c) { return {Kind::Hatch, c, style}; }
  static DcBrush Null() { return {Kind::Null, 0, HS_HORIZONTAL}; }
  bool operator==(const DcBrush&) const = default;
};

// The logical description of a font, with the fields of the Windows record.
struct LOGFONT {
  std::int32_t lfHeight = 0;  // > 0 cell height, < 0 character height, 0 default
  std::int32_t lfWidth = 0;
  std::int32_t lfEscapement = 0;
  std::int32_t lfOrientation = 0;
  std::int32_t lfWeight = 0;  // 0 default, 400 normal, 700 bold
  std::uint8_t lfItalic = 0;
  std::uint8_t lfUnderline = 0;
  std::uint8_t lfStrikeOut = 0;
  std::uint8_t lfCharSet = 0;
  std::uint8_t lfOutPrecision = 0;
  std::uint8_t lfClipPrecision = 0;
  std::uint8_t lfQuality = 0;
  std::uint8_t lfPitchAndFamily = 0;
  char16_t lfFaceName[32] = {};  // zero-terminated unless all 32 are used

  // The face name up to its terminator.
  CString GetFaceName() const;
  // Copies at most 31 units and terminates.
  void SetFaceName(std::u16string_view name);
  bool operator==(const LOGFONT&) const = default;
};

// A polygon region: the pixels inside the polygon under its fill mode.
struct DcRegion {
  std::vector<CPoint> points;
  int fillMode = ALTERNATE;
  bool operator==(const DcRegion&) const = default;
};

// What a context holds between drawing calls.
struct DcState {
  DcPen pen;                          // black, solid, one pixel
  DcBrush brush;                      // solid white
  LOGFONT font;                       // the default font
  COLORREF textColor = 0;             // black
  COLORREF bkColor = 0xFFFFFF;        // white
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  int polyFillMode = ALTERNATE;
  int stretchMode = BLACKONWHITE;
  CPoint position;                    // the current position of LineTo
  bool operator==(const DcState&) const = default;
};

class Dc {
 public:
  virtual ~Dc() = default;

  const DcState& GetState() const { return m_state; }

  DcPen SelectPen(const DcPen& pen) { return std::exchange(m_state.pen, pen); }
  DcBrush SelectBrush(const DcBrush& brush) { return std::exchange(m_state.brush, brush); }
  LOGFONT SelectFont(const LOGFONT& font) { return std::exchange(m_state.font, font); }
  COLORREF SetTextColor(COLORREF c) { return std::exchange(m_state.textColor, c); }
  COLORREF SetBkColor(COLORREF c) { return std::exchange(m_state.bkColor, c); }
  int SetBkMode(int mode) { return std::exchange(m_state.bkMode, mode); }
  int SetROP2(int rop) { return std::exchange(m_state.rop2, rop); }
  int SetPolyFillMode(int mode) { return std::exchange(m_state.polyFillMode, mode); }
  int SetStretchBltMode(int mode) { return std::exchange(m_state.stretchMode, mode); }

  // Sets the current position; a styled pen's pattern starts afresh there.
  virtual void MoveTo(int x, int y) { m_state.position = {x, y}; }
  // A line with the pen from the current position to (x, y), without the
  // end pixel, which becomes the current position.
  virtual void LineTo(int x, int y) = 0;
  // The polygon filled with the brush under the fill mode, then outlined
  // with the pen.
  virtual void Polygon(std::span<const CPoint> points) = 0;
  // The rectangle filled with the brush and framed with the pen; right and
  // bottom lie outside it. Corners in either order.
  virtual void Rectangle(const CRect& rect) = 0;
  // The ellipse inside the rectangle, filled with the brush and outlined
  // with the pen.
  virtual void Ellipse(const CRect& rect) = 0;
  // Fills the rectangle with the brush, outside the selected objects.
  virtual void FillRect(const CRect& rect, const DcBrush& brush) = 0;
  virtual void FillRgn(const DcRegion& region, const DcBrush& brush) = 0;
  // Paints the pixels of the region that lie within w pixels across or h
  // pixels down of its outside: a frame inside its border.
  virtual void FrameRgn(const DcRegion& region, const DcBrush& brush, int w, int h) = 0;
  // Width and height of the text in the selected font.
  virtual CSize GetTextExtent(const CString& text) = 0;
  // The text in the text colour with its top-left corner at (x, y), on its
  // cell filled with the background colour when the mode is OPAQUE.
  virtual void TextOut(int x, int y, const CString& text) = 0;

 protected:
  DcState m_state;
};

// One drawing call of a RecordingDc, with the context as it was.
struct DcCall {
  enum class Kind { LineTo, Polygon, Rectangle, Ellipse, FillRect, FillRgn, FrameRgn, TextOut };
  Kind kind;
  DcState state;
  // LineTo: from and to; Polygon: the points.
  std::vector<CPoint> points;
  // Rectangle, Ellipse, FillRect.
  CRect rect;
  // FillRect, FillRgn, FrameRgn.
  DcBrush brush;
  DcRegion region;
  CSize frame;  // FrameRgn: w and h
  CPoint at;    // TextOut
  CString text;
};

// A context that draws nothing and records every call, for tests of the
// drawing code's geometry. A text's extent is 8 pixels per UTF-16 unit
// across and the font's height (16 for a font of height 0) down.
class RecordingDc : public Dc {
 public:
  static constexpr int kCharWidth = 8;

  void LineTo(int x, int y) override;
  void Polygon(std::span<const CPoint> points) override;
  void Rectangle(const CRect& rect) override;
  void Ellipse(const CRect& rect) override;
  void FillRect(const CRect& rect, const DcBrush& brush) override;
  void FillRgn(const DcRegion& region, const DcBrush& brush) override;
  void FrameRgn(const DcRegion& region, const DcBrush& brush, int w, int h) override;
  CSize GetTextExtent(const CString& text) override;
  void TextOut(int x, int y, const CString& text) override;

  std::vector<DcCall> m_calls;

 private:
  DcCall& Add(DcCall::Kind kind);
};
