/*
 * Edits the working model's prediction target and the calculation settings that belong to the
 * whole model. The fields go to and from the controls through the DdxField list, and to and from
 * the target and model through ExchangeFields, a single routine for both directions. CheckAndApply
 * is the shared step behind the mode radios, Apply, OK and Start: it reads the controls, checks a
 * vertical grid, writes back and regenerates the grid. OK, Cancel and Start differ in the entry
 * mode they leave in the prediction group and in whether the document is marked modified; all
 * three release the target and call OnDialogFinished.
 */
#include "dialogs/DialogPREdit.h"

#include <QAbstractButton>
#include <iterator>
#include <optional>

#include "app/ControlIds.h"
#include "app/EditDialogTable.h"
#include "app/KerodinApp.h"
#include "app/KerodinDoc.h"
#include "app/KerodinView.h"
#include "dialogs/InputCheck.h"
#include "dialogs/PointTable.h"
#include "editing/PredictionSetup.h"
#include "model/InputLimits.h"
#include "model/StartRefusal.h"
#include "platform/qt/ReportList.h"
#include "ui_340-prediction.h"

namespace {

// A radio's index here is the stored mode value, because the Radio exchange and ShowMode both
// index this array by mode.
constexpr int kModeIds[] = {IDC_PR_SINGLE, IDC_PR_MULTIPLE, IDC_PR_HORIZONTAL_GRID, IDC_PR_VERTICAL_GRID};

}  // namespace

CDialogPREdit::CDialogPREdit(CKerodinDoc& doc, QWidget* parent)
    : CDocDialog(&doc, parent), m_ui(std::make_unique<Ui::DialogPREdit>()) {
  m_ui->setupUi(this);
  BindControls();
  SetDataExchange({
      DdxField::Radio({std::begin(kModeIds), std::end(kModeIds)}, m_nMode),
      DdxField::Double(IDC_POINT_X, m_dX, Limits::kPlanCoordinate),
      DdxField::Double(IDC_POINT_Y, m_dY, Limits::kPlanCoordinate),
      DdxField::Double(IDC_PR_Z, m_dZ, Limits::kHeight),
      DdxField::Text(IDC_MEMO, m_strMemo),
      DdxField::Int(IDC_PR_DIV_V, m_nDivV, Limits::kGridDivisions),
      DdxField::Int(IDC_PR_DIV_H, m_nDivH, Limits::kGridDivisions),
      DdxField::Double(IDC_PR_HEIGHT_FROM, m_dHeightFrom, Limits::kGridLowerHeight),
      DdxField::Double(IDC_PR_TIME_STEP, m_dTimeStep, Limits::kTimeStep),
      DdxField::Double(IDC_PR_TARGET_TIME, m_dTargetTime, Limits::kTargetTime),
      DdxField::Double(IDC_PR_TEMPERATURE, m_dTemperature, Limits::kTemperature),
      DdxField::Double(IDC_PR_HUMIDITY, m_dHumidity, Limits::kHumidity),
      DdxField::Double(IDC_PR_EFFECTIVE_DISTANCE, m_dEffectiveDistance, Limits::kEffectiveDistance),
      DdxField::Check(IDC_PR_DETAILED, m_bDetailedBuildings),
      DdxField::Double(IDC_PR_HEIGHT_TO, m_dHeightTo, Limits::kGridUpperHeight),
      DdxField::Double(IDC_LINE_X1, m_dLineX1, Limits::kPlanCoordinate),
      DdxField::Double(IDC_LINE_Y1, m_dLineY1, Limits::kPlanCoordinate),
      DdxField::Double(IDC_LINE_X2, m_dLineX2, Limits::kPlanCoordinate),
      DdxField::Double(IDC_LINE_Y2, m_dLineY2, Limits::kPlanCoordinate),
      DdxField::Double(IDC_PR_OBSTACLE_RECT, m_dObstacleRectWidth, Limits::kRectWidth),
      DdxField::Double(IDC_PR_GROUND_RECT, m_dGroundRectWidth, Limits::kRectWidth),
      DdxField::Double(IDC_PR_TOUCH_DISTANCE, m_dTouchDistance, Limits::kTouchDistance),
  });
  SetUpPointTable(GetPointList(), false);
  // The selected row is kept in the prediction group, where the views read it to highlight the
  // point.
  connect(&GetPointList(), &ReportList::rowSelected, this, [this](int row) { OnItemChangedPointList(row); });
  // Every radio click runs OnPointCountMode, which applies the whole dialog and not only the mode.
  for (int id : kModeIds) OnButton(id, [this] { OnPointCountMode(); });
  OnButton(IDC_ADD, [this] { OnAddPoint(); });
  OnButton(IDC_CHANGE, [this] { OnChangePoint(); });
  OnButton(IDC_PR_DELETE, [this] { OnDeletePoint(); });
  OnButton(IDC_PR_DELETE_ALL, [this] { OnDeleteAllPoints(); });
  OnButton(IDC_APPLY, [this] { OnApply(); });
  OnButton(IDC_PR_START, [this] { OnStartCalculation(); });
}

