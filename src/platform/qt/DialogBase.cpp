/*
 * Implements the framework dialog over QDialog. BindControls maps each descendant whose name is
 * the control prefix plus a decimal id to that id, and connects button clicks to OnCommand and
 * list choices to OnSelChangeCommand; both look up the handler registered for the id. UpdateData
 * moves values between members and controls through the exchange rows, and reads every row before
 * it writes any member. Qt's accept and reject and the close event take the same command path, so
 * OK, Cancel, Esc and the close button reach the IDOK and IDCANCEL handlers. DoModal and
 * CreateModeless run OnInitDialog before showing, and its answer decides the first focus at the
 * first show.
 */
#include "platform/qt/DialogBase.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QShowEvent>
#include <QTextEdit>

#include "platform/core/NumberInput.h"
#include "platform/core/Format.h"
#include "platform/qt/FrameworkIds.h"
#include "platform/qt/FrameworkStrings.h"
#include "platform/qt/QtText.h"
#include "platform/qt/ReportList.h"
#include "platform/qt/WinApp.h"

namespace {

// Object-name prefix of a template control; the rest of the name is its decimal id, e.g.
// "ctl_1019" gives 1019.
constexpr const char* kControlPrefix = "ctl_";

// A row's text read and checked; the message when it is refused.
struct ReadField {
  // Holds the type the row's member expects: CString for Text, double for Double, int for every
  // other kind; UpdateData's std::get relies on this match.
  std::variant<CString, int, double> value;
  // Empty when the value was accepted; UpdateData stops at the first row whose error is non-empty.
  CString error;
};

// The index within ids of the checked button, -1 for none.
int CheckedIndex(const DialogBase& dialog, const std::vector<int>& ids) {
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const auto* button = dialog.GetItem<QAbstractButton>(ids[i]);
    // An id without a button is skipped but still counts for the index, so positions stay aligned
    // with the row's ids.
    if (button != nullptr && button->isChecked()) return static_cast<int>(i);
  }
  return -1;
}

// Checks the button at index within ids; an index outside them unchecks
// them all (exclusivity would refuse that, so it is lifted meanwhile).
void CheckIndex(const DialogBase& dialog, const std::vector<int>& ids, int index) {
  for (std::size_t i = 0; i < ids.size(); ++i) {
    auto* button = dialog.GetItem<QAbstractButton>(ids[i]);
    if (button == nullptr) continue;
    if (static_cast<int>(i) == index) {
      button->setChecked(true);
      continue;
    }
    // Only a checked button needs unchecking; an unchecked one is left as it is.
    if (!button->isChecked()) continue;
    QButtonGroup* group = button->group();
    const bool groupExclusive = group != nullptr && group->exclusive();
    const bool autoExclusive = button->autoExclusive();
    // An exclusive group or an auto-exclusive button refuses to uncheck its checked button, so
    // both are turned off around setChecked(false) and then put back as they were.
    if (groupExclusive) group->setExclusive(false);
    button->setAutoExclusive(false);
    button->setChecked(false);
    button->setAutoExclusive(autoExclusive);
    if (groupExclusive) group->setExclusive(true);
  }
}

