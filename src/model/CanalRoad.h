#pragma once
// A semi-underground section of a road: the road in an open cut with an
// overhang at the opening.

#include <cstddef>
#include <vector>

#include "model/Band.h"
#include "platform/core/Archive.h"
#include "platform/core/Text.h"

class CPolyline;
class CPredictivePoint;
class CPropagationCache;
class CRoad;
class CRoadTrafficNoise;
class CVector3D;

class CCanalRoad {
 public:
  // Bytes of a stored section with an empty band name and memo.
  static constexpr std::size_t kMinArchiveBytes = 292;

  double m_dStart = 0;
  double m_dEnd = 0;
  double m_dDepth = 0;              // depth of the cut, m
  double m_dOpeningWidth = 0;       // m
  double m_dOverhangThickness = 0;  // m
  CBand m_surfaceAbsorption;        // absorption coefficient of the road surface
  double m_dLouverCorrection = 0;   // correction for an absorptive louver, dB
  CString m_strMemo;

  void Serialize(CArchive& ar);

  // The section's sound at the point from a vehicle of power LWA [dB] at
  // source, a station inside the section on the model's current road: a
  // virtual source in the opening above the vehicle, propagated in the open
  // air and corrected for the opening's directivity, dB; kNoSoundLevel when
  // the opening is closed (no width). held is emptied, then receives the
  // levels that the propagation reports apart. Throws a text when the
  // ground line has no segment. Writes the breakdown; the depth ends as it
  // began. Defined in calc/emission/SemiUndergroundSource.cpp, as are the
  // members below.
  double CalcLevel(const CRoadTrafficNoise& model, const CVector3D& source, const CPredictivePoint& point,
                   double LWA, std::vector<double>& held, CPropagationCache* cache = nullptr) const;

  // The coefficients of the opening's directivity for a road of the width
  // [m] and the spectrum type (the road's pavement): q1, q2 and q3 shape the
  // correction by direction, q4 is the opening's gain [dB].
  void GetDirectivityCoefficients(double roadWidth, int spectrumType, double& q1, double& q2, double& q3,
                                  double& q4) const;

  // The virtual source in the opening above source (the point of the
  // opening line, the road's centre line raised by the depth, nearest to
  // source, 0.01 m up) and the angles [rad] of the direction to target:
  // theta1 from the vertical, theta2 from the direction of the opening
  // line's segment that holds that point, in the plane of the opening,
  // within 0 .. pi/2. False when the polyline has no segment.
  bool GetVirtualSourcePosition(const CPolyline& polyline, const CRoad& road, const CVector3D& source,
                                const CVector3D& target, CVector3D& virtualSource, double& theta1,
                                double& theta2) const;
};
