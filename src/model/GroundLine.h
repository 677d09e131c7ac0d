#pragma once
// A ground line: the 3-D polyline along a road on which all cross-section
// data hang, with the ground surface on each side, its roads and its walls.

#include <cstddef>
#include <vector>

#include "model/Band.h"
#include "model/Enums.h"
#include "model/Polyline.h"
#include "model/Road.h"
#include "model/Vector3D.h"
#include "model/Wall.h"
#include "platform/core/Archive.h"
#include "platform/core/Text.h"

class CGroundLine {
 public:
  // Bytes of a stored ground line without points, roads or walls and with
  // empty texts.
  static constexpr std::size_t kMinArchiveBytes = 508;

  CPolyline m_polyline;
  int m_bGenerateSurface = 1;  // 1: ground-surface faces are built from this line
  int m_nLeftGroundKind = EGroundKind::ConcreteOrDense;
  int m_nRightGroundKind = EGroundKind::ConcreteOrDense;
  CBand m_leftAbsorption = MakeUniformBand(0.01);
  CBand m_rightAbsorption = MakeUniformBand(0.01);
  std::vector<CRoad> m_roads;
  std::vector<CWall> m_walls;
  CString m_strMemo;

  void Serialize(CArchive& ar);

  // The toe-of-slope line of the first shoulder (wall of kind 8) on whose
  // slope side P lies in plan: 1 with that wall in shoulder and the line,
  // built afresh, in toeLine; 0, outputs untouched, when P lies on no
  // shoulder's slope side (also when P lies on this line itself). The toe
  // line is this line moved by the shoulder's top offset sideways and by its
  // height down, and takes the slope's ground kind on the slope side.
  // Declared here, defined in calc/propagation/ToeOfSlope.cpp.
  int GetToeOfSlopeLine(const CVector3D& P, const CWall*& shoulder, CGroundLine& toeLine) const;
};
