#pragma once
// The buildings near the line from a source to a prediction point. The
// building geometry itself is declared with CBuilding.

#include <vector>

#include "model/Building.h"
#include "model/PredictivePoint.h"
#include "model/Vector3D.h"

class CSceneIndex;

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