ReadField Read(const DialogBase& dialog, const DdxField& row) {
  switch (row.kind) {
    case DdxField::Kind::Text: return {dialog.GetDlgItemText(row.id), {}};
    case DdxField::Kind::Check: {
      const auto* button = dialog.GetItem<QAbstractButton>(row.id);
      // A missing control reads as unticked.
      return {button != nullptr && button->isChecked() ? 1 : 0, {}};
    }
    case DdxField::Kind::ComboIndex: {
      const auto* combo = dialog.GetItem<QComboBox>(row.id);
      // A missing list reads as -1, the same as a list with nothing selected.
      return {combo != nullptr ? combo->currentIndex() : -1, {}};
    }
    case DdxField::Kind::Radio: return {CheckedIndex(dialog, row.group), {}};
    case DdxField::Kind::Int: {
      const std::optional<int> v = ParseIntInput(dialog.GetDlgItemText(row.id));
      if (!v) return {0, Utf8ToUtf16(kParseIntMessage)};
      // Bounds are inclusive: for the range 1..10, 0 and 11 are refused and 10 is accepted. The
      // message shows both bounds as they would be typed.
      if (row.hasRange && (*v < row.min || *v > row.max))
        return {0, FrameworkMessage(kIntRangeMessage, FormatIntInput(static_cast<int>(row.min)),
                                    FormatIntInput(static_cast<int>(row.max)))};
      return {*v, {}};
    }
    case DdxField::Kind::Double: {
      const std::optional<double> v = ParseDoubleInput(dialog.GetDlgItemText(row.id));
      if (!v) return {0.0, Utf8ToUtf16(kParseRealMessage)};
      if (row.hasRange && (*v < row.min || *v > row.max))
        return {0.0, FrameworkMessage(kRealRangeMessage, FormatDoubleInput(row.min), FormatDoubleInput(row.max))};
      return {*v, {}};
    }
  }
  // Reached only for a kind outside the enumeration.
  return {CString(), {}};
}

}  // namespace

DialogBase::DialogBase(QWidget* parent) : QDialog(parent) {
  // A title bar with the close button alone. Without a button named the
  // window manager is told nothing of the buttons and shows all of them,
  // minimise and maximise included; the close button goes through OnCancel,
  // as Esc does.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  // OK and Cancel are ordinary button handlers. A derived dialog can replace them with OnButton
  // like any other id, and accept, reject and closeEvent reach them through OnCommand.
  OnButton(IDOK, [this] { OnOK(); });
  OnButton(IDCANCEL, [this] { OnCancel(); });
}

DialogBase::~DialogBase() = default;

void DialogBase::BindControls() {
  // findChildren searches all descendants, so controls inside group boxes and nested widgets are
  // found too.
  for (QWidget* w : findChildren<QWidget*>()) {
    const QString name = w->objectName();
    if (!name.startsWith(QLatin1String(kControlPrefix))) continue;
    bool ok = false;
    const int id = name.mid(static_cast<qsizetype>(std::char_traits<char>::length(kControlPrefix))).toInt(&ok);
    // A prefixed name whose suffix is not an integer is passed over.
    if (!ok) continue;
    auto it = m_controls.find(id);
    // Rebinding the same widget would connect it twice and run its handler twice per click. A
    // different widget under the same id replaces the old entry and is connected.
    if (it != m_controls.end() && it->second == w) continue;  // connected before
    m_controls[id] = w;
    Connect(id, w);
  }
  // Radio rows that were set before the controls existed are grouped now.
  GroupRadioButtons();
}

void DialogBase::Connect(int id, QWidget* control) {
  // Buttons include push buttons, check boxes and radio buttons. Other widgets are stored but not
  // connected. QComboBox::activated fires only on a user choice, never on setCurrentIndex.
  if (auto* button = qobject_cast<QAbstractButton*>(control))
    connect(button, &QAbstractButton::clicked, this, [this, id] { OnCommand(id); });
  else if (auto* combo = qobject_cast<QComboBox*>(control))
    connect(combo, &QComboBox::activated, this, [this, id] { OnSelChangeCommand(id); });
}

void DialogBase::SetDataExchange(std::vector<DdxField> rows) {
  m_exchange = std::move(rows);
  // Both this call and BindControls group the radio rows; the existing-group check in
  // GroupRadioButtons keeps the buttons from being grouped twice.
  GroupRadioButtons();
}

void DialogBase::GroupRadioButtons() {
  for (const DdxField& row : m_exchange) {
    if (row.kind != DdxField::Kind::Radio) continue;
    std::vector<QAbstractButton*> buttons;
    for (int id : row.group)
      if (auto* button = GetItem<QAbstractButton>(id)) buttons.push_back(button);
    // A group from the template, or one made before, stays.
    if (buttons.empty() || buttons.front()->group() != nullptr) continue;
    // The group is parented to the dialog, which deletes it.
    auto* group = new QButtonGroup(this);
    for (QAbstractButton* button : buttons) group->addButton(button);
  }
}

