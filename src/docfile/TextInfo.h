#pragma once
// How a text label looks: text and background colours, an opaque or
// transparent background, the font, and which point of the text the
// drawing position names.

#include "platform/core/Dc.h"

class CArchive;

class CTextInfo {
 public:
  // Where the drawing point lies on the text: top, middle or bottom row,
  // left, centre or right column.
  enum EAnchor {
    TopLeft = 0,
    TopCentre = 1,
    TopRight = 2,
    MiddleLeft = 3,
    Centre = 4,
    MiddleRight = 5,
    BottomLeft = 6,
    BottomCentre = 7,
    BottomRight = 8
  };

  // Blue text on an opaque white cell, anchored top-left, in a 15-pixel
  // proportional Gothic face.
  CTextInfo();
  virtual ~CTextInfo() = default;

  int m_crText = 0xFF0000;  // COLORREF
  int m_crBack = 0xFFFFFF;
  int m_bOpaque = 1;
  LOGFONT m_logFont;
  int m_nAnchor = TopLeft;  // any value outside 1 to 8 acts as 0

  // Text colour, background, opaque flag as int32; the font's five int32
  // and eight bytes, then its face name as 32 UTF-16 units; the anchor.
  virtual void Serialize(CArchive& ar);

  // The text with its anchor at (x, y).
  void Draw(Dc& dc, int x, int y, const CString& text) const;
};