CDialogPREdit::~CDialogPREdit() = default;

// Null when the prediction group has no target; every handler below stops in that case.
CCalcInfo* CDialogPREdit::GetSetup() const { return Doc().m_predictionGroup.GetTarget(Doc().m_workingModel); }

ReportList& CDialogPREdit::GetPointList() const { return *m_ui->ctl_1003; }

bool CDialogPREdit::OnInitDialog() {
  // The entry mode records the edit mode that opened the dialog. OK leaves it as it is, while
  // Cancel and Start set it to 0.
  Doc().m_predictionGroup.m_nEntryMode = Doc().m_nEditMode;
  // The stored values reach the fields here; the UpdateData(false) that follows pushes them into
  // the controls.
  if (CCalcInfo* setup = GetSetup()) ExchangeFields(true, *setup, Doc().m_workingModel);
  FillPointList(Doc().m_predictionGroup.m_nSelIndex);
  UpdateData(false);
  // Applies first, so a grid mode has its grid anew whenever the dialog
  // opens.
  OnPointCountMode();
  // Without the progress dialog there is nothing to start.
  EnableControls({IDC_PR_START}, CanStartCalculation());
  Doc().PlaceDialog(this);
  return true;
}

void CDialogPREdit::ExchangeFields(bool load, CCalcInfo& setup, CRoadTrafficNoise& model) {
  // One generic lambda serves both directions, so a field added to only one of load or save cannot
  // happen here.
  const auto pass = [load](auto& field, auto& stored) {
    if (load)
      field = stored;
    else
      stored = field;
  };
  pass(m_nMode, setup.m_nMode);
  pass(m_dX, setup.m_point.m_ptPosition.x);
  pass(m_dY, setup.m_point.m_ptPosition.y);
  pass(m_dZ, setup.m_point.m_ptPosition.z);
  pass(m_nDivV, setup.m_nDivV);
  pass(m_nDivH, setup.m_nDivH);
  pass(m_dHeightFrom, setup.m_dHeightFrom);
  pass(m_dHeightTo, setup.m_dHeightTo);
  pass(m_dLineX1, setup.m_dLineX1);
  pass(m_dLineY1, setup.m_dLineY1);
  pass(m_dLineX2, setup.m_dLineX2);
  pass(m_dLineY2, setup.m_dLineY2);
  pass(m_strMemo, setup.m_strMemo);
  // From here on the values belong to the model rather than the target, so they apply to the whole
  // calculation.
  pass(m_dTimeStep, model.m_dTimeStep);
  pass(m_dTargetTime, model.m_dTargetTime);
  pass(m_dTemperature, model.m_dTemperature);
  pass(m_dHumidity, model.m_dHumidity);
  pass(m_dEffectiveDistance, model.m_dEffectiveDistance);
  pass(m_bDetailedBuildings, model.m_bDetailedBuildings);
  pass(m_dObstacleRectWidth, model.m_dObstacleRectWidth);
  pass(m_dGroundRectWidth, model.m_dGroundRectWidth);
  pass(m_dTouchDistance, model.m_dTouchDistance);
}

