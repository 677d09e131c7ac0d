#pragma once
// A UiPort for tests: answers from a queue of expected prompts, records every
// prompt, and reports a test failure for a prompt it was not told to expect
// (answering it as a cancel, a No or an OK).

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/JobPorts.h"

class ScriptedUiPort : public UiPort {
 public:
  enum class Kind { SaveFile, YesNo, Message, MessageBox, OpenFile };

  struct Prompt {
    Kind kind;
    CString text;  // the dialog title, the question or the message
    EMessageIcon icon = EMessageIcon::Information;
    SaveFileRequest request;  // SaveFile only
    CString caption;          // MessageBox only
    EMessageButtons buttons = EMessageButtons::Ok;  // MessageBox only
    EMessageDefault defaultButton = EMessageDefault::First;  // MessageBox only
    OpenFileRequest openRequest;                     // OpenFile only
    CString initialPath;  // SaveFile only: the file the dialog proposed
    std::thread::id thread;  // the thread the prompt was shown on
  };

  // Runs, on the prompt's thread, whenever a prompt arrives (before it is
  // answered): a test looks at what the user sees beside the prompt.
  std::function<void(const Prompt&)> m_onPrompt;

  // Expect a save dialog; answer with the path, or cancel when none.
  void ExpectSaveFile(std::optional<CString> answer);
  // Expect a Yes/No question; answer Yes when true.
  void ExpectYesNo(bool yes);
  // Expect a message box.
  void ExpectMessage();
  // Expect a message box of the user interface; answer with the button.
  void ExpectMessageBox(EMessageAnswer answer);
  // Expect an open dialog; answer with the path, or cancel when none.
  void ExpectOpenFile(std::optional<CString> answer);

  std::optional<CString> AskSaveFileName(const SaveFileRequest& request) override;
  bool AskYesNo(const CString& text) override;
  void ShowMessage(const CString& text, EMessageIcon icon) override;
  EMessageAnswer ShowMessageBox(const MessageBoxRequest& request) override;
  std::optional<CString> AskOpenFileName(const OpenFileRequest& request) override;
  std::optional<CString> AskSaveFileNameFrom(const SaveFileRequest& request, const CString& initialPath) override;

  std::vector<Prompt> Prompts() const;
  // The number of expected prompts that never came.
  size_t Unanswered() const;

 private:
  struct Answer {
    Kind kind;
    std::optional<CString> path;
    bool yes = false;
    EMessageAnswer button = EMessageAnswer::Ok;
  };
  std::optional<Answer> Next(Kind kind, const Prompt& prompt);

  mutable std::mutex m_mutex;
  std::deque<Answer> m_answers;
  std::vector<Prompt> m_prompts;
};
