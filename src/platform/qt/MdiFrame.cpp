#include "platform/qt/MdiFrame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>

#include "platform/core/Format.h"
#include "platform/qt/DocTemplate.h"
#include "platform/qt/Document.h"
#include "platform/qt/FrameworkIds.h"
#include "platform/qt/FrameworkStrings.h"
#include "platform/qt/QtText.h"
#include "platform/qt/View.h"
#include "platform/qt/WinApp.h"

namespace {

CViewInfo ToViewInfo(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

QRect ToRect(const CViewInfo& r) { return QRect(r.m_nLeft, r.m_nTop, r.m_nRight - r.m_nLeft, r.m_nBottom - r.m_nTop); }

// How far each window of a cascade lies right of and below the one before:
// about a caption's height.
constexpr int kCascadeStep = 26;

// The keys of the platform's document windows, which the main frame serves
// for whichever window is active.
const QKeySequence kCloseWindowKey(Qt::CTRL | Qt::Key_F4);
const QKeySequence kNextWindowKey(Qt::CTRL | Qt::Key_F6);

// The shortened form of a long path for a menu.
QString MenuPath(const CString& path) {
  QString text = ToQString(path);
  constexpr int kMax = 60;
  if (text.size() > kMax) text = text.left(12) + QStringLiteral("...") + text.right(kMax - 15);
  return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

// ---------------------------------------------------------------------------
// Child frame

CMDIChildWnd::CMDIChildWnd() {
  setAttribute(Qt::WA_DeleteOnClose, false);
  setOption(QMdiSubWindow::RubberBandResize, false);
  // Some key schemes of Qt give the window's own Close the main frame's
  // Ctrl+F4 too; a key with two owners does nothing.
  if (QMenu* menu = systemMenu()) {
    for (QAction* action : menu->actions()) {
      QList<QKeySequence> keys = action->shortcuts();
      if (keys.removeAll(kCloseWindowKey) + keys.removeAll(kNextWindowKey) > 0) action->setShortcuts(keys);
    }
  }
}

CMDIChildWnd::~CMDIChildWnd() {
  if (!m_bDestroying) {
    // Destroyed with its parent: the view must leave its document first.
    m_bDestroying = true;
    if (m_pView != nullptr && m_pView->GetDocument() != nullptr) m_pView->GetDocument()->RemoveView(m_pView);
    if (m_pMainFrame != nullptr) m_pMainFrame->OnChildDestroying(this);
  }
}

void CMDIChildWnd::SetView(CView* view) {
  m_pView = view;
  setWidget(view);
}

CViewInfo CMDIChildWnd::GetNormalRect() const {
  return ToViewInfo(m_normalGeometry.isValid() ? m_normalGeometry : geometry());
}

void CMDIChildWnd::MoveTo(const CViewInfo& rect) {
  const QRect r = ToRect(rect);
  if (isMaximized() || isMinimized()) {
    m_normalGeometry = r;
    return;
  }
  setGeometry(r);
  m_normalGeometry = r;
}

void CMDIChildWnd::RememberNormalGeometry() {
  if (!isMaximized() && !isMinimized()) m_normalGeometry = geometry();
}

void CMDIChildWnd::moveEvent(QMoveEvent* event) {
  QMdiSubWindow::moveEvent(event);
  RememberNormalGeometry();
}

void CMDIChildWnd::resizeEvent(QResizeEvent* event) {
  QMdiSubWindow::resizeEvent(event);
  RememberNormalGeometry();
}

bool CMDIChildWnd::CloseFrame() {
  if (m_bDestroying) return true;
  CDocument* doc = m_pView != nullptr ? m_pView->GetDocument() : nullptr;
  if (doc == nullptr) {
    DestroyFrame();
    return true;
  }
  if (!doc->CanCloseFrame(this)) return false;
  if (doc->GetViews().size() == 1)
    doc->OnCloseDocument();
  else
    DestroyFrame();
  return true;
}

void CMDIChildWnd::closeEvent(QCloseEvent* event) {
  // The frame takes itself down in CloseFrame; Qt's own close would delete
  // or hide it behind the document's back.
  event->ignore();
  CloseFrame();
}

void CMDIChildWnd::DestroyFrame() {
  if (m_bDestroying) return;
  m_bDestroying = true;
  if (m_pView != nullptr && m_pView->GetDocument() != nullptr) m_pView->GetDocument()->RemoveView(m_pView);
  hide();
  if (mdiArea() != nullptr) mdiArea()->removeSubWindow(this);
  if (m_pMainFrame != nullptr) m_pMainFrame->OnChildDestroying(this);
  deleteLater();
}

// ---------------------------------------------------------------------------
// Main frame

CMDIFrameWnd::CMDIFrameWnd() : m_pMdiArea(new QMdiArea(this)), m_pMessagePane(new QLabel(this)) {
  setCentralWidget(m_pMdiArea);
  m_pMdiArea->setBackground(palette().brush(QPalette::Dark));
  connect(m_pMdiArea, &QMdiArea::subWindowActivated, this, &CMDIFrameWnd::OnSubWindowActivated);
  m_pMessagePane->setText(QString::fromUtf8(kIdleMessage));
  m_pMessagePane->setMinimumWidth(1);
  statusBar()->addWidget(m_pMessagePane, 1);
  m_idleTimer.setSingleShot(true);
  m_idleTimer.setInterval(0);
  connect(&m_idleTimer, &QTimer::timeout, this, &CMDIFrameWnd::OnIdleUpdate);
  qApp->installEventFilter(this);

  OnCommand(ID_VIEW_TOOLBAR, [this] {
    if (m_pToolBar != nullptr) m_pToolBar->setVisible(!m_pToolBar->isVisible());
  });
  OnUpdateCommand(ID_VIEW_TOOLBAR, [this](CCmdUI& ui) {
    ui.Enable(m_pToolBar != nullptr);
    ui.SetCheck(m_pToolBar != nullptr && m_pToolBar->isVisible() ? 1 : 0);
  });
  OnCommand(ID_VIEW_STATUS_BAR, [this] { statusBar()->setVisible(!statusBar()->isVisible()); });
  OnUpdateCommand(ID_VIEW_STATUS_BAR, [this](CCmdUI& ui) {
    ui.Enable(true);
    ui.SetCheck(statusBar()->isVisible() ? 1 : 0);
  });
  OnCommand(ID_WINDOW_NEW, [this] {
    CMDIChildWnd* active = MDIGetActive();
    CView* view = active != nullptr ? active->GetActiveView() : nullptr;
    CDocument* doc = view != nullptr ? view->GetDocument() : nullptr;
    if (doc == nullptr || doc->GetDocTemplate() == nullptr) return;
    CMDIChildWnd* frame = doc->GetDocTemplate()->CreateNewFrame(doc, active);
    if (frame != nullptr) doc->GetDocTemplate()->InitialUpdateFrame(frame, doc);
  });
  OnUpdateCommand(ID_WINDOW_NEW, [this](CCmdUI& ui) { ui.Enable(MDIGetActive() != nullptr); });
  OnCommand(ID_WINDOW_CASCADE, [this] { CascadeChildren(); });
  OnCommand(ID_WINDOW_TILE_HORZ, [this] { m_pMdiArea->tileSubWindows(); });
  OnCommand(ID_WINDOW_ARRANGE, [this] {
    // Lines the minimised windows up along the bottom of the area.
    int x = 0;
    for (CMDIChildWnd* child : GetChildren()) {
      if (!child->isMinimized()) continue;
      child->move(x, m_pMdiArea->viewport()->height() - child->height());
      x += child->width();
    }
  });
  for (int id : {ID_WINDOW_CASCADE, ID_WINDOW_TILE_HORZ, ID_WINDOW_ARRANGE})
    OnUpdateCommand(id, [this](CCmdUI& ui) { ui.Enable(MDIGetActive() != nullptr); });

  // Ctrl+F4 closes the active window as its close box does, Ctrl+F6 goes to
  // the next window.
  const std::pair<QKeySequence, std::function<void()>> windowKeys[] = {
      {kCloseWindowKey,
       [this] {
         if (CMDIChildWnd* active = MDIGetActive()) active->CloseFrame();
       }},
      {kNextWindowKey, [this] { ActivateNextChild(); }},
  };
  for (const auto& [keys, run] : windowKeys) {
    auto* action = new QAction(this);
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, run);
    addAction(action);
  }
}

CMDIFrameWnd::~CMDIFrameWnd() {
  qApp->removeEventFilter(this);
  // Children go down with the area; they must not report back afterwards.
  for (CMDIChildWnd* child : GetChildren()) child->m_pMainFrame = nullptr;
  m_pActiveChild = nullptr;
}

std::vector<CMDIChildWnd*> CMDIFrameWnd::GetChildren() const {
  std::vector<CMDIChildWnd*> children;
  for (QMdiSubWindow* w : m_pMdiArea->subWindowList(QMdiArea::CreationOrder))
    if (auto* child = qobject_cast<CMDIChildWnd*>(w); child != nullptr && !child->IsDestroying())
      children.push_back(child);
  return children;
}

void CMDIFrameWnd::AddChild(CMDIChildWnd* child, const QSize& size) {
  // New windows cascade from the top-left corner, one caption lower and
  // further right each, and start again after eight.
  const int k = static_cast<int>(GetChildren().size()) % 8;
  child->m_pMainFrame = this;
  m_pMdiArea->addSubWindow(child);
  // The caption of the main window names the active window's state.
  connect(child, &QMdiSubWindow::windowStateChanged, this, [this] { OnUpdateFrameTitle(); });
  const QSize area = m_pMdiArea->viewport()->size();
  QSize fitted = size;
  if (area.width() > 200 && area.height() > 150)
    fitted = size.boundedTo(QSize(area.width() * 3 / 4, area.height() * 3 / 4));
  child->setGeometry(QRect(QPoint(k * kCascadeStep, k * kCascadeStep), fitted));
}

void CMDIFrameWnd::CascadeChildren() {
  // The windows shown in their normal state (a maximised one is restored
  // first; minimised ones stay where they are), the active one last, so
  // that it ends on top.
  std::vector<CMDIChildWnd*> windows;
  for (CMDIChildWnd* child : GetChildren()) {
    if (child->isHidden() || child->isMinimized()) continue;
    if (child->isMaximized()) child->showNormal();
    if (child != MDIGetActive()) windows.push_back(child);
  }
  if (CMDIChildWnd* active = MDIGetActive(); active != nullptr && !active->isHidden() && !active->isMinimized())
    windows.push_back(active);
  if (windows.empty()) return;

  // Every window takes the area less the steps of the cascade; the cascade
  // starts again at the top-left corner before a window would shrink below
  // half the area.
  const QSize area = m_pMdiArea->viewport()->size();
  const int perRound =
      std::clamp(1 + std::min(area.width(), area.height()) / (2 * kCascadeStep), 1, static_cast<int>(windows.size()));
  const int shrink = (perRound - 1) * kCascadeStep;
  const QSize size(std::max(area.width() - shrink, 1), std::max(area.height() - shrink, 1));
  for (std::size_t i = 0; i < windows.size(); ++i) {
    const int offset = static_cast<int>(i) % perRound * kCascadeStep;
    windows[i]->setGeometry(QRect(QPoint(offset, offset), size));
    windows[i]->raise();
  }
  ActivateChild(windows.back());
}

void CMDIFrameWnd::ActivateNextChild() {
  const std::vector<CMDIChildWnd*> children = GetChildren();
  if (children.empty()) return;
  const auto active = std::find(children.begin(), children.end(), MDIGetActive());
  const auto next = active == children.end() || std::next(active) == children.end() ? children.begin() : std::next(active);
  ActivateChild(*next);
}

void CMDIFrameWnd::ActivateChild(CMDIChildWnd* child) {
  if (child->isHidden()) child->show();
  m_pMdiArea->setActiveSubWindow(child);
  // Without a focused main window the area may not report the activation.
  OnSubWindowActivated(child);
}

void CMDIFrameWnd::OnSubWindowActivated(QMdiSubWindow* window) {
  // The area reports no window while a modeless dialog has the focus: the
  // last active child stays the active one.
  auto* child = qobject_cast<CMDIChildWnd*>(window);
  if (child == nullptr || child->IsDestroying() || child == m_pActiveChild) return;
  CMDIChildWnd* old = m_pActiveChild;
  m_pActiveChild = child;
  CView* oldView = old != nullptr ? old->GetActiveView() : nullptr;
  CView* newView = child->GetActiveView();
  if (oldView != nullptr) oldView->OnActivateView(false, newView, oldView);
  if (newView != nullptr) newView->OnActivateView(true, newView, oldView);
  SwitchMenus();
  OnUpdateFrameTitle();
  ScheduleIdleUpdate();
}

void CMDIFrameWnd::OnChildDestroying(CMDIChildWnd* child) {
  if (m_pActiveChild != child) {
    SwitchMenus();
    return;
  }
  m_pActiveChild = nullptr;
  // The area's next window becomes active.
  CMDIChildWnd* next = nullptr;
  if (auto* current = qobject_cast<CMDIChildWnd*>(m_pMdiArea->currentSubWindow());
      current != nullptr && current != child && !current->IsDestroying())
    next = current;
  if (next == nullptr) {
    const std::vector<CMDIChildWnd*> rest = GetChildren();
    if (!rest.empty()) next = rest.back();
  }
  if (next != nullptr) {
    ActivateChild(next);
  } else {
    SwitchMenus();
    OnUpdateFrameTitle();
  }
}

QAction* CMDIFrameWnd::GetCommandAction(int id) {
  auto it = m_actions.find(id);
  if (it != m_actions.end()) return it->second;
  auto* action = new QAction(this);
  action->setData(id);
  action->setEnabled(false);
  connect(action, &QAction::triggered, this, [this, id] { RouteCommand(id); });
  m_actions[id] = action;
  return action;
}

std::array<CCmdTarget*, 5> CMDIFrameWnd::GetCommandTargets() {
  CMDIChildWnd* child = MDIGetActive();
  CView* view = child != nullptr ? child->GetActiveView() : nullptr;
  CDocument* doc = view != nullptr ? view->GetDocument() : nullptr;
  return {view, doc, child, this, AfxGetApp()};
}

bool CMDIFrameWnd::RouteCommand(int id) {
  // The state may have changed since the last update: a command that is not
  // enabled now does not run (a shortcut can arrive before the idle update).
  if (!QueryCommand(id).m_bEnabled) return false;
  bool handled = false;
  // The first target that handles the command runs it; it may destroy the
  // targets after it (closing a document), which are not touched again.
  for (CCmdTarget* target : GetCommandTargets()) {
    if (target != nullptr && target->OnCmdMsg(id, nullptr)) {
      handled = true;
      break;
    }
  }
  ScheduleIdleUpdate();
  return handled;
}

CCmdUI CMDIFrameWnd::QueryCommand(int id) {
  CCmdUI ui(id);
  for (CCmdTarget* target : GetCommandTargets())
    if (target != nullptr && target->OnCmdMsg(id, &ui)) return ui;
  ui.m_bEnabled = false;  // nobody handles it
  return ui;
}

void CMDIFrameWnd::UpdateCommandActions(const QList<QAction*>& actions) {
  for (QAction* action : actions) {
    if (action->menu() != nullptr) {
      UpdateCommandActions(action->menu()->actions());
      continue;
    }
    bool ok = false;
    const int id = action->data().toInt(&ok);
    if (!ok || id == 0) continue;
    const CCmdUI ui = QueryCommand(id);
    action->setEnabled(ui.m_bEnabled);
    if (ui.m_nCheck >= 0) {
      action->setCheckable(true);
      action->setChecked(ui.m_nCheck != 0);
    }
  }
}

void CMDIFrameWnd::OnIdleUpdate() {
  QList<QAction*> all;
  for (const auto& [id, action] : m_actions) all.append(action);
  UpdateCommandActions(all);
}

void CMDIFrameWnd::ScheduleIdleUpdate() {
  if (!m_idleTimer.isActive()) m_idleTimer.start();
}

bool CMDIFrameWnd::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonRelease:
    case QEvent::KeyRelease:
    case QEvent::WindowActivate:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Close: ScheduleIdleUpdate(); break;
    default: break;
  }
  return QMainWindow::eventFilter(watched, event);
}

