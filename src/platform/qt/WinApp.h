#pragma once
// The framework's application: the document templates, the main window, the
// profile in the settings store (recent files, the window's show state), the
// New, Open, recent-file and Exit commands, the ports through which the
// program shows message boxes and file dialogs and hands files to the desktop,
// and the worker threads of the jobs its windows start.

#include <memory>
#include <vector>

#include "platform/core/JobPorts.h"
#include "platform/core/Text.h"
#include "platform/qt/CmdTarget.h"

class CDocument;
class CJobThreads;
class CMDIFrameWnd;
class CMultiDocTemplate;
class QSettings;

class CWinApp : public CCmdTarget {
 public:
  CWinApp();
  ~CWinApp() override;
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  // Start-up: true to run the event loop.
  virtual bool InitInstance() { return true; }
  // Shut-down after the event loop; returns the exit code.
  virtual int ExitInstance() { return 0; }

  // The main window; the application deletes it.
  CMDIFrameWnd* m_pMainWnd = nullptr;
  // How the main window is shown: 1 normal, 3 maximised, 2, 6 and 7 minimised.
  int m_nCmdShow = 1;

  void AddDocTemplate(CMultiDocTemplate* docTemplate);
  const std::vector<std::unique_ptr<CMultiDocTemplate>>& GetDocTemplates() const { return m_templates; }
  // Every open document, template by template.
  std::vector<CDocument*> GetAllDocuments() const;

  // The settings store: organisation key and application name.
  void SetRegistryKey(const CString& key) { m_strRegistryKey = key; }
  std::unique_ptr<QSettings> OpenProfile() const;
  int GetProfileInt(const char* section, const char* entry, int defaultValue) const;
  // Reads the recent-file list of up to maxRecent entries.
  void LoadStdProfileSettings(int maxRecent);
  const std::vector<CString>& GetRecentFiles() const { return m_recentFiles; }
  // Puts the file first in the list and stores the list.
  void AddToRecentFileList(const CString& path);

  // Opens the file, or activates its document when it is open already. The
  // file enters the recent-file list when addToRecent is set.
  CDocument* OpenDocumentFile(const CString& path, bool addToRecent = true);
  // Asks about every modified document; false when the user cancelled.
  bool SaveAllModified();
  // Closes every document without asking. A document that is calculating
  // goes too: its progress dialog asks the job to stop, and the job's
  // thread ends on a model of its own.
  void CloseAllDocuments(bool endSession);

  // The threads of the running jobs; joined when they end, and all of them
  // (after the documents have closed) when the application goes.
  CJobThreads& GetJobThreads() { return *m_jobThreads; }

  UiPort& GetUi() { return *m_pUi; }
  // Replaces the port of message boxes and file dialogs (tests).
  void SetUiPort(UiPort* ui) { m_pUi = ui; }
  ShellPort& GetShell() { return *m_pShell; }
  void SetShellPort(ShellPort* shell) { m_pShell = shell; }

  // The framework's commands.
  void OnFileNew();
  void OnFileOpen();
  void OnOpenRecentFile(int index);

 private:
  void StoreRecentFiles() const;

  std::vector<std::unique_ptr<CMultiDocTemplate>> m_templates;
  CString m_strRegistryKey;
  CString m_strAppName = u"Kerodin";
  int m_nMaxRecent = 0;
  std::vector<CString> m_recentFiles;
  std::unique_ptr<UiPort> m_defaultUi;
  std::unique_ptr<ShellPort> m_defaultShell;
  UiPort* m_pUi = nullptr;
  ShellPort* m_pShell = nullptr;
  std::unique_ptr<CJobThreads> m_jobThreads;
  CWinApp* m_pPrevious = nullptr;
};

// The application object now alive, or null.
CWinApp* AfxGetApp();
// The application's port of message boxes and file dialogs.
UiPort& AfxUi();
// A message box captioned with the application's name; Return presses its
// first button unless another is named.
EMessageAnswer AfxMessageBox(const CString& text, EMessageIcon icon = EMessageIcon::Warning,
                             EMessageButtons buttons = EMessageButtons::Ok,
                             EMessageDefault defaultButton = EMessageDefault::First);
