/*
 * Implements the list of semi-underground sections and the editor of one section. Both look up the
 * road selected in the document's road group on each call. That road's pavement weights the list's
 * absorption column, and its width shapes new sections and bounds the opening. With no road
 * selected, dense-graded pavement and a width of 0 are used instead. The editor copies a section
 * and its surface absorption band into members on load. The band editor changes only that copy,
 * and the whole copy is written back on apply.
 */
#include "dialogs/DialogCR.h"

#include "dialogs/BandDialogs.h"
#include "dialogs/InputCheck.h"
#include "editing/CanalRoadEdit.h"
#include "editing/CellTexts.h"
#include "model/InputLimits.h"
#include "ui_335-canal-road-edit.h"

// ---------------------------------------------------------------------------
// The list

CDialogCRList::CDialogCRList(CKerodinDoc& doc, QWidget* parent)
    : CChildListDialogOf<CCanalRoad, CRoad>(doc, doc.m_canalRoadGroup, doc.m_roadGroup,
                                            static_cast<int>(EEditMode::CanalRoadList), u"半地下部構造情報一覧",
                                            parent) {}

// The selection is looked up anew each time, not cached, so a change of the selected road is seen
// at once; the result is null when nothing is selected.
const CRoad* CDialogCRList::GetRoad() const {
  CKerodinDoc& doc = Doc();
  return doc.m_roadGroup.GetSelItem(doc.m_workingModel);
}

std::vector<CString> CDialogCRList::GetColumnTitles() const {
  return {u"範囲(地表線開始点からの長さ)",
          PadTitle(u"深さ", 5),
          PadTitle(u"開口幅", 4),
          u"張り出し部厚さ",
          u"路面吸音率αA,RTN",
          u"吸音ルーバー補正量ΔＬlouver",
          PadTitle(u"コメント", 3)};
}

std::vector<CString> CDialogCRList::GetRowTexts(const CCanalRoad& section) {
  const CRoad* road = GetRoad();
  // With no road, dense-graded pavement is used for the weighting. The seven cells match the seven
  // column titles.
  const std::array<CString, 7> texts =
      GetCanalRoadRowTexts(section, road != nullptr ? road->m_nPavement : static_cast<int>(EPavementKind::DenseGraded));
  return {texts.begin(), texts.end()};
}

CCanalRoad CDialogCRList::MakeNewItem() {
  CKerodinDoc& doc = Doc();
  const CRoad* road = GetRoad();
  // The selected section, if any, is the template for the new one; the edited line's length gives
  // the full range.
  return MakeNewCanalRoad(m_group.GetSelItem(doc.m_workingModel), road != nullptr ? road->m_dWidth : 0.0,
                          doc.GetEditedLineLength());
}

// ---------------------------------------------------------------------------
// The editor

CDialogCREdit::CDialogCREdit(CKerodinDoc& doc, QWidget* parent)
    : CStructureEditorOf<CCanalRoad>(doc, doc.m_canalRoadGroup, EStructureKind::CanalRoad, parent),
      m_ui(std::make_unique<Ui::DialogCREdit>()) {
  m_ui->setupUi(this);
  BindEditorControls();
  SetDataExchange({DdxField::Double(IDC_RANGE_START, m_dStart, Limits::kStation),
                   DdxField::Double(IDC_RANGE_END, m_dEnd, Limits::kStation), DdxField::Double(IDC_CR_DEPTH, m_dDepth, Limits::kCutDepth),
                   DdxField::Double(IDC_CR_OPENING, m_dOpeningWidth, Limits::kCutWidth),
                   DdxField::Double(IDC_CR_OVERHANG, m_dOverhangThickness, Limits::kCutWidth),
                   DdxField::Double(IDC_CR_LOUVER, m_dLouverCorrection, Limits::kLouverCorrection), DdxField::Text(IDC_MEMO, m_strMemo)});
  // The button opens the band editor on m_surfaceAbsorption, not on the model's band.
  OnButton(IDC_CR_ABSORPTION, [this] { OnEditAbsorption(); });
}

CDialogCREdit::~CDialogCREdit() = default;

void CDialogCREdit::LoadFields() {
  const CCanalRoad* section = GetItem();
  if (section == nullptr) return;
  m_dStart = section->m_dStart;
  m_dEnd = section->m_dEnd;
  m_dDepth = section->m_dDepth;
  m_dOpeningWidth = section->m_dOpeningWidth;
  m_dOverhangThickness = section->m_dOverhangThickness;
  // The band is copied whole, so edits made in the band dialog reach the section only through
  // WriteFields.
  m_surfaceAbsorption = section->m_surfaceAbsorption;
  m_dLouverCorrection = section->m_dLouverCorrection;
  m_strMemo = section->m_strMemo;
}

// A temporary modal editor runs on the copy. On Cancel, EditBand leaves the copy as it was, so its
// result needs no checking here.
void CDialogCREdit::OnEditAbsorption() { CDialogAlpha(this).EditBand(m_surfaceAbsorption); }

bool CDialogCREdit::CheckFields() {
  const CRoad* road = GetRoad();
  // A missing road counts as width 0 for the opening check.
  const double roadWidth = road != nullptr ? road->m_dWidth : 0.0;
  // The && chain stops at the first refusal, so at most one message shows. The order is range
  // order, then opening ratio, then range on the line.
  return PassesInputCheck(*this, CheckRangeOrder(m_dStart, m_dEnd, IDC_RANGE_END)) &&
         PassesInputCheck(*this, CheckOpeningRatio(m_dOpeningWidth, roadWidth, IDC_CR_OPENING)) &&
         PassesInputCheck(*this, CheckRangeOnLine(m_dEnd, GetLineLength(), IDC_RANGE_END));
}

bool CDialogCREdit::WriteFields() {
  CCanalRoad* section = GetItem();
  if (section == nullptr) return false;
  section->m_dStart = m_dStart;
  section->m_dEnd = m_dEnd;
  section->m_dDepth = m_dDepth;
  section->m_dOpeningWidth = m_dOpeningWidth;
  section->m_dOverhangThickness = m_dOverhangThickness;
  // The band copy replaces the section's band whole, even if the band editor was never opened.
  section->m_surfaceAbsorption = m_surfaceAbsorption;
  section->m_dLouverCorrection = m_dLouverCorrection;
  section->m_strMemo = m_strMemo;
  return true;
}
