/*
 * Implements the list of an elevated road's virtual lanes and the editor of one lane. Both find
 * the elevated road as the current selection of the document's elevated-bridge group in the
 * working model. The editor reads and writes only the large-vehicle slot of a lane's per-class
 * volume and output arrays. The other classes' slots are left as they are. CheckFields refuses
 * when no elevated road is selected; otherwise it checks the breakdown range against that road.
 */
#include "dialogs/DialogEBLN.h"

#include <climits>

#include "app/ControlIds.h"
#include "dialogs/InputCheck.h"
#include "editing/CellTexts.h"
#include "editing/ElevatedRoadEdit.h"
#include "model/InputLimits.h"
#include "ui_337-virtual-lane-edit.h"

namespace {

// The elevated road whose virtual lanes are edited.
const CElevatedBridge* EditedBridge(CKerodinDoc& doc) {
  // The result is null when no elevated road is selected; each caller checks for that.
  return doc.m_elevatedBridgeGroup.GetSelItem(doc.m_workingModel);
}

}  // namespace

CDialogEBLNList::CDialogEBLNList(CKerodinDoc& doc, QWidget* parent)
    : CChildListDialogOf<CTrafficLane, CElevatedBridge>(doc, doc.m_virtualLaneGroup, doc.m_elevatedBridgeGroup,
                                                        static_cast<int>(EEditMode::VirtualLaneList),
                                                        u"高架構造物音仮想車線情報一覧", parent) {}

std::vector<CString> CDialogEBLNList::GetColumnTitles() const {
  return {u"道路中心線相対水平距離", u"大型車類交通量", u"大型車類走行速度", PadTitle(u"コメント", 3)};
}

std::vector<CString> CDialogEBLNList::GetRowTexts(const CTrafficLane& lane) {
  const std::array<CString, 4> texts = GetVirtualLaneRowTexts(lane);
  return {texts.begin(), texts.end()};
}

CTrafficLane CDialogEBLNList::MakeNewItem() {
  CKerodinDoc& doc = Doc();
  const CElevatedBridge* bridge = EditedBridge(doc);
  // With no elevated road selected, a default-constructed CElevatedBridge supplies the range of
  // the new lane.
  return MakeNewVirtualLane(m_group.GetSelItem(doc.m_workingModel), bridge != nullptr ? *bridge : CElevatedBridge{});
}

CDialogEBLNEdit::CDialogEBLNEdit(CKerodinDoc& doc, QWidget* parent)
    : CEditorDialogOf<CTrafficLane>(doc, doc.m_virtualLaneGroup, parent), m_ui(std::make_unique<Ui::DialogEBLNEdit>()) {
  m_ui->setupUi(this);
  BindEditorControls();
  // The output count is bound from 0 to INT_MAX. The output check box is exchanged as an int, 0 or
  // 1.
  SetDataExchange({DdxField::Double(IDC_EBLN_OFFSET, m_dOffset, Limits::kLaneOffset),
                   DdxField::Int(IDC_EBLN_LARGE_VOLUME, m_nVolume, Limits::kVolume),
                   DdxField::Double(IDC_EBLN_SPEED, m_dSpeed, Limits::kVirtualLaneSpeed),
                   DdxField::Check(IDC_EBLN_OUTPUT, m_bOutput),
                   DdxField::Double(IDC_OUTPUT_FROM, m_dOutputFrom, Limits::kStation),
                   DdxField::Double(IDC_OUTPUT_TO, m_dOutputTo, Limits::kStation),
                   DdxField::Int(IDC_EBLN_OUTPUT_COUNT, m_nOutputCount, 0, INT_MAX),
                   DdxField::Text(IDC_MEMO, m_strMemo)});
}

CDialogEBLNEdit::~CDialogEBLNEdit() = default;

void CDialogEBLNEdit::LoadFields() {
  const CTrafficLane* lane = GetItem();
  if (lane == nullptr) return;
  m_dOffset = lane->m_dOffset;
  // Only the large-vehicle volume is shown; the other classes' volumes stay in the lane untouched.
  m_nVolume = lane->m_nVolume[EVehicleClass::Large];
  m_dSpeed = lane->m_dSpeed;
  // Any nonzero stored flag loads as 1, so a stored 2 shows as ticked and is written back as 1.
  m_bOutput = lane->m_bOutput[EVehicleClass::Large] != 0 ? 1 : 0;
  m_dOutputFrom = lane->m_dOutputFrom;
  m_dOutputTo = lane->m_dOutputTo;
  m_nOutputCount = lane->m_nOutputCount;
  m_strMemo = lane->m_strMemo;
}

bool CDialogEBLNEdit::CheckFields() {
  const CElevatedBridge* bridge = EditedBridge(Doc());
  // With no elevated road, the apply is refused without any message from this method. The range is
  // checked even while the breakdown is switched off.
  return bridge != nullptr &&
         PassesInputCheck(*this, CheckOutputRangeOnBridge(m_dOutputFrom, m_dOutputTo, *bridge, IDC_OUTPUT_TO));
}

bool CDialogEBLNEdit::WriteFields() {
  CTrafficLane* lane = GetItem();
  if (lane == nullptr) return false;
  lane->m_dOffset = m_dOffset;
  // Only the large-vehicle slot is overwritten.
  lane->m_nVolume[EVehicleClass::Large] = m_nVolume;
  lane->m_dSpeed = m_dSpeed;
  // The flag is written as the check box's 0 or 1.
  lane->m_bOutput[EVehicleClass::Large] = m_bOutput;
  lane->m_dOutputFrom = m_dOutputFrom;
  lane->m_dOutputTo = m_dOutputTo;
  lane->m_nOutputCount = m_nOutputCount;
  lane->m_strMemo = m_strMemo;
  return true;
}
