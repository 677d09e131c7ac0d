#pragma once
// The application object: start-up, shut-down, the About box, and the
// workspace that the main window saves when it closes and the next start
// restores.

#include <filesystem>

#include "app/EditDialogTable.h"
#include "docfile/Workspace.h"
#include "platform/qt/WinApp.h"

class CKerodinApp : public CWinApp, public CWorkspaceHost {
 public:
  CKerodinApp();
  ~CKerodinApp() override;

  // The application's data record: folders, versions, workspace.
  CMain m_main;
  // The program file whose folder holds "Data" and the manual; empty: the
  // running program's.
  std::filesystem::path m_programFile;
  // The dialog of each edit mode, which the dialog library registers before
  // the start-up.
  CEditDialogTable m_editDialogs;

  // The settings store, the document template, the main window, the data
  // folder, the restored workspace; then the main window is shown. A file
  // named on the command line opens nothing.
  bool InitInstance() override;
  int ExitInstance() override;
  void OnAppAbout();

  // "Kerodin.dat" in the data folder.
  std::filesystem::path GetWorkspaceRecordPath() const;

  // The workspace's view of the application.
  CViewInfo GetMainWindowRect() override;
  void MoveMainWindow(const CViewInfo& rect) override;
  std::vector<std::vector<CWorkspaceCopy>> ListDocuments() override;
  bool SaveDocumentToFile(int t, int d, const std::filesystem::path& path) override;
  void CloseAllDocuments() override;
  void OpenDocumentCopy(int t, const std::filesystem::path& path, const CWorkspaceCopy& copy) override;
};
