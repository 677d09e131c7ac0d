// The toe-of-slope line of a ground line's shoulder: the ground line moved
// across by the shoulder's top offset and down by its height, with the
// ground kinds on either side taken from the line and the slope, added to
// the ground lines a sight line is checked against.

#include <cstddef>
#include <utility>
#include <vector>

#include "calc/propagation/GroundLineGeometry.h"
#include "model/GroundLine.h"
#include "model/Polyline.h"
#include "model/Vector3D.h"
#include "model/Vertex2D.h"
#include "model/Wall.h"

namespace {

// The toe-of-slope line of a shoulder on the polyline: moved by offset to
// the left and height down. The simplified line is moved (CPolyline::
// Simplified), and each point it leaves out is then put back on its moved
// segment, beside the point itself: so the toe line has a point for each
// point of the polyline, and its segment k lies beside the polyline's
// segment k.
CPolyline GetToeLine(const CPolyline& line, double offset, double height) {
  std::vector<std::size_t> kept;
  const CPolyline straight = line.Simplified(&kept);
  const CPolyline moved = straight.GetOffsetPolyline(offset, -height);
  if (kept.size() == line.m_points.size() || moved.m_points.size() != kept.size()) return moved;
  CPolyline toe;
  toe.m_points.reserve(line.m_points.size());
  for (std::size_t s = 0; s < kept.size(); ++s) {
    toe.m_points.push_back(moved.m_points[s]);
    if (s + 1 == kept.size()) break;
    // The run from kept[s] to kept[s + 1]: its inner points moved across it
    // in plan onto the moved segment, their heights those of that segment.
    const CVertex2D a = Plan(line.m_points[kept[s]]);
    const CVertex2D along = Plan(line.m_points[kept[s + 1]]) - a;
    const double runLength = along.GetLength();
    const CVector3D& m0 = moved.m_points[s];
    const CVector3D& m1 = moved.m_points[s + 1];
    const CVertex2D movedAlong = Plan(m1) - Plan(m0);
    const double movedSquared = Dot(movedAlong, movedAlong);
    for (std::size_t i = kept[s] + 1; i < kept[s + 1]; ++i) {
      if (!(runLength > 0) || !(movedSquared > 0)) {
        toe.m_points.push_back(m0);
        continue;
      }
      const CVertex2D left{-along.y / runLength, along.x / runLength};
      const CVertex2D q = Plan(line.m_points[i]) + offset * left;
      const double t = Dot(q - Plan(m0), movedAlong) / movedSquared;
      toe.m_points.push_back(m0 + t * (m1 - m0));
    }
  }
  return toe;
}

}  // namespace

int GetToeOfSlopeAtEnds(const CGroundLine& g, const CVector3D& S, const CVector3D& R, CGroundLine& toe) {
  const CWall* shoulder = nullptr;
  if (g.GetToeOfSlopeLine(S, shoulder, toe)) return 1;
  if (g.GetToeOfSlopeLine(R, shoulder, toe)) return 2;
  return 0;
}

int CGroundLine::GetToeOfSlopeLine(const CVector3D& P, const CWall*& shoulder, CGroundLine& toeLine) const {
  const CVector3D Q = P;  // P may lie inside toeLine
  bool sideKnown = false;
  double c = 0;  // > 0: Q left of this line, < 0: right of it
  for (const CWall& wall : m_walls) {
    if (wall.m_nKind != EWallKind::Shoulder) continue;
    if (!sideKnown) {
      CVector3D A, B, N;
      if (!m_polyline.GetNearestPoint2D(Q, 0, A, B, N)) return 0;
      c = Cross(Plan(B) - Plan(A), Plan(Q) - Plan(A));
      sideKnown = true;
    }
    const bool slopeLeft = wall.m_nSlopeSide == ESlopeSide::Left;
    if (!((c > 0 && slopeLeft) || (c < 0 && !slopeLeft))) continue;

    CGroundLine toe;
    toe.m_polyline = GetToeLine(m_polyline, wall.m_dTopOffset, wall.m_dHeight);
    if (slopeLeft) {
      toe.m_nLeftGroundKind = m_nLeftGroundKind;
      toe.m_leftAbsorption = m_leftAbsorption;
      toe.m_nRightGroundKind = wall.m_nSlopeGroundKind;
      toe.m_rightAbsorption = wall.m_leftAbsorption;
    } else {
      toe.m_nLeftGroundKind = wall.m_nSlopeGroundKind;
      toe.m_leftAbsorption = wall.m_rightAbsorption;
      toe.m_nRightGroundKind = m_nRightGroundKind;
      toe.m_rightAbsorption = m_rightAbsorption;
    }
    toe.m_strMemo = u"法尻の地表線自動追加";
    shoulder = &wall;
    toeLine = std::move(toe);
    return 1;
  }
  return 0;
}