void CMDIFrameWnd::SetMessageText(const CString& text) { m_pMessagePane->setText(ToQString(text)); }

CString CMDIFrameWnd::GetMessageText() const { return FromQString(m_pMessagePane->text()); }

CString CMDIFrameWnd::GetMessageString(int id) const {
  if (id == AFX_IDS_IDLEMESSAGE) return Utf8ToUtf16(kIdleMessage);
  auto it = m_actions.find(id);
  return it != m_actions.end() ? FromQString(it->second->statusTip()) : CString();
}

void CMDIFrameWnd::ShowIdleMessage() { SetMessageText(GetMessageString(AFX_IDS_IDLEMESSAGE)); }

CViewInfo CMDIFrameWnd::GetNormalRect() const { return ToViewInfo(normalGeometry()); }

void CMDIFrameWnd::MoveTo(const CViewInfo& rect) { setGeometry(ToRect(rect)); }

void CMDIFrameWnd::OnUpdateFrameTitle() {
  // A maximised window has no caption of its own: the main window's names
  // it in brackets, once (Qt adds the bracketed name only when it is not
  // there already).
  QString title = QString::fromUtf8(kAppCaption);
  if (CMDIChildWnd* child = MDIGetActive()) {
    if (child->isMaximized())
      title += QStringLiteral(" - [") + child->windowTitle() + QLatin1Char(']');
    else
      title += QStringLiteral(" - ") + child->windowTitle();
  }
  setWindowTitle(title);
}

