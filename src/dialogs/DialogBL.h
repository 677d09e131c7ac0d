#pragma once
// The building dialogs: the list of the scene's buildings, at the top of its
// own chain, and the editor of one building (322), which takes edge A and a
// point of the opposite edge's line and turns them into the four corners.
// Neither takes part in All OK / All Cancel.

#include <memory>

#include "dialogs/EditorDialog.h"
#include "dialogs/ListDialog.h"

namespace Ui {
class DialogBLEdit;
}  // namespace Ui

class CDialogBLList : public CListDialogOf<CBuilding> {
  Q_OBJECT
 public:
  CDialogBLList(CKerodinDoc& doc, QWidget* parent = nullptr);

 protected:
  std::vector<CString> GetColumnTitles() const override;
  using CListDialogOf<CBuilding>::GetRowTexts;
  std::vector<CString> GetRowTexts(const CBuilding& building) override;
  // A new building has its corners at the origin and is 5 m high.
  CBuilding MakeNewItem() override;
  bool TakesPartInCascade() const override { return false; }
};

class CDialogBLEdit : public CEditorDialogOf<CBuilding> {
  Q_OBJECT
 public:
  CDialogBLEdit(CKerodinDoc& doc, QWidget* parent = nullptr);
  ~CDialogBLEdit() override;

  // Edge A from (X1, Y1) to (X2, Y2); (X3, Y3) on the line of edge C.
  double m_dX1 = 0, m_dY1 = 0, m_dX2 = 0, m_dY2 = 0, m_dX3 = 0, m_dY3 = 0;
  double m_dHeight = 0;  // 4 to 10 m
  CString m_strMemo;

 protected:
  void LoadFields() override;
  // Edge A at least 1 m long, (X3, Y3) at least 1 m from its line.
  bool CheckFields() override;
  bool WriteFields() override;
  bool TakesPartInCascade() const override { return false; }

 private:
  std::unique_ptr<Ui::DialogBLEdit> m_ui;
  CVertex2D m_corners[4];  // from the last passed check
};
