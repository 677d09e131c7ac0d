/*
 * Builds a building's rectangle from edge A and a point on the opposite edge, and formats a stored
 * building's row for the list.
 */
#include "editing/BuildingEdit.h"

#include <cmath>

#include "platform/core/Format.h"

EBuildingRectCheck MakeBuildingCorners(double x1, double y1, double x2, double y2, double x3, double y3,
                                       CVertex2D (&corners)[4]) {
  const double ax = x2 - x1;
  const double ay = y2 - y1;
  const double length = std::sqrt(ax * ax + ay * ay);
  if (length < 1.0) return EBuildingRectCheck::EdgeTooShort;
  const double ux = ax / length;
  const double uy = ay / length;
  const double px = x3 - x1;
  const double py = y3 - y1;
  // The cross product divided by the length is the point's distance from edge A's line. Example:
  // P1 (0, 0), P2 (4, 0) and point (1, 3) give length 4 and depth |3·4 − 1·0| / 4 = 3.
  const double depth = std::fabs(py * ax - px * ay) / length;
  if (depth < 1.0) return EBuildingRectCheck::DepthTooShort;
  // The part of P1 -> (X3, Y3) across edge A.
  const double along = ux * px + uy * py;
  // Removing the part along the edge leaves the offset n. In the example, along is 1 and n is (0,
  // 3), so the corners are (0, 0), (4, 0), (4, 3) and (0, 3).
  const double nx = px - along * ux;
  const double ny = py - along * uy;
  corners[0] = {x1, y1};
  corners[1] = {x2, y2};
  corners[2] = {x2 + nx, y2 + ny};
  corners[3] = {x1 + nx, y1 + ny};
  return EBuildingRectCheck::Ok;
}

std::array<CString, 5> GetBuildingRowTexts(const CBuilding& building) {
  const CVertex2D& p1 = building.m_corners[0];
  const CVertex2D& p2 = building.m_corners[1];
  const CVertex2D& p4 = building.m_corners[3];
  const double lengthA = std::hypot(p2.x - p1.x, p2.y - p1.y);
  // P1P4 is the offset n, so this is the depth the editor measured.
  const double depth = std::hypot(p4.x - p1.x, p4.y - p1.y);
  return {Format(u"%.3f[m] × %.3f[m]", lengthA, depth), Format(u"%f", building.m_dHeight),
          Format(u"(%.3f, %.3f)→(%.3f, %.3f)", p1.x, p1.y, p2.x, p2.y), Format(u"(%.3f, %.3f)", p4.x, p4.y),
          building.m_strMemo};
}
