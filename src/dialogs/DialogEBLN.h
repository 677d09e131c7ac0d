#pragma once
// The virtual-lane dialogs of an elevated road's structure sound: the list
// of the virtual lanes of the edited elevated road and the editor of one
// lane (337): its offset, the large vehicles' volume and speed, and its
// breakdown settings. A lane's range and direction are the elevated road's
// (its editor sets them on every apply); a new lane takes the elevated
// range, and the breakdown range must lie within it.

#include <memory>

#include "app/ControlIds.h"
#include "dialogs/EditorDialog.h"
#include "dialogs/ListDialog.h"

namespace Ui {
class DialogEBLNEdit;
}  // namespace Ui

class CDialogEBLNList : public CChildListDialogOf<CTrafficLane, CElevatedBridge> {
  Q_OBJECT
 public:
  CDialogEBLNList(CKerodinDoc& doc, QWidget* parent = nullptr);

 protected:
  std::vector<CString> GetColumnTitles() const override;
  using CChildListDialogOf<CTrafficLane, CElevatedBridge>::GetRowTexts;
  std::vector<CString> GetRowTexts(const CTrafficLane& lane) override;
  // A copy of the selected lane, or a default lane, over the elevated range.
  CTrafficLane MakeNewItem() override;
};

class CDialogEBLNEdit : public CEditorDialogOf<CTrafficLane> {
  Q_OBJECT
 public:
  CDialogEBLNEdit(CKerodinDoc& doc, QWidget* parent = nullptr);
  ~CDialogEBLNEdit() override;

  // The fields, in exchange order; all of the large vehicles.
  double m_dOffset = 0;      // -100 to 100 m, left of the arrow positive
  int m_nVolume = 0;         // 0 to 10000000 an hour
  double m_dSpeed = 0;       // 40 to 140 km/h
  int m_bOutput = 0;         // breakdown output of the large vehicles
  double m_dOutputFrom = 0;  // stations, 0 to 100000 m
  double m_dOutputTo = 0;
  int m_nOutputCount = 0;  // 0 or more
  CString m_strMemo;

 protected:
  void LoadFields() override;
  // The breakdown range in order and within the elevated range, whether or
  // not the breakdown is switched on.
  bool CheckFields() override;
  bool WriteFields() override;

 private:
  std::unique_ptr<Ui::DialogEBLNEdit> m_ui;
};
