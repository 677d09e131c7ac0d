#pragma once
// The tunnel dialogs (not the transmission-loss editor CDialogTL, which is a
// band editor): the list of the tunnels of the edited road (331) and the
// editor of one tunnel (334), whose table of lining sections is edited in
// the tunnel under edit at once; only the editor's Cancel takes it back.

#include <memory>

#include "dialogs/ListDialog.h"
#include "dialogs/StructureEditor.h"
#include "editing/TunnelEdit.h"

namespace Ui {
class DialogTLEdit;
}  // namespace Ui

class CDialogTLList : public CChildListDialogOf<CTunnel, CRoad> {
  Q_OBJECT
 public:
  CDialogTLList(CKerodinDoc& doc, QWidget* parent = nullptr);

 protected:
  std::vector<CString> GetColumnTitles() const override;
  using CChildListDialogOf<CTunnel, CRoad>::GetRowTexts;
  std::vector<CString> GetRowTexts(const CTunnel& tunnel) override;
  // A copy of the selected tunnel, or a default one, over the whole line.
  CTunnel MakeNewItem() override;
};

class CDialogTLEdit : public CStructureEditorOf<CTunnel> {
  Q_OBJECT
 public:
  CDialogTLEdit(CKerodinDoc& doc, QWidget* parent = nullptr);
  ~CDialogTLEdit() override;

  int m_nPortalShape = 0;       // radio index: 0 rectangular, 1 semicircular
  double m_dPortalHeight = 0;   // 2 to 100 m
  int m_nStartPortalSound = 0;  // drop-down indices: 0 none, 1 present
  int m_nEndPortalSound = 0;
  double m_dDistance = 0;  // of a lining entry from the portal, 0 to 100000 m
  int m_nFinish = 0;       // the lining entry's ELiningFinish
  CString m_strMemo;

  // Refills the lining table and selects row nSelect clamped into it;
  // Change and Delete all are offered only with entries.
  void FillWallConditionList(int nSelect);
  // The lining entry of 1061 and 1088 added, or written over the selected
  // row; a distance that another entry has is refused.
  void OnAddWallCondition();
  void OnChangeWallCondition();
  // Empties the lining table without a question.
  void OnDeleteAllWallConditions();

 protected:
  void LoadFields() override;
  // The range in order and on the ground line.
  bool CheckFields() override;
  // Also shows the tunnel's length in 1061 again.
  bool WriteFields() override;

 private:
  CLiningTable* Lining() const;
  // The lining entry's distance is another entry's (any entry's for -1).
  bool RefuseDuplicate(int exceptRow);
  std::unique_ptr<Ui::DialogTLEdit> m_ui;
};
