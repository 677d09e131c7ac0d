#pragma once
// The wall dialogs below a ground line's editor: the list of the line's
// walls, barriers, wedges and embankment shoulders (315), whose Add mirrors
// a selected wall off the line to its other side, and the editor of one
// wall (316), into which the view writes the stations clicked on the line.
//
// The editor offers the fields that the chosen kind uses and, for each face
// that reflects, its reflection fields; disabled fields keep their values
// and are written like the others. A shoulder needs the line's ground
// surface: the editor offers to switch it on, and a Yes does so at once
// (the list's Cancel undoes it with the rest of the line).

#include <memory>

#include "dialogs/EditorDialog.h"
#include "dialogs/ListDialog.h"
#include "model/Band.h"

namespace Ui {
class DialogWLEdit;
}  // namespace Ui

class CDialogWLList : public CChildListDialogOf<CWall, CGroundLine> {
  Q_OBJECT
 public:
  CDialogWLList(CKerodinDoc& doc, QWidget* parent = nullptr);

 protected:
  std::vector<CString> GetColumnTitles() const override;
  using CChildListDialogOf<CWall, CGroundLine>::GetRowTexts;
  std::vector<CString> GetRowTexts(const CWall& wall) override;
  // The mirror image of a selected wall off the line, else a default wall
  // over the whole line.
  CWall MakeNewItem() override;
};

class CDialogWLEdit : public CEditorDialogOf<CWall> {
  Q_OBJECT
 public:
  CDialogWLEdit(CKerodinDoc& doc, QWidget* parent = nullptr);
  ~CDialogWLEdit() override;

  // The fields, in exchange order. The drop-down lists and radio groups
  // hold indices, -1 for none: a stored value that they do not offer stays
  // in the wall until the user chooses one.
  int m_nKind = 0;  // EWallKind
  double m_dStart = 0;  // stations, 0 to 100000 m
  double m_dEnd = 0;
  double m_dHorizontalOffset = 0;  // -100 to 100 m, left of the arrow positive
  double m_dVerticalOffset = 0;    // 0 to 100 m
  double m_dHeight = 0;            // 0 to 100 m
  double m_dLeftDistance = 0;      // 0 to 100 m
  double m_dTopOffset = 0;         // -1000 to 1000 m
  double m_dRightHeight = 0;       // 0 to 100 m
  double m_dRightDistance = 0;     // 0 to 100 m
  double m_dMiddleHeight = 0;      // 0 to 100 m
  int m_nSlopeSide = 0;            // 0 左側, 1 右側
  int m_nSlopeGroundKind = 0;      // EGroundKind
  // "無" (0) or "有" (1) of the upper, lower, start-side and end-side edges.
  int m_nLeftDiffraction[4] = {};
  int m_nRightDiffraction[4] = {};
  int m_bLeftReflects = 0;
  int m_nLeftReflectionType = 0;  // 0 鏡面, 1 散乱
  int m_nLeftReflDiffraction[4] = {};
  int m_bRightReflects = 0;
  int m_nRightReflectionType = 0;
  int m_nRightReflDiffraction[4] = {};
  double m_dEdgeCorrection = 0;  // Cdif,emb, -100 to 0 dB
  CString m_strMemo;
  // The editor's copies of the wall's bands (not exchanged), which the band
  // buttons edit.
  CBand m_transmissionLoss;
  CBand m_leftAbsorption;
  CBand m_rightAbsorption;
  CBand m_topAbsorption;
  CBand m_bottomAbsorption;
  CBand m_startAbsorption;
  CBand m_endAbsorption;

  // The fields the chosen kind uses are offered, the others disabled.
  void OnSelChangeWallType();
  // The reflection fields of a face are offered while it reflects.
  void OnLeftReflectionCheck();
  void OnRightReflectionCheck();
  // The band of the button (one of the seven) in its band editor.
  void OnEditBand(int buttonId);

 protected:
  void LoadFields() override;
  // The range, the shoulder's rules (asking to switch the line's ground
  // surface on), the minimum heights and the spacing of the walls.
  bool CheckFields() override;
  bool WriteFields() override;
  void ApplyEnableRules() override;

 private:
  // The wall as the fields describe it: the stored wall with every field
  // replaced that the user can set.
  CWall GetEnteredWall() const;

  std::unique_ptr<Ui::DialogWLEdit> m_ui;
};
