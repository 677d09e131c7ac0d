#pragma once
// A tunnel section of a road.

#include <cstddef>
#include <utility>
#include <vector>

#include "model/Enums.h"
#include "model/Vector3D.h"
#include "platform/core/Archive.h"
#include "platform/core/Text.h"

class CPolyline;
class CPredictivePoint;
class CPropagationCache;
class CRectObstacle;
class CRoad;
class CRoadTrafficNoise;

// The two portals of a tunnel.
struct ETunnelPortal {
  enum Value : int { Start = 0, End = 1 };
};

// Where a portal stands, in metres: C the middle of the opening at the
// road's height, T the top of the opening above it, A and B the corners of
// the opening (A left of the way into the tunnel), X a point 10 m inside on
// the axis and a the unit axis pointing out of the tunnel.
struct CTunnelPortal {
  CVector3D T, A, B, C, X, a;
};

class CTunnel {
 public:
  // Bytes of a stored tunnel without lining sections and with an empty memo.
  static constexpr std::size_t kMinArchiveBytes = 52;
  // Bytes of one stored lining section: a double distance and an int finish.
  static constexpr std::size_t kLiningArchiveBytes = 12;

  double m_dStart = 0;
  double m_dEnd = 0;
  double m_dPortalHeight = 5.0;  // m
  int m_nPortalShape = EPortalShape::Rectangular;
  // Lining of both portals: entry j covers the distance from the portal from
  // the previous entry's distance (0 for the first) up to its own, with its
  // ELiningFinish; beyond the last entry the lining is untreated.
  std::vector<std::pair<double, int>> m_lining;
  int m_nStartPortalSound = EPortalSound::Present;
  int m_nEndPortalSound = EPortalSound::Present;
  int m_nStartPortalWallKind = EWallKind::KnifeEdge;
  int m_nEndPortalWallKind = EWallKind::KnifeEdge;
  CString m_strMemo;

  void Serialize(CArchive& ar);

  // The tunnel's sound at the point from a vehicle of power LWA [dB] at
  // source, a station inside the tunnel of the model's current road: the
  // energy sum over the two portals of the direct sound of a virtual source
  // inside and the reflected and diffused sound of virtual sources in the
  // opening, dB; kNoSoundLevel when no portal radiates. held is emptied,
  // then receives the levels that the propagation reports apart. Writes the
  // breakdown; the depth ends as it began. Defined in
  // calc/emission/TunnelPortals.cpp, as are the members below.
  double CalcLevel(const CRoadTrafficNoise& model, const CVector3D& source, const CPredictivePoint& point,
                   double LWA, std::vector<double>& held, CPropagationCache* cache = nullptr) const;

  // The geometry of the start or end portal on the ground line of road:
  // 0 when that portal radiates no sound or the line has fewer than two
  // points, else 1. Throws a text when no segment of the line holds the
  // portal's station.
  int GetStartPortal(const CPolyline& polyline, const CRoad& road, CTunnelPortal& portal) const;
  int GetEndPortal(const CPolyline& polyline, const CRoad& road, CTunnelPortal& portal) const;

  // Length-weighted mean absorption coefficient of the lining from the
  // portal to the distance x [m]; the untreated coefficient beyond the last
  // lining entry; 0 for x <= 0. porous is non-zero for a road pavement other
  // than dense-graded.
  double GetMeanAbsorption(double x, int porous) const;

  // What one portal (ETunnelPortal) needs for the source at source and the
  // point at target: the distance d [m] of the source from the portal along
  // the line, the interior virtual source, the mean absorption up to d, the
  // portal's side wall on the point's side and its top wall as faces, and
  // the virtual sources of the opening (replacing the list).
  void BuildPortalEdges(const CPolyline& polyline, const CRoad& road, const CVector3D& source,
                        const CVector3D& target, const CTunnelPortal& portal, int which, double& d,
                        CVector3D& interior, double& meanAbsorption, CRectObstacle& sideWall,
                        CRectObstacle& topWall, std::vector<CVector3D>& sources) const;

  // Level of one portal at the point, dB: the direct sound of the interior
  // source and the reflected and diffused sound of the opening's sources,
  // diffracted round the two portal faces. The interior source's held
  // levels go into held; the opening's are summed index by index and merged
  // into held the same way. Uses the model's current ground line and road.
  // With a cache, the terms of the sources' propagation are kept there
  // under this tunnel and the portal (ETunnelPortal) `which`, whose faces
  // must be sideWall and topWall.
  double CalcPortalSources(const CRoadTrafficNoise& model, const CPredictivePoint& point, double LWA,
                           const CVector3D& a, double d, const CVector3D& interior, double meanAbsorption,
                           const CRectObstacle& sideWall, const CRectObstacle& topWall,
                           const std::vector<CVector3D>& sources, std::vector<double>& held,
                           CPropagationCache* cache = nullptr, int which = ETunnelPortal::Start) const;
};
