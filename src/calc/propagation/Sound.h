#pragma once
// The point-source record of the calculation: one source position (a vehicle
// on a lane, a virtual source of a tunnel or a semi-underground road, the
// structure sound of an elevated road) with what the propagation needs to
// know about it, and the level it gives at one prediction point. Built for
// one source and one point, then dropped; never stored.

#include "model/Band.h"
#include "model/Enums.h"
#include "model/Vector3D.h"

class CGroundLine;

// What a source stands for.
struct ESoundSourceKind {
  enum Value : int {
    Vehicle = 0,            // a vehicle on a lane, also in the signal methods
    TunnelInterior = 1,     // virtual source inside a tunnel
    TunnelPortal = 2,       // virtual source at a tunnel portal
    SemiUnderground = 3,    // virtual source of a semi-underground road
    ElevatedStructure = 4   // structure sound of an elevated road
  };
};

// A field added here is placed in the lists of SourceFields.h: the fields a
// source's level depends on, and those the terms of its paths depend on
// (they name every member, so they do not compile until it is placed).
class CSound {
 public:
  CVector3D m_ptPosition;                          // m
  CBand m_power = MakeUniformBand(kNoSoundLevel);  // its single value is the LWA, dB
  double m_dQ = 2.0;                               // directivity factor
  double m_dC = 1.0;                               // coefficient of the diffraction correction
  int m_nSpectrumType = EPavementKind::DenseGraded;
  int m_nKind = ESoundSourceKind::Vehicle;
  double m_dDistanceLimit = 0;                      // m, for a semi-underground source
  CBand m_result = MakeUniformBand(kNoSoundLevel);  // its single value receives the level at the point, dB
  // Ground line of a vehicle source, null for every other source; the
  // directivity correction applies only when it is set. Never owned.
  const CGroundLine* m_pGroundLine = nullptr;
  int m_nVehicleClass = EVehicleClass::Small;
  double m_dSpeed = 0;    // km/h
  double m_dStation = 0;  // m along the ground line; decides where the source is computed
};
