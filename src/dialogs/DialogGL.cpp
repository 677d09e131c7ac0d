/*
 * Implements the ground-line list, the editor of one line, and the small dialog of the offsets for
 * a moved copy. The list enables its move-and-add button only while it has a row. That button adds
 * a copy of the selected line, moved by the entered offsets, and opens the editor on the copy. The
 * editor changes the line's polyline points directly in the model, refilling the point table and
 * asking for an overlay redraw after each change. The surface settings, bands and memo go through
 * member copies that are written on apply. OK is overridden so that every check runs before
 * anything is written.
 */
#include "dialogs/DialogGL.h"

#include "app/ControlIds.h"
#include "dialogs/BandDialogs.h"
#include "dialogs/InputCheck.h"
#include "dialogs/PointTable.h"
#include "editing/CellTexts.h"
#include "editing/GroundLineEdit.h"
#include "platform/core/NumberInput.h"
#include "model/EnumNames.h"
#include "model/InputLimits.h"
#include "platform/qt/FrameworkIds.h"
#include "platform/qt/ReportList.h"
#include "platform/qt/WinApp.h"
#include "ui_313-ground-line-edit.h"
#include "ui_342-ground-line-move-add.h"

namespace {

// Offered only while the polyline has points.
constexpr int kPointButtons[] = {IDC_GL_CHANGE_POINT, IDC_GL_DELETE_ALL_POINTS, IDC_GL_DELETE_POINT,
                                 IDC_GL_COPY_POINT,   IDC_GL_INSERT_POINT,      IDC_GL_DISTRIBUTE_Z};
// Offered only while the line is to generate its ground surface.
constexpr int kSurfaceControls[] = {IDC_GL_SURFACE_GROUP,    IDC_GL_LEFT_KIND_LABEL, IDC_GL_LEFT_KIND,
                                    IDC_GL_RIGHT_KIND_LABEL, IDC_GL_RIGHT_KIND,      IDC_GL_LEFT_ABSORPTION,
                                    IDC_GL_RIGHT_ABSORPTION};

// A message of the proportional heights, captioned "お知らせ".
void ShowNotice(const CString& text) {
  // The box has an information icon and a single OK button.
  AfxUi().ShowMessageBox({u"お知らせ", text, EMessageIcon::Information, EMessageButtons::Ok});
}

}  // namespace

// ---------------------------------------------------------------------------
// The list

CDialogGLList::CDialogGLList(CKerodinDoc& doc, QWidget* parent)
    : CListDialogOf<CGroundLine>(doc, doc.m_groundLineGroup, static_cast<int>(EEditMode::GroundLineList),
                                 &CRoadTrafficNoise::m_groundLines, u"地表線情報一覧", parent) {
  // The extra button is added to the list's own buttons and bound to OnMoveAndAdd.
  AddListButton(IDC_GL_MOVE_AND_ADD, u"選択地表線移動追加...");
  OnButton(IDC_GL_MOVE_AND_ADD, [this] { OnMoveAndAdd(); });
}

std::vector<CString> CDialogGLList::GetColumnTitles() const {
  return {u"ポリライン点数",
          u"地表面",
          PadTitle(u"左側地表面種類", 5),
          PadTitle(u"右側地表面種類", 5),
          u"左側地表面吸音率",
          u"右側地表面吸音率",
          u"道路個数",
          u"遮音壁・法肩 個数",
          PadTitle(u"コメント", 3)};
}

std::vector<CString> CDialogGLList::GetRowTexts(const CGroundLine& line) {
  const std::array<CString, 9> texts = GetGroundLineRowTexts(line);
  return {texts.begin(), texts.end()};
}

// The button is enabled only with at least one row; OnMoveAndAdd also returns when nothing is
// selected.
void CDialogGLList::OnListFilled(int count) { EnableControls({IDC_GL_MOVE_AND_ADD}, count >= 1); }

void CDialogGLList::OnMoveAndAdd() {
  // With no selected line there is nothing to copy.
  if (m_group.m_nSelIndex < 0) return;
  CDialogGLMoveAdd move(this);
  if (move.DoModal() != IDOK) return;
  // Cancel or a failed add leaves the list as it was. Only a successful add opens the editor, in
  // add mode.
  if (!AddMovedGroundLine(m_group, Doc().m_workingModel, move.m_dHorizontal, move.m_dVertical)) return;
  GoToEditor(static_cast<int>(EEditMode::GroundLineAdd));
}

