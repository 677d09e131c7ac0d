/*
 * Builds the main window from the tables in Resources: each command's two prompt texts, two menu
 * sets handed to SetMenus under their resource ids, and a toolbar whose buttons reuse the command
 * actions, then shows the idle message. The view reaches the window through TheMainFrame to set
 * status text, and the idle text it writes replaces the framework's idle message. OnClose scans
 * every open document and refuses to close while any is not Idle; only after that are the
 * workspace saved and the framework's close run.
 */
#include "app/MainFrm.h"

#include <QKeySequence>
#include <QMenu>
#include <QStatusBar>

#include "app/CommandIds.h"
#include "app/Icons.h"
#include "app/KerodinApp.h"
#include "app/KerodinDoc.h"
#include "app/Resources.h"
#include "platform/core/Format.h"
#include "platform/qt/FrameworkIds.h"
#include "platform/qt/Screens.h"
#include "platform/qt/WinApp.h"

namespace {

// Converts a UTF-8 literal to the framework's UTF-16 string.
CString U(const char* utf8) { return Utf8ToUtf16(utf8); }

}  // namespace

CMainFrame* TheMainFrame() {
  CWinApp* app = AfxGetApp();
  // The cast gives null when there is no application or its main window is of another type.
  return app != nullptr ? dynamic_cast<CMainFrame*>(app->m_pMainWnd) : nullptr;
}

CMainFrame::CMainFrame() { setObjectName(QStringLiteral("MainFrame")); }

bool CMainFrame::LoadFrame() {
  setWindowTitle(QString::fromUtf8(kMainFrameTitle));
  SetFirstSize(GetScreenAreas());

  for (const CommandPrompt& p : GetCommandPrompts()) {
    const CString text = U(p.prompt);
    // A prompt splits at its first newline: "A\nB" gives "A" and "B"; with no newline the second
    // text is empty.
    const auto cut = text.find(u'\n');
    SetCommandPrompt(p.id, text.substr(0, cut), cut == CString::npos ? CString() : text.substr(cut + 1));
  }

  // Menu 128: no document open.
  QMenu* file128 = FileMenu(false);
  QMenu* view128 = NewMenu(U("表示(&V)"));
  AddCommand(view128, ID_VIEW_TOOLBAR, U("ツール バー(&T)"));
  AddCommand(view128, ID_VIEW_STATUS_BAR, U("ステータス バー(&S)"));
  QMenu* help128 = NewMenu(U("ヘルプ(&H)"));
  AddCommand(help128, ID_APP_ABOUT, U("バージョン情報 Kerodin(&A)..."));

  // Menu 130: a document open.
  QMenu* file130 = FileMenu(true);
  QMenu* edit130 = NewMenu(U("編集(&E)"));
  AddCommand(edit130, ID_EDIT_GROUND_LINES, U("地表線情報..."));
  AddCommand(edit130, ID_EDIT_BUILDINGS, U("建物群情報..."));
  AddCommand(edit130, ID_EDIT_PREDICTION, U("予測..."));
  edit130->addSeparator();
  AddCommand(edit130, ID_EDIT_SIZE, U("サイズ変更..."));
  AddCommand(edit130, ID_CHANGE_BACKGROUND, U("背景画像変更..."));
  QMenu* view130 = NewMenu(U("表示(&V)"));
  QMenu* toolBars = NewMenu(U("ツール バー(&T)"));
  AddCommand(toolBars, ID_VIEW_TOOLBAR, U("標準(&S)"));
  view130->addMenu(toolBars);
  AddCommand(view130, ID_VIEW_STATUS_BAR, U("ステータス バー(&S)"));
  QMenu* window130 = NewMenu(U("ウィンドウ(&W)"));
  AddCommand(window130, ID_WINDOW_NEW, U("新しいウィンドウを開く(&N)"));
  AddCommand(window130, ID_WINDOW_CASCADE, U("重ねて表示(&C)"));
  AddCommand(window130, ID_WINDOW_TILE_HORZ, U("並べて表示(&T)"));
  AddCommand(window130, ID_WINDOW_ARRANGE, U("アイコンの整列(&A)"));
  AddWindowList(window130);
  QMenu* help130 = NewMenu(U("ヘルプ(&H)"));
  AddCommand(help130, ID_APP_ABOUT, U("バージョン情報 Kerodin(&A)..."));

  SetMenus(IDR_MAINFRAME, {file128, view128, help128}, IDR_KERODIN_TYPE,
           {file130, edit130, view130, window130, help130});

  // Toolbar 128.
  m_wndToolBar = new QToolBar(QString::fromUtf8("標準"), this);
  m_wndToolBar->setObjectName(QStringLiteral("ToolBar128"));
  m_wndToolBar->setIconSize(QSize(16, 15));
  for (int id : GetToolBarCommands()) {
    // Zero entries are separators; every other id is looked up as a command action and given its
    // icon.
    if (id == 0) {
      m_wndToolBar->addSeparator();
      continue;
    }
    QAction* action = GetCommandAction(id);
    action->setIcon(MakeToolBarIcon(id));
    m_wndToolBar->addAction(action);
  }
  addToolBar(Qt::TopToolBarArea, m_wndToolBar);
  SetToolBar(m_wndToolBar);

  statusBar()->setSizeGripEnabled(true);
  // The idle message is shown before the first idle update runs.
  ShowIdleMessage();
  OnIdleUpdate();
  return true;
}

