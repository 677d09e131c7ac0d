#pragma once
// The buildings near the line from a source to a prediction point. The
// building geometry itself is declared with CBuilding.

#include <array>
#include <cstddef>
#include <vector>

#include "model/Boxes.h"
#include "model/Building.h"
#include "model/PlanPolygon.h"
#include "model/PredictivePoint.h"
#include "model/Vector3D.h"

class CSceneIndex;

// Plan points coincide, and lie on a building's edge, within this [m] (the
// single-precision value of 0.01).
inline constexpr double kBuildingPlanTolerance = static_cast<double>(0.01f);

// A building's footprint prepared once for many segments: its inside test,
// the box beyond which no point lies inside it or on its walls, and for a
// convex footprint the lines of its walls. It points into the building,
// which must outlive it.
class CPreparedFootprint {
 public:
  explicit CPreparedFootprint(const CBuilding& b);

  // The box beyond which no point lies inside the footprint or on its walls.
  const CPlanBox& GetNearBox() const { return m_near; }
  // CBuilding::IsSegmentThrough, answered at once for a segment that
  // passes clearly apart from or clearly through a convex footprint.
  int IsSegmentThrough(const CVertex2D& A, const CVertex2D& B) const;

 private:
  // Whether some point of A-B lies deeper than depth inside every wall's
  // line (a negative depth: not farther outside than that).
  bool ReachesDepth(const CVertex2D& A, const CVertex2D& B, double depth) const;

  const CBuilding* m_pBuilding;
  CInsidePolygonTest m_inside;
  CPlanBox m_near;
  // For a footprint that turns clearly one way at every corner: the unit
  // normal of each wall towards the inside and its line's offset along it.
  bool m_convex = false;
  std::array<CVertex2D, 4> m_inward{};
  std::array<double, 4> m_offset{};
};

// A quadrilateral (the strip of the methods behind building groups, the
// corridor from a source to a point) prepared once for many footprints, to
// pass over those that lie clearly apart from it without overlaying them.
// The lines of the edges of both are tried as separating lines: where the
// corners of the one project onto a line's normal apart from those of the
// other by far more than the rounding of the projections, a line between
// them separates the two, and the footprint has no area in the
// quadrilateral (CBuilding::GetAreaInQuadrilateral gives 0, and
// HaveCommonArea false), whatever their shapes. The footprint's own edges
// are tried only where none of its corners falls within the
// quadrilateral's extent across each of its edges (inside it, when it is
// convex). A footprint not found apart may or may not have area in it.
class CApartFromQuadrilateral {
 public:
  explicit CApartFromQuadrilateral(const std::array<CVertex2D, 4>& quadrilateral);

  // True only when a line clearly separates the footprint's corners from
  // the quadrilateral's.
  bool IsApart(const CVertex2D (&footprint)[4]) const;

 private:
  // Every point is taken relative to the first corner.
  CVertex2D m_origin;
  std::array<CVertex2D, 4> m_corners{};  // relative to the origin
  std::array<CVertex2D, 4> m_edges{};    // from corner k to corner k + 1
  std::array<double, 4> m_size{};        // the sum of the magnitudes of each edge's components
  // The range of Cross(edge k, corner) over the quadrilateral's corners.
  std::array<double, 4> m_low{};
  std::array<double, 4> m_high{};
  double m_reach = 0;  // the largest coordinate of a corner, relative to the origin
  bool m_usable = false;  // false for coordinates too large or not finite
};

// Copies, in input order, of the buildings that overlap with area the
// corridor from S to the point: half the point's obstacle search width to
// each side, from S itself to that width beyond the point. None when S and
// the point coincide in plan.
std::vector<CBuilding> SelectCorridorBuildings(const CVector3D& S, const CPredictivePoint& point,
                                               const std::vector<CBuilding>& buildings);
// The same for the buildings of the model of a scene index, looking only at
// those whose footprints' boxes the index finds meeting the corridor's and
// that no line clearly separates from the corridor
// (CApartFromQuadrilateral); numbers, when given, receives the model's
// number of each copy.
std::vector<CBuilding> SelectCorridorBuildings(const CVector3D& S, const CPredictivePoint& point,
                                               const std::vector<CBuilding>& buildings, const CSceneIndex& index,
                                               std::vector<std::size_t>* numbers = nullptr);