// ---------------------------------------------------------------------------
// The editor

CDialogGLEdit::CDialogGLEdit(CKerodinDoc& doc, QWidget* parent)
    : CEditorDialogOf<CGroundLine>(doc, doc.m_groundLineGroup, parent), m_ui(std::make_unique<Ui::DialogGLEdit>()) {
  m_ui->setupUi(this);
  BindEditorControls();
  // The point table is set up before the field bindings that read its selection.
  SetUpPointTable(*m_ui->ctl_1003, true);
  // Both sides offer the same ground kinds, indexed by EGroundKind.
  for (int id : {IDC_GL_LEFT_KIND, IDC_GL_RIGHT_KIND})
    SetComboItems(id, GetEnumNames(GetGroundKindName, EGroundKind::kCount));
  SetDataExchange({DdxField::Double(IDC_POINT_X, m_dX, Limits::kPlanCoordinate),
                   DdxField::Double(IDC_POINT_Y, m_dY, Limits::kPlanCoordinate),
                   DdxField::Double(IDC_GL_POINT_Z, m_dZ, Limits::kHeight),
                   DdxField::ComboIndex(IDC_GL_LEFT_KIND, m_nLeftKind),
                   DdxField::ComboIndex(IDC_GL_RIGHT_KIND, m_nRightKind), DdxField::Text(IDC_MEMO, m_strMemo),
                   DdxField::Check(IDC_GL_GENERATE_SURFACE, m_bGenerateSurface),
                   DdxField::Double(IDC_GL_FIRST_Z, m_dFirstZ, Limits::kHeight),
                   DdxField::Double(IDC_GL_LAST_Z, m_dLastZ, Limits::kHeight)});
  OnButton(IDC_ADD, [this] { OnAddPoint(); });
  OnButton(IDC_GL_CHANGE_POINT, [this] { OnChangePoint(); });
  OnButton(IDC_GL_INSERT_POINT, [this] { OnInsertPoint(); });
  OnButton(IDC_GL_DELETE_POINT, [this] { OnDeletePoint(); });
  OnButton(IDC_GL_DELETE_ALL_POINTS, [this] { OnDeleteAllPoints(); });
  OnButton(IDC_GL_COPY_POINT, [this] { OnCopyPointValues(); });
  OnButton(IDC_GL_DISTRIBUTE_Z, [this] { OnDistributeZ(); });
  OnButton(IDC_GL_GENERATE_SURFACE, [this] { OnGenerateGroundSurface(); });
  OnButton(IDC_GL_LEFT_ABSORPTION, [this] { OnEditLeftAbsorption(); });
  OnButton(IDC_GL_RIGHT_ABSORPTION, [this] { OnEditRightAbsorption(); });
  // The roads and the walls of the edited line are opened as its children.
  BindChildButton(IDC_GL_ROADS, EEditMode::RoadList, doc.m_roadGroup);
  BindChildButton(IDC_GL_WALLS, EEditMode::WallList, doc.m_wallGroup);
}

CDialogGLEdit::~CDialogGLEdit() = default;

// The result points into the model's line, not into a copy, so every point handler edits the model
// at once. It is null when there is no item.
std::vector<CVector3D>* CDialogGLEdit::Points() const {
  CGroundLine* line = GetItem();
  return line != nullptr ? &line->m_polyline.m_points : nullptr;
}

int CDialogGLEdit::FirstSelectedPoint() const {
  const std::vector<CVector3D>* points = Points();
  const int row = m_ui->ctl_1003->GetSelectedRow();
  // A row is returned only when it indexes an existing point. For example, with 3 points a row of
  // 3 gives -1.
  return points != nullptr && row >= 0 && row < static_cast<int>(points->size()) ? row : -1;
}

