#pragma once
// The list dialogs: one vector of the working model in a report list (1003)
// with Add (1009), Change (1019), Delete (1038), Up (1055), Down (1073), OK
// and Cancel. Add and Change close the list for the editor, which the
// document opens; OK and Cancel of a child list go back to the editor above
// it, those of a top-level list (ground lines, buildings) commit or discard
// the edits.
//
// CListDialog holds the behaviour; CListDialogOf binds it to the edit group
// of one object kind; a concrete list gives its columns, its rows and what
// a new item is.

#include <vector>

#include "app/DocDialog.h"
#include "app/KerodinDoc.h"
#include "editing/EditOps.h"

class ReportList;

class CListDialog : public CDocDialog {
  Q_OBJECT
 public:
  // listMode is the list's own mode (3, 6, ..., 30); its editor opens in
  // listMode + 1 (Add) and listMode + 2 (Change).
  CListDialog(CKerodinDoc& doc, int listMode, QWidget* parent);

  // Refills the rows and selects row nSelect clamped into the list (a
  // negative one selects row 0); with no rows the selection is cleared.
  void FillList(int nSelect);
  // A row was selected, by the user or by the code.
  void OnItemChangedList(int row);
  void OnAdd();
  void OnChange();
  void OnDelete();
  void OnMoveUp();
  void OnMoveDown();

  ReportList* GetList() const;

 protected:
  // Call once the template's controls exist.
  void BindListControls();

  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnShowWindow(bool show) override;

  // The columns, with the titles' trailing ideographic spaces.
  virtual std::vector<CString> GetColumnTitles() const = 0;
  virtual int GetItemCount() = 0;
  virtual std::vector<CString> GetRowTexts(int index) = 0;
  // Whether the list presses its own OK or Cancel when shown during All OK
  // or All Cancel.
  virtual bool TakesPartInCascade() const { return true; }
  virtual bool IsTopLevel() const = 0;

  // The group's side of the buttons (CListDialogOf).
  virtual void SetTargetOnOpen() = 0;
  virtual int& EntryMode() = 0;
  virtual int& SelIndex() = 0;
  virtual bool AddItem() = 0;
  virtual bool BeginChangeItem() = 0;
  virtual int DeleteItem(int row) = 0;
  virtual int MoveItem(int row, int delta) = 0;
  // Top-level lists: commit (or not), start the working model afresh and
  // reset the group.
  virtual void CloseTopLevel(bool commit) = 0;
  // Child lists: reset the group; on Cancel first restore the parent editor's
  // item from its snapshot; then the parent editor's entry mode.
  virtual void CloseChild() = 0;
  virtual void RestoreParent() {}
  virtual int GetParentEntryMode() const { return 0; }

  CKerodinDoc& Doc() const { return *m_pDoc; }

 private:
  void Close(bool ok);
  // The list closes for the editor of the mode.
  void GoToEditor(int mode);
  // The selected row one place up (-1) or down (+1).
  void MoveSelected(int delta);
  void UpdateMoveButtons(int row);

  int m_nListMode;
};

// A list over the edit group of one object kind.
template <class T>
class CListDialogOf : public CListDialog {
 public:
  // topLevel names the working model's vector for the ground-line and the
  // building lists, null for the child lists.
  CListDialogOf(CKerodinDoc& doc, CEditGroup<T>& group, int listMode, std::vector<T> CRoadTrafficNoise::*topLevel,
                QWidget* parent)
      : CListDialog(doc, listMode, parent), m_group(group), m_topLevel(topLevel) {}

 protected:
  CEditGroup<T>& m_group;

  // The item a new row starts from.
  virtual T MakeNewItem() { return T{}; }
  virtual std::vector<CString> GetRowTexts(const T& item) = 0;

  std::vector<T>* GetTarget() const { return m_group.GetTarget(Doc().m_workingModel); }

  bool IsTopLevel() const override { return m_topLevel != nullptr; }
  int GetItemCount() override {
    const std::vector<T>* target = GetTarget();
    return target != nullptr ? static_cast<int>(target->size()) : 0;
  }
  std::vector<CString> GetRowTexts(int index) override { return GetRowTexts((*GetTarget())[static_cast<std::size_t>(index)]); }
  void SetTargetOnOpen() override {
    if (m_topLevel != nullptr) m_group.SetTarget({});
  }
  int& EntryMode() override { return m_group.m_nEntryMode; }
  int& SelIndex() override { return m_group.m_nSelIndex; }
  bool AddItem() override { return AddEditItem(m_group, Doc().m_workingModel, MakeNewItem()); }
  bool BeginChangeItem() override { return BeginChange(m_group, Doc().m_workingModel); }
  int DeleteItem(int row) override { return DeleteEditItem(m_group, Doc().m_workingModel, row); }
  int MoveItem(int row, int delta) override { return MoveEditItem(m_group, Doc().m_workingModel, row, delta); }
  void CloseTopLevel(bool commit) override {
    CloseTopLevelGroup(m_group, Doc().m_workingModel, Doc().m_committedModel, m_topLevel, commit);
  }
  void CloseChild() override { CloseChildGroup(m_group); }

 private:
  std::vector<T> CRoadTrafficNoise::*m_topLevel;
};

// A child list: the list of the items inside the item that the parent group
// edits (the roads of a ground line, the lanes of a road, ...).
template <class T, class P>
class CChildListDialogOf : public CListDialogOf<T> {
 public:
  CChildListDialogOf(CKerodinDoc& doc, CEditGroup<T>& group, CEditGroup<P>& parent, int listMode, QWidget* parent_)
      : CListDialogOf<T>(doc, group, listMode, nullptr, parent_), m_parent(parent) {}

 protected:
  void RestoreParent() override { RestoreParentSnapshot(m_parent, this->Doc().m_workingModel); }
  int GetParentEntryMode() const override { return m_parent.m_nEntryMode; }

 private:
  CEditGroup<P>& m_parent;
};
