#pragma once
// A prediction point: its position and name, which the document stores, and
// what a calculation run gives it: copies of four calculation conditions, the
// output handles of the breakdown and the result.

#include <cstddef>

#include "model/Band.h"
#include "model/Vector3D.h"
#include "platform/core/Archive.h"
#include "platform/core/Text.h"

class CFileException;
class CLongJob;
class CRectObstacle;
class CTextFileWriter;

// How one breakdown write places its text (stored as an int; every value
// other than NewLine and Raw acts as Append).
struct EBreakdownMode {
  enum Value : int {
    Append = 0,   // continue the current line; line breaks and depth ignored
    NewLine = 1,  // line breaks, then the depth cells, the marker and the text
    Raw = 2       // line breaks, then the text unchanged (the result file)
  };
};

// A data member added here is placed in the calculation's list of the
// point's state that its sources depend on (IsSamePointState in
// calc/propagation/SourceFields.h, which names every member and does not
// compile until it is placed).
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
  // What is being computed for the point, -1 while nothing is: the ground
  // line, road, elevated road (-1 while an ordinary lane is computed) and
  // lane. They belong to the point's task, so that the model itself is only
  // read during a run.
  int m_nCurGroundLine = -1;
  int m_nCurRoad = -1;
  int m_nCurBridge = -1;
  int m_nCurLane = -1;

  // The position, then the name.
  void Serialize(CArchive& ar);

  // Breakdown writer; defined in model/Breakdown.cpp, WriteRectObstacle in
  // calc/propagation/RectObstacle.cpp.
  //
  // One write: returns at once without a job; throws int -1 while the job's
  // cancel flag is set, file or not; returns without a file. Only while
  // output is on are the `lineBreaks` line breaks (NewLine and Raw) and the
  // text written. In NewLine mode, output on or off, reset code 2 sets the
  // depth to 0 first and a negative depth is set to 0; without a depth
  // counter the depth counts as 0. A failed write stores
  // the job's failure text (GetWriteFailureText), unless one is stored
  // already, and throws int -2.
  void WriteBreakdown(const CString& text, int mode, int lineBreaks = 0, int reset = 0) const;
  // The marker of the current depth, which repeats every 14 levels.
  CString GetLevelMarker() const;
  // Append writes of labelled values continuing the current line. Nothing is
  // formatted when nothing would be written; the cancel check still applies.
  void WritePosition(const CVector3D& pt) const;
  void WriteBand(const CBand& band) const;
  // The four corners of the face, then per edge its four diffraction flags.
  void WriteRectObstacle(const CRectObstacle& obstacle) const;
  // True when a write would reach the file: a job, an open file and output
  // on. Throws int -1 while cancel is requested, as a write does. Callers
  // use it to format a text only when it will be written.
  bool IsBreakdownWritable() const;
  // Throws the job's cancel (int -1) once it has been asked for, so that a
  // long search inside one source position stops as promptly as the march.
  void CheckCancel() const;

 private:
  // The checks every write makes first: false without a job or an open
  // file; throws int -1 while cancel is requested.
  bool HasBreakdownFile() const;
};

// The job's failure text of a write that failed: "テキストファイル出力失敗!",
// and on the lines after it what the failure reports, when it reports
// anything (which file or folder, and why).
CString GetWriteFailureText(const CFileException& failure);
