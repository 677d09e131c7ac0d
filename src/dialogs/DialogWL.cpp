/*
 * Builds the wall list's columns and rows and the wall editor, whose data exchange moves each
 * field between its control and a member. LoadFields copies the selected wall into the members
 * through the constant tables kNumberFields and kBandButtons, plus a step for each remaining
 * field. GetEnteredWall does the reverse on a copy of the stored wall, so that CheckFields checks,
 * and WriteFields stores, the same entered wall. kKindRules and the two reflection tables decide
 * which controls are enabled, and they read the live controls rather than the members.
 */
#include "dialogs/DialogWL.h"

#include <span>

#include "app/ControlIds.h"
#include "dialogs/BandDialogs.h"
#include "dialogs/InputCheck.h"
#include "editing/CellTexts.h"
#include "editing/WallEdit.h"
#include "model/EnumNames.h"
#include "model/InputLimits.h"
#include "platform/qt/WinApp.h"
#include "ui_316-wall-edit.h"

namespace {

// The controls that the kinds from first to last use; the others have them
// disabled. The right wall and the spacing stay as they are while no kind is
// selected (a stored kind that the list does not offer).
struct KindRule {
  std::span<const int> ids;
  // first and last are compared with the combo index. The range therefore holds every EWallKind
  // whose value lies between them in the enum's order.
  int first;
  int last;
  // True only for the two-wall controls. With index -1 that rule is skipped, so their enabled
  // state stays as it was.
  bool keptWithoutKind;
};
// No id name appears in two of these tables, so the order of kKindRules never decides a control's
// state.
constexpr int kTwoWallControls[] = {IDC_WL_LEFT_DISTANCE,  IDC_WL_LEFT_DISTANCE_LABEL,  IDC_WL_RIGHT_HEIGHT,
                                    IDC_WL_RIGHT_HEIGHT_LABEL, IDC_WL_RIGHT_DISTANCE, IDC_WL_RIGHT_DISTANCE_LABEL};
constexpr int kWedgeFaceControls[] = {IDC_WL_TOP_ABSORPTION, IDC_WL_BOTTOM_ABSORPTION, IDC_WL_START_ABSORPTION,
                                      IDC_WL_END_ABSORPTION};
constexpr int kMiddleWallControls[] = {IDC_WL_MIDDLE_HEIGHT, IDC_WL_MIDDLE_HEIGHT_LABEL};
constexpr int kSlopeControls[] = {IDC_WL_SLOPE_LEFT,       IDC_WL_SLOPE_RIGHT, IDC_WL_SLOPE_SIDE_GROUP,
                                  IDC_WL_SLOPE_KIND_GROUP, IDC_WL_SLOPE_KIND,  IDC_WL_SLOPE_GROUP};
constexpr int kEdgeCorrectionControls[] = {IDC_WL_EDGE_CORRECTION, IDC_WL_EDGE_CORRECTION_GROUP};
// Example: with TopImproved chosen, the two-wall, middle-wall and edge-correction controls are
// enabled, and the wedge-face and slope controls are disabled.
constexpr KindRule kKindRules[] = {
    {kTwoWallControls, EWallKind::RightAngleWedge, EWallKind::TopImproved, true},
    {kWedgeFaceControls, EWallKind::RightAngleWedge, EWallKind::RightAngleWedge, false},
    {kMiddleWallControls, EWallKind::OverhangT, EWallKind::TopImproved, false},
    {kSlopeControls, EWallKind::Shoulder, EWallKind::Shoulder, false},
    {kEdgeCorrectionControls, EWallKind::TopImproved, EWallKind::TopImproved, false},
};

// The fields of a face that reflects.
constexpr int kLeftReflectionControls[] = {
    IDC_WL_LEFT_SPECULAR,
    IDC_WL_LEFT_SCATTERED,
    IDC_WL_LEFT_ABSORPTION,
    IDC_WL_LEFT_REFL_DIFFRACTION[0],
    IDC_WL_LEFT_REFL_DIFFRACTION[1],
    IDC_WL_LEFT_REFL_DIFFRACTION[2],
    IDC_WL_LEFT_REFL_DIFFRACTION[3],
    IDC_WL_LEFT_REFL_DIFFRACTION_LABELS[0],
    IDC_WL_LEFT_REFL_DIFFRACTION_LABELS[1],
    IDC_WL_LEFT_REFL_DIFFRACTION_LABELS[2],
    IDC_WL_LEFT_REFL_DIFFRACTION_LABELS[3],
};
// The right face's counterpart of the table above. It includes the face's absorption band button,
// which is disabled with the rest while the face does not reflect.
constexpr int kRightReflectionControls[] = {
    IDC_WL_RIGHT_SPECULAR,
    IDC_WL_RIGHT_SCATTERED,
    IDC_WL_RIGHT_ABSORPTION,
    IDC_WL_RIGHT_REFL_DIFFRACTION[0],
    IDC_WL_RIGHT_REFL_DIFFRACTION[1],
    IDC_WL_RIGHT_REFL_DIFFRACTION[2],
    IDC_WL_RIGHT_REFL_DIFFRACTION[3],
    IDC_WL_RIGHT_REFL_DIFFRACTION_LABELS[0],
    IDC_WL_RIGHT_REFL_DIFFRACTION_LABELS[1],
    IDC_WL_RIGHT_REFL_DIFFRACTION_LABELS[2],
    IDC_WL_RIGHT_REFL_DIFFRACTION_LABELS[3],
};

// The band buttons: the wall's band, the editor's copy of it and the band
// editor that shows it.
template <class BandEditor>
bool EditBandIn(CBand& band, QWidget* parent) {
  // The band editor lives only for this call and edits the band in place.
  BandEditor editor(parent);
  return editor.EditBand(band);
}
// The member pointers let one loop copy each band both ways: wall to copy in LoadFields, copy to
// wall in GetEnteredWall. edit is an EditBandIn instance, a plain function pointer, so the table
// can stay constexpr.
struct BandButton {
  int id;
  CBand CWall::*band;
  CBand CDialogWLEdit::*copy;
  bool (*edit)(CBand&, QWidget*);
};
// OnEditBand takes the first entry whose id matches; each id in this table is distinct.
constexpr BandButton kBandButtons[] = {
    {IDC_WL_TRANSMISSION_LOSS, &CWall::m_transmissionLoss, &CDialogWLEdit::m_transmissionLoss, &EditBandIn<CDialogTL>},
    {IDC_WL_LEFT_ABSORPTION, &CWall::m_leftAbsorption, &CDialogWLEdit::m_leftAbsorption, &EditBandIn<CDialogAlpha>},
    {IDC_WL_RIGHT_ABSORPTION, &CWall::m_rightAbsorption, &CDialogWLEdit::m_rightAbsorption, &EditBandIn<CDialogAlpha>},
    {IDC_WL_TOP_ABSORPTION, &CWall::m_topAbsorption, &CDialogWLEdit::m_topAbsorption, &EditBandIn<CDialogAlpha>},
    {IDC_WL_BOTTOM_ABSORPTION, &CWall::m_bottomAbsorption, &CDialogWLEdit::m_bottomAbsorption,
     &EditBandIn<CDialogAlpha>},
    {IDC_WL_START_ABSORPTION, &CWall::m_startAbsorption, &CDialogWLEdit::m_startAbsorption, &EditBandIn<CDialogAlpha>},
    {IDC_WL_END_ABSORPTION, &CWall::m_endAbsorption, &CDialogWLEdit::m_endAbsorption, &EditBandIn<CDialogAlpha>},
};

// The numbers that pass between the wall and the fields as they are.
struct NumberField {
  double CWall::*value;
  double CDialogWLEdit::*field;
};
// Copied both ways without conversion; the limits are applied by the exchange rows in the
// constructor, not here.
constexpr NumberField kNumberFields[] = {
    {&CWall::m_dStart, &CDialogWLEdit::m_dStart},
    {&CWall::m_dEnd, &CDialogWLEdit::m_dEnd},
    {&CWall::m_dHorizontalOffset, &CDialogWLEdit::m_dHorizontalOffset},
    {&CWall::m_dVerticalOffset, &CDialogWLEdit::m_dVerticalOffset},
    {&CWall::m_dHeight, &CDialogWLEdit::m_dHeight},
    {&CWall::m_dLeftDistance, &CDialogWLEdit::m_dLeftDistance},
    {&CWall::m_dTopOffset, &CDialogWLEdit::m_dTopOffset},
    {&CWall::m_dRightHeight, &CDialogWLEdit::m_dRightHeight},
    {&CWall::m_dRightDistance, &CDialogWLEdit::m_dRightDistance},
    {&CWall::m_dMiddleHeight, &CDialogWLEdit::m_dMiddleHeight},
    {&CWall::m_dEdgeCorrection, &CDialogWLEdit::m_dEdgeCorrection},
};

// The control that gets the focus when the matching part of CheckWallInput fails. Members not
// named here take their default member initializers, or else zero.
constexpr CWallCheckFocus kCheckFocus{.end = IDC_RANGE_END,
                                      .kind = IDC_WL_KIND,
                                      .horizontalOffset = IDC_WL_HORIZONTAL_OFFSET,
                                      .height = IDC_WL_HEIGHT,
                                      .rightHeight = IDC_WL_RIGHT_HEIGHT,
                                      .rightDistance = IDC_WL_RIGHT_DISTANCE,
                                      .middleHeight = IDC_WL_MIDDLE_HEIGHT};

// A choice of a drop-down list or radio group into the wall's field; none
// (-1) leaves the stored value.
void StoreChoice(int& field, int index) {
  // Example: a stored kind that the combo cannot show is read back as -1 by the exchange, and the
  // stored kind survives.
  if (index >= 0) field = index;
}

void StoreChoices(int (&fields)[4], const int (&indices)[4]) {
  // Each edge is handled on its own, so a -1 on one edge keeps only that edge's stored flag.
  for (int i = 0; i < 4; ++i) StoreChoice(fields[i], indices[i]);
}

}  // namespace

