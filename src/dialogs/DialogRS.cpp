/*
 * Builds the list of a lane's running sections and the editor of one section. The list makes each
 * new section from the selected section and the selected lane, and its OK normalises the lane's
 * sections before the base OK runs. The editor exchanges thirteen fields and enables the end
 * speed, the stop time and the signal controls from the current drop-down choices. MakeSection
 * builds one CRunningSection from the fields, and both CheckFields and WriteFields use it, so the
 * section that is checked is the very one that is written.
 */
#include "dialogs/DialogRS.h"

#include <QComboBox>

#include "dialogs/InputCheck.h"
#include "editing/CellTexts.h"
#include "editing/RunningSectionEdit.h"
#include "model/EnumNames.h"
#include "model/InputLimits.h"
#include "ui_330-running-section-edit.h"

namespace {

// Each count is taken from the enum's last value: the running-state list offers every state up to
// Accelerating, and the traffic list every type up to RoundaboutEntryExit.
constexpr int kRunningStateCount = ERunningState::Accelerating + 1;
constexpr int kTrafficTypeCount = ETrafficType::RoundaboutEntryExit + 1;

// Offered only to the two signal methods.
constexpr int kSignalControls[] = {IDC_RS_CYCLE_VOLUME,   IDC_RS_CYCLE_VOLUME_LABEL, IDC_RS_RED_TIME,
                                   IDC_RS_RED_TIME_LABEL, IDC_RS_CYCLE_TIME,         IDC_RS_CYCLE_TIME_LABEL,
                                   IDC_STOP_LINE,         IDC_RS_STOP_LINE_LABEL};

// These control ids go to CheckRunningSection together with the section.
constexpr CRunningSectionControls kCheckedControls{.runningState = IDC_RS_RUNNING_STATE,
                                                   .start = IDC_RANGE_START,
                                                   .end = IDC_RANGE_END,
                                                   .speed = IDC_RS_SPEED,
                                                   .endSpeed = IDC_RS_END_SPEED,
                                                   .cycleTime = IDC_RS_CYCLE_TIME,
                                                   .stopLine = IDC_STOP_LINE};

}  // namespace

// ---------------------------------------------------------------------------
// The list

CDialogRSList::CDialogRSList(CKerodinDoc& doc, QWidget* parent)
    : CChildListDialogOf<CRunningSection, CTrafficLane>(doc, doc.m_runningSectionGroup, doc.m_laneGroup,
                                                        static_cast<int>(EEditMode::RunningSectionList),
                                                        u"走行状態区間情報一覧", parent) {}

std::vector<CString> CDialogRSList::GetColumnTitles() const {
  return {u"範囲(地表線開始点からの長さ)",
          u"走行状態",
          u"交通種別",
          u"走行速度[km/h]",
          u"停止時間[s]",
          u"信号交差点交通量",
          u"赤現示の時間",
          u"信号1サイクルの時間",
          u"停止線の開始点からの長さ",
          u"縦断勾配補正量ΔＬgrad",
          PadTitle(u"コメント", 3)};
}

// Copies the fixed array of eleven cells into the vector that the list dialog expects.
std::vector<CString> CDialogRSList::GetRowTexts(const CRunningSection& section) {
  const std::array<CString, 11> texts = GetRunningSectionRowTexts(section);
  return {texts.begin(), texts.end()};
}

// Passes the selected section, which may be null, and a copy of the selected lane, or a default
// lane when none is selected.
CRunningSection CDialogRSList::MakeNewItem() {
  CKerodinDoc& doc = Doc();
  const CTrafficLane* lane = doc.m_laneGroup.GetSelItem(doc.m_workingModel);
  return MakeNewRunningSection(m_group.GetSelItem(doc.m_workingModel), lane != nullptr ? *lane : CTrafficLane{});
}

void CDialogRSList::OnOK() {
  // Without a target list the base OK runs alone, with nothing normalised.
  if (std::vector<CRunningSection>* sections = GetTarget()) NormalizeRunningSections(*sections);
  CChildListDialogOf<CRunningSection, CTrafficLane>::OnOK();
}

// ---------------------------------------------------------------------------
// The editor

CDialogRSEdit::CDialogRSEdit(CKerodinDoc& doc, QWidget* parent)
    : CEditorDialogOf<CRunningSection>(doc, doc.m_runningSectionGroup, parent),
      m_ui(std::make_unique<Ui::DialogRSEdit>()) {
  m_ui->setupUi(this);
  BindEditorControls();
  SetComboItems(IDC_RS_RUNNING_STATE, GetEnumNames(&GetRunningStateName, kRunningStateCount));
  SetComboItems(IDC_RS_TRAFFIC_TYPE, GetEnumNames(&GetTrafficTypeName, kTrafficTypeCount));
  SetDataExchange({
      DdxField::ComboIndex(IDC_RS_RUNNING_STATE, m_nRunningState),
      DdxField::ComboIndex(IDC_RS_TRAFFIC_TYPE, m_nTrafficType),
      DdxField::Double(IDC_RANGE_START, m_dStart, Limits::kStation),
      DdxField::Double(IDC_RANGE_END, m_dEnd, Limits::kStation),
      DdxField::Double(IDC_RS_SPEED, m_dSpeed, Limits::kSectionSpeed),
      DdxField::Double(IDC_RS_END_SPEED, m_dEndSpeed, Limits::kSectionSpeed),
      DdxField::Double(IDC_RS_STOP_TIME, m_dStopTime, Limits::kStopTime),
      DdxField::Int(IDC_RS_CYCLE_VOLUME, m_nCycleVolume, Limits::kCycleVolume),
      DdxField::Double(IDC_RS_RED_TIME, m_dRedTime, Limits::kRedTime),
      DdxField::Double(IDC_RS_CYCLE_TIME, m_dCycleTime, Limits::kCycleTime),
      DdxField::Double(IDC_STOP_LINE, m_dStopLine, Limits::kStation),
      DdxField::Check(IDC_RS_GRADIENT, m_bGradient),
      DdxField::Text(IDC_MEMO, m_strMemo),
  });
  // Each change in either list runs that list's enable rule again.
  OnSelChange(IDC_RS_RUNNING_STATE, [this] { OnSelChangeRunningState(); });
  OnSelChange(IDC_RS_TRAFFIC_TYPE, [this] { OnSelChangeTrafficKind(); });
}