void CDialogGLEdit::LoadFields() {
  const std::vector<CVector3D>* points = Points();
  // Loading selects the last point. An empty polyline passes -1, and a missing line passes 0.
  FillPointList(points != nullptr ? static_cast<int>(points->size()) - 1 : 0);
  const CGroundLine* line = GetItem();
  if (line == nullptr) return;
  m_bGenerateSurface = line->m_bGenerateSurface != 0 ? 1 : 0;
  m_nLeftKind = line->m_nLeftGroundKind;
  m_nRightKind = line->m_nRightGroundKind;
  m_leftBand = line->m_leftAbsorption;
  m_rightBand = line->m_rightAbsorption;
  m_strMemo = line->m_strMemo;
}

void CDialogGLEdit::FillPointList(int nSelect) {
  static const std::vector<CVector3D> kNoPoints;
  const std::vector<CVector3D>* points = Points();
  // The empty vector lets the table be cleared when there is no item. The return value says
  // whether any row exists, and the point buttons follow it.
  const bool any = FillPointTable(*m_ui->ctl_1003, points != nullptr ? *points : kNoPoints, nSelect);
  EnableControls(kPointButtons, any);
}

void CDialogGLEdit::PointsChanged(int nSelect) {
  FillPointList(nSelect);
  // The overlay is redrawn because the model's points have already changed.
  Doc().SendHint(EUpdateHint::RedrawOverlay);
}

void CDialogGLEdit::OnAddPoint() {
  // The fields are read first; a field outside its limits stops the add.
  if (!UpdateData(true)) return;
  std::vector<CVector3D>* points = Points();
  if (points == nullptr) return;
  points->emplace_back(m_dX, m_dY, m_dZ);
  // The new point is the last one and becomes the selection.
  PointsChanged(static_cast<int>(points->size()) - 1);
}

void CDialogGLEdit::OnChangePoint() {
  if (!UpdateData(true)) return;
  const int row = FirstSelectedPoint();
  if (row < 0) return;
  (*Points())[static_cast<std::size_t>(row)] = {m_dX, m_dY, m_dZ};
  PointsChanged(row);
}

void CDialogGLEdit::OnInsertPoint() {
  if (!UpdateData(true)) return;
  const int row = FirstSelectedPoint();
  if (row < 0) return;
  std::vector<CVector3D>& points = *Points();
  // The new point goes before the selected row and takes its index. For example, with row 2
  // selected, the old point 2 moves to 3 and the selection stays on the new point at 2.
  points.insert(points.begin() + row, CVector3D(m_dX, m_dY, m_dZ));
  PointsChanged(row);
}

void CDialogGLEdit::OnDeletePoint() {
  std::vector<CVector3D>* points = Points();
  if (points == nullptr) return;
  // A negative result means nothing was deleted, and then the table is left as it is.
  const int next = DeletePoints(*points, m_ui->ctl_1003->GetSelectedRows());
  if (next >= 0) PointsChanged(next);
}

void CDialogGLEdit::OnDeleteAllPoints() {
  std::vector<CVector3D>* points = Points();
  if (points == nullptr) return;
  points->clear();
  // After clearing, FillPointList finds no rows and disables every point button.
  PointsChanged(0);
}

void CDialogGLEdit::OnCopyPointValues() {
  const int row = FirstSelectedPoint();
  if (row < 0) return;
  // The point is copied by value before the members are overwritten.
  const CVector3D point = (*Points())[static_cast<std::size_t>(row)];
  m_dX = point.x;
  m_dY = point.y;
  m_dZ = point.z;
  // Only the three coordinates are shown anew: a memo, a check box or a
  // height typed since the last read stays as the user left it.
  SetDlgItemText(IDC_POINT_X, FormatDoubleInput(m_dX));
  SetDlgItemText(IDC_POINT_Y, FormatDoubleInput(m_dY));
  SetDlgItemText(IDC_GL_POINT_Z, FormatDoubleInput(m_dZ));
}

void CDialogGLEdit::OnDistributeZ() {
  // The fields are read first so that DistributeZ gets the typed first and last heights.
  if (!UpdateData(true)) return;
  std::vector<CVector3D>* points = Points();
  if (points == nullptr) return;
  const std::vector<int> rows = m_ui->ctl_1003->GetSelectedRows();
  switch (DistributeZ(*points, rows, m_dFirstZ, m_dLastZ)) {
    case EDistributeZ::NoSelection: return;
    case EDistributeZ::NeedsRange:
      ShowNotice(u"Z座標を比例配分する範囲を選択してください.\n(Shiftキーを押しながらクリックすると範囲指定できます.)");
      return;
    case EDistributeZ::ZeroLength: ShowNotice(u"選択範囲の全長がゼロなので比例配分できません.)"); return;
    // The last selected row is selected again after the table is refilled.
    case EDistributeZ::Distributed: PointsChanged(rows.back()); return;
  }
}