bool CMDIFrameWnd::OnClose() {
  CWinApp* app = AfxGetApp();
  if (app == nullptr) return true;
  if (!app->SaveAllModified()) return false;
  app->CloseAllDocuments(false);
  return true;
}

void CMDIFrameWnd::closeEvent(QCloseEvent* event) {
  if (OnClose())
    event->accept();
  else
    event->ignore();
}

QMenu* CMDIFrameWnd::NewMenu(const CString& title) {
  auto* menu = new QMenu(ToQString(title), this);
  connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateMenu(menu); });
  connect(menu, &QMenu::aboutToHide, this, [this] { ScheduleIdleUpdate(); });
  return menu;
}

void CMDIFrameWnd::AddCommand(QMenu* menu, int id, const CString& text, const QKeySequence& shortcut) {
  QAction* action = GetCommandAction(id);
  action->setText(ToQString(text));
  if (!shortcut.isEmpty()) {
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);  // the shortcut works while the menu is not shown
  }
  menu->addAction(action);
}

void CMDIFrameWnd::SetCommandPrompt(int id, const CString& statusText, const CString& toolTip) {
  QAction* action = GetCommandAction(id);
  action->setStatusTip(ToQString(statusText));
  action->setToolTip(ToQString(toolTip));
}

void CMDIFrameWnd::AddRecentFileList(QMenu* menu) {
  auto* placeholder = new QAction(QString::fromUtf8("最近使ったファイル"), menu);
  placeholder->setEnabled(false);
  placeholder->setProperty("recentPlaceholder", true);
  menu->addAction(placeholder);
  for (int i = 0; i < kMaxRecentFiles; ++i) {
    QAction* action = GetCommandAction(ID_FILE_MRU_FILE1 + i);
    menu->addAction(action);
  }
  m_recentPlaceholders.push_back(placeholder);
  FillRecentFiles();
}

