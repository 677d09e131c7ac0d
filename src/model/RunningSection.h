#pragma once
// A running-state section of a lane: how vehicles drive over a range of
// stations.

#include <cstddef>
#include <utility>
#include <vector>

#include "model/Enums.h"
#include "platform/core/Archive.h"
#include "platform/core/Text.h"

class CRunningSection {
 public:
  // Bytes of a stored section with an empty memo.
  static constexpr std::size_t kMinArchiveBytes = 84;

  double m_dStart = 0;
  double m_dEnd = 0;
  int m_bGradient = 0;  // 1: apply the longitudinal-gradient correction
  int m_nRunningState = ERunningState::Steady;
  int m_nTrafficType = ETrafficType::General;
  double m_dSpeedStart = 60.0;  // km/h
  double m_dSpeedEnd = 60.0;    // km/h
  double m_dStopTime = 0;       // s
  int m_nCycleVolume = 30;      // vehicles per signal cycle
  double m_dRedTime = 48.0;     // s
  double m_dCycleTime = 141.0;  // s
  double m_dStopLine = 50.0;    // station of the stop line, m
  CString m_strMemo;

  // Written only by the calculation while its lane is computed; never stored.
  std::vector<double> m_GreenPattern;
  std::vector<double> m_RedPattern;
  std::vector<std::pair<int, double>> m_GreenHeldLevels;
  std::vector<std::pair<int, double>> m_RedHeldLevels;
  double m_dTimeInSection = 0;
  int m_bFallback = 0;

  void Serialize(CArchive& ar);
};