// ---------------------------------------------------------------------------
// The list

CDialogWLList::CDialogWLList(CKerodinDoc& doc, QWidget* parent)
    : CChildListDialogOf<CWall, CGroundLine>(doc, doc.m_wallGroup, doc.m_groundLineGroup,
                                             static_cast<int>(EEditMode::WallList), u"壁・法肩情報一覧", parent) {}

// Twenty-five titles, one for each entry of the array that GetWallRowTexts returns. A new column
// needs both to change together.
std::vector<CString> CDialogWLList::GetColumnTitles() const {
  return {PadTitle(u"種類", 8),
          u"左側壁高さ[m]",
          u"右側壁高さ[m]",
          u"中央壁高さ[m]",
          u"壁厚さ[m]",
          u"上端から下端までの水平距離[m]",
          u"左面回折",
          u"右面回折",
          u"音響透過損失[dB]",
          u"左面反射",
          u"左面反射タイプ",
          u"左面反射回折",
          u"右面反射",
          u"右面反射タイプ",
          u"右面反射回折",
          u"左面吸音率",
          u"右面吸音率",
          u"上面吸音率",
          u"下面吸音率",
          u"始点側方面吸音率",
          u"終点側方面吸音率",
          u"先端改良遮音壁補正量Ｃdif,emb[dB]",
          u"法面側",
          u"法面地表面種類",
          PadTitle(u" コメント", 17)};
}

