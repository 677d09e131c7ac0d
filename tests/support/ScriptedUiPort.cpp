/*
 * Plays scripted answers to the program's UI prompts in tests. Expect calls queue answers in
 * order, and each prompt method builds a Prompt record. Next logs that record and takes the front
 * answer, failing the test when the queue is empty or the kinds differ. The queue and the log
 * share one mutex, so prompts may come from a job thread.
 */
#include "support/ScriptedUiPort.h"

#include <gtest/gtest.h>

#include "platform/core/Text.h"

namespace {

// The names appear only in failure messages; "?" covers a value outside the enum.
const char* KindName(ScriptedUiPort::Kind kind) {
  switch (kind) {
    case ScriptedUiPort::Kind::SaveFile: return "save dialog";
    case ScriptedUiPort::Kind::YesNo: return "Yes/No question";
    case ScriptedUiPort::Kind::Message: return "message box";
    case ScriptedUiPort::Kind::MessageBox: return "message box with buttons";
    case ScriptedUiPort::Kind::OpenFile: return "open dialog";
  }
  return "?";
}

ScriptedUiPort::Prompt MakePrompt(ScriptedUiPort::Kind kind, const CString& text, EMessageIcon icon) {
  ScriptedUiPort::Prompt p;
  p.kind = kind;
  p.text = text;
  p.icon = icon;
  return p;
}

}  // namespace

void ScriptedUiPort::ExpectSaveFile(std::optional<CString> answer) {
  std::lock_guard lock(m_mutex);
  // An Answer holds a kind, a path, a yes flag and a button; the fields a kind does not read get
  // placeholders.
  m_answers.push_back({Kind::SaveFile, std::move(answer), false, EMessageAnswer::Ok});
}

void ScriptedUiPort::ExpectYesNo(bool yes) {
  std::lock_guard lock(m_mutex);
  m_answers.push_back({Kind::YesNo, std::nullopt, yes, EMessageAnswer::Ok});
}

void ScriptedUiPort::ExpectMessage() {
  std::lock_guard lock(m_mutex);
  m_answers.push_back({Kind::Message, std::nullopt, false, EMessageAnswer::Ok});
}

void ScriptedUiPort::ExpectMessageBox(EMessageAnswer answer) {
  std::lock_guard lock(m_mutex);
  m_answers.push_back({Kind::MessageBox, std::nullopt, false, answer});
}

void ScriptedUiPort::ExpectOpenFile(std::optional<CString> answer) {
  std::lock_guard lock(m_mutex);
  m_answers.push_back({Kind::OpenFile, std::move(answer), false, EMessageAnswer::Ok});
}

std::optional<ScriptedUiPort::Answer> ScriptedUiPort::Next(Kind kind, const Prompt& shown) {
  Prompt prompt = shown;
  prompt.thread = std::this_thread::get_id();
  // The callback runs before the lock is taken, so it can call back into this port without
  // deadlocking.
  if (m_onPrompt) m_onPrompt(prompt);
  std::lock_guard lock(m_mutex);
  // Every prompt is logged, even one that then fails, so Prompts shows all that was asked.
  m_prompts.push_back(prompt);
  if (m_answers.empty()) {
    ADD_FAILURE() << "unexpected " << KindName(kind) << ": " << Utf16ToUtf8(prompt.text);
    return std::nullopt;
  }
  Answer a = m_answers.front();
  // A mismatched answer is still consumed, so the script moves on past it.
  m_answers.pop_front();
  if (a.kind != kind) {
    ADD_FAILURE() << "expected a " << KindName(a.kind) << ", got a " << KindName(kind) << ": "
                  << Utf16ToUtf8(prompt.text);
    return std::nullopt;
  }
  return a;
}

std::optional<CString> ScriptedUiPort::AskSaveFileName(const SaveFileRequest& request) {
  return AskSaveFileNameFrom(request, {});
}

std::optional<CString> ScriptedUiPort::AskSaveFileNameFrom(const SaveFileRequest& request, const CString& initialPath) {
  Prompt p = MakePrompt(Kind::SaveFile, request.title, EMessageIcon::Information);
  p.request = request;
  p.initialPath = initialPath;
  auto a = Next(Kind::SaveFile, p);
  // A failed prompt gives no path, as a cancelled dialog would.
  return a ? a->path : std::nullopt;
}

bool ScriptedUiPort::AskYesNo(const CString& text) {
  auto a = Next(Kind::YesNo, MakePrompt(Kind::YesNo, text, EMessageIcon::Question));
  // The answer is no when no matching answer was queued.
  return a && a->yes;
}

void ScriptedUiPort::ShowMessage(const CString& text, EMessageIcon icon) {
  Next(Kind::Message, MakePrompt(Kind::Message, text, icon));
}

EMessageAnswer ScriptedUiPort::ShowMessageBox(const MessageBoxRequest& request) {
  Prompt p = MakePrompt(Kind::MessageBox, request.text, request.icon);
  p.caption = request.caption;
  p.buttons = request.buttons;
  p.defaultButton = request.defaultButton;
  auto a = Next(Kind::MessageBox, p);
  // Cancel is returned when the script had no answer to give.
  return a ? a->button : EMessageAnswer::Cancel;
}

std::optional<CString> ScriptedUiPort::AskOpenFileName(const OpenFileRequest& request) {
  Prompt p = MakePrompt(Kind::OpenFile, request.title, EMessageIcon::Information);
  p.openRequest = request;
  auto a = Next(Kind::OpenFile, p);
  return a ? a->path : std::nullopt;
}

std::vector<ScriptedUiPort::Prompt> ScriptedUiPort::Prompts() const {
  std::lock_guard lock(m_mutex);
  return m_prompts;
}

size_t ScriptedUiPort::Unanswered() const {
  std::lock_guard lock(m_mutex);
  return m_answers.size();
}
