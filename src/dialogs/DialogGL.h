#pragma once
// The ground-line dialogs, at the top of the scene's editing chain: the list
// of the scene's ground lines (310), which commits them all on OK; the
// editor of one ground line (313), in which its polyline is entered point by
// point, typed or clicked in a view, with the ground surface on both sides
// and the way down to the line's roads and walls; and the two offsets of the
// list's moving copy of a line (342).
//
// The editor changes the polyline of the line in the working model at once,
// with every point operation; the surface fields and the memo reach the line
// on OK or through a child button. Its Cancel restores the list as it was
// when the list opened the editor, point edits included.

#include <memory>
#include <vector>

#include "dialogs/EditorDialog.h"
#include "dialogs/ListDialog.h"
#include "model/Band.h"

namespace Ui {
class DialogGLEdit;
class DialogGLMoveAdd;
}  // namespace Ui

class CDialogGLList : public CListDialogOf<CGroundLine> {
  Q_OBJECT
 public:
  CDialogGLList(CKerodinDoc& doc, QWidget* parent = nullptr);

  // 1011: asks for the two offsets and appends the selected line moved by
  // them, with every other field at its default, then opens the editor on
  // it as after Add. The editor's Cancel keeps the moved line: the backup
  // is taken after the append.
  void OnMoveAndAdd();

 protected:
  std::vector<CString> GetColumnTitles() const override;
  using CListDialogOf<CGroundLine>::GetRowTexts;
  std::vector<CString> GetRowTexts(const CGroundLine& line) override;
  // 1011 is offered exactly with Change and Delete.
  void OnListFilled(int count) override;
};

class CDialogGLEdit : public CEditorDialogOf<CGroundLine> {
  Q_OBJECT
 public:
  CDialogGLEdit(CKerodinDoc& doc, QWidget* parent = nullptr);
  ~CDialogGLEdit() override;

  // The fields, in exchange order.
  double m_dX = 0;  // -100000 to 100000 m
  double m_dY = 0;
  double m_dZ = 0;      // -10000 to 10000 m
  int m_nLeftKind = 0;  // EGroundKind, the drop-down lists' indices
  int m_nRightKind = 0;
  CString m_strMemo;
  int m_bGenerateSurface = 1;
  double m_dFirstZ = 0;  // heights of the proportional distribution, -10000 to 10000 m
  double m_dLastZ = 0;
  // The editor's copies of the line's absorptions (not exchanged).
  CBand m_leftBand;
  CBand m_rightBand;

  // Two points at least and no two consecutive at one plan position; the
  // message and the focus on "追加" otherwise.
  bool CheckPolyline();
  // Refills the point table from the polyline and selects row nSelect
  // (clamped); the point buttons are offered only with points.
  void FillPointList(int nSelect);

  // The point operations. Those that read X, Y and Z stop when a field is
  // refused; those that need a row use the first selected one.
  void OnAddPoint();
  void OnChangePoint();
  void OnInsertPoint();
  void OnDeletePoint();
  void OnDeleteAllPoints();
  // X, Y and Z take the first selected point; the other fields keep what
  // has been typed into them.
  void OnCopyPointValues();
  // The heights from the first to the last selected point, in proportion
  // of the plan distance, from "選択先頭点Z" to "選択最後方点Z".
  void OnDistributeZ();
  // The kinds and absorptions are offered only with the ground surface.
  void OnGenerateGroundSurface();
  void OnEditLeftAbsorption();
  void OnEditRightAbsorption();

 protected:
  void LoadFields() override;
  bool CheckFields() override;
  bool WriteFields() override;
  void ApplyEnableRules() override;
  // OK checks the polyline, then the ranges of the line's roads and walls
  // against its length and the shoulders against the surface setting, and
  // only then writes the fields; a refusal leaves the line as it was.
  void OnOK() override;

 private:
  std::vector<CVector3D>* Points() const;
  // The first selected row when it holds a point, else -1.
  int FirstSelectedPoint() const;
  // After a change of the polyline: the table refilled and the views told.
  void PointsChanged(int nSelect);
  // The checks only OK makes, on the line as it stands.
  bool CheckLineOnOK();

  std::unique_ptr<Ui::DialogGLEdit> m_ui;
};

class CDialogGLMoveAdd : public DialogBase {
  Q_OBJECT
 public:
  explicit CDialogGLMoveAdd(QWidget* parent = nullptr);
  ~CDialogGLMoveAdd() override;

  double m_dHorizontal = 0;  // metres to the left of the line's direction (right when negative)
  double m_dVertical = 0;    // metres up

 private:
  std::unique_ptr<Ui::DialogGLMoveAdd> m_ui;
};
