/*
 * Implements the list of a road's elevated sections and the editor of one of them. The constructor
 * builds the exchange rows in this order: range, four lower and four upper diffraction lists, the
 * reflection radio pair, the bridge kind list, the girder height and the memo. On apply,
 * WriteChoice skips any list showing no choice, and the absorption copy replaces the stored band.
 * The virtual lanes are then fitted to the range just written. OK runs the base structure checks
 * first, then fetches the item again and checks the lanes' breakdown ranges against it.
 */
#include "dialogs/DialogEB.h"

#include <algorithm>
#include <iterator>

#include "app/ControlIds.h"
#include "dialogs/BandDialogs.h"
#include "dialogs/InputCheck.h"
#include "editing/CellTexts.h"
#include "editing/ElevatedRoadEdit.h"
#include "model/EnumNames.h"
#include "model/InputLimits.h"
#include "ui_338-elevated-road-edit.h"

namespace {

// A choice of a drop-down list or a radio group into the stored value: a
// stored value that the list does not offer shows no choice (-1) and stays
// unless the user makes one.
void WriteChoice(int choice, int& stored) {
  // For example, a choice of 0 overwrites a stored 1. A choice of -1 leaves the stored value as it
  // was.
  if (choice >= 0) stored = choice;
}

}  // namespace

CDialogEBList::CDialogEBList(CKerodinDoc& doc, QWidget* parent)
    : CChildListDialogOf<CElevatedBridge, CRoad>(doc, doc.m_elevatedBridgeGroup, doc.m_roadGroup,
                                                 static_cast<int>(EEditMode::ElevatedBridgeList), u"高架情報一覧",
                                                 parent) {}

std::vector<CString> CDialogEBList::GetColumnTitles() const {
  return {u"範囲(地表線開始点からの長さ)",
          PadTitle(u"高架橋種類", 9),
          PadTitle(u"高架裏面各辺の下側回折有無", 3),
          PadTitle(u"高架裏面各辺の上側回折有無", 3),
          u"高架裏面反射タイプ",
          u"高架裏面吸音率",
          PadTitle(u"高架構造物音の仮想車線", 16),
          u"桁直下までの高さ",
          PadTitle(u"コメント", 3)};
}

std::vector<CString> CDialogEBList::GetRowTexts(const CElevatedBridge& bridge) {
  // The nine cells match the nine column titles.
  const std::array<CString, 9> texts = GetElevatedRoadRowTexts(bridge);
  return {texts.begin(), texts.end()};
}

CElevatedBridge CDialogEBList::MakeNewItem() {
  CKerodinDoc& doc = Doc();
  // The selected elevated road, if any, is the template; the edited line's length gives the range.
  return MakeNewElevatedRoad(m_group.GetSelItem(doc.m_workingModel), doc.GetEditedLineLength());
}

CDialogEBEdit::CDialogEBEdit(CKerodinDoc& doc, QWidget* parent)
    : CStructureEditorOf<CElevatedBridge>(doc, doc.m_elevatedBridgeGroup, EStructureKind::ElevatedBridge, parent),
      m_ui(std::make_unique<Ui::DialogEBEdit>()) {
  m_ui->setupUi(this);
  BindEditorControls();
  // The index of each entry is the stored flag: 0 for absent, 1 for present. This lets a flag load
  // straight into the list's index.
  const std::vector<CString> presence = {u"無し", u"有り"};
  std::vector<DdxField> rows = {DdxField::Double(IDC_RANGE_START, m_dStart, Limits::kStation),
                                DdxField::Double(IDC_RANGE_END, m_dEnd, Limits::kStation)};
  // The lists are filled before SetDataExchange so that each ComboIndex row has its entries.
  // Element i of the id array pairs with element i of the member array.
  for (int i = 0; i < 4; ++i) {
    SetComboItems(IDC_EB_LOWER_DIFFRACTION[i], presence);
    rows.push_back(DdxField::ComboIndex(IDC_EB_LOWER_DIFFRACTION[i], m_nLowerDiffraction[i]));
  }
  for (int i = 0; i < 4; ++i) {
    SetComboItems(IDC_EB_UPPER_DIFFRACTION[i], presence);
    rows.push_back(DdxField::ComboIndex(IDC_EB_UPPER_DIFFRACTION[i], m_nUpperDiffraction[i]));
  }
  // The kind list gets one name for each of the EBridgeKind::kCount kinds, so the list index
  // equals the enum value.
  SetComboItems(IDC_EB_BRIDGE_KIND, GetEnumNames(&GetBridgeKindName, EBridgeKind::kCount));
  rows.push_back(DdxField::Radio({IDC_EB_SPECULAR, IDC_EB_SCATTERED}, m_nReflectionType));
  rows.push_back(DdxField::ComboIndex(IDC_EB_BRIDGE_KIND, m_nBridgeKind));
  rows.push_back(DdxField::Double(IDC_EB_GIRDER_HEIGHT, m_dGirderHeight, Limits::kGirderHeight));
  rows.push_back(DdxField::Text(IDC_MEMO, m_strMemo));
  SetDataExchange(std::move(rows));
  OnButton(IDC_EB_ABSORPTION, [this] { OnEditAbsorption(); });
  // This editor's All Cancel has an id of its own.
  OnButton(IDC_EB_ALL_CANCEL, [this] { OnAllCancel(); });
  // This opens the virtual-lane list as the child of the selected elevated road.
  BindChildButton(IDC_EB_VIRTUAL_LANES, EEditMode::VirtualLaneList, doc.m_virtualLaneGroup);
}

