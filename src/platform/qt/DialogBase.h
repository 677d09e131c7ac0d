#pragma once
// The framework's dialog over QDialog. The controls of a dialog template are
// children named "ctl_<id>"; the dialog finds them by id, routes the clicks
// of its buttons by id (1 is OK, 2 is Cancel) and exchanges its members with
// its controls through a table of rows.
//
// Dialogs have a title bar with a close button and no other; Esc and the
// close button both go through OnCancel. A modal dialog runs in DoModal; a
// modeless one is shown by CreateModeless and taken down by DestroyWindow.
//
// What the user does reaches the dialog's handlers by control id:
// - OnButton(id, handler): a click of a push button, check box or radio
//   button (a check box has already changed its state when its handler runs).
// - OnSelChange(id, handler): the user chose an item of a drop-down list
//   (QComboBox), with the mouse or the keys. A selection that the code makes
//   (UpdateData(false), SetComboItems) calls no handler: an editor applies
//   its enable rules itself when it opens.
// Code that changes a control's state calls no handler either.

#include <QDialog>
#include <functional>
#include <initializer_list>
#include <map>
#include <span>
#include <variant>
#include <vector>

#include "platform/core/Text.h"

// One row of a dialog's data exchange: a control id, the member, how the
// control is read and the limits of a number.
//
// - Text, Int, Double: an edit's text; a number outside its limits, or text
//   that is no number, is refused with the framework's message.
// - Check: a check box, 1 ticked, 0 not.
// - ComboIndex: the index of a drop-down list's selected item, -1 for none
//   (the items come from the code, SetComboItems). Showing -1 clears the
//   selection.
// - Radio: the index within ids of the checked radio button, -1 for none.
//   The buttons of one row form one exclusive group of their own: Qt makes
//   all radio buttons of one parent exclusive together, so the dialog puts
//   the ids of a row into a button group of their own unless the template
//   already gave them one (Designer: "Assign to button group"). Two pairs in
//   one group box therefore stay two pairs.
struct DdxField {
  enum class Kind { Text, Int, Double, Check, ComboIndex, Radio };

  int id = 0;  // the control; for Radio the first button of the group
  Kind kind = Kind::Text;
  std::variant<CString*, int*, double*> member;
  bool hasRange = false;
  double min = 0;
  double max = 0;
  std::vector<int> group;  // Radio: the buttons in index order

  static DdxField Text(int id, CString& member) { return Make(id, Kind::Text, &member); }
  static DdxField Int(int id, int& member) { return Make(id, Kind::Int, &member); }
  static DdxField Int(int id, int& member, int min, int max) {
    return Make(id, Kind::Int, &member, true, double(min), double(max));
  }
  static DdxField Double(int id, double& member) { return Make(id, Kind::Double, &member); }
  static DdxField Double(int id, double& member, double min, double max) {
    return Make(id, Kind::Double, &member, true, min, max);
  }
  // The same with the range as one value of members lo and hi.
  template <class Range>
    requires requires(const Range& r) { double(r.lo) + double(r.hi); }
  static DdxField Int(int id, int& member, const Range& range) {
    return Make(id, Kind::Int, &member, true, double(range.lo), double(range.hi));
  }
  template <class Range>
    requires requires(const Range& r) { double(r.lo) + double(r.hi); }
  static DdxField Double(int id, double& member, const Range& range) {
    return Make(id, Kind::Double, &member, true, double(range.lo), double(range.hi));
  }
  // A check box: 1 ticked, 0 not.
  static DdxField Check(int id, int& member) { return Make(id, Kind::Check, &member); }
  // A drop-down list: the selected item's index.
  static DdxField ComboIndex(int id, int& member) { return Make(id, Kind::ComboIndex, &member); }
  // A radio group: ids in index order, Radio({1124, 1126}, m_nDirection).
  static DdxField Radio(std::vector<int> ids, int& member) {
    DdxField row = Make(ids.empty() ? 0 : ids.front(), Kind::Radio, &member);
    row.group = std::move(ids);
    return row;
  }

 private:
  static DdxField Make(int id, Kind kind, std::variant<CString*, int*, double*> member, bool hasRange = false,
                       double min = 0, double max = 0) {
    return {.id = id, .kind = kind, .member = member, .hasRange = hasRange, .min = min, .max = max, .group = {}};
  }
};

class DialogBase : public QDialog {
  Q_OBJECT
 public:
  explicit DialogBase(QWidget* parent = nullptr);
  ~DialogBase() override;

