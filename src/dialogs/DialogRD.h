#pragma once
// The road dialogs: the list of the roads of the edited ground line and the
// editor of one road (326), which the document runs modally. From the
// editor the lists of the road's lanes, tunnels, elevated roads and
// semi-underground sections are reached; its OK refuses a road whose lanes
// or structures no longer fit the ground line or whose lanes leave its
// width.

#include <memory>

#include "app/ControlIds.h"
#include "dialogs/EditorDialog.h"
#include "dialogs/ListDialog.h"

namespace Ui {
class DialogRDEdit;
}  // namespace Ui

class CDialogRDList : public CChildListDialogOf<CRoad, CGroundLine> {
  Q_OBJECT
 public:
  CDialogRDList(CKerodinDoc& doc, QWidget* parent = nullptr);

 protected:
  std::vector<CString> GetColumnTitles() const override;
  using CChildListDialogOf<CRoad, CGroundLine>::GetRowTexts;
  std::vector<CString> GetRowTexts(const CRoad& road) override;
};

class CDialogRDEdit : public CEditorDialogOf<CRoad> {
  Q_OBJECT
 public:
  CDialogRDEdit(CKerodinDoc& doc, QWidget* parent = nullptr);
  ~CDialogRDEdit() override;

  double m_dVerticalOffset = 0;    // -1000 to 1000 m
  double m_dHorizontalOffset = 0;  // -1000 to 1000 m
  double m_dWidth = 0;             // 3 to 100 m
  int m_nPavement = 0;             // index in the pavement list, -1 for none
  int m_nRoadKind = 0;             // index in the road-kind list, -1 for none
  double m_dYearsAfterPaving = 0;  // 0 to 100
  CString m_strMemo;

 protected:
  void LoadFields() override;
  bool WriteFields() override;
  // Every lane and structure of the road ends on the ground line, every
  // lane lies within the road's width.
  bool CheckOnOK() override;

 private:
  std::unique_ptr<Ui::DialogRDEdit> m_ui;
};
