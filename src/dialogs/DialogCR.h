#pragma once
// The semi-underground dialogs: the list of the semi-underground sections of
// the edited road (332), whose absorption column is weighted for the road's
// pavement, and the editor of one section (335), which keeps its own copy of
// the road surface's absorption band until Apply or OK.

#include <memory>

#include "dialogs/ListDialog.h"
#include "dialogs/StructureEditor.h"
#include "model/Band.h"

namespace Ui {
class DialogCREdit;
}  // namespace Ui

class CDialogCRList : public CChildListDialogOf<CCanalRoad, CRoad> {
  Q_OBJECT
 public:
  CDialogCRList(CKerodinDoc& doc, QWidget* parent = nullptr);

 protected:
  std::vector<CString> GetColumnTitles() const override;
  using CChildListDialogOf<CCanalRoad, CRoad>::GetRowTexts;
  std::vector<CString> GetRowTexts(const CCanalRoad& section) override;
  // A copy of the selected section, or one shaped for the road's width,
  // over the whole line.
  CCanalRoad MakeNewItem() override;

 private:
  const CRoad* GetRoad() const;
};

class CDialogCREdit : public CStructureEditorOf<CCanalRoad> {
  Q_OBJECT
 public:
  CDialogCREdit(CKerodinDoc& doc, QWidget* parent = nullptr);
  ~CDialogCREdit() override;

  double m_dDepth = 0;              // 2 to 100 m
  double m_dOpeningWidth = 0;       // 0 to 100 m
  double m_dOverhangThickness = 0;  // 0 to 100 m
  double m_dLouverCorrection = 0;   // -30 to 0 dB
  CString m_strMemo;
  // The editor's copy of the road surface's absorption (not exchanged).
  CBand m_surfaceAbsorption;

  // 1034: the absorption editor on the copy.
  void OnEditAbsorption();

 protected:
  void LoadFields() override;
  // The range in order, the opening below 75 % of the road's width, the
  // range on the ground line.
  bool CheckFields() override;
  bool WriteFields() override;

 private:
  std::unique_ptr<Ui::DialogCREdit> m_ui;
};