std::vector<CString> CDialogWLList::GetRowTexts(const CWall& wall) {
  const std::array<CString, 25> texts = GetWallRowTexts(wall);
  // Copies the fixed-size array into the vector that the base class expects.
  return {texts.begin(), texts.end()};
}

CWall CDialogWLList::MakeNewItem() {
  CKerodinDoc& doc = Doc();
  // GetSelItem gives null when no wall is selected. MakeNewWall receives that pointer as it is,
  // with the edited line's length.
  return MakeNewWall(m_group.GetSelItem(doc.m_workingModel),
                     doc.GetEditedLineLength());
}

// ---------------------------------------------------------------------------
// The editor

CDialogWLEdit::CDialogWLEdit(CKerodinDoc& doc, QWidget* parent)
    : CEditorDialogOf<CWall>(doc, doc.m_wallGroup, parent), m_ui(std::make_unique<Ui::DialogWLEdit>()) {
  // setupUi must come first: BindEditorControls needs the template's controls, and so do the
  // combos filled next.
  m_ui->setupUi(this);
  BindEditorControls();
  // The combos are filled before the exchange rows exist. Combo index n stands for the EWallKind
  // or EGroundKind of value n.
  SetComboItems(IDC_WL_KIND, GetEnumNames(&GetWallKindName, EWallKind::kCount));
  SetComboItems(IDC_WL_SLOPE_KIND, GetEnumNames(&GetGroundKindName, EGroundKind::kCount));
  // Rows follow the header's member order. ComboIndex and Radio rows hold an index, which is -1
  // when nothing is chosen.
  std::vector<DdxField> rows = {
      DdxField::ComboIndex(IDC_WL_KIND, m_nKind),
      DdxField::Double(IDC_RANGE_START, m_dStart, Limits::kStation),
      DdxField::Double(IDC_RANGE_END, m_dEnd, Limits::kStation),
      DdxField::Double(IDC_WL_HORIZONTAL_OFFSET, m_dHorizontalOffset, Limits::kWallOffset),
      DdxField::Double(IDC_WL_VERTICAL_OFFSET, m_dVerticalOffset, Limits::kWallSize),
      DdxField::Double(IDC_WL_HEIGHT, m_dHeight, Limits::kWallSize),
      DdxField::Double(IDC_WL_LEFT_DISTANCE, m_dLeftDistance, Limits::kWallSize),
      DdxField::Double(IDC_WL_TOP_OFFSET, m_dTopOffset, Limits::kWallTopOffset),
      DdxField::Double(IDC_WL_RIGHT_HEIGHT, m_dRightHeight, Limits::kWallSize),
      DdxField::Double(IDC_WL_RIGHT_DISTANCE, m_dRightDistance, Limits::kWallSize),
      DdxField::Double(IDC_WL_MIDDLE_HEIGHT, m_dMiddleHeight, Limits::kWallSize),
      DdxField::Radio({IDC_WL_SLOPE_LEFT, IDC_WL_SLOPE_RIGHT}, m_nSlopeSide),
      DdxField::ComboIndex(IDC_WL_SLOPE_KIND, m_nSlopeGroundKind),
  };
  // The sixteen lists of the edges, "無" (0) and "有" (1) each.
  const auto edgeLists = [&](const int (&ids)[4], int (&members)[4]) {
    for (int i = 0; i < 4; ++i) {
      SetComboItems(ids[i], {u"無", u"有"});
      rows.push_back(DdxField::ComboIndex(ids[i], members[i]));
    }
  };
  // Each call appends its four rows here, keeping member order. The lambda holds rows by
  // reference, so every call must come before SetDataExchange moves rows away.
  edgeLists(IDC_WL_LEFT_DIFFRACTION, m_nLeftDiffraction);
  edgeLists(IDC_WL_RIGHT_DIFFRACTION, m_nRightDiffraction);
  rows.push_back(DdxField::Check(IDC_WL_LEFT_REFLECTS, m_bLeftReflects));
  rows.push_back(DdxField::Radio({IDC_WL_LEFT_SPECULAR, IDC_WL_LEFT_SCATTERED}, m_nLeftReflectionType));
  edgeLists(IDC_WL_LEFT_REFL_DIFFRACTION, m_nLeftReflDiffraction);
  rows.push_back(DdxField::Check(IDC_WL_RIGHT_REFLECTS, m_bRightReflects));
  rows.push_back(DdxField::Radio({IDC_WL_RIGHT_SPECULAR, IDC_WL_RIGHT_SCATTERED}, m_nRightReflectionType));
  edgeLists(IDC_WL_RIGHT_REFL_DIFFRACTION, m_nRightReflDiffraction);
  rows.push_back(DdxField::Double(IDC_WL_EDGE_CORRECTION, m_dEdgeCorrection, Limits::kEdgeCorrection));
  rows.push_back(DdxField::Text(IDC_MEMO, m_strMemo));
  // rows is moved here, so nothing may be added to it after this line.
  SetDataExchange(std::move(rows));

  OnSelChange(IDC_WL_KIND, [this] { OnSelChangeWallType(); });
  OnButton(IDC_WL_LEFT_REFLECTS, [this] { OnLeftReflectionCheck(); });
  OnButton(IDC_WL_RIGHT_REFLECTS, [this] { OnRightReflectionCheck(); });
  // The id is captured by value, so each button edits its own band.
  for (const BandButton& button : kBandButtons) OnButton(button.id, [this, id = button.id] { OnEditBand(id); });
}

