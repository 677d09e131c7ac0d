#include "cli/CommandLineRun.h"

#include "model/RoadTrafficNoise.h"
#include "platform/core/LongJob.h"

std::optional<CString> CommandLineUi::AskSaveFileName(const SaveFileRequest& request) {
  const bool breakdown = request.defaultExtension == u"csv";
  if (!breakdown) m_bResultAsked = true;
  const std::optional<std::string>& path = breakdown ? m_answers.breakdown : m_answers.result;
  if (!path) return std::nullopt;
  return Utf8ToUtf16(*path);
}

void CommandLineUi::ShowMessage(const CString& text, EMessageIcon icon) {
  if (icon == EMessageIcon::Information) {
    m_out << Utf16ToUtf8(text) << std::endl;
    return;
  }
  m_warning = text;
}

void CommandLineSink::PostNextStep(int step, int count) {
  if (!m_bTerminal) return;
  m_progress << '\r' << step << " / " << count << " 処理中" << std::flush;
  m_bProgressShown = true;
}

void CommandLineSink::PostStatus(int status) {
  if (m_bProgressShown) m_progress << '\n';
  m_nStatus.store(status);
}

int ReportRunEnd(int status, const CRoadTrafficNoise& model, const CommandLineUi& ui, std::ostream& err) {
  const auto line = [&err](const CString& text) {
    if (!text.empty()) err << Utf16ToUtf8(text) << '\n';
  };
  // The window asks for the result file only once the points are done; the
  // command line named it before, and it is told of as the run tells of a
  // file it did not replace.
  const auto resultNotAskedFor = [&] {
    if (const std::optional<std::string> path = ui.GetResultNotAskedFor())
      err << "計算結果ファイルは書き換えていません.\n(" << *path << ")\n";
  };
  switch (static_cast<ELongJobStatus>(status)) {
    case ELongJobStatus::Succeeded: return kExitSucceeded;
    case ELongJobStatus::Cancelled:
      err << "キャンセルしました.\n";
      line(model.m_strOutcome);
      resultNotAskedFor();
      return kExitCancelled;
    default:
      err << "エラー発生.\n";
      // A list's failure is stored with the run, a single point's shown.
      line(!model.m_strMessage.empty() ? model.m_strMessage : ui.GetWarning());
      line(model.m_strOutcome);
      resultNotAskedFor();
      return kExitFailed;
  }
}