void CMDIFrameWnd::FillRecentFiles() {
  const std::vector<CString> empty;
  const std::vector<CString>& files = AfxGetApp() != nullptr ? AfxGetApp()->GetRecentFiles() : empty;
  for (QAction* placeholder : m_recentPlaceholders) placeholder->setVisible(files.empty());
  for (int i = 0; i < kMaxRecentFiles; ++i) {
    QAction* action = GetCommandAction(ID_FILE_MRU_FILE1 + i);
    const bool used = i < static_cast<int>(files.size());
    action->setVisible(used);
    if (used)
      action->setText(QStringLiteral("&%1 ").arg(i + 1) + MenuPath(files[static_cast<std::size_t>(i)]));
  }
}

void CMDIFrameWnd::AddWindowList(QMenu* menu) { m_windowListActions[menu]; }

void CMDIFrameWnd::FillWindowList(QMenu* menu) {
  std::vector<QAction*>& actions = m_windowListActions[menu];
  for (QAction* a : actions) {
    menu->removeAction(a);
    a->deleteLater();
  }
  actions.clear();
  const std::vector<CMDIChildWnd*> children = GetChildren();
  if (children.empty()) return;
  actions.push_back(menu->addSeparator());
  int n = 0;
  for (CMDIChildWnd* child : children) {
    QString title = child->windowTitle();
    auto* a = menu->addAction(QStringLiteral("&%1 ").arg(++n) + title.replace(QLatin1Char('&'), QStringLiteral("&&")));
    a->setCheckable(true);
    a->setChecked(child == MDIGetActive());
    QPointer<CMDIChildWnd> target(child);
    connect(a, &QAction::triggered, this, [this, target] {
      if (target && !target->IsDestroying()) ActivateChild(target);
    });
    actions.push_back(a);
  }
}

void CMDIFrameWnd::UpdateMenu(QMenu* menu) {
  FillRecentFiles();
  if (m_windowListActions.count(menu) != 0) FillWindowList(menu);
  UpdateCommandActions(menu->actions());
}

void CMDIFrameWnd::SetMenus(int noDocumentId, std::vector<QMenu*> noDocument, int documentId,
                            std::vector<QMenu*> document) {
  m_nNoDocumentMenuId = noDocumentId;
  m_noDocumentMenus = std::move(noDocument);
  m_nDocumentMenuId = documentId;
  m_documentMenus = std::move(document);
  m_nMenuId = 0;
  SwitchMenus();
}

void CMDIFrameWnd::SwitchMenus() {
  const bool hasDocument = MDIGetActive() != nullptr;
  const int id = hasDocument ? m_nDocumentMenuId : m_nNoDocumentMenuId;
  if (id == m_nMenuId) return;
  m_nMenuId = id;
  menuBar()->clear();
  for (QMenu* menu : hasDocument ? m_documentMenus : m_noDocumentMenus) menuBar()->addMenu(menu);
}
