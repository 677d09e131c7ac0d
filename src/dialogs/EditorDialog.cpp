/*
 * Drives an editor's life from opening to handing back. Opening loads the item into the controls.
 * Apply, OK and the child buttons write through CheckAndApply. OK, Cancel and the child buttons
 * then set the document's edit mode and end or finish the dialog. All OK and All Cancel set the
 * document's cascade flag, which each editor shown afterwards reads to press its own OK or Cancel.
 */
#include "dialogs/EditorDialog.h"

#include "app/ControlIds.h"
#include "platform/qt/FrameworkIds.h"

CEditorDialog::CEditorDialog(CKerodinDoc& doc, QWidget* parent) : CDocDialog(&doc, parent) {
  OnButton(IDC_APPLY, [this] { OnApply(); });
  OnButton(IDC_ALL_OK, [this] { OnAllOK(); });
  OnButton(IDC_ALL_CANCEL, [this] { OnAllCancel(); });
}

bool CEditorDialog::OnInitDialog() {
  // The entry mode is recorded first. Then the members are loaded and pushed to the controls, the
  // enable rules read those controls, and the child buttons are disabled last so no rule
  // re-enables one.
  EntryMode() = Doc().m_nEditMode;
  LoadFields();
  UpdateData(false);
  ApplyEnableRules();
  UpdateChildButtons();
  Doc().PlaceDialog(this);
  return true;
}

int CEditorDialog::CheckAndApply() {
  // Stops at the first failed step; the item is written only after both the exchange and the
  // checks pass.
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
  ReturnToList(IDOK);
}

void CEditorDialog::OnCancel() {
  // The group's backup is restored before the dialog leaves.
  RestoreBackup();
  ReturnToList(IDCANCEL);
}

void CEditorDialog::ReturnToList(int result) {
  Doc().RememberDialogCenter(this);
  if (isModal()) {
    // The document runs the list of the editor's mode next.
    if (result == IDOK) ClearSelection();
    EntryMode() = 0;
    Doc().m_nEditMode = GetEditModeListMode(Doc().m_nEditMode);
  }
  Finish(result);
}

void CEditorDialog::OnAllOK() {
  Doc().m_nCascadeClose = 1;
  OnOK();
}

void CEditorDialog::OnAllCancel() {
  Doc().m_nCascadeClose = -1;
  OnCancel();
}

void CEditorDialog::BindChildButton(int id, int childListMode, std::function<void()> setChildTarget) {
  m_childButtons.emplace_back(id, childListMode);
  OnButton(id, [this, childListMode, setter = std::move(setChildTarget)] { OpenChildList(childListMode, setter); });
}

void CEditorDialog::UpdateChildButtons() {
  for (const auto& [id, mode] : m_childButtons)
    if (!Doc().HasDialogsForList(mode)) EnableControls({id}, false);
}

void CEditorDialog::OpenChildList(int childListMode, const std::function<void()>& setChildTarget) {
  if (!Doc().HasDialogsForList(childListMode)) return;
  // A failed snapshot stops here, although the fields have already been written.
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
  // Unlike a top-level list, an editor leaves the flag set, so the next dialog shown carries the
  // chain on.
  if (cascade != 0) PostCommand(cascade > 0 ? IDOK : IDCANCEL);
}