QWidget* DialogBase::GetDlgItem(int id) const {
  auto it = m_controls.find(id);
  return it == m_controls.end() ? nullptr : it->second;
}

std::vector<int> DialogBase::GetControlIds() const {
  std::vector<int> ids;
  // The ids come out in ascending order, as the map keeps them.
  for (const auto& [id, w] : m_controls) ids.push_back(id);
  return ids;
}

CString DialogBase::GetDlgItemText(int id) const {
  QWidget* w = GetDlgItem(id);
  if (auto* e = qobject_cast<QLineEdit*>(w)) return FromQString(e->text());
  if (auto* e = qobject_cast<QPlainTextEdit*>(w)) return FromQString(e->toPlainText());
  if (auto* e = qobject_cast<QTextEdit*>(w)) return FromQString(e->toPlainText());
  // For a list, this is the current item's text or its edit text.
  if (auto* c = qobject_cast<QComboBox*>(w)) return FromQString(c->currentText());
  if (auto* l = qobject_cast<QLabel*>(w)) return FromQString(l->text());
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return FromQString(b->text());
  if (auto* g = qobject_cast<QGroupBox*>(w)) return FromQString(g->title());
  // A missing control, or a kind not listed above, gives an empty string.
  return {};
}

void DialogBase::SetDlgItemText(int id, const CString& text) {
  QWidget* w = GetDlgItem(id);
  const QString q = ToQString(text);
  // A list gets the text as its edit text, not as a new item. A missing or unlisted control is
  // left unchanged.
  if (auto* e = qobject_cast<QLineEdit*>(w))
    e->setText(q);
  else if (auto* e = qobject_cast<QPlainTextEdit*>(w))
    e->setPlainText(q);
  else if (auto* e = qobject_cast<QTextEdit*>(w))
    e->setPlainText(q);
  else if (auto* c = qobject_cast<QComboBox*>(w))
    c->setEditText(q);
  else if (auto* l = qobject_cast<QLabel*>(w))
    l->setText(q);
  else if (auto* b = qobject_cast<QAbstractButton*>(w))
    b->setText(q);
  else if (auto* g = qobject_cast<QGroupBox*>(w))
    g->setTitle(q);
}

void DialogBase::EnableControls(std::initializer_list<int> ids, bool enable) {
  // The span views the initializer list's storage, which lives only for this call.
  EnableControls(std::span<const int>(ids.begin(), ids.size()), enable);
}

void DialogBase::EnableControls(std::span<const int> ids, bool enable) {
  for (int id : ids)
    if (QWidget* control = GetDlgItem(id)) control->setEnabled(enable);
}

void DialogBase::SetComboItems(int id, const std::vector<CString>& items) {
  auto* combo = GetItem<QComboBox>(id);
  if (combo == nullptr) return;
  combo->clear();
  for (const CString& item : items) combo->addItem(ToQString(item));
  // After filling, no item is selected until UpdateData(false) sets an index. No handler runs,
  // because only activated is connected.
  combo->setCurrentIndex(-1);
}

int DialogBase::DoModal() {
  // OnInitDialog runs before the window is shown; its focus choice is kept for the first
  // showEvent.
  m_bSetFirstFocus = OnInitDialog();
  return exec();
}

void DialogBase::CreateModeless() {
  m_bSetFirstFocus = OnInitDialog();
  show();
  // A new dialog takes the keyboard, as a dialog opened by the user does.
  activateWindow();
}

void DialogBase::EndDialog(int result) { QDialog::done(result); }

void DialogBase::DestroyWindow() {
  // OnDestroy runs only on the first call; a later call only hides the dialog and posts its
  // deletion again.
  const bool first = !m_bDestroyed;
  m_bDestroyed = true;
  if (first) OnDestroy();
  hide();
  deleteLater();
}

