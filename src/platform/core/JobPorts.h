#pragma once
// The two ports through which a job running on a worker thread reaches the
// user interface. The program implements them over its windows, the tests with
// recording and scripted stand-ins, the command-line host over the terminal.

#include <optional>

#include "platform/core/Text.h"

// Receives a job's progress and end, in place of a window's message queue.
// Calls come from the worker thread; an implementation must not block for
// long (a window implementation posts and returns).
class JobSink {
 public:
  virtual ~JobSink() = default;
  // The step just begun (from 1) and the number of steps.
  virtual void PostNextStep(int step, int count) = 0;
  // The job's final status, an ELongJobStatus.
  virtual void PostStatus(int status) = 0;
};

// What the message boxes of the program show beside their text.
enum class EMessageIcon { Information, Warning, Question, Error };

// A save-file dialog as the job asks for it.
struct SaveFileRequest {
  CString title;
  CString defaultExtension;  // without the dot, e.g. "csv"
  CString filter;            // "csv File (*.csv)|*.csv||"
  bool overwritePrompt = true;
};

// The dialogs a job shows while it runs. The calls come from the worker thread
// and return the user's answer; an implementation that needs its own thread
// for dialogs marshals the call there and waits.
class UiPort {
 public:
  virtual ~UiPort() = default;
  // The chosen path, or nothing when the user cancelled.
  virtual std::optional<CString> AskSaveFileName(const SaveFileRequest& request) = 0;
  // A question with Yes and No buttons and the question icon: true for Yes.
  virtual bool AskYesNo(const CString& text) = 0;
  // A message box with an OK button.
  virtual void ShowMessage(const CString& text, EMessageIcon icon) = 0;
};
