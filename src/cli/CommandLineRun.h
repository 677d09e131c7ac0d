#pragma once
// What kerodin-calc puts in the place of the window around a run: the
// answers to the run's dialogs from the command line, its progress on a
// terminal, and the report of how it ended.

#include <atomic>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include "platform/core/JobPorts.h"
#include "platform/core/Text.h"

class CRoadTrafficNoise;

// Exit statuses of kerodin-calc.
inline constexpr int kExitSucceeded = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitCancelled = 2;
inline constexpr int kExitUnreadable = 3;

// How the command line answers the run's dialogs.
struct CommandLineAnswers {
  std::optional<std::string> breakdown;  // the breakdown's save dialog; none: cancelled
  std::optional<std::string> result;     // the result's save dialog; none: cancelled
  bool matrix = false;                   // the layout question: the matrix (No) or XYZ (Yes)
};

// The run's dialogs answered from the command line. A message box of
// information (the level of a single point) is printed on `out`; one that
// warns (a calculation's error, which the run shows in a message box when it
// computes a single point) is kept as the reason of the failure.
class CommandLineUi : public UiPort {
 public:
  CommandLineUi(CommandLineAnswers answers, std::ostream& out) : m_answers(std::move(answers)), m_out(out) {}

  std::optional<CString> AskSaveFileName(const SaveFileRequest& request) override;
  bool AskYesNo(const CString&) override { return !m_answers.matrix; }
  void ShowMessage(const CString& text, EMessageIcon icon) override;

  // The text of the last warning shown; empty when none.
  const CString& GetWarning() const { return m_warning; }
  // The result file given that the run never asked for: it ended before.
  std::optional<std::string> GetResultNotAskedFor() const {
    return m_bResultAsked ? std::nullopt : m_answers.result;
  }

 private:
  CommandLineAnswers m_answers;
  std::ostream& m_out;
  CString m_warning;
  bool m_bResultAsked = false;
};

// Keeps the final status; shows the progress on `progress` when it is a
// terminal's.
class CommandLineSink : public JobSink {
 public:
  CommandLineSink(std::ostream& progress, bool terminal) : m_progress(progress), m_bTerminal(terminal) {}
  void PostNextStep(int step, int count) override;
  void PostStatus(int status) override;
  int Status() const { return m_nStatus.load(); }

 private:
  std::ostream& m_progress;
  bool m_bTerminal;
  bool m_bProgressShown = false;
  std::atomic<int> m_nStatus{0};
};

// Writes how the run of the model ended on `err` (nothing when it
// succeeded): the status's text, the reason of a failure and what became of
// the files, the result file given too when the run ended before it asked
// for it. Returns the exit status.
int ReportRunEnd(int status, const CRoadTrafficNoise& model, const CommandLineUi& ui, std::ostream& err);
