#pragma once
// The buildings near the line from a source to a prediction point. The
// building geometry itself is declared with CBuilding.

#include <span>
#include <vector>

#include "model/Boxes.h"
#include "model/Building.h"
#include "model/PredictivePoint.h"
#include "model/Vector3D.h"

// Copies, in input order, of the buildings that overlap with area the
// corridor from S to the point: half the point's obstacle search width to
// each side, from S itself to that width beyond the point. None when S and
// the point coincide in plan.
std::vector<CBuilding> SelectCorridorBuildings(const CVector3D& S, const CPredictivePoint& point,
                                               const std::vector<CBuilding>& buildings);
// The same with the plan boxes of the buildings' footprints (in the same
// order), made once: a building whose box lies apart from the corridor's is
// left out at once.
std::vector<CBuilding> SelectCorridorBuildings(const CVector3D& S, const CPredictivePoint& point,
                                               const std::vector<CBuilding>& buildings,
                                               std::span<const CPlanBox> boxes);
