#pragma once
// The framework's MDI frames: the main window with its menus, toolbar and
// status bar around an MDI area, and the child frames that hold one view
// each. The main frame routes every command to the active view, its
// document, its child frame, the main frame and the application, and keeps
// the commands' enabled and checked states current before a menu opens and
// when the program is idle.

#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <array>
#include <map>
#include <vector>

#include "platform/core/ViewInfo.h"
#include "platform/core/Text.h"
#include "platform/qt/CmdTarget.h"

class CDocument;
class CMDIFrameWnd;
class CView;
class QLabel;
class QMdiArea;
class QMenu;
class QToolBar;

class CMDIChildWnd : public QMdiSubWindow, public CCmdTarget {
  Q_OBJECT
 public:
  CMDIChildWnd();
  ~CMDIChildWnd() override;

  CView* GetActiveView() const { return m_pView; }
  void SetView(CView* view);
  CMDIFrameWnd* GetMainFrame() const { return m_pMainFrame; }

  // The rectangle of the frame when it is neither maximised nor minimised,
  // in the coordinates of the MDI area.
  CViewInfo GetNormalRect() const;
  // Moves the frame to the rectangle (the normal position while maximised).
  void MoveTo(const CViewInfo& rect);

  // Closes the frame as its close box does: the document decides whether it
  // may close (the last frame of a document closes the document). False when
  // the frame stays.
  bool CloseFrame();
  // Takes the frame down without asking: the view leaves its document and the
  // frame is deleted once control returns to the event loop.
  void DestroyFrame();
  bool IsDestroying() const { return m_bDestroying; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  friend class CMDIFrameWnd;
  void RememberNormalGeometry();

  CView* m_pView = nullptr;
  CMDIFrameWnd* m_pMainFrame = nullptr;
  QRect m_normalGeometry;
  bool m_bDestroying = false;
};

class CMDIFrameWnd : public QMainWindow, public CCmdTarget {
  Q_OBJECT
 public:
  CMDIFrameWnd();
  ~CMDIFrameWnd() override;

  QMdiArea* GetMdiArea() const { return m_pMdiArea; }
  // The child frame that was activated last and still exists; a modeless
  // dialog taking the focus does not change it.
  CMDIChildWnd* MDIGetActive() const { return m_pActiveChild; }
  std::vector<CMDIChildWnd*> GetChildren() const;
  void AddChild(CMDIChildWnd* child, const QSize& size);
  void ActivateChild(CMDIChildWnd* child);
  // Window > Cascade: the windows overlap from the top-left corner, each one
  // caption lower and further right, all of one size that leaves their
  // captions in view; the active window ends on top.
  void CascadeChildren();
  // Ctrl+F6: the window after the active one, in the order they were made.
  void ActivateNextChild();

  // The action of a command, made on first use; it routes the command when
  // triggered.
  QAction* GetCommandAction(int id);
  // Routes the command; false when no target handles it.
  bool RouteCommand(int id);
  // Asks the targets for the command's state.
  CCmdUI QueryCommand(int id);
  // Brings the actions of the commands up to date.
  void UpdateCommandActions(const QList<QAction*>& actions);
  // The idle update: toolbar, accelerators and title.
  void OnIdleUpdate();

  // The status bar's first pane.
  void SetMessageText(const CString& text);
  CString GetMessageText() const;
  // A string of the frame by id; the idle message has the framework's text.
  virtual CString GetMessageString(int id) const;
  // Shows the idle message in the first pane.
  void ShowIdleMessage();

  // The normal-position rectangle of the main window.
  CViewInfo GetNormalRect() const;
  void MoveTo(const CViewInfo& rect);

  void OnUpdateFrameTitle();
  // The menus shown now: the resource id given with them.
  int GetMenuResourceId() const { return m_nMenuId; }
  // A menu of the set shown while a document is open, by position; null
  // when there is none.
  QMenu* GetDocumentMenu(std::size_t index) const {
    return index < m_documentMenus.size() ? m_documentMenus[index] : nullptr;
  }

 protected:
  // WM_CLOSE: true when the window may close. The framework's part asks
  // about every modified document and closes all documents.
  virtual bool OnClose();
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  // Menu building for the derived frame.
  QMenu* NewMenu(const CString& title);
  void AddCommand(QMenu* menu, int id, const CString& text, const QKeySequence& shortcut = {});
  // The recent files go here, refreshed whenever the menu opens.
  void AddRecentFileList(QMenu* menu);
  // The list of open windows goes at the end of this menu.
  void AddWindowList(QMenu* menu);
  // The two menu sets: without a document (shown while no child exists) and
  // with one.
  void SetMenus(int noDocumentId, std::vector<QMenu*> noDocument, int documentId, std::vector<QMenu*> document);
  void SetCommandPrompt(int id, const CString& statusText, const CString& toolTip);
  void SetToolBar(QToolBar* toolBar) { m_pToolBar = toolBar; }

 private:
  friend class CMDIChildWnd;
  // The chain a command goes along: the active view, its document, its
  // child frame, this frame and the application (null where there is none).
  std::array<CCmdTarget*, 5> GetCommandTargets();
  void OnSubWindowActivated(QMdiSubWindow* window);
  void OnChildDestroying(CMDIChildWnd* child);
  void SwitchMenus();
  void UpdateMenu(QMenu* menu);
  // The recent-file entries, shared by every File menu, from the list.
  void FillRecentFiles();
  void FillWindowList(QMenu* menu);
  void ScheduleIdleUpdate();

  QMdiArea* m_pMdiArea;
  QLabel* m_pMessagePane;
  QToolBar* m_pToolBar = nullptr;
  CMDIChildWnd* m_pActiveChild = nullptr;
  std::map<int, QAction*> m_actions;
  int m_nNoDocumentMenuId = 0;
  int m_nDocumentMenuId = 0;
  std::vector<QMenu*> m_noDocumentMenus;
  std::vector<QMenu*> m_documentMenus;
  int m_nMenuId = 0;
  std::vector<QAction*> m_recentPlaceholders;  // one per File menu
  std::map<QMenu*, std::vector<QAction*>> m_windowListActions;
  QTimer m_idleTimer;
};
