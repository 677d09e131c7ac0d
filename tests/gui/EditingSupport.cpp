#include "EditingSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "app/KerodinView.h"
#include "dialogs/EditDialogs.h"
#include "docfile/DocumentFile.h"
#include "platform/qt/DialogBase.h"

CKerodinApp& StartWithDialogs(AppSession& s) {
  CKerodinApp& app = s.Start();
  RegisterEditDialogs(app.m_editDialogs);
  return app;
}

CKerodinDoc* OpenScene(AppSession& s, const std::string& name, CRoadTrafficNoise model, int windows) {
  std::vector<CViewRecord> records(static_cast<std::size_t>(windows));
  for (CViewRecord& r : records) r.m_viewData = MakeDefaultViewData(500, 300);
  const std::filesystem::path path = s / name;
  WriteDocumentFile(path, records, model);
  CDocument* doc = s.App().OpenDocumentFile(Utf8ToUtf16(path.string()));
  Pump();
  return static_cast<CKerodinDoc*>(doc);
}

bool PumpUntil(const std::function<bool()>& condition) {
  for (int i = 0; i < 50; ++i) {
    if (condition()) return true;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
  return condition();
}

DialogBase& AsDialog(QWidget* modal) {
  auto* dialog = dynamic_cast<DialogBase*>(modal);
  if (dialog == nullptr) throw std::logic_error("the modal window is no dialog of the framework");
  return *dialog;
}

ScriptedUiPort::Prompt LastPrompt(const ScriptedUiPort& ui) {
  const std::vector<ScriptedUiPort::Prompt> prompts = ui.Prompts();
  if (prompts.empty()) throw std::logic_error("no prompt came");
  return prompts.back();
}
