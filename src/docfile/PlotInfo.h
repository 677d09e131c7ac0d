#pragma once
// How a point marker looks: shape, half-size, colour, filled or outlined,
// pen width.

#include "platform/core/Dc.h"

class CArchive;

class CPlotInfo {
 public:
  enum EShape { Circle = 0, Square = 1, Diamond = 2, TriangleUp = 3, TriangleDown = 4, SlantedCross = 5, Plus = 6 };

  virtual ~CPlotInfo() = default;

  int m_nShape = Circle;
  int m_nHalfSize = 3;  // pixels
  int m_crColor = 0;    // COLORREF
  int m_bFilled = 0;
  int m_nPenWidth = 1;

  // Five int32: shape, half-size, colour, filled, pen width.
  virtual void Serialize(CArchive& ar);

  // The marker centred on (x, y); nothing for a half-size of 0 or less or a
  // shape outside 0 to 6.
  void Draw(Dc& dc, int x, int y) const;
};
