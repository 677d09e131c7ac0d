#pragma once
// The prediction dialog (340, modeless, mode 35): where the levels are to be
// predicted (one point, a list of points, or a grid in a horizontal or a
// vertical plane) and the conditions of the calculation. It edits the
// working model's set-up and conditions; OK commits the whole working model,
// Cancel discards it, and "予測計算開始..." (1025) commits it and hands over
// to the calculation (mode 1).
//
// Every write of the fields goes through CheckAndApply: the data exchange
// (numbers and their limits), the vertical grid's checks while the stored
// mode is the vertical grid, then all fields at once, and the grid of a grid
// mode generated anew. A click on a mode applies the fields first, so the
// apply that switches to the vertical grid runs without its checks (its
// fields become usable then) and every later one in that mode runs them.
// A refused switch shows the stored mode again, with its controls; so does
// the opening when the stored values do not pass the checks.
//
// The grids: the horizontal one comes from the document's active view, over
// its background image; without an active view the stored grid points stay.
// The vertical one is generated here, over the committed model's ground.
//
// The view writes a clicked point into X and Y and presses "追加" (1009)
// when it is enabled (only in the point-list mode), and a dragged line into
// the vertical grid's base line.

#include <memory>

#include "app/DocDialog.h"

class CCalcInfo;
class CKerodinDoc;
class CRoadTrafficNoise;
class ReportList;

namespace Ui {
class DialogPREdit;
}  // namespace Ui

class CDialogPREdit : public CDocDialog {
  Q_OBJECT
 public:
  CDialogPREdit(CKerodinDoc& doc, QWidget* parent = nullptr);
  ~CDialogPREdit() override;

  // 1 when the fields passed every check and were written, 0 otherwise.
  int CheckAndApply();
  // A click on a mode (and the opening): applies the fields, then enables
  // the controls of the stored mode.
  void OnPointCountMode();
  // Refills the point list; with points, selects row nSelect clamped into
  // the list and enables "変更", "削除" and "全削除", else clears the
  // selection and disables them.
  void FillPointList(int nSelect);
  void OnItemChangedPointList(int row);
  void OnAddPoint();
  void OnChangePoint();
  void OnDeletePoint();
  void OnDeleteAllPoints();
  void OnApply();
  void OnStartCalculation();

  // The fields, in exchange order.
  int m_nMode = 0;  // EPredictionMode, the checked radio (-1 for none)
  double m_dX = 0, m_dY = 0, m_dZ = 0;
  CString m_strMemo;
  int m_nDivV = 10, m_nDivH = 10;
  double m_dHeightFrom = 1.5;
  double m_dTimeStep = 0.5;
  double m_dTargetTime = 3600.0;
  double m_dTemperature = 20.0;
  double m_dHumidity = 60.0;
  double m_dEffectiveDistance = 300.0;
  int m_bDetailedBuildings = 0;
  double m_dHeightTo = 3.0;
  double m_dLineX1 = 0, m_dLineY1 = 0, m_dLineX2 = 10.0, m_dLineY2 = 10.0;
  double m_dObstacleRectWidth = 15.0;
  double m_dGroundRectWidth = 15.0;
  double m_dTouchDistance = 0.3;

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

 private:
  CKerodinDoc& Doc() const { return *m_pDoc; }
  // The set-up under edit (the working model's), or null when the
  // document's prediction group has no target.
  CCalcInfo* GetSetup() const;
  ReportList& GetPointList() const;
  // The fields from the set-up and the model's conditions (load), or into
  // them.
  void ExchangeFields(bool load, CCalcInfo& setup, CRoadTrafficNoise& model);
  // Enables the controls that the mode uses and disables the others.
  void EnableForMode(int mode);
  // The radios show the mode.
  void ShowMode(int mode);
  // The point-list mode needs a listed point: false, with the message and
  // the focus on "追加", when it has none.
  bool HasPointsForMode(const CCalcInfo& setup);
  // Whether the document can open the progress dialog of mode 1.
  bool CanStartCalculation() const;
  // The last acts before the dialog hands back: the group lets go of the
  // set-up (its entry mode stays), the centre is remembered.
  void ReleaseSetup();
  // The working model is to be committed: the document is modified and the
  // next Save asks for a file name.
  void MarkCommitted();

  std::unique_ptr<Ui::DialogPREdit> m_ui;
};
