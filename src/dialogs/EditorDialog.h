#pragma once
// The editors: one item of a list, chosen by the group's selection, with
// its fields in edit controls. "適用" (1010) writes the fields into the
// item, OK writes them and goes back to the list, Cancel restores the list
// as it was when the list opened the editor. Nested editors have "All OK"
// (1015) and "All Cancel" (1017) and child buttons that open the list of
// the item's children.
//
// Every write goes through CheckAndApply: the data exchange (numbers and
// their limits), then the editor's own checks, and only when all pass are
// the fields written into the item, all at once.

#include <functional>

#include "app/DocDialog.h"
#include "app/KerodinDoc.h"
#include "editing/EditOps.h"

class CEditorDialog : public CDocDialog {
  Q_OBJECT
 public:
  CEditorDialog(CKerodinDoc& doc, QWidget* parent);

  // 1 when the fields passed every check and were written, 0 otherwise.
  int CheckAndApply();
  void OnApply();
  void OnAllOK();
  void OnAllCancel();

 protected:
  // Call once the template's controls exist.
  void BindEditorControls() { BindControls(); }

  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnShowWindow(bool show) override;

  // The item's fields into the members; false when there is no item.
  virtual void LoadFields() = 0;
  // After the data exchange: the editor's own checks in their order; the
  // first that fails shows its message (ShowInputCheckMessage) and returns
  // false.
  virtual bool CheckFields() { return true; }
  // The members into the item; false when there is no item.
  virtual bool WriteFields() = 0;
  // Checks of OK beyond CheckAndApply.
  virtual bool CheckOnOK() { return true; }
  // Enables and disables controls by the state of combos and check boxes.
  virtual void ApplyEnableRules() {}
  // Whether the editor presses its own OK or Cancel when shown during All
  // OK or All Cancel, and clears the flag when a check fails.
  virtual bool TakesPartInCascade() const { return true; }

  // A child button: applies the fields, keeps a copy of the item for the
  // child list's Cancel, points the child group at the item's children and
  // goes to the child list's mode.
  void OpenChildList(int childListMode, const std::function<void()>& setChildTarget);

  // The group's side (CEditorDialogOf).
  virtual int& EntryMode() = 0;
  virtual void RestoreBackup() = 0;
  virtual void ResetSnapshot() = 0;
  virtual bool TakeSnapshot() = 0;

  // Hands back to the document: a modeless editor tells it that it
  // finished, a modal one ends its loop with the result.
  void Finish(int result);

  CKerodinDoc& Doc() const { return *m_pDoc; }
};

// An editor of one item of an edit group.
template <class T>
class CEditorDialogOf : public CEditorDialog {
 public:
  CEditorDialogOf(CKerodinDoc& doc, CEditGroup<T>& group, QWidget* parent) : CEditorDialog(doc, parent), m_group(group) {}

 protected:
  CEditGroup<T>& m_group;

  // The item under edit, found anew on every call; null when there is none.
  T* GetItem() const { return m_group.GetSelItem(Doc().m_workingModel); }
  // The path of the item, which the paths of its children start with.
  CIndexPath GetItemPath() const { return m_group.GetSelItemPath(); }

  int& EntryMode() override { return m_group.m_nEntryMode; }
  void RestoreBackup() override { CancelEdit(m_group, Doc().m_workingModel); }
  void ResetSnapshot() override { m_group.m_parentSnapshot = T{}; }
  bool TakeSnapshot() override { return TakeParentSnapshot(m_group, Doc().m_workingModel); }
};