// Defaulted here, where Ui::DialogWLEdit is a complete type, so the unique_ptr can delete it.
CDialogWLEdit::~CDialogWLEdit() = default;

void CDialogWLEdit::LoadFields() {
  const CWall* wall = GetItem();
  // With no selected wall, the members keep their previous values.
  if (wall == nullptr) return;
  for (const NumberField& number : kNumberFields) this->*number.field = wall->*number.value;
  for (const BandButton& button : kBandButtons) this->*button.copy = wall->*button.band;
  m_nKind = wall->m_nKind;
  m_nSlopeSide = wall->m_nSlopeSide;
  m_nSlopeGroundKind = wall->m_nSlopeGroundKind;
  // Any flag but 0 is "有", as the list shows it.
  for (int i = 0; i < 4; ++i) {
    m_nLeftDiffraction[i] = wall->m_bLeftDiffraction[i] != 0 ? 1 : 0;
    m_nRightDiffraction[i] = wall->m_bRightDiffraction[i] != 0 ? 1 : 0;
    m_nLeftReflDiffraction[i] = wall->m_bLeftReflDiffraction[i] != 0 ? 1 : 0;
    m_nRightReflDiffraction[i] = wall->m_bRightReflDiffraction[i] != 0 ? 1 : 0;
  }
  // The check box gets 0 or 1 even when the wall stores another nonzero flag.
  m_bLeftReflects = wall->m_bLeftReflects != 0 ? 1 : 0;
  m_nLeftReflectionType = wall->m_nLeftReflectionType;
  m_bRightReflects = wall->m_bRightReflects != 0 ? 1 : 0;
  m_nRightReflectionType = wall->m_nRightReflectionType;
  m_strMemo = wall->m_strMemo;
}

