#pragma once
// A lane of a road, also a virtual lane of an elevated road.

#include <cstddef>
#include <vector>

#include "model/Enums.h"
#include "model/RunningSection.h"
#include "platform/core/Archive.h"
#include "platform/core/Text.h"

class CTrafficLane {
 public:
  // Bytes of a stored lane without sections and with an empty memo.
  static constexpr std::size_t kMinArchiveBytes = 104;

  double m_dStart = 0;      // station
  double m_dEnd = 100.0;    // station
  double m_dOffset = 0;     // from the road's centre line, m, left positive
  int m_nDirection = ELaneDirection::Forward;
  int m_nVolume[EVehicleClass::kCount] = {1000, 0, 300, 50, 10};  // vehicles per hour
  double m_dSpeed = 50.0;  // km/h outside every running section
  std::vector<CRunningSection> m_sections;
  int m_bOutput[EVehicleClass::kCount] = {0, 0, 0, 0, 0};  // 1: write the class to the breakdown
  double m_dOutputFrom = 0;  // stations bounding the vehicles written to the breakdown
  double m_dOutputTo = 0;
  int m_nOutputCount = 0;  // how many vehicles in that range are written
  CString m_strMemo;

  void Serialize(CArchive& ar);
};
