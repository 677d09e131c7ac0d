#pragma once
// The main window: menus 128 (no document) and 130 (a document), the
// toolbar, the status bar with the idle text, and the close rule.

#include <QToolBar>
#include <vector>

#include "platform/core/DialogPlacement.h"
#include "platform/qt/MdiFrame.h"

class CMainFrame : public CMDIFrameWnd {
  Q_OBJECT
 public:
  CMainFrame();
  // Builds the menus, the toolbar and the status bar and gives the window
  // its first size (SetFirstSize on the desktop's screens); false on
  // failure.
  bool LoadFrame();
  // The size the window opens at before a workspace moves it: a client
  // area of 1024 x 720, made smaller where the work area of the first
  // screen (the primary one, where the window opens) has no room for it
  // with the frame the window manager draws around it, so that the title
  // bar and the status bar are on the screen.
  void SetFirstSize(const std::vector<CScreenArea>& screens);

  // What the status bar shows in place of the framework's idle message,
  // once a document has written it.
  CString m_strIdleText;
  QToolBar* m_wndToolBar = nullptr;

  // The idle message is the idle text when there is one.
  CString GetMessageString(int id) const override;

  // The client size of the main window on a screen with room for it.
  static constexpr CSize kFirstClientSize{1024, 720};

 protected:
  // Refused while a document is not idle, with a message that names the
  // first such document and says what ends its state (GetExitRefusedText);
  // otherwise the workspace is saved, then the framework asks about
  // modified documents.
  bool OnClose() override;

 private:
  // The File menu of menu 128 (withSave false) or 130.
  QMenu* FileMenu(bool withSave);
};

class CKerodinDoc;

// Why the program does not end while the document edits (its dialog is to
// be finished or closed first) or calculates (the run is to be cancelled or
// waited for), naming the document by its title.
CString GetExitRefusedText(const CKerodinDoc& doc);

// The application's main window when it is the program's main frame, else
// null (before start-up, after shut-down).
CMainFrame* TheMainFrame();
