/*
 * Implements the lane list and the lane editor. The list turns each lane into seven texts for its
 * seven columns and builds a new lane from the selected lane, the selected road's width and the
 * length of the ground line being edited. The editor binds its fields to their controls in the
 * constructor. LoadFields copies the lane into the fields, CheckFields tests them against the line
 * length and the road width, and WriteFields copies them back. CheckOnOK then tests the lane's
 * running sections, whose list opens from a child button.
 */
#include "dialogs/DialogLN.h"

#include <algorithm>
#include <cfloat>
#include <climits>

#include "app/ControlIds.h"
#include "dialogs/InputCheck.h"
#include "editing/CellTexts.h"
#include "editing/RoadEdit.h"
#include "model/InputLimits.h"
#include "ui_328-lane-edit.h"

namespace {

// The radio index of a lane's direction and back: index 0 is "順方向"
// (forward), 1 "逆方向" (reverse, stored as 0).
int DirectionToIndex(int direction) { return direction == ELaneDirection::Reverse ? 1 : 0; }
// Index 0 becomes direction 1 and index 1 becomes 0. Because DirectionToIndex sends every stored
// value except Reverse to index 0, any other stored direction shows as forward and is written back
// as 1.
int IndexToDirection(int index) { return 1 - index; }

}  // namespace

CDialogLNList::CDialogLNList(CKerodinDoc& doc, QWidget* parent)
    : CChildListDialogOf<CTrafficLane, CRoad>(doc, doc.m_laneGroup, doc.m_roadGroup,
                                              static_cast<int>(EEditMode::LaneList), u"車線情報一覧", parent) {}

std::vector<CString> CDialogLNList::GetColumnTitles() const {
  return {u"範囲(地表線開始点からの長さ)",
          u"道路中心相対水平距離",
          u"走行方向",
          PadTitle(u"車種別交通量[台/h]", 30),
          PadTitle(u"走行速度", 2),
          u"走行状態区間個数",
          PadTitle(u"コメント", 3)};
}

std::vector<CString> CDialogLNList::GetRowTexts(const CTrafficLane& lane) {
  // The shared helper gives exactly seven texts, one for each title in GetColumnTitles.
  const std::array<CString, 7> texts = GetLaneRowTexts(lane);
  return {texts.begin(), texts.end()};
}

CTrafficLane CDialogLNList::MakeNewItem() {
  CKerodinDoc& doc = Doc();
  const CRoad* road = doc.m_roadGroup.GetSelItem(doc.m_workingModel);
  // With no road selected the width passed is 0. The selected lane may be null, and MakeNewLane
  // handles that case.
  return MakeNewLane(m_group.GetSelItem(doc.m_workingModel), road != nullptr ? road->m_dWidth : 0.0,
                     doc.GetEditedLineLength());
}

CDialogLNEdit::CDialogLNEdit(CKerodinDoc& doc, QWidget* parent)
    : CEditorDialogOf<CTrafficLane>(doc, doc.m_laneGroup, parent), m_ui(std::make_unique<Ui::DialogLNEdit>()) {
  m_ui->setupUi(this);
  BindEditorControls();
  // The rows follow the exchange order. There is one volume row and one output check per vehicle
  // class, and each control id comes from an array whose size the header's static_assert ties to
  // the class count.
  std::vector<DdxField> rows = {DdxField::Double(IDC_RANGE_START, m_dStart, Limits::kStation),
                                DdxField::Double(IDC_RANGE_END, m_dEnd, Limits::kStation),
                                DdxField::Double(IDC_LN_OFFSET, m_dOffset, Limits::kLaneOffset),
                                DdxField::Radio({IDC_LN_FORWARD, IDC_LN_REVERSE}, m_nDirectionIndex)};
  for (int i = 0; i < EVehicleClass::kCount; ++i)
    rows.push_back(DdxField::Int(IDC_LN_VOLUMES[i], m_nVolume[i], Limits::kVolume));
  rows.push_back(DdxField::Double(IDC_LN_SPEED, m_dSpeed, Limits::kLaneSpeed));
  rows.push_back(DdxField::Text(IDC_MEMO, m_strMemo));
  for (int i = 0; i < EVehicleClass::kCount; ++i)
    rows.push_back(DdxField::Check(IDC_LN_OUTPUT_CLASSES[i], m_bOutput[i]));
  // The breakdown range and count have only a lower bound of 0; whether they lie on the line is
  // left to CheckFields.
  rows.push_back(DdxField::Double(IDC_OUTPUT_FROM, m_dOutputFrom, 0, DBL_MAX));
  rows.push_back(DdxField::Double(IDC_OUTPUT_TO, m_dOutputTo, 0, DBL_MAX));
  rows.push_back(DdxField::Int(IDC_LN_OUTPUT_COUNT, m_nOutputCount, 0, INT_MAX));
  SetDataExchange(std::move(rows));
  // The running-section list works on the document's running-section group, under this lane.
  BindChildButton(IDC_LN_SECTIONS, EEditMode::RunningSectionList, doc.m_runningSectionGroup);
}

