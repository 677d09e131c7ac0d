#pragma once
// The rules of the prediction dialog that need no window: the checks of a
// vertical grid, the grid it generates, and the sources a calculation needs.

#include <cstddef>

#include "docfile/KerodinViewData.h"
#include "editing/RangeChecks.h"
#include "model/RoadTrafficNoise.h"

// The checks of the vertical grid's fields, in their order: a lower height
// not below the upper one gives "左側より高くしてください" (focus on
// heightToId); a base line whose start and end are one point gives
// "鉛直格子状の水平直線の開始点と終了点が等しいです" (focus on lineEndId).
CInputCheckResult CheckVerticalGridInput(double heightFrom, double heightTo, double x1, double y1, double x2,
                                         double y2, int heightToId, int lineEndId);

// Replaces the set-up's grid points by the vertical grid over its base line:
// m_nDivH + 1 plan points evenly from (m_dLineX1, m_dLineY1) to
// (m_dLineX2, m_dLineY2), and at each, from the lowest upwards, m_nDivV + 1
// points evenly from m_dHeightFrom to m_dHeightTo above the ground of
// ground (its GetGroundHeight). With a division below 1 the grid stays empty.
void GenerateVerticalGrid(CCalcInfo& info, const CRoadTrafficNoise& ground);

// Replaces the set-up's grid points by the horizontal grid over the view's
// background image: m_nDivH + 1 columns evenly over the image's width from
// west to east, each with m_nDivV + 1 points evenly over its height from
// south to north, m_dHeightFrom above the ground of ground. The image's
// pixels go through the view's screen and world transforms, as a click on
// the screen would. With a division below 1 the grid stays empty.
void GenerateHorizontalGrid(CCalcInfo& info, const CKerodinViewData& view, const CRoadTrafficNoise& ground);

