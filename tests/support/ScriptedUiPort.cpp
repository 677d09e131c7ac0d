#include "support/ScriptedUiPort.h"

#include <gtest/gtest.h>

#include "platform/core/Text.h"

namespace {

const char* KindName(ScriptedUiPort::Kind kind) {
  switch (kind) {
    case ScriptedUiPort::Kind::SaveFile: return "save dialog";
    case ScriptedUiPort::Kind::YesNo: return "Yes/No question";
    case ScriptedUiPort::Kind::Message: return "message box";
  }
  return "?";
}

}  // namespace

void ScriptedUiPort::ExpectSaveFile(std::optional<CString> answer) {
  std::lock_guard lock(m_mutex);
  m_answers.push_back({Kind::SaveFile, std::move(answer), false});
}

void ScriptedUiPort::ExpectYesNo(bool yes) {
  std::lock_guard lock(m_mutex);
  m_answers.push_back({Kind::YesNo, std::nullopt, yes});
}

void ScriptedUiPort::ExpectMessage() {
  std::lock_guard lock(m_mutex);
  m_answers.push_back({Kind::Message, std::nullopt, false});
}

std::optional<ScriptedUiPort::Answer> ScriptedUiPort::Next(Kind kind, const Prompt& prompt) {
  std::lock_guard lock(m_mutex);
  m_prompts.push_back(prompt);
  if (m_answers.empty()) {
    ADD_FAILURE() << "unexpected " << KindName(kind) << ": " << Utf16ToUtf8(prompt.text);
    return std::nullopt;
  }
  Answer a = m_answers.front();
  m_answers.pop_front();
  if (a.kind != kind) {
    ADD_FAILURE() << "expected a " << KindName(a.kind) << ", got a " << KindName(kind) << ": "
                  << Utf16ToUtf8(prompt.text);
    return std::nullopt;
  }
  return a;
}

std::optional<CString> ScriptedUiPort::AskSaveFileName(const SaveFileRequest& request) {
  auto a = Next(Kind::SaveFile, {Kind::SaveFile, request.title, EMessageIcon::Information, request});
  return a ? a->path : std::nullopt;
}

bool ScriptedUiPort::AskYesNo(const CString& text) {
  auto a = Next(Kind::YesNo, {Kind::YesNo, text, EMessageIcon::Question, {}});
  return a && a->yes;
}

void ScriptedUiPort::ShowMessage(const CString& text, EMessageIcon icon) {
  Next(Kind::Message, {Kind::Message, text, icon, {}});
}

std::vector<ScriptedUiPort::Prompt> ScriptedUiPort::Prompts() const {
  std::lock_guard lock(m_mutex);
  return m_prompts;
}

size_t ScriptedUiPort::Unanswered() const {
  std::lock_guard lock(m_mutex);
  return m_answers.size();
}
