/*
 * Builds the list of a road's tunnels and the editor of one tunnel. The editor exchanges the
 * range, the portal and the lining-entry fields. Its lining table is edited directly in the tunnel
 * under edit: add, change and delete-all change m_lining at once and then refill the table from
 * it. The distance field serves as the distance of a new lining entry, and after each load and
 * each apply it shows the tunnel's length. The range is checked against the ground line's length
 * before the fields are written.
 */
#include "dialogs/DialogTL.h"

#include "dialogs/InputCheck.h"
#include "editing/CellTexts.h"
#include "model/EnumNames.h"
#include "model/InputLimits.h"
#include "platform/qt/ReportList.h"
#include "ui_334-tunnel-edit.h"

// ---------------------------------------------------------------------------
// The list

CDialogTLList::CDialogTLList(CKerodinDoc& doc, QWidget* parent)
    : CChildListDialogOf<CTunnel, CRoad>(doc, doc.m_tunnelGroup, doc.m_roadGroup,
                                         static_cast<int>(EEditMode::TunnelList), u"トンネル情報一覧", parent) {}

std::vector<CString> CDialogTLList::GetColumnTitles() const {
  return {u"範囲(地表線開始点からの長さ)",
          u"坑口形状",
          u"坑口高さ",
          PadTitle(u"坑口音の有無", 6),
          PadTitle(u"トンネル内の吸音特性", 2),
          PadTitle(u"コメント", 3)};
}

std::vector<CString> CDialogTLList::GetRowTexts(const CTunnel& tunnel) {
  const std::array<CString, 6> texts = GetTunnelRowTexts(tunnel);
  return {texts.begin(), texts.end()};
}

// The new tunnel spans the edited ground line's length and is copied from the selected tunnel when
// there is one.
CTunnel CDialogTLList::MakeNewItem() {
  CKerodinDoc& doc = Doc();
  return MakeNewTunnel(m_group.GetSelItem(doc.m_workingModel),
                       doc.GetEditedLineLength());
}

// ---------------------------------------------------------------------------
// The editor

CDialogTLEdit::CDialogTLEdit(CKerodinDoc& doc, QWidget* parent)
    : CStructureEditorOf<CTunnel>(doc, doc.m_tunnelGroup, EStructureKind::Tunnel, parent),
      m_ui(std::make_unique<Ui::DialogTLEdit>()) {
  m_ui->setupUi(this);
  BindEditorControls();
  // Index 0 means no portal sound and 1 means a portal sound is present, at both the start and the
  // end portal.
  for (int id : {IDC_TL_START_SOUND, IDC_TL_END_SOUND}) SetComboItems(id, {u"坑口音無し", u"坑口音有り"});
  SetComboItems(IDC_TL_FINISH, GetEnumNames(&GetLiningFinishName, ELiningFinish::kCount));
  // Each lining entry fills two columns: its distance from the portal and its wall condition.
  m_ui->ctl_1003->SetColumns({u"坑口からの距離", PadTitle(u"壁面状況", 5)});
  SetDataExchange({DdxField::Double(IDC_RANGE_START, m_dStart, Limits::kStation),
                   DdxField::Double(IDC_RANGE_END, m_dEnd, Limits::kStation),
                   DdxField::Radio({IDC_TL_RECTANGULAR, IDC_TL_SEMICIRCULAR}, m_nPortalShape),
                   DdxField::Double(IDC_TL_PORTAL_HEIGHT, m_dPortalHeight, Limits::kPortalHeight),
                   DdxField::ComboIndex(IDC_TL_START_SOUND, m_nStartPortalSound),
                   DdxField::ComboIndex(IDC_TL_END_SOUND, m_nEndPortalSound),
                   DdxField::Double(IDC_TL_DISTANCE, m_dDistance, Limits::kStation),
                   DdxField::ComboIndex(IDC_TL_FINISH, m_nFinish), DdxField::Text(IDC_MEMO, m_strMemo)});
  OnButton(IDC_ADD, [this] { OnAddWallCondition(); });
  OnButton(IDC_CHANGE, [this] { OnChangeWallCondition(); });
  // IDC_DELETE empties the whole lining table, not just one row.
  OnButton(IDC_DELETE, [this] { OnDeleteAllWallConditions(); });
}

CDialogTLEdit::~CDialogTLEdit() = default;

CLiningTable* CDialogTLEdit::Lining() const {
  CTunnel* tunnel = GetItem();
  return tunnel != nullptr ? &tunnel->m_lining : nullptr;
}

