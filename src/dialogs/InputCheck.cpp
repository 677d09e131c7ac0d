/*
 * Turns a failed input check into an information box and a focus move; a passed check shows
 * nothing.
 */
#include "dialogs/InputCheck.h"

#include "platform/qt/DialogBase.h"
#include "platform/qt/WinApp.h"

void ShowInputCheckMessage(DialogBase& dialog, const CString& text, int focusId) {
  AfxUi().ShowMessageBox({u"入力チェック", text, EMessageIcon::Information, EMessageButtons::Ok});
  if (focusId != 0) dialog.GotoDlgCtrl(focusId);
}

bool PassesInputCheck(DialogBase& dialog, const CInputCheckResult& result) {
  if (!result) return true;
  ShowInputCheckMessage(dialog, result->text, result->focusId);
  return false;
}