int CDialogPREdit::CheckAndApply() {
  CCalcInfo* setup = GetSetup();
  // UpdateData(true) fails when a field is refused by its range, and then nothing is applied.
  if (setup == nullptr || !UpdateData(true)) return 0;
  // The stored mode decides, not the one just chosen.
  if (setup->m_nMode == EPredictionMode::VerticalGrid &&
      !PassesInputCheck(*this, CheckVerticalGridInput(m_dHeightFrom, m_dHeightTo, m_dLineX1, m_dLineY1, m_dLineX2,
                                                      m_dLineY2, IDC_PR_HEIGHT_TO, IDC_LINE_X2)))
    return 0;

  // Nothing reaches the target or the model until every check above has passed.
  ExchangeFields(false, *setup, Doc().m_workingModel);

  // After the write m_nMode equals the stored mode, so this choice follows the mode just applied.
  if (m_nMode == EPredictionMode::HorizontalGrid) {
    // The grid spans a view's background image; without a view the stored
    // grid points stay.
    if (CKerodinView* view = Doc().m_pActiveView) view->GeneratePredictionGrid();
  } else if (m_nMode == EPredictionMode::VerticalGrid) {
    // The grid is built from the committed model, whose ground lines match the working model's
    // while this dialog is open.
    GenerateVerticalGrid(*setup, Doc().m_committedModel);
  }
  return 1;
}

void CDialogPREdit::OnPointCountMode() {
  const CCalcInfo* setup = GetSetup();
  if (setup == nullptr) return;
  // On refusal the radio and controls are put back to the mode still stored, undoing the click.
  if (CheckAndApply() == 0) {
    // Refused: the dialog goes on showing the mode that stays, with its
    // controls (at the opening, those of the stored mode).
    ShowMode(setup->m_nMode);
    EnableForMode(setup->m_nMode);
    return;
  }
  Doc().SendHint(EUpdateHint::RedrawOverlay);
  // After a successful apply the stored mode equals the one chosen.
  EnableForMode(setup->m_nMode);
}

void CDialogPREdit::ShowMode(int mode) {
  // An out-of-range mode leaves every radio as it is.
  if (mode < 0 || mode >= static_cast<int>(std::size(kModeIds))) return;
  if (auto* radio = GetItem<QAbstractButton>(kModeIds[mode])) radio->setChecked(true);
}

void CDialogPREdit::EnableForMode(int mode) {
  const bool list = mode == EPredictionMode::Multiple;
  const bool grid = mode == EPredictionMode::HorizontalGrid || mode == EPredictionMode::VerticalGrid;
  const bool vertical = mode == EPredictionMode::VerticalGrid;
  // The point coordinates are enabled in every mode.
  EnableControls({IDC_POINT_X, IDC_POINT_Y, IDC_PR_Z}, true);
  EnableControls({IDC_ADD, IDC_LIST}, list);
  // The buttons that act on listed points follow the list.
  if (list)
    FillPointList(Doc().m_predictionGroup.m_nSelIndex);
  else
    EnableControls({IDC_CHANGE, IDC_PR_DELETE, IDC_PR_DELETE_ALL}, false);
  EnableControls({IDC_PR_DIV_V, IDC_PR_DIV_H, IDC_PR_HEIGHT_FROM}, grid);
  EnableControls({IDC_PR_HEIGHT_TO, IDC_LINE_X1, IDC_LINE_Y1, IDC_LINE_X2, IDC_LINE_Y2}, vertical);
}

void CDialogPREdit::FillPointList(int nSelect) {
  const CCalcInfo* setup = GetSetup();
  std::vector<CVector3D> positions;
  if (setup != nullptr)
    for (const CPredictivePoint& point : setup->m_points) positions.push_back(point.m_ptPosition);
  // FillPointTable returns whether the table got any row.
  const bool any = FillPointTable(GetPointList(), positions, nSelect);
  // An empty table clears the stored selection, so the views highlight nothing.
  if (!any) Doc().m_predictionGroup.m_nSelIndex = -1;
  EnableControls({IDC_CHANGE, IDC_PR_DELETE, IDC_PR_DELETE_ALL}, any);
}

void CDialogPREdit::OnItemChangedPointList(int row) {
  Doc().m_predictionGroup.m_nSelIndex = row;
  // The views highlight the selected point.
  Doc().SendHint(EUpdateHint::RedrawOverlay);
}

void CDialogPREdit::OnAddPoint() {
  CCalcInfo* setup = GetSetup();
  if (setup == nullptr || !UpdateData(true)) return;
  // The new point goes at the end and becomes the selected row.
  setup->m_points.emplace_back().m_ptPosition = {m_dX, m_dY, m_dZ};
  FillPointList(static_cast<int>(setup->m_points.size()) - 1);
}