CDialogLNEdit::~CDialogLNEdit() = default;

void CDialogLNEdit::LoadFields() {
  const CTrafficLane* lane = GetItem();
  // With no lane, the fields keep whatever values they held before.
  if (lane == nullptr) return;
  m_dStart = lane->m_dStart;
  m_dEnd = lane->m_dEnd;
  m_dOffset = lane->m_dOffset;
  m_nDirectionIndex = DirectionToIndex(lane->m_nDirection);
  std::copy(std::begin(lane->m_nVolume), std::end(lane->m_nVolume), m_nVolume);
  m_dSpeed = lane->m_dSpeed;
  m_strMemo = lane->m_strMemo;
  std::copy(std::begin(lane->m_bOutput), std::end(lane->m_bOutput), m_bOutput);
  m_dOutputFrom = lane->m_dOutputFrom;
  m_dOutputTo = lane->m_dOutputTo;
  m_nOutputCount = lane->m_nOutputCount;
}

bool CDialogLNEdit::CheckFields() {
  CKerodinDoc& doc = Doc();
  const double lineLength = doc.GetEditedLineLength();
  const CRoad* road = doc.m_roadGroup.GetSelItem(doc.m_workingModel);
  const double roadWidth = road != nullptr ? road->m_dWidth : 0.0;
  // The && stops at the first failing check, so at most one message appears, with focus on the
  // control that check names: the range end, the breakdown end or the offset.
  return PassesInputCheck(*this, CheckStationRange(m_dStart, m_dEnd, lineLength, IDC_RANGE_END)) &&
         PassesInputCheck(*this, CheckStationRange(m_dOutputFrom, m_dOutputTo, lineLength, IDC_OUTPUT_TO)) &&
         PassesInputCheck(*this, CheckOffsetInRoad(m_dOffset, roadWidth, IDC_LN_OFFSET));
}

bool CDialogLNEdit::WriteFields() {
  CTrafficLane* lane = GetItem();
  // False tells the caller the write did not happen.
  if (lane == nullptr) return false;
  lane->m_dStart = m_dStart;
  lane->m_dEnd = m_dEnd;
  lane->m_dOffset = m_dOffset;
  lane->m_nDirection = IndexToDirection(m_nDirectionIndex);
  std::copy(std::begin(m_nVolume), std::end(m_nVolume), lane->m_nVolume);
  lane->m_dSpeed = m_dSpeed;
  std::copy(std::begin(m_bOutput), std::end(m_bOutput), lane->m_bOutput);
  lane->m_dOutputFrom = m_dOutputFrom;
  lane->m_dOutputTo = m_dOutputTo;
  lane->m_nOutputCount = m_nOutputCount;
  lane->m_strMemo = m_strMemo;
  return true;
}

bool CDialogLNEdit::CheckOnOK() {
  const CTrafficLane* lane = GetItem();
  if (lane == nullptr) return false;
  // This reads the lane as stored in the model, through GetItem, and not the dialog's fields.
  return PassesInputCheck(*this, CheckSectionsInLane(*lane, IDC_LN_SECTIONS));
}