CDialogEBEdit::~CDialogEBEdit() = default;

void CDialogEBEdit::LoadFields() {
  const CElevatedBridge* bridge = GetItem();
  if (bridge == nullptr) return;
  m_dStart = bridge->m_dStart;
  m_dEnd = bridge->m_dEnd;
  // The stored diffraction flags become list indices unchanged.
  std::copy(std::begin(bridge->m_bLowerDiffraction), std::end(bridge->m_bLowerDiffraction), m_nLowerDiffraction);
  std::copy(std::begin(bridge->m_bUpperDiffraction), std::end(bridge->m_bUpperDiffraction), m_nUpperDiffraction);
  m_nReflectionType = bridge->m_nReflectionType;
  m_nBridgeKind = bridge->m_nBridgeKind;
  // The underside band is copied so that OnEditAbsorption edits only the editor's copy.
  m_absorption = bridge->m_undersideAbsorption;
  m_dGirderHeight = bridge->m_dGirderHeight;
  m_strMemo = bridge->m_strMemo;
}

// A temporary modal band editor runs on m_absorption; Cancel leaves the copy as it was.
void CDialogEBEdit::OnEditAbsorption() { CDialogAlpha(this).EditBand(m_absorption); }

bool CDialogEBEdit::CheckFields() {
  // One check covers both the order of the range and its fit on the ground line.
  return PassesInputCheck(*this, CheckStationRange(m_dStart, m_dEnd, GetLineLength(), IDC_RANGE_END));
}

bool CDialogEBEdit::WriteFields() {
  CElevatedBridge* bridge = GetItem();
  if (bridge == nullptr) return false;
  bridge->m_dStart = m_dStart;
  bridge->m_dEnd = m_dEnd;
  // The bridge kind, the eight diffraction flags and the reflection type all pass through
  // WriteChoice, so a -1 index keeps what is stored.
  WriteChoice(m_nBridgeKind, bridge->m_nBridgeKind);
  for (int i = 0; i < 4; ++i) {
    WriteChoice(m_nLowerDiffraction[i], bridge->m_bLowerDiffraction[i]);
    WriteChoice(m_nUpperDiffraction[i], bridge->m_bUpperDiffraction[i]);
  }
  WriteChoice(m_nReflectionType, bridge->m_nReflectionType);
  bridge->m_undersideAbsorption = m_absorption;
  // This must follow the writing of m_dStart and m_dEnd: the lanes are moved onto the bridge's
  // range as it now stands, and fitting earlier would use the old range.
  FitVirtualLanesToBridge(*bridge);
  bridge->m_dGirderHeight = m_dGirderHeight;
  bridge->m_strMemo = m_strMemo;
  return true;
}

bool CDialogEBEdit::CheckOnOK() {
  // The base check is where the other sections get cut back after consent. If it refuses, nothing
  // further is checked.
  if (!CStructureEditorOf<CElevatedBridge>::CheckOnOK()) return false;
  // Cutting may have erased sections before this one and moved the vector:
  // the item is found anew through the group's index. A refusal here leaves
  // the cut done.
  const CElevatedBridge* bridge = GetItem();
  // If the item can no longer be found, OK is refused.
  if (bridge == nullptr) return false;
  return PassesInputCheck(*this, CheckVirtualLaneOutputRanges(*bridge, IDC_EB_VIRTUAL_LANES));
}
