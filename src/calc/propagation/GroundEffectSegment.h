#pragma once
// One stretch of a propagation leg over one kind of ground: its two ends on
// the leg, the ground heights under them and the ground kind. The ground
// effect of a leg is the sum over its stretches.

#include <vector>

#include "model/Enums.h"
#include "model/Vector3D.h"

class CObstacleFaces;
class CRoadTrafficNoise;

class CGroundEffectSegment {
 public:
  double m_dEndGroundHeight = 0;    // m, under m_ptEnd
  double m_dStartGroundHeight = 0;  // m, under m_ptStart
  int m_nGroundKind = EGroundKind::ConcreteOrDense;
  CVector3D m_ptEnd;    // a point of the leg, at the leg's height
  CVector3D m_ptStart;  // a point of the leg, at the leg's height
};

// CRoadTrafficNoise::CollectGroundEffectSegments over the faces of an obstacle
// list, whose outlines in plan it reads from the list's geometry.
void CollectGroundEffectSegments(const CRoadTrafficNoise& model, const CVector3D& A, const CVector3D& B,
                                 const CObstacleFaces& faces, std::vector<CGroundEffectSegment>& segments);
