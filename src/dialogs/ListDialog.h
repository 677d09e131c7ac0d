#pragma once
// The list dialogs: one vector of the working model in a report list (1003)
// with Add (1009), Change (1019), Delete (1038), Up (1055), Down (1073), OK
// and Cancel. Add and Change close the list for the editor, which the
// document opens; OK and Cancel of a child list go back to the editor above
// it, those of a top-level list (ground lines, buildings) commit or discard
// the edits.
//
// CListDialog holds the behaviour; CListDialogOf binds it to the edit group
// of one object kind; a concrete list gives its caption, its columns, its
// rows and what a new item is.
//
// Every list is built on the one list template (res/dialogs/list.ui): the
// report list 1003 beside a column of the buttons 1009 "追加...", 1019
// "変更...", 1038 "削除", 1055 "↑", 1073 "↓", then 1 "OK" (the default
// button) and 2 "キャンセル". The caption is given to the constructor, the
// columns by GetColumnTitles; a list with a further button adds it with
// AddListButton in its constructor:
//
//   CDialogGLList::CDialogGLList(CKerodinDoc& doc, QWidget* parent)
//       : CListDialogOf(doc, doc.m_groundLineGroup, int(EEditMode::GroundLineList),
//                       &CRoadTrafficNoise::m_groundLines, u"地表線情報一覧", parent) {
//     AddListButton(1011, u"選択地表線移動追加...");
//     OnButton(1011, [this] { OnMoveAndAdd(); });
//   }
//
// FillList ends with OnListFilled(count), where a list enables its own
// buttons by the rows it shows (the ground-line list: 1011 with Change and
// Delete).

#include <memory>
#include <vector>

#include "app/DocDialog.h"
#include "app/KerodinDoc.h"
#include "editing/EditOps.h"

class ReportList;

namespace Ui {
class DialogList;
}  // namespace Ui

class CListDialog : public CDocDialog {
  Q_OBJECT
 public:
  // listMode is the list's own mode (3, 6, ..., 30); its editor opens in
  // listMode + 1 (Add) and listMode + 2 (Change). The template's controls
  // exist and are bound when the constructor returns.
  CListDialog(CKerodinDoc& doc, int listMode, const CString& caption, QWidget* parent);
  ~CListDialog() override;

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
  // A further push button below Down, bound like the template's own; its
  // handler is given with OnButton.
  void AddListButton(int id, const CString& text);
  // After every refill, with the number of rows (the selection is made).
  virtual void OnListFilled(int /*count*/) {}
  // The list closes for the editor of the mode (Add, Change, or a list's
  // own way to an editor): the dialog centre is remembered, the mode set
  // and the modal loop ended with IDOK.
  void GoToEditor(int mode);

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
  // Caps the list so that the dialog fits the work area of the screen it
  // opens on.
  void FitListToScreen();
  // The selected row one place up (-1) or down (+1).
  void MoveSelected(int delta);
  void UpdateMoveButtons(int row);

  std::unique_ptr<Ui::DialogList> m_ui;
  int m_nListMode;
};

// A list over the edit group of one object kind.
template <class T>
class CListDialogOf : public CListDialog {
 public:
  // topLevel names the working model's vector for the ground-line and the
  // building lists, null for the child lists.
  CListDialogOf(CKerodinDoc& doc, CEditGroup<T>& group, int listMode, std::vector<T> CRoadTrafficNoise::*topLevel,
                const CString& caption, QWidget* parent)
      : CListDialog(doc, listMode, caption, parent), m_group(group), m_topLevel(topLevel) {}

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
  CChildListDialogOf(CKerodinDoc& doc, CEditGroup<T>& group, CEditGroup<P>& parent, int listMode,
                     const CString& caption, QWidget* parent_)
      : CListDialogOf<T>(doc, group, listMode, nullptr, caption, parent_), m_parent(parent) {}

 protected:
  void RestoreParent() override { RestoreParentSnapshot(m_parent, this->Doc().m_workingModel); }
  int GetParentEntryMode() const override { return m_parent.m_nEntryMode; }

 private:
  CEditGroup<P>& m_parent;
};