  // Finds every child named "ctl_<id>" and connects the clicks of its
  // buttons (check boxes and radio buttons included) and the choices of its
  // drop-down lists. Called once the template's controls exist; called again
  // after controls were added, it connects only those.
  void BindControls();
  QWidget* GetDlgItem(int id) const;
  template <class W>
  W* GetItem(int id) const {
    return qobject_cast<W*>(GetDlgItem(id));
  }
  std::vector<int> GetControlIds() const;
  CString GetDlgItemText(int id) const;
  void SetDlgItemText(int id, const CString& text);
  // Enables or disables each control of the list; ids without a control
  // are passed over. EnableControls({1019, 1038, 1041}, count > 0).
  void EnableControls(std::initializer_list<int> ids, bool enable);
  void EnableControls(std::span<const int> ids, bool enable);
  // Replaces the items of a drop-down list (its selection is cleared).
  void SetComboItems(int id, const std::vector<CString>& items);

  // Runs the dialog modally; IDOK or IDCANCEL (or what EndDialog gave).
  int DoModal();
  // Initialises and shows the dialog without a modal loop.
  void CreateModeless();
  // Ends the modal loop with the result.
  void EndDialog(int result);
  // Takes a modeless dialog down: hidden now, deleted when control returns
  // to the event loop. A handler of the dialog may call it (through the
  // document) and still return safely; clicks posted to it are dropped.
  void DestroyWindow();
  bool IsDestroyed() const { return m_bDestroyed; }
  // Clicks the button from the event loop, after what runs now (a posted
  // click). The click is dropped when the dialog has been destroyed, is no
  // longer shown, or the button is disabled by then.
  void PostCommand(int id);

  // Between the members and the controls. Showing (saveAndValidate false)
  // writes every row into its control. Saving reads every row first, disabled
  // controls included; the first text that is no number of the row's kind,
  // or lies outside its limits, is refused with the framework's message, gets
  // the focus with its text selected, and nothing is written. Only when every
  // row is sound are all members written.
  bool UpdateData(bool saveAndValidate = true);
  // Moves the focus to the control and selects an edit's text.
  void GotoDlgCtrl(int id);

  // The handler of a click of the control with the id, if any.
  void OnCommand(int id);
  // The handler of the user's choice in the drop-down list, if any.
  void OnSelChangeCommand(int id);

 protected:
  // Shows the members (UpdateData(false)); true to let the framework set the
  // focus: when the dialog is first shown, a field that is the first tab
  // stop gets it with its text selected, so that typing replaces the value,
  // and of a radio group that is the first tab stop the checked button gets
  // it. Any other first control gets the focus as the window system gives
  // it, and a control the dialog gave the focus itself keeps it.
  virtual bool OnInitDialog();
  // UpdateData(true), then ends with IDOK.
  virtual void OnOK();
  // Ends with IDCANCEL.
  virtual void OnCancel();
  // The handler of a click of the control (see the head of this file).
  void OnButton(int id, std::function<void()> handler) { m_buttonHandlers[id] = std::move(handler); }
  // The handler of the user's choice in the drop-down list.
  void OnSelChange(int id, std::function<void()> handler) { m_selChangeHandlers[id] = std::move(handler); }
  // The rows of UpdateData, in exchange order.
  void SetDataExchange(std::vector<DdxField> rows);
  // The dialog became active (true) or inactive.
  virtual void OnActivate(bool) {}
  // The dialog is being shown (true) or hidden, after Qt's own handling.
  virtual void OnShowWindow(bool) {}
  // DestroyWindow is taking the dialog down (once, before it is hidden).
  virtual void OnDestroy() {}

  void accept() override;
  void reject() override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void Connect(int id, QWidget* control);
  // The handler of a click has disabled the button that had the focus
  // (Delete on the last row, Delete all, a button that does its work once).
  // The window system has moved the focus on to the next control, which may
  // be OK; instead the focus goes to the dialog's table or, in a dialog
  // without one, to the control before the button, and the next Return
  // pressed in the dialog is swallowed, so that a second Return changes
  // nothing. Any other key, a click, or the dialog going inactive first
  // lets Return do again what it does.
  void OnFocusedButtonDisabled(QWidget& button);
  // The dialog's report list, when it is enabled and shown; null for none.
  QWidget* GetTable() const;
  // The nearest control before the control in the tab order that can take
  // the focus; null for none.
  QWidget* ControlBefore(QWidget& control) const;
  // The first focus of a dialog just shown (see OnInitDialog).
  void SetFirstFocus();
  QWidget* FirstTabStop() const;
  // The focus to the control, an edit's text selected.
  static void FocusControl(QWidget* control);
  // Each radio row's buttons into a button group of their own.
  void GroupRadioButtons();

  std::map<int, QWidget*> m_controls;
  std::map<int, std::function<void()>> m_buttonHandlers;
  std::map<int, std::function<void()>> m_selChangeHandlers;
  std::vector<DdxField> m_exchange;
  bool m_bDestroyed = false;
  // Swallows the Return after a focused button disabled itself; made when
  // first needed.
  class ReturnSwallower;
  ReturnSwallower* m_pReturnSwallower = nullptr;
  // Whether the framework sets the focus when the dialog is first shown
  // (OnInitDialog's answer), and whether it has been shown.
  bool m_bSetFirstFocus = true;
  bool m_bShown = false;
};