void CDialogPREdit::OnChangePoint() {
  CCalcInfo* setup = GetSetup();
  if (setup == nullptr || !UpdateData(true)) return;
  const int row = GetPointList().GetSelectedRow();
  // Nothing changes when no row is selected (-1) or the row lies beyond the list.
  if (row < 0 || row >= static_cast<int>(setup->m_points.size())) return;
  setup->m_points[static_cast<std::size_t>(row)].m_ptPosition = {m_dX, m_dY, m_dZ};
  FillPointList(row);
}

void CDialogPREdit::OnDeletePoint() {
  CCalcInfo* setup = GetSetup();
  if (setup == nullptr) return;
  const int row = GetPointList().GetSelectedRow();
  if (row < 0 || row >= static_cast<int>(setup->m_points.size())) return;
  setup->m_points.erase(setup->m_points.begin() + row);
  // The point that followed takes the row (the new last one when the last
  // went).
  FillPointList(row);
  Doc().SendHint(EUpdateHint::RedrawOverlay);
}

void CDialogPREdit::OnDeleteAllPoints() {
  CCalcInfo* setup = GetSetup();
  if (setup == nullptr) return;
  setup->m_points.clear();
  FillPointList(-1);
  Doc().SendHint(EUpdateHint::RedrawOverlay);
}

void CDialogPREdit::OnApply() {
  if (CheckAndApply() != 0) Doc().SendHint(EUpdateHint::RedrawOverlay);
}

bool CDialogPREdit::HasPointsForMode(const CCalcInfo& setup) {
  // Only the multiple-point mode needs listed points; in every other mode this test passes.
  if (setup.m_nMode != EPredictionMode::Multiple || !setup.m_points.empty()) return true;
  ShowInputCheckMessage(*this, kNoPredictionPoints, IDC_ADD);
  return false;
}

void CDialogPREdit::ReleaseSetup() {
  CPredictionGroup& group = Doc().m_predictionGroup;
  // The selection is cleared before the target, so nothing is left pointing into a released
  // target.
  group.m_nSelIndex = -1;
  group.ClearTarget();
  Doc().RememberDialogCenter(this);
}

void CDialogPREdit::MarkCommitted() {
  Doc().SetModifiedFlag(true);
  Doc().ClearPathName();
}

void CDialogPREdit::OnOK() {
  // GetSetup is non-null here, because CheckAndApply returns nonzero only when a target exists.
  if (CheckAndApply() == 0 || !HasPointsForMode(*GetSetup())) return;
  // The entry mode stays 35: the document commits the working model.
  ReleaseSetup();
  MarkCommitted();
  Doc().OnDialogFinished();
}

void CDialogPREdit::OnCancel() {
  // Entry mode 0: nothing is committed.
  Doc().m_predictionGroup.m_nEntryMode = 0;
  ReleaseSetup();
  Doc().OnDialogFinished();
}

bool CDialogPREdit::CanStartCalculation() const {
  // Start is offered only when the application's edit-dialog table has a dialog for the
  // Calculating mode.
  const auto* app = dynamic_cast<const CKerodinApp*>(AfxGetApp());
  return app != nullptr && app->m_editDialogs.Has(static_cast<int>(EEditMode::Calculating));
}

void CDialogPREdit::OnStartCalculation() {
  if (!CanStartCalculation() || CheckAndApply() == 0) return;
  // The committed model's ground lines are the working model's while this
  // dialog is open.
  if (const std::optional<CStartRefusal> refusal = GetStartRefusal(Doc().m_committedModel, *GetSetup())) {
    // A refusal for missing points puts the focus on Add; any other refusal names no control (0).
    ShowInputCheckMessage(*this, refusal->text, refusal->noPoints ? IDC_ADD : 0);
    return;
  }
  // The mode is set before OnDialogFinished, so the document opens the progress dialog.
  Doc().m_nEditMode = static_cast<int>(EEditMode::Calculating);
  // Entry mode 0: the calculation's start commits, not the prediction's end.
  Doc().m_predictionGroup.m_nEntryMode = 0;
  ReleaseSetup();
  MarkCommitted();
  // The document commits the working model and opens the progress dialog.
  Doc().OnDialogFinished();
}