void CMainFrame::SetFirstSize(const std::vector<CScreenArea>& screens) {
  // With no screen reported, a default-constructed work area is passed.
  const CViewInfo work = screens.empty() ? CViewInfo{} : screens.front().m_workArea;
  const CSize size = FitClientToWorkArea(kFirstClientSize, kLargestWindowFrame, work);
  resize(size.cx, size.cy);
}

QMenu* CMainFrame::FileMenu(bool withSave) {
  QMenu* file = NewMenu(U("ファイル(&F)"));
  AddCommand(file, ID_FILE_NEW, U("新規作成(&N)"), QKeySequence(Qt::CTRL | Qt::Key_N));
  AddCommand(file, ID_FILE_OPEN, U("開く(&O)..."), QKeySequence(Qt::CTRL | Qt::Key_O));
  AddCommand(file, ID_FILE_CLOSE, U("閉じる(&C)"));
  if (withSave) {
    AddCommand(file, ID_FILE_SAVE, U("上書き保存(&S)"), QKeySequence(Qt::CTRL | Qt::Key_S));
    AddCommand(file, ID_FILE_SAVE_AS, U("名前を付けて保存(&A)..."));
  }
  file->addSeparator();
  AddRecentFileList(file);
  file->addSeparator();
  AddCommand(file, ID_APP_EXIT, U("アプリケーションの終了(&X)"));
  return file;
}

CString CMainFrame::GetMessageString(int id) const {
  // Falls back to the framework's message until a document has written idle text.
  if (id == AFX_IDS_IDLEMESSAGE && !m_strIdleText.empty()) return m_strIdleText;
  return CMDIFrameWnd::GetMessageString(id);
}

CString GetExitRefusedText(const CKerodinDoc& doc) {
  const CString title = doc.GetTitle();
  // Calculation has its own message; every other mode that is not Idle gets the editing one.
  if (doc.m_nEditMode == static_cast<int>(EEditMode::Calculating))
    return Format(U("「%s」は予測計算中のため、アプリケーションを終了できません。\n"
                    "計算をキャンセルするか、計算が終わるのを待ってから終了してください。"),
                  title);
  return Format(U("「%s」は編集中のため、アプリケーションを終了できません。\n"
                  "編集を終えるか、開いているダイアログを閉じてから終了してください。"),
                title);
}

bool CMainFrame::OnClose() {
  auto* app = dynamic_cast<CKerodinApp*>(AfxGetApp());
  if (app == nullptr) return CMDIFrameWnd::OnClose();
  for (CDocument* doc : app->GetAllDocuments()) {
    // The first document found not Idle stops the search; the warning is shown and false keeps the
    // window open.
    if (auto* k = dynamic_cast<CKerodinDoc*>(doc); k != nullptr && k->m_nEditMode != static_cast<int>(EEditMode::Idle)) {
      AfxMessageBox(GetExitRefusedText(*k), EMessageIcon::Warning);
      return false;
    }
  }
  // Saved only when every document is Idle, and before the framework's own close.
  app->m_main.SaveWorkspace(app->GetWorkspaceRecordPath(), *app);
  return CMDIFrameWnd::OnClose();
}