// The tick is read from the ctl_1012 widget, not from m_bGenerateSurface, so the enabling follows
// the box before any exchange.
void CDialogGLEdit::OnGenerateGroundSurface() { EnableControls(kSurfaceControls, m_ui->ctl_1012->isChecked()); }

// Enabling on load uses the same handler as a click on the box.
void CDialogGLEdit::ApplyEnableRules() { OnGenerateGroundSurface(); }

// Both band editors change only the editor's copies, which WriteFields stores.
void CDialogGLEdit::OnEditLeftAbsorption() { CDialogAlpha(this).EditBand(m_leftBand); }

void CDialogGLEdit::OnEditRightAbsorption() { CDialogAlpha(this).EditBand(m_rightBand); }

bool CDialogGLEdit::CheckPolyline() {
  const CGroundLine* line = GetItem();
  // With no item the check is skipped and passes. IDC_ADD is handed to the check as the control it
  // concerns.
  return line == nullptr || PassesInputCheck(*this, CheckGroundLinePolyline(line->m_polyline, IDC_ADD));
}

// An apply checks only the polyline. The road and wall ranges and the shoulders are checked only
// on OK.
bool CDialogGLEdit::CheckFields() { return CheckPolyline(); }

bool CDialogGLEdit::CheckLineOnOK() {
  const CGroundLine* line = GetItem();
  if (line == nullptr) return false;
  // The road and wall ranges are checked first, then whether the shoulders have a generated
  // surface. The && chain stops at the first refusal.
  return PassesInputCheck(*this, CheckGroundLineRanges(*line, IDC_GL_ROADS, IDC_GL_WALLS)) &&
         PassesInputCheck(*this, CheckShouldersHaveSurface(*line, m_bGenerateSurface, IDC_GL_GENERATE_SURFACE));
}

bool CDialogGLEdit::WriteFields() {
  CGroundLine* line = GetItem();
  if (line == nullptr) return false;
  line->m_bGenerateSurface = m_bGenerateSurface;
  // A kind the lists do not offer (a stored value outside the table) shows
  // no selection and stays as it is.
  if (m_nLeftKind >= 0) line->m_nLeftGroundKind = m_nLeftKind;
  if (m_nRightKind >= 0) line->m_nRightGroundKind = m_nRightKind;
  line->m_leftAbsorption = m_leftBand;
  line->m_rightAbsorption = m_rightBand;
  line->m_strMemo = m_strMemo;
  return true;
}

void CDialogGLEdit::OnOK() {
  // The base writes the fields before its own further checks; here every
  // check runs first, so a refused OK changes nothing.
  if (!UpdateData(true) || !CheckPolyline() || !CheckLineOnOK()) {
    // On any refusal, the document's m_nCascadeClose is set to 0 and the dialog stays open with
    // the model unwritten. Only when all the checks pass does the base OnOK run.
    Doc().m_nCascadeClose = 0;
    return;
  }
  CEditorDialogOf<CGroundLine>::OnOK();
}

// ---------------------------------------------------------------------------
// The moving copy's offsets

CDialogGLMoveAdd::CDialogGLMoveAdd(QWidget* parent)
    : DialogBase(parent), m_ui(std::make_unique<Ui::DialogGLMoveAdd>()) {
  m_ui->setupUi(this);
  BindControls();
  // The two offsets are read by CDialogGLList::OnMoveAndAdd after OK. Unlike the editors' fields,
  // they are bound without a limit argument.
  SetDataExchange(
      {DdxField::Double(IDC_GL_HORIZONTAL_MOVE, m_dHorizontal), DdxField::Double(IDC_GL_VERTICAL_MOVE, m_dVertical)});
}

CDialogGLMoveAdd::~CDialogGLMoveAdd() = default;
