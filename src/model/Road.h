#pragma once
// A road on a ground line with its lanes and structures.

#include <cstddef>
#include <vector>

#include "model/CanalRoad.h"
#include "model/ElevatedBridge.h"
#include "model/Enums.h"
#include "model/TrafficLane.h"
#include "model/Tunnel.h"
#include "platform/core/Archive.h"
#include "platform/core/Text.h"

class CPredictivePoint;
class CPropagationCache;
class CRoadTrafficNoise;
class CSound;
class CSourceLevelPort;

class CRoad {
 public:
  // Bytes of a stored road without lanes or structures and with an empty memo.
  static constexpr std::size_t kMinArchiveBytes = 60;

  double m_dVerticalOffset = 0;    // height above the ground line, m
  double m_dHorizontalOffset = 0;  // centre line from the ground line, m, left positive
  double m_dWidth = 10.0;          // m
  std::vector<CTrafficLane> m_lanes;
  std::vector<CTunnel> m_tunnels;
  std::vector<CElevatedBridge> m_bridges;
  std::vector<CCanalRoad> m_canalRoads;
  int m_nPavement = EPavementKind::DenseGraded;
  int m_nRoadKind = ERoadKind::General;
  double m_dYearsAfterPaving = 1.0;
  CString m_strMemo;

  void Serialize(CArchive& ar);

  // LAeq,T [dB] of this road, the point's current road, at the point, from
  // the unit patterns of its lanes and of its elevated roads' virtual
  // lanes; kNoSoundLevel when nothing contributes. Sets the point's current
  // lane and elevated road. Defined in calc/run/RoadLevel.cpp.
  double CalcLevel(CPredictivePoint& point, const CRoadTrafficNoise& model, CSourceLevelPort& levels) const;

  // Coefficient c of the diffraction correction at a station [m]: 0.6 on
  // an elevated road of this road, else by the pavement. Defined in
  // calc/emission/SourceDispatch.cpp, as is the dispatch below.
  double GetDiffractionCoefficient(double station) const;

  // Level [dB] at the point of a source of this road, the model's current
  // road, by where its station lies: inside a tunnel the tunnel's portal
  // sound, else inside a semi-underground section that section's sound,
  // else the open-air propagation (whose result the source keeps). held
  // receives the levels that the propagation reports apart. The terms of
  // the propagation come from the cache when one is given.
  double CalcSourceLevel(const CRoadTrafficNoise& model, CSound& sound, const CPredictivePoint& point,
                         std::vector<double>& held, CPropagationCache* cache = nullptr) const;
};
