#pragma once
// A rectangular building: its height and the four corners of its footprint.

#include <cstddef>
#include <vector>

#include "model/Vertex2D.h"
#include "platform/core/Archive.h"
#include "platform/core/Text.h"

class CLineObstacle;
class CPredictivePoint;
class CRectObstacle;
class CVector3D;

class CBuilding {
 public:
  // Bytes of a stored building with an empty memo: the height, four corners
  // of two doubles each, and the memo.
  static constexpr std::size_t kMinArchiveBytes = 76;

  double m_dHeight = 0;  // m
  // The corners in order around the footprint; the building editor makes them
  // a rectangle, a loaded file may hold any four points.
  CVertex2D m_corners[4];
  CString m_strMemo;

  void Serialize(CArchive& ar);

  // 1 when the plan point lies strictly inside the footprint; a point on an
  // edge or at a corner gives 0.
  int IsPointInside(const CVertex2D& p) const;

  // Geometry near the propagation path (defined in
  // calc/propagation/Buildings.cpp; GetEdgeLines in
  // calc/propagation/LineObstacle.cpp).
  // Plan points coincide, and lie on an edge, within 0.01 m.

  // Area of the footprint inside the quadrilateral Q1..Q4, m2.
  double GetAreaInQuadrilateral(const CVertex2D& Q1, const CVertex2D& Q2, const CVertex2D& Q3,
                                const CVertex2D& Q4) const;
  // 1 when the plan segment A-B passes through the footprint; a segment
  // along a wall or one that grazes a corner does not.
  int IsSegmentThrough(const CVertex2D& A, const CVertex2D& B) const;
  // Appends a face for every wall that the plan segment A-B crosses, from
  // the ground height h up to the roof, its roof edge (edge 0) diffracting;
  // when one wall alone is crossed, the opposite wall too.
  void GetCrossedWallObstacles(const CVector3D& A, const CVector3D& B, double h,
                               std::vector<CRectObstacle>& faces) const;
  // Diffraction correction of this building standing between S and the
  // point (the line of sight crosses two of its walls in plan), with h the
  // ground height under the point, dB; 0 when it does not apply. Sound
  // passes over the roof by the shortest route over two roof edges, or over
  // one point of them (a corner), whose legs stay outside the building; a
  // line of sight that passes above the roof keeps its own route. Writes it
  // into the breakdown.
  double GetSingleBuildingCorrection(const CVector3D& S, const CPredictivePoint& point, double h) const;
  // Appends the four edges k = 0..3 (corner k to corner k + 1) as
  // reflecting lines, all flagged with the side on which the interior lies.
  void GetEdgeLines(std::vector<CLineObstacle>& lines) const;
};
