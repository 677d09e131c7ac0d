#pragma once
// One crossing of the plan segment from a source to a prediction point with a
// segment of a ground line: the ground kinds on both sides and where the
// ground coming from the source ends and the ground toward the point begins.
// The ground profile is a vector of these, nearest to the source first.

#include "model/Band.h"
#include "model/Enums.h"
#include "model/Vector3D.h"

class CGroundCrossing {
 public:
  // The side away from the source.
  int m_nKindAfter = EGroundKind::ConcreteOrDense;
  CBand m_absorptionAfter;
  // Where the ground toward the point begins: the crossing itself, or on the
  // toe-of-slope line when the point lies on a shoulder's slope side.
  CVector3D m_ptAfter;
  CVector3D m_ptAfterSegEnd;
  CVector3D m_ptAfterSegStart;
  // The source's side.
  int m_nKindBefore = EGroundKind::ConcreteOrDense;
  CBand m_absorptionBefore;
  // Where the ground coming from the source ends: the crossing itself, or on
  // the toe-of-slope line when the source lies on a shoulder's slope side.
  CVector3D m_ptBefore;
  CVector3D m_ptBeforeSegEnd;
  CVector3D m_ptBeforeSegStart;
};