void DialogBase::PostCommand(int id) {
  // The dialog is the context of the call: a deleted dialog takes its
  // pending calls with it.
  QMetaObject::invokeMethod(
      this,
      [this, id] {
        // These checks run when the queued call runs, not when it is posted; by then the dialog
        // may have been taken down or hidden.
        if (m_bDestroyed || !isVisible()) return;
        // An id with no control still runs its handler; only a control found disabled drops the
        // click.
        if (QWidget* control = GetDlgItem(id); control != nullptr && !control->isEnabled()) return;
        OnCommand(id);
      },
      Qt::QueuedConnection);
}

bool DialogBase::UpdateData(bool saveAndValidate) {
  // Showing: each row's member is written to its control. A missing control is skipped, and
  // nothing here can fail.
  if (!saveAndValidate) {
    for (const DdxField& row : m_exchange) {
      switch (row.kind) {
        case DdxField::Kind::Text: SetDlgItemText(row.id, *std::get<CString*>(row.member)); break;
        case DdxField::Kind::Int: SetDlgItemText(row.id, FormatIntInput(*std::get<int*>(row.member))); break;
        case DdxField::Kind::Double: SetDlgItemText(row.id, FormatDoubleInput(*std::get<double*>(row.member))); break;
        case DdxField::Kind::Check:
          if (auto* b = GetItem<QAbstractButton>(row.id)) b->setChecked(*std::get<int*>(row.member) != 0);
          break;
        case DdxField::Kind::ComboIndex:
          if (auto* c = GetItem<QComboBox>(row.id)) {
            const int index = *std::get<int*>(row.member);
            // An index outside the list shows no selection; e.g. 3 in a list of 3 items gives -1.
            c->setCurrentIndex(index >= 0 && index < c->count() ? index : -1);
          }
          break;
        // An index outside the row's ids unchecks every button of the group.
        case DdxField::Kind::Radio: CheckIndex(*this, row.group, *std::get<int*>(row.member)); break;
      }
    }
    return true;
  }
  // First pass: every row is read and checked without touching a member, so a refusal leaves all
  // members as they were.
  std::vector<ReadField> values;
  values.reserve(m_exchange.size());
  for (const DdxField& row : m_exchange) {
    ReadField read = Read(*this, row);
    if (!read.error.empty()) {
      // The focus moves to the refused control once the message box has been answered; for an Int
      // or Double row its text is selected.
      AfxMessageBox(read.error, EMessageIcon::Warning, EMessageButtons::Ok);
      GotoDlgCtrl(row.id);
      return false;
    }
    values.push_back(std::move(read));
  }
  // Second pass: each value's alternative matches its member's pointee type, so std::get picks it;
  // a mismatch would throw std::bad_variant_access.
  for (std::size_t i = 0; i < m_exchange.size(); ++i) {
    const DdxField& row = m_exchange[i];
    std::visit(
        [&](auto* member) { *member = std::get<std::remove_pointer_t<decltype(member)>>(values[i].value); },
        row.member);
  }
  return true;
}

void DialogBase::GotoDlgCtrl(int id) { FocusControl(GetDlgItem(id)); }

void DialogBase::FocusControl(QWidget* control) {
  // A null control, such as an unknown id from GotoDlgCtrl, moves nothing.
  if (control == nullptr) return;
  control->setFocus(Qt::TabFocusReason);
  // The text is selected so that typing replaces it.
  if (auto* e = qobject_cast<QLineEdit*>(control)) e->selectAll();
  if (auto* e = qobject_cast<QPlainTextEdit*>(control)) e->selectAll();
}

