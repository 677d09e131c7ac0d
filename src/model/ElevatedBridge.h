#pragma once
// An elevated section of a road, whose deck carries the virtual lanes of the
// structure's own sound.

#include <cstddef>
#include <vector>

#include "model/Band.h"
#include "model/Enums.h"
#include "model/TrafficLane.h"
#include "platform/core/Archive.h"
#include "platform/core/Text.h"

class CGroundLine;
class CPolyline;
class CPredictivePoint;
class CRectObstacle;
class CRoad;
class CVector3D;
class CVertex2D;

class CElevatedBridge {
 public:
  // Bytes of a stored elevated road without virtual lanes and with empty
  // texts, in the oldest layout (without the upper-edge flags).
  static constexpr std::size_t kMinArchiveBytes = 296;

  double m_dStart = 0;
  double m_dEnd = 0;
  int m_nBridgeKind = EBridgeKind::Unknown;
  int m_nReflectionType = EReflectionType::Specular;  // of the underside
  CBand m_undersideAbsorption = MakeUniformBand(0.9);
  // Diffraction below / above each edge of the underside: left, right,
  // start side, end side.
  int m_bLowerDiffraction[4] = {1, 1, 0, 0};
  int m_bUpperDiffraction[4] = {0, 0, 0, 0};
  std::vector<CTrafficLane> m_virtualLanes;
  double m_dGirderHeight = 1.0;  // height to the bottom of the girder, m
  CString m_strMemo;

  // Files before version 2 lack the upper-edge flags; they load as 0.
  void Serialize(CArchive& ar);

  // The underside line: the road's band on groundLine between the bridge's
  // stations, the girder height below the road. Defined, as are the members
  // below, in calc/propagation/ObstacleList.cpp.
  CPolyline GetUndersideLine(const CGroundLine& groundLine, const CRoad& road) const;

  // True when the underside segment P0-P1 reaches into the search
  // rectangle (corners search) of S and the point; a scattering underside
  // is searched along itself instead.
  bool IsUndersideSegmentNear(const CVector3D& P0, const CVector3D& P1, const CVector3D& S,
                              const CPredictivePoint& point, const std::vector<CVertex2D>& search) const;
  // The face of the underside segment P0-P1 of the road, side 1 facing
  // down; first and last tell whether it is the line's first or last.
  CRectObstacle GetUndersideFace(const CRoad& road, const CVector3D& P0, const CVector3D& P1, int first,
                                 int last) const;

  // Appends one face per segment of the underside line that reaches into the
  // search rectangle of S and the point.
  void AddUndersideObstacles(const CGroundLine& groundLine, const CRoad& road, const CVector3D& S,
                             const CPredictivePoint& point, std::vector<CRectObstacle>& faces) const;
};
