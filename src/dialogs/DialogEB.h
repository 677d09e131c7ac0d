#pragma once
// The elevated-road dialogs: the list of the elevated sections of the edited
// road and the editor of one of them (338), with the diffraction and the
// reflection of its underside, the underside's absorption, the bridge kind
// and the girder height. From the editor the list of the elevated road's
// virtual lanes of structure sound is reached.
//
// Every apply of the editor moves the virtual lanes onto the elevated range
// (forward, without running sections): the structure sound is marched over
// each lane's own range. OK cuts the road's other tunnels, semi-underground
// and elevated sections back where this one lies, once the user agrees, and
// refuses an elevated road whose virtual lanes write their breakdown
// outside it.

#include <memory>

#include "app/ControlIds.h"
#include "dialogs/StructureEditor.h"
#include "dialogs/ListDialog.h"
#include "model/Band.h"

namespace Ui {
class DialogEBEdit;
}  // namespace Ui

class CDialogEBList : public CChildListDialogOf<CElevatedBridge, CRoad> {
  Q_OBJECT
 public:
  CDialogEBList(CKerodinDoc& doc, QWidget* parent = nullptr);

 protected:
  std::vector<CString> GetColumnTitles() const override;
  using CChildListDialogOf<CElevatedBridge, CRoad>::GetRowTexts;
  std::vector<CString> GetRowTexts(const CElevatedBridge& bridge) override;
  // A copy of the selected elevated road, virtual lanes included, or a
  // default one, over the whole ground line.
  CElevatedBridge MakeNewItem() override;
};

class CDialogEBEdit : public CStructureEditorOf<CElevatedBridge> {
  Q_OBJECT
 public:
  CDialogEBEdit(CKerodinDoc& doc, QWidget* parent = nullptr);
  ~CDialogEBEdit() override;

  // The indices of the diffraction lists (0 "無し", 1 "有り"), left, right,
  // start side, end side; -1 for a stored value the lists do not offer.
  int m_nLowerDiffraction[4] = {};
  int m_nUpperDiffraction[4] = {};
  int m_nReflectionType = 0;   // radio index: 0 specular, 1 scattered
  int m_nBridgeKind = 0;       // EBridgeKind, the list's index
  double m_dGirderHeight = 0;  // 0 to 100 m
  CString m_strMemo;
  // The editor's copy of the underside's absorption (not exchanged).
  CBand m_absorption;

  // 1034: the absorption editor on the editor's copy of the band.
  void OnEditAbsorption();

 protected:
  void LoadFields() override;
  // The range in order and on the ground line.
  bool CheckFields() override;
  // The fields into the elevated road; its virtual lanes follow its range.
  bool WriteFields() override;
  // The road's other structure sections cut back where this one now lies,
  // after the user's consent (a refusal focuses the range start); then
  // every virtual lane's breakdown range within the elevated range.
  bool CheckOnOK() override;

 private:
  std::unique_ptr<Ui::DialogEBEdit> m_ui;
};
