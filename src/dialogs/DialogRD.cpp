/*
 * Builds the list of a ground line's roads and the editor of one road. The list gets each road's
 * eleven cells from GetRoadRowTexts, under eleven matching column titles. The editor fills its two
 * drop-down lists, binds the field exchange and ties four buttons to the road's child lists in its
 * constructor. It then loads a road's values into its fields with LoadFields and writes them back
 * with WriteFields. On OK it runs CheckRoadOnLine against the edited ground line's length, passing
 * the ids of the four child buttons along with the check.
 */
#include "dialogs/DialogRD.h"

#include "app/ControlIds.h"
#include "dialogs/InputCheck.h"
#include "editing/CellTexts.h"
#include "editing/RoadEdit.h"
#include "model/EnumNames.h"
#include "model/InputLimits.h"
#include "ui_326-road-edit.h"

CDialogRDList::CDialogRDList(CKerodinDoc& doc, QWidget* parent)
    : CChildListDialogOf<CRoad, CGroundLine>(doc, doc.m_roadGroup, doc.m_groundLineGroup,
                                             static_cast<int>(EEditMode::RoadList), u"道路情報一覧", parent) {}

// The count and order of these titles must match the eleven cells that GetRowTexts returns for
// each road.
std::vector<CString> CDialogRDList::GetColumnTitles() const {
  return {u"相対高さ[m]",
          u"相対水平距離[m]",
          PadTitle(u"幅[m]", 3),
          PadTitle(u"舗装種別", 3),
          PadTitle(u"道路種別", 3),
          u"舗設後経過年数",
          u"車線個数",
          u"トンネル個数",
          u"高架橋個数",
          u"半地下構造個数",
          PadTitle(u"コメント", 3)};
}

// Copies the fixed array of eleven cells into the vector that the list dialog expects.
std::vector<CString> CDialogRDList::GetRowTexts(const CRoad& road) {
  const std::array<CString, 11> texts = GetRoadRowTexts(road);
  return {texts.begin(), texts.end()};
}

CDialogRDEdit::CDialogRDEdit(CKerodinDoc& doc, QWidget* parent)
    : CEditorDialogOf<CRoad>(doc, doc.m_roadGroup, parent), m_ui(std::make_unique<Ui::DialogRDEdit>()) {
  m_ui->setupUi(this);
  BindEditorControls();
  // The pavement list offers only the kinds up to EPavementKind::kRoadCount, so a stored kind
  // beyond that shows no selection.
  SetComboItems(IDC_RD_PAVEMENT, GetEnumNames(&GetPavementKindName, EPavementKind::kRoadCount));
  SetComboItems(IDC_RD_ROAD_KIND, GetEnumNames(&GetRoadKindName, ERoadKind::kCount));
  SetDataExchange({
      DdxField::Double(IDC_RD_VERTICAL_OFFSET, m_dVerticalOffset, Limits::kRoadOffset),
      DdxField::Double(IDC_RD_HORIZONTAL_OFFSET, m_dHorizontalOffset, Limits::kRoadOffset),
      DdxField::Double(IDC_RD_WIDTH, m_dWidth, Limits::kRoadWidth),
      DdxField::ComboIndex(IDC_RD_PAVEMENT, m_nPavement),
      DdxField::ComboIndex(IDC_RD_ROAD_KIND, m_nRoadKind),
      DdxField::Double(IDC_RD_YEARS, m_dYearsAfterPaving, Limits::kYearsAfterPaving),
      DdxField::Text(IDC_MEMO, m_strMemo),
  });
  // Ties each of the four buttons to an edit mode and a document group: lanes, tunnels, elevated
  // bridges and semi-underground sections.
  BindChildButton(IDC_RD_LANES, EEditMode::LaneList, doc.m_laneGroup);
  BindChildButton(IDC_RD_TUNNELS, EEditMode::TunnelList, doc.m_tunnelGroup);
  BindChildButton(IDC_RD_ELEVATED_ROADS, EEditMode::ElevatedBridgeList, doc.m_elevatedBridgeGroup);
  BindChildButton(IDC_RD_CANAL_ROADS, EEditMode::CanalRoadList, doc.m_canalRoadGroup);
}

CDialogRDEdit::~CDialogRDEdit() = default;

void CDialogRDEdit::LoadFields() {
  const CRoad* road = GetItem();
  // Without a road under edit, the fields keep the values they already hold.
  if (road == nullptr) return;
  m_dVerticalOffset = road->m_dVerticalOffset;
  m_dHorizontalOffset = road->m_dHorizontalOffset;
  m_dWidth = road->m_dWidth;
  m_nPavement = road->m_nPavement;
  m_nRoadKind = road->m_nRoadKind;
  m_dYearsAfterPaving = road->m_dYearsAfterPaving;
  m_strMemo = road->m_strMemo;
}

bool CDialogRDEdit::WriteFields() {
  CRoad* road = GetItem();
  // With no road under edit nothing is written, and false is returned.
  if (road == nullptr) return false;
  road->m_dVerticalOffset = m_dVerticalOffset;
  road->m_dHorizontalOffset = m_dHorizontalOffset;
  road->m_dWidth = m_dWidth;
  // A stored value that the list does not offer shows no selection; unless
  // the user chooses one, the road keeps its value.
  if (m_nPavement >= 0) road->m_nPavement = m_nPavement;
  if (m_nRoadKind >= 0) road->m_nRoadKind = m_nRoadKind;
  road->m_dYearsAfterPaving = m_dYearsAfterPaving;
  road->m_strMemo = m_strMemo;
  return true;
}

bool CDialogRDEdit::CheckOnOK() {
  const CRoad* road = GetItem();
  if (road == nullptr) return false;
  // The edited ground line's length bounds where the road's lanes and structures may end.
  const double lineLength = Doc().GetEditedLineLength();
  const CRoadChildButtons buttons{.lanes = IDC_RD_LANES,
                                  .tunnels = IDC_RD_TUNNELS,
                                  .elevatedRoads = IDC_RD_ELEVATED_ROADS,
                                  .canalRoads = IDC_RD_CANAL_ROADS};
  return PassesInputCheck(*this, CheckRoadOnLine(*road, lineLength, buttons));
}
