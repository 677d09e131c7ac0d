#pragma once
// The run's output files: the breakdown and the result file, written beside
// their targets and put in place only when whole, with what became of each;
// the result file's text; and the handles a point writes through.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/Text.h"
#include "platform/core/TextFileWriter.h"

class CPredictivePoint;
class CRoadTrafficNoise;

// Sets what a point needs to be computed and to write: the job, the file,
// the run's depth counter and copies of four calculation conditions.
void PreparePoint(CPredictivePoint& point, CRoadTrafficNoise& model, CTextFileWriter& file, int& depth);

// The run's output files and what becomes of them. They are written beside
// their targets and replace them only when whole: a run that succeeds
// replaces both, a run that fails neither; a cancelled run keeps the
// breakdown's points written whole and a result written whole. A device or
// a pipe is written directly. What became of each file is told with the
// end of the run.
class CRunOutputs {
 public:
  CTextFileWriter breakdown, result;

  // Opens the file of the path the user gave; false when it cannot be.
  bool OpenBreakdown(const CString& path) { return Open(breakdown, m_breakdownPath, m_breakdownDirect, path); }
  bool OpenResult(const CString& path) { return Open(result, m_resultPath, m_resultDirect, path); }
  // A device or a pipe that takes no more bytes is waited for only while
  // `stop` says nothing else.
  void SetStopCheck(const std::function<bool()>& stop) {
    breakdown.SetStopCheck(stop);
    result.SetStopCheck(stop);
  }
  // Hands a breakdown written in place (a device, a pipe, a descriptor)
  // every byte it holds, so that a result written to the same place comes
  // after the whole breakdown. Raises CFileException.
  void HandOverBreakdown() {
    if (breakdown.IsOpen() && !breakdown.IsReplacing()) breakdown.Flush();
  }
  // Called between the replacing of the breakdown and that of the result.
  void SetWhileReplacing(std::function<void()> call) { m_whileReplacing = std::move(call); }
  // Where the files of points computed ahead are made: beside the file the
  // breakdown replaces (where a symbolic link leads), on its disk; in the
  // temporary folder when the breakdown is a device or a pipe, whose folder
  // takes no files.
  std::filesystem::path GetSpillPlace() const;

  // The breakdown holds `points` of `count` points whole, in `bytes` bytes.
  void NoteWholePoints(int points, int count, std::uint64_t bytes) {
    m_wholePoints = points;
    m_pointCount = count;
    m_wholeBytes = bytes;
  }
  void NoteResultWhole() { m_resultWhole = true; }

  // Replaces both targets. Raises CFileException; what was replaced by
  // then is told.
  void Keep();
  // Replaces neither target.
  void Drop();
  // The breakdown cut at its last whole point, when it has one, and the
  // result when it is whole replace their targets; the rest is dropped.
  void KeepWhatIsWhole();

  // What became of the files the user asked for, a line or two each.
  CString GetOutcome() const { return m_outcome; }

 private:
  // Opens the writer; `direct` tells whether it writes a device or a pipe.
  static bool Open(CTextFileWriter& writer, CString& stored, bool& direct, const CString& path);
  // Whether the writer, still open, now replaced its target (a file
  // replaced before stays so).
  static bool Replace(CTextFileWriter& writer, const CString& path);
  void Tell();
  // The line of a file that was not replaced: nothing written, or for a
  // device or a pipe, how far its output went.
  void TellNotReplaced(const char16_t* file, const CString& path, bool direct, std::uint64_t bytesOut);
  void Line(const CString& text, const CString& path);

  CString m_breakdownPath, m_resultPath;
  bool m_breakdownDirect = false, m_resultDirect = false;
  std::function<void()> m_whileReplacing;
  int m_wholePoints = 0, m_pointCount = 0;
  std::uint64_t m_wholeBytes = 0;
  bool m_resultWhole = false;
  bool m_keptBreakdown = false, m_keptResult = false;
  CString m_outcome;
};

// The result file: per point its position and level (XYZ), or the levels of
// a grid as a matrix.
void WriteResultFile(CRoadTrafficNoise& model, CTextFileWriter& file, std::vector<CPredictivePoint>& points,
                     int& depth, bool grid, bool xyz);