void CDialogTLEdit::LoadFields() {
  const CTunnel* tunnel = GetItem();
  if (tunnel == nullptr) return;
  m_dStart = tunnel->m_dStart;
  m_dEnd = tunnel->m_dEnd;
  m_nPortalShape = tunnel->m_nPortalShape;
  m_dPortalHeight = tunnel->m_dPortalHeight;
  m_nStartPortalSound = tunnel->m_nStartPortalSound;
  m_nEndPortalSound = tunnel->m_nEndPortalSound;
  // The distance starts out as the tunnel's length.
  m_dDistance = tunnel->m_dEnd - tunnel->m_dStart;
  // Each load resets the finish choice to None instead of taking it from the lining.
  m_nFinish = ELiningFinish::None;
  m_strMemo = tunnel->m_strMemo;
  // Selects the last entry; an empty lining gives -1, and the fill then selects nothing because
  // there are no rows.
  FillWallConditionList(static_cast<int>(tunnel->m_lining.size()) - 1);
}

void CDialogTLEdit::FillWallConditionList(int nSelect) {
  ReportList& list = *m_ui->ctl_1003;
  list.DeleteAllItems();
  // Without a tunnel the loop runs over an empty table, so the list ends empty.
  static const CLiningTable kNone;
  const CLiningTable* lining = Lining();
  for (const auto& entry : lining != nullptr ? *lining : kNone) {
    const std::array<CString, 2> cells = GetLiningRowTexts(entry);
    list.AppendRow({cells.begin(), cells.end()});
  }
  const int count = list.rowCount();
  // For example, nSelect 5 with three rows selects row 2, and a negative nSelect selects row 0.
  if (count > 0) list.SelectRow(std::clamp(nSelect, 0, count - 1));
  EnableControls({IDC_CHANGE, IDC_DELETE}, count > 0);
}

bool CDialogTLEdit::RefuseDuplicate(int exceptRow) {
  const CLiningTable* lining = Lining();
  // Refuses when there is no tunnel, or when CheckLiningDistance rejects the distance against
  // every entry except exceptRow.
  return lining == nullptr ||
         !PassesInputCheck(*this, CheckLiningDistance(*lining, m_dDistance, exceptRow, IDC_TL_DISTANCE));
}

void CDialogTLEdit::OnAddWallCondition() {
  // UpdateData(true) reads the fields first; a failed exchange or a duplicate distance adds
  // nothing, and otherwise the new entry's index from AddLiningEntry is selected.
  if (!UpdateData(true) || RefuseDuplicate(-1)) return;
  FillWallConditionList(AddLiningEntry(*Lining(), {m_dDistance, m_nFinish}));
}

void CDialogTLEdit::OnChangeWallCondition() {
  if (!UpdateData(true)) return;
  const int row = m_ui->ctl_1003->GetSelectedRow();
  // The duplicate check runs before the row test, and with no selected row nothing changes.
  if (RefuseDuplicate(row) || row < 0) return;
  const int changed = ChangeLiningEntry(*Lining(), row, {m_dDistance, m_nFinish});
  // A negative result from ChangeLiningEntry leaves the table as it is shown.
  if (changed >= 0) FillWallConditionList(changed);
}

void CDialogTLEdit::OnDeleteAllWallConditions() {
  CLiningTable* lining = Lining();
  if (lining == nullptr) return;
  lining->clear();
  FillWallConditionList(0);
  // The overlay is redrawn because the lining has changed.
  Doc().SendHint(EUpdateHint::RedrawOverlay);
}

bool CDialogTLEdit::CheckFields() {
  // Refuses a range that is out of order or off the ground line, and points at the end field when
  // it does.
  return PassesInputCheck(*this, CheckStationRange(m_dStart, m_dEnd, GetLineLength(), IDC_RANGE_END));
}

bool CDialogTLEdit::WriteFields() {
  CTunnel* tunnel = GetItem();
  if (tunnel == nullptr) return false;
  // After every apply the lining's distance shows the tunnel's length.
  m_dDistance = m_dEnd - m_dStart;
  // Pushes the new length back to the controls before the tunnel is written.
  UpdateData(false);
  tunnel->m_dStart = m_dStart;
  tunnel->m_dEnd = m_dEnd;
  // A shape or a portal sound the controls do not offer (a stored value
  // outside the table) shows no choice and stays as it is.
  if (m_nPortalShape >= 0) tunnel->m_nPortalShape = m_nPortalShape;
  tunnel->m_dPortalHeight = m_dPortalHeight;
  if (m_nStartPortalSound >= 0) tunnel->m_nStartPortalSound = m_nStartPortalSound;
  if (m_nEndPortalSound >= 0) tunnel->m_nEndPortalSound = m_nEndPortalSound;
  tunnel->m_strMemo = m_strMemo;
  return true;
}
