#pragma once
// What the editors of a road's structure sections share: the station range
// in 1024 and 1040, which the view fills by clicks, the road and its ground
// line, and an OK that cuts the road's other sections back where the edited
// range now lies (after asking; a refusal keeps the editor open with the
// focus on the range's start).

#include "app/ControlIds.h"
#include "dialogs/EditorDialog.h"
#include "editing/RangeChecks.h"
#include "editing/StructureOverlaps.h"
#include "platform/qt/WinApp.h"

template <class T>
class CStructureEditorOf : public CEditorDialogOf<T> {
 public:
  CStructureEditorOf(CKerodinDoc& doc, CEditGroup<T>& group, EStructureKind kind, QWidget* parent)
      : CEditorDialogOf<T>(doc, group, parent), m_kind(kind) {}

  double m_dStart = 0;  // stations, 0 to 100000 m
  double m_dEnd = 0;

 protected:
  // The road being edited, or null.
  CRoad* GetRoad() const {
    CKerodinDoc& doc = this->Doc();
    return doc.m_roadGroup.GetSelItem(doc.m_workingModel);
  }
  // The 3-D length of the road's ground line.
  double GetLineLength() const { return this->Doc().GetEditedLineLength(); }

  // After the fields were written: the overlaps resolved. The edited
  // section is found through the group's index afterwards, which follows
  // the erasures.
  bool CheckOnOK() override {
    CRoad* road = GetRoad();
    if (road == nullptr) return false;
    if (ResolveStructureOverlaps(*road, m_kind, this->m_group.m_nSelIndex, m_dStart, m_dEnd, AfxUi())) return true;
    this->GotoDlgCtrl(IDC_RANGE_START);
    return false;
  }

 private:
  EStructureKind m_kind;
};
