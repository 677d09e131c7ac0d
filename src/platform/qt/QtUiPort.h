#pragma once
// The user-interface ports over Qt: message boxes with Japanese buttons and
// Qt's own (non-native) file dialogs. A call from a worker thread is carried
// out on the user-interface thread, which the caller waits for.

#include <QStringList>

#include "platform/core/JobPorts.h"

class QtUiPort : public UiPort {
 public:
  std::optional<CString> AskSaveFileName(const SaveFileRequest& request) override;
  std::optional<CString> AskSaveFileNameFrom(const SaveFileRequest& request, const CString& initialPath) override;
  bool AskYesNo(const CString& text) override;
  void ShowMessage(const CString& text, EMessageIcon icon) override;
  EMessageAnswer ShowMessageBox(const MessageBoxRequest& request) override;
  std::optional<CString> AskOpenFileName(const OpenFileRequest& request) override;
};

// Opens files with the desktop's program for them.
class QtShellPort : public ShellPort {
 public:
  void OpenWithShell(const CString& path) override;
};

// A filter of the form "JPEG(*.jpg)|*.jpg|BMP(*.bmp)|*.bmp||" as Qt's name
// filters. The patterns match without regard to case ("*.jpg" also finds
// "PLAN.JPG"); the user sees the labels as written.
QStringList ConvertFileFilter(const CString& filter);
