/*
 * Stores and draws a text label's look. Serialize exchanges the colours, the opaque flag, every
 * font field and the anchor in one fixed order. Draw sets up the device context, places the text
 * by its anchor, then puts the context back.
 */
#include "docfile/TextInfo.h"

#include "platform/core/Archive.h"

CTextInfo::CTextInfo() {
  m_logFont.lfHeight = 15;
  m_logFont.lfCharSet = SHIFTJIS_CHARSET;
  m_logFont.lfQuality = DRAFT_QUALITY;
  m_logFont.SetFaceName(u"ＭＳ Ｐゴシック");
}

void CTextInfo::Serialize(CArchive& ar) {
  ar.Exchange(m_crText);
  ar.Exchange(m_crBack);
  ar.Exchange(m_bOpaque);
  LOGFONT& f = m_logFont;
  for (std::int32_t* field : {&f.lfHeight, &f.lfWidth, &f.lfEscapement, &f.lfOrientation, &f.lfWeight})
    ar.Exchange(*field);
  for (std::uint8_t* field : {&f.lfItalic, &f.lfUnderline, &f.lfStrikeOut, &f.lfCharSet, &f.lfOutPrecision,
                              &f.lfClipPrecision, &f.lfQuality, &f.lfPitchAndFamily})
    ar.Exchange(*field);
  // Each face-name unit passes through a uint16, so the archive exchanges it as that type; the
  // value is then written back into the name.
  for (char16_t& unit : f.lfFaceName) {
    auto code = static_cast<std::uint16_t>(unit);
    ar.Exchange(code);
    unit = static_cast<char16_t>(code);
  }
  ar.Exchange(m_nAnchor);
}

void CTextInfo::Draw(Dc& dc, int x, int y, const CString& text) const {
  const COLORREF oldText = dc.SetTextColor(static_cast<COLORREF>(m_crText));
  const COLORREF oldBack = dc.SetBkColor(static_cast<COLORREF>(m_crBack));
  const LOGFONT oldFont = dc.SelectFont(m_logFont);
  const int oldMode = dc.SetBkMode(m_bOpaque != 0 ? OPAQUE : TRANSPARENT);
  const CSize size = dc.GetTextExtent(text);
  // Any value outside 1 to 8, negatives included, falls back to TopLeft. Example: MiddleRight (5)
  // gives column 2 and row 1, so the text starts a full width left of x and half a height above y.
  const int anchor = (m_nAnchor >= TopCentre && m_nAnchor <= BottomRight) ? m_nAnchor : TopLeft;
  // Column and row of the anchor: 0 left or top, 1 centre, 2 right or bottom.
  const int column = anchor % 3;
  const int row = anchor / 3;
  const int left = x - (column == 0 ? 0 : column == 1 ? size.cx / 2 : size.cx);
  const int top = y - (row == 0 ? 0 : row == 1 ? size.cy / 2 : size.cy);
  dc.TextOut(left, top, text);
  // The context is put back in the reverse order of setting up.
  dc.SetBkMode(oldMode);
  dc.SelectFont(oldFont);
  dc.SetBkColor(oldBack);
  dc.SetTextColor(oldText);
}
