/*
 * Builds the prediction dialog's grids of receiver points and checks the vertical grid's input.
 * Both generators first clear m_gridPoints and leave it empty when either division count is below
 * 1. They then append points column by column, so index i * (m_nDivV + 1) + j holds column i, row
 * j. The vertical grid lifts each plan point by the ground height plus m_dHeightFrom. The
 * horizontal grid maps image pixels through the view's two transforms before it reads the ground.
 */
#include "editing/PredictionSetup.h"

CInputCheckResult CheckVerticalGridInput(double heightFrom, double heightTo, double x1, double y1, double x2,
                                         double y2, int heightToId, int lineEndId) {
  if (heightFrom >= heightTo) return CInputCheckFailure{u"左側より高くしてください", heightToId};
  // The coordinates are compared exactly, so a line that is very short but not zero passes.
  if (x1 == x2 && y1 == y2) return CInputCheckFailure{u"鉛直格子状の水平直線の開始点と終了点が等しいです", lineEndId};
  return std::nullopt;
}

void GenerateVerticalGrid(CCalcInfo& info, const CRoadTrafficNoise& ground) {
  info.m_gridPoints.clear();
  const int divH = info.m_nDivH;
  const int divV = info.m_nDivV;
  // This guard also keeps the divisions by divH and divV below from dividing by zero.
  if (divH < 1 || divV < 1) return;
  // The product is taken in size_t so that large divisions cannot overflow int. For example, divH
  // 4 and divV 2 reserve 15 points, exactly the number appended below.
  info.m_gridPoints.reserve((static_cast<std::size_t>(divH) + 1) * (static_cast<std::size_t>(divV) + 1));
  const double x1 = info.m_dLineX1;
  const double y1 = info.m_dLineY1;
  const double from = info.m_dHeightFrom;
  for (int i = 0; i <= divH; ++i) {
    // Plan point i lies at the fraction i / divH along the line. With divH 4 from (0,0) to
    // (100,0), i = 1 gives (25, 0) and i = 4 lands exactly on the line's end.
    const CVector3D plan{x1 + i * (info.m_dLineX2 - x1) / divH, y1 + i * (info.m_dLineY2 - y1) / divH, 0};
    // One ground query per plan point: its column shares it.
    const double base = ground.GetGroundHeight(plan) + from;
    for (int j = 0; j <= divV; ++j) {
      CPredictivePoint& point = info.m_gridPoints.emplace_back();
      // Row j climbs (m_dHeightTo − from) / divV per step above base. Heights 1.2 to 5.2 with divV
      // 2 give points at ground + 1.2, 3.2 and 5.2.
      point.m_ptPosition = {plan.x, plan.y, base + j * (info.m_dHeightTo - from) / divV};
    }
  }
}

void GenerateHorizontalGrid(CCalcInfo& info, const CKerodinViewData& view, const CRoadTrafficNoise& ground) {
  info.m_gridPoints.clear();
  const int divH = info.m_nDivH;
  const int divV = info.m_nDivV;
  if (divH < 1 || divV < 1) return;
  const CDisplay& screen = view.m_imageToScreen;
  const double s = screen.m_scale;
  const double w = view.m_imageWidth;
  const double h = view.m_imageHeight;
  for (int i = 0; i <= divH; ++i) {
    for (int j = 0; j <= divV; ++j) {
      // Client x walks the scaled image width from the screen origin. Client y starts at the
      // scaled bottom edge and rises as j grows, so row 0 is the bottom row. For example, s 2, h
      // 100, divV 4 and origin y 0 give 200 for j = 0 and 0 for j = 4.
      const CVertex2D client(s * w / divH * i + screen.m_origin.x, screen.m_origin.y + s * h - s * h / divV * j);
      const CVector3D image = screen.DeviceToLogical(client);
      const CVector3D world = view.m_worldToImage.DeviceToLogical({image.x, image.y});
      CPredictivePoint& point = info.m_gridPoints.emplace_back();
      point.m_ptPosition = {world.x, world.y, 0};
      // The ground is read at the plan position while z is still 0, then z is replaced by the
      // height above it.
      point.m_ptPosition.z = ground.GetGroundHeight(point.m_ptPosition) + info.m_dHeightFrom;
    }
  }
}