CWall CDialogWLEdit::GetEnteredWall() const {
  const CWall* stored = GetItem();
  // Starting from the stored wall keeps every value the editor has no field for. With no item, a
  // default CWall is the base.
  CWall wall = stored != nullptr ? *stored : CWall();
  for (const NumberField& number : kNumberFields) wall.*number.value = this->*number.field;
  for (const BandButton& button : kBandButtons) wall.*button.band = this->*button.copy;
  // Choices go through StoreChoice, so an index of -1 keeps the stored value. The check boxes and
  // the memo are copied directly.
  StoreChoice(wall.m_nKind, m_nKind);
  StoreChoice(wall.m_nSlopeSide, m_nSlopeSide);
  StoreChoice(wall.m_nSlopeGroundKind, m_nSlopeGroundKind);
  StoreChoices(wall.m_bLeftDiffraction, m_nLeftDiffraction);
  StoreChoices(wall.m_bRightDiffraction, m_nRightDiffraction);
  wall.m_bLeftReflects = m_bLeftReflects;
  StoreChoice(wall.m_nLeftReflectionType, m_nLeftReflectionType);
  StoreChoices(wall.m_bLeftReflDiffraction, m_nLeftReflDiffraction);
  wall.m_bRightReflects = m_bRightReflects;
  StoreChoice(wall.m_nRightReflectionType, m_nRightReflectionType);
  StoreChoices(wall.m_bRightReflDiffraction, m_nRightReflDiffraction);
  wall.m_strMemo = m_strMemo;
  return wall;
}

bool CDialogWLEdit::CheckFields() {
  CKerodinDoc& doc = Doc();
  CGroundLine* line = doc.m_groundLineGroup.GetSelItem(doc.m_workingModel);
  // The wall's ground line is the line group's selection. Without one, the check fails and shows
  // no message.
  if (line == nullptr) return false;
  // The question appears only if CheckWallInput invokes this callback; a Yes comes back as true.
  const CAskSurfaceOn askSurfaceOn = [] {
    const MessageBoxRequest question{
        u"入力チェック",
        u"属する地表線が地表面を生成しない場合、法肩を設定できません\n属する地表線で地表面を生成するように変更しますか？",
        EMessageIcon::Question, EMessageButtons::YesNo};
    return AfxUi().ShowMessageBox(question) == EMessageAnswer::Yes;
  };
  // CheckWallInput gets the entered wall, not the stored one, together with the wall's index in
  // its group.
  return PassesInputCheck(*this, CheckWallInput(GetEnteredWall(), *line, m_group.m_nSelIndex, askSurfaceOn,
                                                kCheckFocus));
}

bool CDialogWLEdit::WriteFields() {
  CWall* wall = GetItem();
  if (wall == nullptr) return false;
  *wall = MakeStoredWall(GetEnteredWall());
  return true;
}

void CDialogWLEdit::OnSelChangeWallType() {
  // Reads the combo's live index, not m_nKind, so the result is right even before the exchange has
  // read the controls back.
  const int kind = m_ui->ctl_1065->currentIndex();
  for (const KindRule& rule : kKindRules) {
    // With no kind chosen, the two-wall controls stay as they are. Every other rule sees -1 below
    // its first kind and disables its controls.
    if (kind < 0 && rule.keptWithoutKind) continue;
    EnableControls(rule.ids, kind >= rule.first && kind <= rule.last);
  }
}

void CDialogWLEdit::OnLeftReflectionCheck() {
  // Reads the check box's live state, so a click updates the fields before any exchange.
  EnableControls(kLeftReflectionControls, m_ui->ctl_1053->isChecked());
}

void CDialogWLEdit::OnRightReflectionCheck() {
  EnableControls(kRightReflectionControls, m_ui->ctl_1055->isChecked());
}

void CDialogWLEdit::ApplyEnableRules() {
  // OnInitDialog calls this after UpdateData(false), so each rule sees the loaded values in the
  // controls.
  OnSelChangeWallType();
  OnLeftReflectionCheck();
  OnRightReflectionCheck();
}

void CDialogWLEdit::OnEditBand(int buttonId) {
  // Only the editor's copy changes; it reaches the wall when Apply or OK runs GetEnteredWall. The
  // band editor's return value is not used.
  for (const BandButton& button : kBandButtons)
    if (button.id == buttonId) button.edit(this->*button.copy, this);
}
