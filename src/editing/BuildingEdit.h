#pragma once
// The building editor's rectangle and the building list's rows.
//
// A building is entered as one edge A, from (X1, Y1) to (X2, Y2), and one
// point (X3, Y3) on the line of the opposite edge C. Only the point's
// perpendicular offset n from edge A's line counts: the corners are P1, P2,
// P2 + n and P1 + n, so the rectangle has edge A as a side and stands on the
// point's side of it.

#include <array>

#include "model/Building.h"

enum class EBuildingRectCheck {
  Ok,
  EdgeTooShort,  // edge A shorter than 1 m
  DepthTooShort  // (X3, Y3) nearer than 1 m to edge A's line
};

// The four corners of the rectangle, or the reason it is refused (then the
// corners are not written).
EBuildingRectCheck MakeBuildingCorners(double x1, double y1, double x2, double y2, double x3, double y3,
                                       CVertex2D (&corners)[4]);

// The building list's cells: size "%.3f[m] × %.3f[m]" (edges P1P2 and P1P4),
// height "%f", edge A "(%.3f, %.3f)→(%.3f, %.3f)", a point of line C
// "(%.3f, %.3f)" (P4), memo.
std::array<CString, 5> GetBuildingRowTexts(const CBuilding& building);
