#pragma once
// The running-section dialogs: the list of the sections of the edited lane
// (329), whose OK puts them in order and cuts their overlaps, and the
// editor of one section (330), which checks the section's speeds, range,
// roundabout and signal rules and length against the lane. The view writes
// the stations clicked on the ground line into the range and, with Alt, the
// stop line.

#include <memory>

#include "app/ControlIds.h"
#include "dialogs/EditorDialog.h"
#include "dialogs/ListDialog.h"

namespace Ui {
class DialogRSEdit;
}  // namespace Ui

class CDialogRSList : public CChildListDialogOf<CRunningSection, CTrafficLane> {
  Q_OBJECT
 public:
  CDialogRSList(CKerodinDoc& doc, QWidget* parent = nullptr);

 protected:
  std::vector<CString> GetColumnTitles() const override;
  using CChildListDialogOf<CRunningSection, CTrafficLane>::GetRowTexts;
  std::vector<CString> GetRowTexts(const CRunningSection& section) override;
  // A copy of the selected section, or a section over the whole lane.
  CRunningSection MakeNewItem() override;
  // The lane's sections in order and without overlaps, then back to the
  // lane editor. The only place where they are put in order: while the list
  // is open its buttons may leave them in any order.
  void OnOK() override;
};

class CDialogRSEdit : public CEditorDialogOf<CRunningSection> {
  Q_OBJECT
 public:
  CDialogRSEdit(CKerodinDoc& doc, QWidget* parent = nullptr);
  ~CDialogRSEdit() override;

  // The fields, in exchange order.
  int m_nRunningState = 0;  // ERunningState, the drop-down list's index
  int m_nTrafficType = 0;   // ETrafficType, the drop-down list's index
  double m_dStart = 0;      // stations, 0 to 100000 m
  double m_dEnd = 0;
  double m_dSpeed = 0;       // 0 to 140 km/h
  double m_dEndSpeed = 0;    // 0 to 140 km/h
  double m_dStopTime = 0;    // 0 to 1800 s
  int m_nCycleVolume = 1;    // vehicles per signal cycle, 1 to 100000
  double m_dRedTime = 5;     // 5 to 600 s
  double m_dCycleTime = 10;  // 10 to 1800 s
  double m_dStopLine = 0;    // station, 0 to 100000 m
  int m_bGradient = 0;
  CString m_strMemo;

  // The end speed for decelerating and accelerating sections, the stop
  // time for decelerating ones.
  void OnSelChangeRunningState();
  // The signal's fields for the two signal methods.
  void OnSelChangeTrafficKind();

 protected:
  void LoadFields() override;
  bool CheckFields() override;
  bool WriteFields() override;
  void ApplyEnableRules() override;

 private:
  // The section as the fields describe it, as it is checked and written: a
  // steady or non-steady section ends at its start speed; a running state or
  // traffic type the lists do not offer stays as stored.
  CRunningSection MakeSection() const;
  int SelectedIndex(int id) const;

  std::unique_ptr<Ui::DialogRSEdit> m_ui;
};
