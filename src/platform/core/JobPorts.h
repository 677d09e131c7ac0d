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

// An open-file dialog: the chosen file must exist.
struct OpenFileRequest {
  CString title;
  CString filter;       // "背景画像JPEG(*.jpg)|*.jpg|背景画像BMP(*.bmp)|*.bmp||"
  CString initialPath;  // folder or file to start in; empty: the dialog's own choice
};

// The buttons of a message box.
enum class EMessageButtons { Ok, OkCancel, YesNo, YesNoCancel };

// The button that closed a message box; the numbers are the framework's
// dialog result ids.
enum class EMessageAnswer { Ok = 1, Cancel = 2, Yes = 6, No = 7 };

// The button of a message box that Return presses, counted in the order
// EMessageButtons names them (OK, キャンセル; はい, いいえ, キャンセル), as
// the platform's flags for the first, second and third button do. A box
// whose question would throw work away defaults to the button that keeps it.
enum class EMessageDefault { First, Second, Third };

// A message box of the user interface.
struct MessageBoxRequest {
  CString caption;
  CString text;
  EMessageIcon icon = EMessageIcon::Information;
  EMessageButtons buttons = EMessageButtons::Ok;
  EMessageDefault defaultButton = EMessageDefault::First;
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

  // The user interface's own prompts. Every message box and file dialog of
  // the program goes through these. The defaults serve ports that only a
  // job uses: a box with an OK button is shown through ShowMessage, a Yes/No
  // question through AskYesNo, anything else is answered Cancel, and an
  // open dialog is cancelled.
  virtual EMessageAnswer ShowMessageBox(const MessageBoxRequest& request);
  virtual std::optional<CString> AskOpenFileName(const OpenFileRequest& request);
  // A save dialog that proposes a file (a name, with or without a folder).
  virtual std::optional<CString> AskSaveFileNameFrom(const SaveFileRequest& request, const CString& initialPath);
};

// Hands a file to the desktop's program for it ("open" verb).
class ShellPort {
 public:
  virtual ~ShellPort() = default;
  virtual void OpenWithShell(const CString& path) = 0;
};

inline EMessageAnswer UiPort::ShowMessageBox(const MessageBoxRequest& request) {
  switch (request.buttons) {
    case EMessageButtons::Ok:
      ShowMessage(request.text, request.icon);
      return EMessageAnswer::Ok;
    case EMessageButtons::YesNo:
      return AskYesNo(request.text) ? EMessageAnswer::Yes : EMessageAnswer::No;
    case EMessageButtons::OkCancel:
    case EMessageButtons::YesNoCancel:
      break;
  }
  return EMessageAnswer::Cancel;
}

inline std::optional<CString> UiPort::AskOpenFileName(const OpenFileRequest&) { return std::nullopt; }

inline std::optional<CString> UiPort::AskSaveFileNameFrom(const SaveFileRequest& request, const CString&) {
  return AskSaveFileName(request);
}
