// The calculation breakdown writer of a prediction point: every line of the
// breakdown and of the result file passes through WriteBreakdown, which is
// also where a cancel request is noticed and a failed write is reported.

#include <string_view>

#include "model/Band.h"
#include "model/PredictivePoint.h"
#include "model/Vector3D.h"
#include "platform/core/Format.h"
#include "platform/core/LongJob.h"
#include "platform/core/TextFileWriter.h"

namespace {

// Markers of the nesting depth, indexed by depth modulo 14.
constexpr std::u16string_view kLevelMarkers[] = {u"★", u"◆", u"■", u"▲", u"▼", u"●", u"◎",
                                                 u"☆", u"◇", u"□", u"△", u"▽", u"〇", u"・"};
constexpr int kLevelMarkerCount = static_cast<int>(sizeof kLevelMarkers / sizeof kLevelMarkers[0]);

constexpr char16_t kWriteFailedMessage[] = u"テキストファイル出力失敗!";

// Line breaks precede the text they belong to.
void WriteLineBreaks(CTextFileWriter& file, int count) {
  for (int i = 0; i < count; ++i) file.WriteString(u"\n");
}

}  // namespace

void CPredictivePoint::CheckCancel() const {
  if (m_pJob != nullptr && m_pJob->IsCancelRequested()) throw -1;
}

bool CPredictivePoint::HasBreakdownFile() const {
  if (m_pJob == nullptr) return false;
  CheckCancel();
  return m_pBreakdownFile != nullptr && m_pBreakdownFile->IsOpen();
}

bool CPredictivePoint::IsBreakdownWritable() const { return HasBreakdownFile() && m_bBreakdownOutput != 0; }

void CPredictivePoint::WriteBreakdown(const CString& text, int mode, int lineBreaks, int reset) const {
  if (!HasBreakdownFile()) return;

  const bool output = m_bBreakdownOutput != 0;
  try {
    if (mode == EBreakdownMode::NewLine) {
      int depth = 0;
      if (m_pBreakdownDepth != nullptr) {
        if (reset == 2 || *m_pBreakdownDepth < 0) *m_pBreakdownDepth = 0;
        depth = *m_pBreakdownDepth;
      }
      if (!output) return;
      WriteLineBreaks(*m_pBreakdownFile, lineBreaks);
      // Each level is a cell " ,", so that the marker and the text stand in
      // column depth + 1.
      CString line;
      line.reserve(2 * static_cast<std::size_t>(depth) + 2 + text.size());
      for (int i = 0; i < depth; ++i) line += u" ,";
      if (depth > 0) line += u' ';
      line += kLevelMarkers[depth % kLevelMarkerCount];
      line += text;
      m_pBreakdownFile->WriteString(line);
    } else if (mode == EBreakdownMode::Raw) {
      if (!output) return;
      WriteLineBreaks(*m_pBreakdownFile, lineBreaks);
      m_pBreakdownFile->WriteString(text);
    } else {
      if (!output) return;
      m_pBreakdownFile->WriteString(text);
    }
  } catch (const CFileException& e) {
    // The first failure of a run is the one the user sees; the cancel flag
    // stays as it is, so the run ends as failed.
    m_pJob->SetMessageOnce(GetWriteFailureText(e));
    throw -2;
  }
}

CString GetWriteFailureText(const CFileException& failure) {
  const CString& report = failure.GetReport();
  return report.empty() ? CString(kWriteFailedMessage) : kWriteFailedMessage + (u"\n" + report);
}

CString CPredictivePoint::GetLevelMarker() const {
  const int depth = m_pBreakdownDepth != nullptr ? *m_pBreakdownDepth : 0;
  // A negative depth counts as 0, as it does for every write.
  return CString(kLevelMarkers[depth > 0 ? depth % kLevelMarkerCount : 0]);
}

void CPredictivePoint::WritePosition(const CVector3D& pt) const {
  if (!IsBreakdownWritable()) return;
  WriteBreakdown(Format(u", X[m]→, %.3f, Y[m]→, %.3f, Z[m]→, %.3f", pt.x, pt.y, pt.z), EBreakdownMode::Append);
}

void CPredictivePoint::WriteBand(const CBand& band) const {
  if (!IsBreakdownWritable()) return;
  constexpr std::u16string_view kItem = u", %g[Hz]バンド→, %.2f";
  switch (band.m_nType) {
    case EBandType::Octave:
      for (int i = 0; i < CBand::kOctaveCount; ++i)
        WriteBreakdown(Format(kItem, CBand::GetOctaveFrequency(i), band.m_dOctave[i]), EBreakdownMode::Append);
      break;
    case EBandType::ThirdOctave:
      for (int i = 0; i < CBand::kThirdCount; ++i)
        WriteBreakdown(Format(kItem, CBand::GetThirdOctaveFrequency(i), band.m_dThird[i]), EBreakdownMode::Append);
      break;
    default:
      // A type outside the three counts as a single value, as everywhere.
      WriteBreakdown(Format(kItem, 0.0, band.m_dValue), EBreakdownMode::Append);
      break;
  }
}
