#include "dialogs/EditorDialog.h"

#include "app/ControlIds.h"
#include "platform/qt/FrameworkIds.h"

CEditorDialog::CEditorDialog(CKerodinDoc& doc, QWidget* parent) : CDocDialog(&doc, parent) {
  OnButton(IDC_APPLY, [this] { OnApply(); });
  OnButton(IDC_ALL_OK, [this] { OnAllOK(); });
  OnButton(IDC_ALL_CANCEL, [this] { OnAllCancel(); });
}

bool CEditorDialog::OnInitDialog() {
  EntryMode() = Doc().m_nEditMode;
  LoadFields();
  UpdateData(false);
  ApplyEnableRules();
  Doc().PlaceDialog(this);
  return true;
}

int CEditorDialog::CheckAndApply() {
  if (!UpdateData(true)) return 0;
  if (!CheckFields()) return 0;
  return WriteFields() ? 1 : 0;
}

void CEditorDialog::OnApply() {
  if (CheckAndApply() != 0) Doc().SendHint(EUpdateHint::RedrawOverlay);
}

void CEditorDialog::OnOK() {
  if (CheckAndApply() == 0 || !CheckOnOK()) {
    // The chain of All OK stops here, in this dialog.
    if (TakesPartInCascade()) Doc().m_nCascadeClose = 0;
    return;
  }
  ResetSnapshot();
  Doc().RememberDialogCenter(this);
  Finish(IDOK);
}

void CEditorDialog::OnCancel() {
  RestoreBackup();
  Doc().RememberDialogCenter(this);
  Finish(IDCANCEL);
}

void CEditorDialog::OnAllOK() {
  Doc().m_nCascadeClose = 1;
  OnOK();
}

void CEditorDialog::OnAllCancel() {
  Doc().m_nCascadeClose = -1;
  OnCancel();
}

void CEditorDialog::OpenChildList(int childListMode, const std::function<void()>& setChildTarget) {
  if (CheckAndApply() == 0 || !TakeSnapshot()) return;
  Doc().RememberDialogCenter(this);
  setChildTarget();
  Doc().m_nEditMode = childListMode;
  Finish(IDOK);
}

void CEditorDialog::Finish(int result) {
  if (isModal())
    EndDialog(result);
  else
    Doc().OnDialogFinished();
}

void CEditorDialog::OnShowWindow(bool show) {
  if (!show || !TakesPartInCascade()) return;
  const int cascade = Doc().m_nCascadeClose;
  if (cascade != 0) PostCommand(cascade > 0 ? IDOK : IDCANCEL);
}
