#pragma once
// The buildings near the line from a source to a prediction point. The
// building geometry itself is declared with CBuilding.

#include <array>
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

// Copies, in input order, of the buildings that overlap with area the
// corridor from S to the point: half the point's obstacle search width to
// each side, from S itself to that width beyond the point. None when S and
// the point coincide in plan.
std::vector<CBuilding> SelectCorridorBuildings(const CVector3D& S, const CPredictivePoint& point,
                                               const std::vector<CBuilding>& buildings);
// The same for the buildings of the model of a scene index, looking only at
// those whose footprints' boxes the index finds meeting the corridor's.
std::vector<CBuilding> SelectCorridorBuildings(const CVector3D& S, const CPredictivePoint& point,
                                               const std::vector<CBuilding>& buildings, const CSceneIndex& index);