QWidget* DialogBase::FirstTabStop() const {
  // Follows the focus chain from the dialog until it comes back round to it, and takes the first
  // widget that accepts Tab focus, has no focus proxy, and is inside the dialog, enabled and
  // visible.
  for (QWidget* w = nextInFocusChain(); w != nullptr && w != this; w = w->nextInFocusChain()) {
    if ((w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || w->focusProxy() != nullptr) continue;
    if (isAncestorOf(w) && w->isEnabled() && w->isVisibleTo(this)) return w;
  }
  return nullptr;
}

namespace {

// The checked button of the radio button's exclusive group (its button
// group, or the auto-exclusive radio buttons beside it), if any.
QAbstractButton* CheckedOfGroup(QRadioButton& radio) {
  // A non-exclusive button group has no single checked button to choose.
  if (QButtonGroup* group = radio.group()) return group->exclusive() ? group->checkedButton() : nullptr;
  if (!radio.autoExclusive() || radio.parentWidget() == nullptr) return nullptr;
  // Only direct siblings count; auto-exclusivity applies among radio buttons of one parent that
  // are in no button group.
  for (QRadioButton* other : radio.parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
    if (other->isChecked() && other->autoExclusive() && other->group() == nullptr) return other;
  return nullptr;
}

}  // namespace

void DialogBase::SetFirstFocus() {
  // A control that the dialog gave the focus while it initialised (a value
  // refused on opening) keeps it.
  if (focusWidget() != nullptr) return;
  QWidget* first = FirstTabStop();
  // A radio group gives the focus to its checked, enabled button; with none checked, the window
  // system's choice stands.
  if (auto* radio = qobject_cast<QRadioButton*>(first)) {
    QAbstractButton* checked = CheckedOfGroup(*radio);
    if (checked != nullptr && checked->isEnabled()) FocusControl(checked);
  } else if (qobject_cast<QLineEdit*>(first) != nullptr || qobject_cast<QPlainTextEdit*>(first) != nullptr) {
    FocusControl(first);
  }
}

namespace {

void RunHandler(const std::map<int, std::function<void()>>& handlers, int id) {
  auto it = handlers.find(id);
  // An id without a handler does nothing.
  if (it == handlers.end()) return;
  const std::function<void()> handler = it->second;  // the handler may end the dialog
  handler();
}

}  // namespace

void DialogBase::OnCommand(int id) {
  // QPointer becomes null if the handler deletes the control, so the checks after it never touch a
  // deleted widget.
  const QPointer<QWidget> control = GetDlgItem(id);
  // Focus is read before the handler runs, because disabling the button moves the focus elsewhere.
  const bool focused = control != nullptr && control->hasFocus();
  RunHandler(m_buttonHandlers, id);
  // Only a button that had the focus, ended disabled, and whose dialog is still up needs the focus
  // moved and the next Return swallowed.
  if (focused && control != nullptr && !control->isEnabled() && !m_bDestroyed && isVisible())
    OnFocusedButtonDisabled(*control);
}

// Watches the keys of the dialog from the application's event filter, which
// sees a key before the control that has the focus does (a push button
// takes Return itself, a field or a table hands it to the dialog's default
// button). Armed, it swallows the next Return pressed in the dialog, and
// the repeats of a Return held down since, until that key is let go.
class DialogBase::ReturnSwallower : public QObject {
 public:
  // Parented to the dialog, so it is deleted with it. It filters the whole application only while
  // armed.
  explicit ReturnSwallower(DialogBase& dialog) : QObject(&dialog), m_dialog(dialog) {}

  void Arm() {
    // Arming again resets the swallowed state without installing the filter a second time.
    if (!m_bArmed) qApp->installEventFilter(this);
    m_bArmed = true;
    m_bSwallowed = false;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress: {
        // Keys in other windows pass through and leave the watch armed.
        if (!InDialog(watched)) return false;
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (!IsReturn(*key)) {
          Disarm();
          return false;
        }
        // A repeat of the Return that pressed the button is swallowed too.
        if (!key->isAutoRepeat()) m_bSwallowed = true;
        // Returning true keeps the key from both the focused control and the default button.
        return true;
      }
      case QEvent::KeyRelease: {
        const auto* key = static_cast<const QKeyEvent*>(event);
        // The watch ends only when a swallowed Return is released. The release of the Return that
        // clicked the button comes while m_bSwallowed is still false, so it leaves the watch
        // armed.
        if (m_bSwallowed && InDialog(watched) && IsReturn(*key) && !key->isAutoRepeat()) Disarm();
        return false;
      }
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      // A click anywhere in the application ends the watch.
      case QEvent::NonClientAreaMouseButtonPress: Disarm(); return false;
      case QEvent::WindowDeactivate:
      case QEvent::Hide:
        // Only the dialog's own deactivation or hiding counts, not that of its child widgets.
        if (watched == &m_dialog) Disarm();
        return false;
      default: return false;
    }
  }

 private:
  // Accepts both the main Return key and the keypad's Enter.
  static bool IsReturn(const QKeyEvent& key) { return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter; }
  bool InDialog(QObject* watched) const {
    // True for any widget whose top-level window is this dialog, nested controls included.
    return watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == &m_dialog;
  }
  void Disarm() {
    if (m_bArmed) qApp->removeEventFilter(this);
    m_bArmed = false;
    m_bSwallowed = false;
  }

  DialogBase& m_dialog;
  bool m_bArmed = false;
  bool m_bSwallowed = false;
};

void DialogBase::OnFocusedButtonDisabled(QWidget& button) {
  // The table takes precedence over the control before the button.
  QWidget* next = GetTable();
  if (next == nullptr) next = ControlBefore(button);
  if (next != nullptr) FocusControl(next);
  // Created on first use and kept; the dialog owns it as its QObject parent.
  if (m_pReturnSwallower == nullptr) m_pReturnSwallower = new ReturnSwallower(*this);
  m_pReturnSwallower->Arm();
}

QWidget* DialogBase::GetTable() const {
  // The first enabled and visible report list among all descendants.
  for (ReportList* list : findChildren<ReportList*>())
    if (list->isEnabled() && list->isVisibleTo(this)) return list;
  return nullptr;
}

QWidget* DialogBase::ControlBefore(QWidget& control) const {
  // Walks the focus chain backward with the same tests as FirstTabStop, and stops on coming back
  // to the button itself.
  for (QWidget* w = control.previousInFocusChain(); w != nullptr && w != &control; w = w->previousInFocusChain()) {
    if ((w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || w->focusProxy() != nullptr) continue;
    if (isAncestorOf(w) && w->isEnabled() && w->isVisibleTo(this)) return w;
  }
  return nullptr;
}

void DialogBase::OnSelChangeCommand(int id) { RunHandler(m_selChangeHandlers, id); }

bool DialogBase::OnInitDialog() {
  // Returning true lets SetFirstFocus run at the first show; an override that returns false keeps
  // the window system's focus.
  UpdateData(false);
  return true;
}

void DialogBase::OnOK() {
  // A refused row keeps the dialog open.
  if (!UpdateData(true)) return;
  EndDialog(IDOK);
}

void DialogBase::OnCancel() { EndDialog(IDCANCEL); }

// Qt's accept and reject, Esc included, go through the command path, so the handlers set for IDOK
// and IDCANCEL decide what happens.
void DialogBase::accept() { OnCommand(IDOK); }

void DialogBase::reject() { OnCommand(IDCANCEL); }

void DialogBase::closeEvent(QCloseEvent* event) {
  // Ignored so that Qt does not close the window itself; the IDCANCEL handler decides whether the
  // dialog ends.
  event->ignore();
  OnCommand(IDCANCEL);
}

void DialogBase::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange) OnActivate(isActiveWindow());
}

void DialogBase::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A show from the window system is not reported. Only the first show made by the program sets
  // the first focus.
  if (event->spontaneous()) return;
  if (!m_bShown) {
    m_bShown = true;
    if (m_bSetFirstFocus) SetFirstFocus();
  }
  OnShowWindow(true);
}

void DialogBase::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  // As in showEvent, a hide from the window system is not reported.
  if (!event->spontaneous()) OnShowWindow(false);
}
