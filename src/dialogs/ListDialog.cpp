#include "dialogs/ListDialog.h"

#include <QPushButton>
#include <algorithm>

#include "app/ControlIds.h"
#include "platform/qt/FrameworkIds.h"
#include "platform/qt/QtText.h"
#include "platform/qt/ReportList.h"
#include "ui_list.h"

CListDialog::CListDialog(CKerodinDoc& doc, int listMode, const CString& caption, QWidget* parent)
    : CDocDialog(&doc, parent), m_ui(std::make_unique<Ui::DialogList>()), m_nListMode(listMode) {
  m_ui->setupUi(this);
  setWindowTitle(ToQString(caption));
  BindControls();
  if (ReportList* list = GetList())
    connect(list, &ReportList::rowSelected, this, [this](int row) { OnItemChangedList(row); });
  OnButton(IDC_ADD, [this] { OnAdd(); });
  OnButton(IDC_CHANGE, [this] { OnChange(); });
  OnButton(IDC_DELETE, [this] { OnDelete(); });
  OnButton(IDC_UP, [this] { OnMoveUp(); });
  OnButton(IDC_DOWN, [this] { OnMoveDown(); });
}

CListDialog::~CListDialog() = default;

void CListDialog::AddListButton(int id, const CString& text) {
  auto* button = new QPushButton(ToQString(text), this);
  button->setObjectName(QStringLiteral("ctl_%1").arg(id));
  // As the template's buttons: Return presses the button that has the
  // focus, and OK only while the focus is elsewhere.
  button->setAutoDefault(true);
  // Below the last of the template's own buttons above the spacer.
  m_ui->buttons->insertWidget(m_ui->buttons->indexOf(m_ui->buttonSpacer), button);
  setTabOrder(m_ui->ctl_1073, button);
  BindControls();
}

ReportList* CListDialog::GetList() const { return qobject_cast<ReportList*>(GetDlgItem(IDC_LIST)); }

namespace {

// The widest a list makes itself where the screen leaves room for it.
constexpr int kWidestList = 1000;
// What the window manager adds at the sides of a dialog: a border of a few
// pixels, up to 8 at either side in common themes.
constexpr int kFrameSides = 16;

}  // namespace

void CListDialog::FitListToScreen() {
  ReportList* list = GetList();
  const CViewInfo work = Doc().GetDialogWorkArea();
  if (list == nullptr || work.IsEmpty()) return;
  // The list and the button column beside it, with the layout's margins
  // and the space between them, inside the work area and the frame.
  const QMargins margins = m_ui->layout->contentsMargins();
  const int beside = margins.left() + m_ui->layout->spacing() + m_ui->buttons->sizeHint().width() + margins.right();
  const int room = work.m_nRight - work.m_nLeft - kFrameSides - beside;
  list->SetMaxWidth(std::min(kWidestList, room));
}

bool CListDialog::OnInitDialog() {
  DialogBase::OnInitDialog();
  SetTargetOnOpen();
  EntryMode() = Doc().m_nEditMode;
  FitListToScreen();
  if (ReportList* list = GetList()) list->SetColumns(GetColumnTitles());
  // The list reopens on the item just edited.
  FillList(SelIndex());
  Doc().PlaceDialog(this);
  return true;
}

void CListDialog::FillList(int nSelect) {
  ReportList* list = GetList();
  if (list == nullptr) return;
  list->DeleteAllItems();
  const int count = GetItemCount();
  for (int i = 0; i < count; ++i) list->AppendRow(GetRowTexts(i));
  EnableControls({IDC_CHANGE, IDC_DELETE}, count >= 1);
  if (count >= 1) {
    // The selection handler stores the row and redraws the highlight.
    list->SelectRow(std::clamp(nSelect, 0, count - 1));
  } else {
    SelIndex() = -1;
    Doc().SendHint(IsTopLevel() ? EUpdateHint::CopyBase : EUpdateHint::RedrawOverlay);
  }
  if (count <= 1) EnableControls({IDC_UP, IDC_DOWN}, false);
  OnListFilled(count);
}

void CListDialog::UpdateMoveButtons(int row) {
  const int count = GetItemCount();
  EnableControls({IDC_UP}, row != 0 && count >= 2);
  EnableControls({IDC_DOWN}, row != count - 1);
}

void CListDialog::OnItemChangedList(int row) {
  UpdateMoveButtons(row);
  SelIndex() = row;
  Doc().SendHint(EUpdateHint::RedrawOverlay);
}

void CListDialog::OnAdd() {
  if (AddItem()) GoToEditor(m_nListMode + 1);
}

void CListDialog::OnChange() {
  if (BeginChangeItem()) GoToEditor(m_nListMode + 2);
}

void CListDialog::GoToEditor(int mode) {
  Doc().RememberDialogCenter(this);
  Doc().m_nEditMode = mode;
  EndDialog(IDOK);
}

void CListDialog::OnDelete() {
  const ReportList* list = GetList();
  const int row = list != nullptr ? list->GetSelectedRow() : -1;
  const int next = DeleteItem(row);
  if (next < 0) return;
  Doc().SendHint(EUpdateHint::RedrawBase);
  FillList(next);
}

void CListDialog::OnMoveUp() { MoveSelected(-1); }

void CListDialog::OnMoveDown() { MoveSelected(+1); }

void CListDialog::MoveSelected(int delta) {
  const ReportList* list = GetList();
  const int to = MoveItem(list != nullptr ? list->GetSelectedRow() : -1, delta);
  if (to >= 0) FillList(to);
}

void CListDialog::OnOK() { Close(true); }

void CListDialog::OnCancel() { Close(false); }

void CListDialog::Close(bool ok) {
  CKerodinDoc& doc = Doc();
  if (IsTopLevel()) {
    doc.RememberDialogCenter(this);
    CloseTopLevel(ok);
    doc.m_nEditMode = static_cast<int>(EEditMode::Idle);
    if (ok) {
      doc.SetModifiedFlag(true);
      doc.ClearPathName();
    }
  } else {
    if (!ok) RestoreParent();
    doc.RememberDialogCenter(this);
    CloseChild();
    doc.m_nEditMode = GetParentEntryMode();
  }
  EndDialog(ok ? IDOK : IDCANCEL);
}

void CListDialog::OnShowWindow(bool show) {
  if (!show || !TakesPartInCascade()) return;
  int& cascade = Doc().m_nCascadeClose;
  if (cascade == 0) return;
  const int button = cascade > 0 ? IDOK : IDCANCEL;
  // The top of the chain ends it.
  if (IsTopLevel()) cascade = 0;
  PostCommand(button);
}
