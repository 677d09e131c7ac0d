#pragma once
// A rectangle in space, the face of an obstacle, given by three points:
// m_pt[0] and m_pt[1] are the start and end of edge A, m_pt[2] is any point on
// the line of the opposite edge. That edge runs through m_pt[2] parallel to
// edge A, between the perpendicular feet of edge A's ends.

#include <iterator>
#include <vector>

#include "model/Vector3D.h"
#include "model/Vertex2D.h"

class CArchive;

class CMyRect {
 public:
  CVector3D m_pt[3];

  constexpr CMyRect() = default;
  constexpr CMyRect(const CVector3D& edgeStart, const CVector3D& edgeEnd, const CVector3D& opposite)
      : m_pt{edgeStart, edgeEnd, opposite} {}

  constexpr bool operator==(const CMyRect&) const = default;

  // Archive form: the three points in index order, each as CVector3D (72 bytes).
  void Serialize(CArchive& ar);

  // The four corners in order around the rectangle: edge A's start and end,
  // then the feet of its end and of its start on the opposite edge's line.
  // An edge A of zero length gives its two ends twice (start, end, end, start).
  void GetCorners(CVector3D out[4]) const;

  // The same four corners in plan. When edge A is vertical (its ends coincide
  // in plan) the opposite edge's line shrinks to m_pt[2] in plan, so the last
  // two corners are both m_pt[2]: the face seen from above is a segment.
  void GetPlanCorners(CVertex2D out[4]) const;

  // Empties v and appends the four plan corners in order.
  void GetPlanPolygon(std::vector<CVertex2D>& v) const;

  // Mean of the four corners.
  CVector3D GetCenter() const;
};
