#pragma once
// A prediction point: its position and name, which the document stores, and
// what a calculation run gives it: copies of four calculation conditions, the
// output handles of the breakdown and the result.

#include <cstddef>

#include "model/Band.h"
#include "model/Vector3D.h"
#include "platform/core/Archive.h"
#include "platform/core/Text.h"

class CLongJob;
class CTextFileWriter;

class CPredictivePoint {
 public:
  // Bytes of a stored point with an empty name.
  static constexpr std::size_t kMinArchiveBytes = 28;

  CPredictivePoint();

  // Stored part.
  CVector3D m_ptPosition;  // m
  CString m_strName;

  // Run-time part, set by the calculation run before the point is computed
  // and never stored. The handles are meaningful only during that run.
  CTextFileWriter* m_pBreakdownFile = nullptr;  // the breakdown or result file
  int* m_pBreakdownDepth = nullptr;             // the run's nesting depth
  CLongJob* m_pJob = nullptr;                   // the running job
  int m_bBreakdownOutput = 1;                   // lines are written only while non-zero
  double m_dTouchDistance = 0.3;                // copies of the model's conditions, m
  double m_dObstacleRectWidth = 15.0;
  double m_dGroundRectWidth = 15.0;
  double m_dEffectiveDistance = 300.0;
  CBand m_result;  // its single value receives the point's LAeq,T

  // The position, then the name.
  void Serialize(CArchive& ar);
};