CDialogRSEdit::~CDialogRSEdit() = default;

void CDialogRSEdit::LoadFields() {
  const CRunningSection* section = GetItem();
  if (section == nullptr) return;
  m_nRunningState = section->m_nRunningState;
  m_nTrafficType = section->m_nTrafficType;
  m_dStart = section->m_dStart;
  m_dEnd = section->m_dEnd;
  m_dSpeed = section->m_dSpeedStart;
  m_dEndSpeed = section->m_dSpeedEnd;
  m_dStopTime = section->m_dStopTime;
  m_nCycleVolume = section->m_nCycleVolume;
  m_dRedTime = section->m_dRedTime;
  m_dCycleTime = section->m_dCycleTime;
  m_dStopLine = section->m_dStopLine;
  // Any non-zero stored flag becomes 1 for the check box.
  m_bGradient = section->m_bGradient != 0 ? 1 : 0;
  m_strMemo = section->m_strMemo;
}

int CDialogRSEdit::SelectedIndex(int id) const {
  const auto* list = DialogBase::GetItem<QComboBox>(id);
  // Gives -1 when the control is absent, and -1 enables none of the dependent controls.
  return list != nullptr ? list->currentIndex() : -1;
}

void CDialogRSEdit::OnSelChangeRunningState() {
  const int state = SelectedIndex(IDC_RS_RUNNING_STATE);
  // For example, Accelerating enables the end speed but leaves the stop time disabled, while
  // Decelerating enables both.
  EnableControls({IDC_RS_END_SPEED}, state == ERunningState::Decelerating || state == ERunningState::Accelerating);
  EnableControls({IDC_RS_STOP_TIME}, state == ERunningState::Decelerating);
}

void CDialogRSEdit::OnSelChangeTrafficKind() {
  const int type = SelectedIndex(IDC_RS_TRAFFIC_TYPE);
  EnableControls(kSignalControls, type == ETrafficType::SignalPractical || type == ETrafficType::SignalSimplified);
}

// Both rules read the drop-downs rather than the fields, so they follow the choice now shown.
void CDialogRSEdit::ApplyEnableRules() {
  OnSelChangeRunningState();
  OnSelChangeTrafficKind();
}

CRunningSection CDialogRSEdit::MakeSection() const {
  // A fresh section: the run-time signal data of the stored one goes.
  CRunningSection section;
  const CRunningSection* stored = GetItem();
  // An index of -1, which is a stored value outside the list, keeps the stored state; with no
  // stored section the -1 itself is kept.
  section.m_nRunningState = m_nRunningState >= 0 || stored == nullptr ? m_nRunningState : stored->m_nRunningState;
  section.m_nTrafficType = m_nTrafficType >= 0 || stored == nullptr ? m_nTrafficType : stored->m_nTrafficType;
  section.m_dStart = m_dStart;
  section.m_dEnd = m_dEnd;
  section.m_dSpeedStart = m_dSpeed;
  const bool keepsSpeed =
      section.m_nRunningState == ERunningState::Steady || section.m_nRunningState == ERunningState::NonSteady;
  // For example, a steady section with speed 50 and end speed 30 is stored with both speeds at 50.
  section.m_dSpeedEnd = keepsSpeed ? m_dSpeed : m_dEndSpeed;
  section.m_dStopTime = m_dStopTime;
  section.m_nCycleVolume = m_nCycleVolume;
  section.m_dRedTime = m_dRedTime;
  section.m_dCycleTime = m_dCycleTime;
  section.m_dStopLine = m_dStopLine;
  section.m_bGradient = m_bGradient;
  section.m_strMemo = m_strMemo;
  return section;
}

bool CDialogRSEdit::CheckFields() {
  CKerodinDoc& doc = Doc();
  const CTrafficLane* lane = doc.m_laneGroup.GetSelItem(doc.m_workingModel);
  // With no selected lane the check fails, so nothing is written.
  if (lane == nullptr) return false;
  return PassesInputCheck(*this, CheckRunningSection(MakeSection(), *lane, kCheckedControls));
}

bool CDialogRSEdit::WriteFields() {
  CRunningSection* section = GetItem();
  if (section == nullptr) return false;
  *section = MakeSection();
  return true;
}
