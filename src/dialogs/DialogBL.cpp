/*
 * Implements the building list and the editor of one building. The list turns each building into
 * the five cells of GetBuildingRowTexts and starts a new entry 5 m high. The editor loads edge A's
 * ends and a third point from a building's stored corners. CheckFields rebuilds all four corners
 * from those three points into m_corners. WriteFields copies m_corners, so it writes the corners
 * the last check computed, not the raw fields.
 */
#include "dialogs/DialogBL.h"

#include "app/ControlIds.h"
#include "dialogs/InputCheck.h"
#include "editing/BuildingEdit.h"
#include "editing/CellTexts.h"
#include "model/InputLimits.h"
#include "ui_322-building-edit.h"

CDialogBLList::CDialogBLList(CKerodinDoc& doc, QWidget* parent)
    : CListDialogOf<CBuilding>(doc, doc.m_buildingGroup, static_cast<int>(EEditMode::BuildingList),
                               &CRoadTrafficNoise::m_buildings, u"建物情報一覧", parent) {}

std::vector<CString> CDialogBLList::GetColumnTitles() const {
  return {PadTitle(u"矩形サイズ", 8), PadTitle(u"建物高さ[m]", 0), PadTitle(u"矩形辺Aの座標", 11),
          PadTitle(u"矩形辺Cを含む直線の一点", 2), PadTitle(u"コメント", 9)};
}

std::vector<CString> CDialogBLList::GetRowTexts(const CBuilding& building) {
  // The fixed five cells match the five column titles and are copied into the vector that the list
  // base expects.
  const std::array<CString, 5> texts = GetBuildingRowTexts(building);
  return {texts.begin(), texts.end()};
}

CBuilding CDialogBLList::MakeNewItem() {
  CBuilding building;
  // Only the height is set; every other member keeps its CBuilding default.
  building.m_dHeight = 5.0;
  return building;
}

CDialogBLEdit::CDialogBLEdit(CKerodinDoc& doc, QWidget* parent)
    : CEditorDialogOf<CBuilding>(doc, doc.m_buildingGroup, parent), m_ui(std::make_unique<Ui::DialogBLEdit>()) {
  m_ui->setupUi(this);
  BindEditorControls();
  SetDataExchange({DdxField::Double(IDC_BL_X1, m_dX1, Limits::kPlanCoordinate), DdxField::Double(IDC_BL_Y1, m_dY1, Limits::kPlanCoordinate),
                   DdxField::Double(IDC_BL_X2, m_dX2, Limits::kPlanCoordinate), DdxField::Double(IDC_BL_Y2, m_dY2, Limits::kPlanCoordinate),
                   DdxField::Double(IDC_BL_X3, m_dX3, Limits::kPlanCoordinate), DdxField::Double(IDC_BL_Y3, m_dY3, Limits::kPlanCoordinate),
                   DdxField::Double(IDC_BL_HEIGHT, m_dHeight, Limits::kBuildingHeight), DdxField::Text(IDC_MEMO, m_strMemo)});
}

CDialogBLEdit::~CDialogBLEdit() = default;

void CDialogBLEdit::LoadFields() {
  const CBuilding* building = GetItem();
  if (building == nullptr) return;
  m_dX1 = building->m_corners[0].x;
  m_dY1 = building->m_corners[0].y;
  m_dX2 = building->m_corners[1].x;
  m_dY2 = building->m_corners[1].y;
  // The third point is loaded from corner 3, not corner 2: corners 0 and 3 bound edge A's
  // neighbouring side, and corner 2 is never shown but rebuilt by the check.
  m_dX3 = building->m_corners[3].x;
  m_dY3 = building->m_corners[3].y;
  m_dHeight = building->m_dHeight;
  m_strMemo = building->m_strMemo;
}

bool CDialogBLEdit::CheckFields() {
  // A too-short edge A focuses X2, the far end of edge A. A too-small depth focuses X3, the point
  // that sets the depth.
  switch (MakeBuildingCorners(m_dX1, m_dY1, m_dX2, m_dY2, m_dX3, m_dY3, m_corners)) {
    case EBuildingRectCheck::EdgeTooShort:
      ShowInputCheckMessage(*this, u"辺Aの長さが短すぎます", IDC_BL_X2);
      return false;
    case EBuildingRectCheck::DepthTooShort:
      ShowInputCheckMessage(*this, u"辺Aとその対辺Cの距離が短すぎます", IDC_BL_X3);
      return false;
    case EBuildingRectCheck::Ok: break;
  }
  return true;
}

bool CDialogBLEdit::WriteFields() {
  CBuilding* building = GetItem();
  if (building == nullptr) return false;
  // The four corners come from the last passed CheckFields, so WriteFields relies on that check
  // having run in the same apply.
  for (int i = 0; i < 4; ++i) building->m_corners[i] = m_corners[i];
  building->m_dHeight = m_dHeight;
  building->m_strMemo = m_strMemo;
  return true;
}
