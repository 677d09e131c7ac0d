#pragma once
// The framework's dialog over QDialog. The controls of a dialog template are
// children named "ctl_<id>"; the dialog finds them by id, routes the clicks
// of its buttons by id (1 is OK, 2 is Cancel) and exchanges its members with
// its controls through a table of rows.
//
// Dialogs have a caption and no close box; Esc and a close request of the
// window system both go through OnCancel. A modal dialog runs in DoModal; a
// modeless one is shown by CreateModeless and taken down by DestroyWindow.

#include <QDialog>
#include <functional>
#include <map>
#include <variant>
#include <vector>

#include "platform/core/Text.h"

// One row of a dialog's data exchange: a control id, the member, how the
// text is read and the limits of a number.
struct DdxField {
  enum class Kind { Text, Int, Double, Check };

  int id = 0;
  Kind kind = Kind::Text;
  std::variant<CString*, int*, double*> member;
  bool hasRange = false;
  double min = 0;
  double max = 0;

  static DdxField Text(int id, CString& member) { return {id, Kind::Text, &member, false, 0, 0}; }
  static DdxField Int(int id, int& member) { return {id, Kind::Int, &member, false, 0, 0}; }
  static DdxField Int(int id, int& member, int min, int max) { return {id, Kind::Int, &member, true, double(min), double(max)}; }
  static DdxField Double(int id, double& member) { return {id, Kind::Double, &member, false, 0, 0}; }
  static DdxField Double(int id, double& member, double min, double max) {
    return {id, Kind::Double, &member, true, min, max};
  }
  // A check box: 1 ticked, 0 not.
  static DdxField Check(int id, int& member) { return {id, Kind::Check, &member, false, 0, 0}; }
};

class DialogBase : public QDialog {
  Q_OBJECT
 public:
  explicit DialogBase(QWidget* parent = nullptr);
  ~DialogBase() override;

  // Finds every child named "ctl_<id>" and connects the buttons' clicks.
  // Called once the template's controls exist.
  void BindControls();
  QWidget* GetDlgItem(int id) const;
  template <class W>
  W* GetItem(int id) const {
    return qobject_cast<W*>(GetDlgItem(id));
  }
  std::vector<int> GetControlIds() const;
  CString GetDlgItemText(int id) const;
  void SetDlgItemText(int id, const CString& text);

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

  // The button that clicks route to for the id.
  void OnCommand(int id);

 protected:
  // Shows the members (UpdateData(false)); true to let the framework set the
  // focus.
  virtual bool OnInitDialog();
  // UpdateData(true), then ends with IDOK.
  virtual void OnOK();
  // Ends with IDCANCEL.
  virtual void OnCancel();
  void OnButton(int id, std::function<void()> handler) { m_buttonHandlers[id] = std::move(handler); }
  void SetDataExchange(std::vector<DdxField> rows) { m_exchange = std::move(rows); }
  // The dialog became active (true) or inactive.
  virtual void OnActivate(bool) {}
  // The dialog is being shown (true) or hidden, after Qt's own handling.
  virtual void OnShowWindow(bool) {}

  void accept() override;
  void reject() override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  std::map<int, QWidget*> m_controls;
  std::map<int, std::function<void()>> m_buttonHandlers;
  std::vector<DdxField> m_exchange;
  bool m_bDestroyed = false;
};
