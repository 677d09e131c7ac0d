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
//
// Child buttons. An editor binds each button that opens a child list in its
// constructor, after the template's controls are bound:
//
//   BindChildButton(1122, EEditMode::LaneList, Doc().m_laneGroup);
//
// A click applies the fields (CheckAndApply; a failure ends it there), keeps
// a copy of the item for the child list's Cancel, points the child group at
// the item's children (its path is the item's path) and goes to the child
// list. The button is enabled only while the document can open that list
// and its editors (they are registered); otherwise it stays disabled and a
// click that reaches it anyway does nothing, so the user is never left in a
// mode without a dialog. Enable rules (ApplyEnableRules) must not enable a
// child button; the editor disables an unusable one after them.
//
// Modeless and modal editors. The document runs most editors modeless and
// the road editor (modes 7 and 8) modally; the same class serves both, and
// how it was opened decides how it hands back:
// - modeless: OK and Cancel leave the editor's mode and call
//   CKerodinDoc::OnDialogFinished, which opens the list again on the
//   selection (OK keeps it, Cancel clears it);
// - modal: OK and Cancel write the list's mode themselves, clear the
//   group's entry mode and the selection (so the list reopens on its first
//   row) and end the modal loop with IDOK or IDCANCEL; the document then
//   goes on to the list.
// A child button ends a modal editor's loop with IDOK and the child list's
// mode; the group's entry mode stays, so the child list's OK or Cancel
// reopens the editor on the same item.

#include <functional>
#include <utility>
#include <vector>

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

  // The button id opens the child list of the mode; setChildTarget points
  // the child group at the item's children (CEditorDialogOf has the typed
  // form).
  void BindChildButton(int id, int childListMode, std::function<void()> setChildTarget);
  // What a child button does: applies the fields, keeps a copy of the item
  // for the child list's Cancel, points the child group at the item's
  // children and goes to the child list's mode. Nothing happens when the
  // list or its editors are not registered.
  void OpenChildList(int childListMode, const std::function<void()>& setChildTarget);

  // The group's side (CEditorDialogOf).
  virtual int& EntryMode() = 0;
  virtual void RestoreBackup() = 0;
  virtual void ResetSnapshot() = 0;
  virtual bool TakeSnapshot() = 0;
  virtual void ClearSelection() = 0;

  CKerodinDoc& Doc() const { return *m_pDoc; }

 private:
  // OK (IDOK) or Cancel (IDCANCEL) has done its part: back to the list.
  void ReturnToList(int result);
  // Hands back to the document after the mode was written: a modeless
  // editor tells it that it finished, a modal one ends its loop.
  void Finish(int result);
  // Disables the child buttons whose lists cannot be opened.
  void UpdateChildButtons();

  // The child buttons: id and the list mode they open.
  std::vector<std::pair<int, int>> m_childButtons;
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

  // The button id opens the list of the mode on the item's children that
  // the child group edits (the roads of the edited ground line, the lanes
  // of the edited road, ...).
  template <class C>
  void BindChildButton(int id, EEditMode childListMode, CEditGroup<C>& childGroup) {
    CEditorDialog::BindChildButton(id, static_cast<int>(childListMode),
                                   [this, &childGroup] { childGroup.SetTarget(GetItemPath()); });
  }

  int& EntryMode() override { return m_group.m_nEntryMode; }
  void RestoreBackup() override { CancelEdit(m_group, Doc().m_workingModel); }
  void ResetSnapshot() override { m_group.m_parentSnapshot = T{}; }
  bool TakeSnapshot() override { return TakeParentSnapshot(m_group, Doc().m_workingModel); }
  void ClearSelection() override { m_group.m_nSelIndex = -1; }
};
