/*
 * Puts the run's breakdown and result files in place and writes the result file's text. Opening
 * records each path and whether the writer writes a device or a pipe directly. Keep, Drop or
 * KeepWhatIsWhole then closes the writers whose targets are replaced and discards the rest. Tell
 * builds the outcome text from the kept flags and the whole-point counts noted during the run.
 * WriteResultFile prepares every point with the same file and depth, so each line goes through a
 * point's own breakdown writing.
 */
#include "calc/run/RunOutputs.h"

#include <system_error>

#include "model/BreakdownLines.h"
#include "model/CalcInfo.h"
#include "model/PredictivePoint.h"
#include "model/RoadTrafficNoise.h"
#include "platform/core/Format.h"

namespace {

std::filesystem::path ToPath(const CString& path) { return std::filesystem::path(Utf16ToUtf8(path)); }

}  // namespace

// The point keeps pointers to `model`, `file` and `depth`, so all three must outlive its writing.
void PreparePoint(CPredictivePoint& point, CRoadTrafficNoise& model, CTextFileWriter& file, int& depth) {
  point.m_pJob = &model;
  point.m_pBreakdownFile = &file;
  point.m_pBreakdownDepth = &depth;
  point.m_dTouchDistance = model.m_dTouchDistance;
  point.m_dObstacleRectWidth = model.m_dObstacleRectWidth;
  point.m_dGroundRectWidth = model.m_dGroundRectWidth;
  point.m_dEffectiveDistance = model.m_dEffectiveDistance;
  // A run that was cancelled may have left the output off.
  point.m_bBreakdownOutput = 1;
}

// When the breakdown is written beside its target, the target's path is returned; otherwise a
// subfolder of the temporary directory, or of /tmp when that directory cannot be found.
std::filesystem::path CRunOutputs::GetSpillPlace() const {
  if (breakdown.IsReplacing()) return breakdown.GetTarget();
  std::error_code error;
  const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
  return (error ? std::filesystem::path("/tmp") : temp) / "kerodin-breakdown";
}

// The breakdown is replaced before the hook is called, and the result after it; `|=` keeps a
// replacement made by an earlier call.
void CRunOutputs::Keep() {
  m_keptBreakdown |= Replace(breakdown, m_breakdownPath);
  if (m_whileReplacing) m_whileReplacing();
  m_keptResult |= Replace(result, m_resultPath);
  Tell();
}

void CRunOutputs::Drop() {
  breakdown.Discard();
  result.Discard();
  Tell();
}

// The breakdown is cut only when at least one point is whole: with 3 of 10 whole it is truncated
// to m_wholeBytes and told as [3/10]. A CFileException is swallowed so that Drop still discards
// the rest and tells the outcome.
void CRunOutputs::KeepWhatIsWhole() {
  try {
    if (breakdown.IsOpen() && m_wholePoints > 0 && breakdown.TruncateTo(m_wholeBytes))
      m_keptBreakdown |= Replace(breakdown, m_breakdownPath);
    if (m_resultWhole) m_keptResult |= Replace(result, m_resultPath);
  } catch (const CFileException&) {
  }
  Drop();
}

bool CRunOutputs::Open(CTextFileWriter& writer, CString& stored, bool& direct, const CString& path) {
  stored = path;
  const bool open = writer.Open(ToPath(path));
  direct = open && !writer.IsReplacing();
  return open;
}

// A path not given, or a writer already closed, yields false, so a second call leaves the kept
// flag as it was.
bool CRunOutputs::Replace(CTextFileWriter& writer, const CString& path) {
  if (path.empty() || !writer.IsOpen()) return false;
  writer.Close();
  return true;
}

// Rebuilt from scratch on each call, so only the last call's text remains.
void CRunOutputs::Tell() {
  m_outcome.clear();
  if (!m_breakdownPath.empty()) {
    if (!m_keptBreakdown)
      TellNotReplaced(u"計算内訳ファイル", m_breakdownPath, m_breakdownDirect, breakdown.GetBytesOut());
    else if (m_wholePoints < m_pointCount)
      Line(Format(u"計算内訳ファイルには予測点[%d/%d]までを出力しました.", m_wholePoints, m_pointCount),
           m_breakdownPath);
    else
      Line(u"計算内訳ファイルを出力しました.", m_breakdownPath);
  }
  if (!m_resultPath.empty()) {
    if (m_keptResult)
      Line(u"計算結果ファイルを出力しました.", m_resultPath);
    else
      TellNotReplaced(u"計算結果ファイル", m_resultPath, m_resultDirect, result.GetBytesOut());
  }
}

// Bytes already handed to a device or a pipe cannot be taken back, so their count is told instead
// of "not rewritten".
void CRunOutputs::TellNotReplaced(const char16_t* file, const CString& path, bool direct, std::uint64_t bytesOut) {
  // What a device or a pipe took is gone out, whatever becomes of the run.
  if (direct && bytesOut > 0)
    Line(Format(u"%sへの出力は%lluバイトで止まりました.", file, bytesOut), path);
  else
    Line(Format(u"%sは書き換えていません.", file), path);
}

void CRunOutputs::Line(const CString& text, const CString& path) {
  if (!m_outcome.empty()) m_outcome += u"\n";
  m_outcome += text + u"\n(" + path + u")";
}

void WriteResultFile(CRoadTrafficNoise& model, CTextFileWriter& file, std::vector<CPredictivePoint>& points,
                     int& depth, bool grid, bool xyz) {
  // Lines that belong to no one point (the header, the line ends) are
  // written through a point of their own with the same handles.
  CPredictivePoint writer;
  PreparePoint(writer, model, file, depth);
  // The points of one stored line, m_nDivV + 1.
  const size_t perLine = static_cast<size_t>(model.m_calcInfo.m_nDivV) + 1;

  if (xyz) {
    writer.WriteBreakdown(u"# 予測点X[m] Y[m] 等価騒音レベルLAeqT[dB] 予測点Z[m]", EBreakdownMode::Raw);
    for (size_t i = 0; i < points.size(); ++i) {
      CPredictivePoint& point = points[i];
      PreparePoint(point, model, file, depth);
      const CVector3D& P = point.m_ptPosition;
      point.WriteBreakdown(Format(u"%.3f %.3f %.1f %.3f", P.x, P.y, point.m_result.m_dValue, P.z), EBreakdownMode::Raw,
                           1);
      // An empty line after each stored line of a grid.
      if (grid && (i + 1) % perLine == 0) writer.WriteBreakdown(u"", EBreakdownMode::Raw, 1);
    }
    writer.WriteBreakdown(u"", EBreakdownMode::Raw, 1);
    return;
  }

  // The matrix: text line k holds the k-th point of every stored line.
  const size_t lines = static_cast<size_t>(model.m_calcInfo.m_nDivH) + 1;
  for (size_t k = 0; k < perLine; ++k) {
    for (size_t c = 0; c < lines; ++c) {
      CPredictivePoint& point = points.at(c * perLine + k);
      PreparePoint(point, model, file, depth);
      point.WriteBreakdown(Format(u" %.1f", point.m_result.m_dValue), EBreakdownMode::Append);
    }
    writer.WriteBreakdown(u"", EBreakdownMode::Raw, 1);
  }
}

