#pragma once
// The lane dialogs: the list of the lanes of the edited road, whose Add
// makes a new lane the mirror of the selected one, and the editor of one
// lane (328), into which the view writes the stations clicked on the ground
// line. From the editor the list of the lane's running sections is reached.

#include <iterator>
#include <memory>

#include "app/ControlIds.h"
#include "dialogs/EditorDialog.h"
#include "dialogs/ListDialog.h"
#include "model/Enums.h"

static_assert(std::size(IDC_LN_VOLUMES) == EVehicleClass::kCount &&
              std::size(IDC_LN_OUTPUT_CLASSES) == EVehicleClass::kCount);

namespace Ui {
class DialogLNEdit;
}  // namespace Ui

class CDialogLNList : public CChildListDialogOf<CTrafficLane, CRoad> {
  Q_OBJECT
 public:
  CDialogLNList(CKerodinDoc& doc, QWidget* parent = nullptr);

 protected:
  std::vector<CString> GetColumnTitles() const override;
  using CChildListDialogOf<CTrafficLane, CRoad>::GetRowTexts;
  std::vector<CString> GetRowTexts(const CTrafficLane& lane) override;
  // The selected lane mirrored across the road's centre line, or a forward
  // lane on it when none is selected, over the whole ground line.
  CTrafficLane MakeNewItem() override;
};

class CDialogLNEdit : public CEditorDialogOf<CTrafficLane> {
  Q_OBJECT
 public:
  CDialogLNEdit(CKerodinDoc& doc, QWidget* parent = nullptr);
  ~CDialogLNEdit() override;

  double m_dStart = 0;  // stations, 0 to 100000 m
  double m_dEnd = 0;
  double m_dOffset = 0;                       // -100 to 100 m, left of the arrow positive
  int m_nDirectionIndex = 0;                  // 0 forward, 1 reverse
  int m_nVolume[EVehicleClass::kCount] = {};  // 0 to 10000000 an hour each
  double m_dSpeed = 0;                        // 10 to 140 km/h
  CString m_strMemo;
  int m_bOutput[EVehicleClass::kCount] = {};
  double m_dOutputFrom = 0;  // stations, 0 or more
  double m_dOutputTo = 0;
  int m_nOutputCount = 0;  // 0 or more

 protected:
  void LoadFields() override;
  // The range and the breakdown range in order and on the ground line, the
  // offset within the road's width.
  bool CheckFields() override;
  bool WriteFields() override;
  // Every running section within the lane.
  bool CheckOnOK() override;

 private:
  std::unique_ptr<Ui::DialogLNEdit> m_ui;
};
