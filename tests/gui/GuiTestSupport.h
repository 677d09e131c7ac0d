#pragma once
// Helpers for the tests of the user interface: pumping the event loop,
// driving a dialog by control id, scripting a modal dialog with a watchdog,
// a settings store of the test's own, a shell port that records, and a
// started application in a program folder of the test's own.

#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/KerodinApp.h"
#include "platform/core/JobPorts.h"
#include "support/ScriptedUiPort.h"
#include "support/TempDir.h"

class CKerodinDoc;
class CMainFrame;
class DialogBase;
class QWidget;

// Runs the events that are due, deferred deletions included.
void Pump();

// Runs the events, waiting for those that other threads post, until the
// condition holds; false when it still fails after a minute (a guard against
// a hang, not a measure of speed).
bool WaitUntil(const std::function<bool()>& condition);

// Clicks and reads the controls of a dialog by id.
class DialogDriver {
 public:
  explicit DialogDriver(DialogBase& dialog) : m_dialog(dialog) {}
  void Click(int id);
  void SetText(int id, const QString& text);
  // Chooses the item of a drop-down list as the user does (its handler
  // runs).
  void Select(int id, int index);
  // The selected item's index of a drop-down list, -1 for none.
  int SelectedIndex(int id) const;
  bool IsChecked(int id) const;
  QString Text(int id) const;
  bool IsEnabled(int id) const;
  // The id of the control that has the dialog's focus, 0 for none.
  int FocusedId() const;
  // The selected text of an edit control.
  QString SelectedText(int id) const;

 private:
  DialogBase& m_dialog;
};

// Runs the script on the next modal dialog once it is shown. The watchdog
// ends that dialog and fails the test when it is still open after the
// script (a script that forgot to close it), so a test never hangs.
void WhenModal(std::function<void(QWidget* modal)> script);

// The settings store of the test, in its own folder, for its lifetime.
class TempSettings {
 public:
  TempSettings();
  ~TempSettings();
  const std::filesystem::path& Path() const { return m_dir.Path(); }

 private:
  TestTempDir m_dir;
};

class RecordingShellPort : public ShellPort {
 public:
  void OpenWithShell(const CString& path) override { m_opened.push_back(path); }
  std::vector<CString> m_opened;
};

// A program folder, a settings store and the ports of one test; Start makes
// an application object and runs its start-up, Stop closes its main window
// and destroys it. Several starts in one test are several runs of the
// program on the same folder.
class AppSession {
 public:
  AppSession();
  ~AppSession();

  std::filesystem::path ProgramFolder() const { return m_folder.Path(); }
  std::filesystem::path DataFolder() const { return m_folder.Path() / "Data"; }
  std::filesystem::path operator/(const std::string& name) const { return m_folder / name; }

  CKerodinApp& Start();
  CKerodinApp& App() { return *m_app; }
  CMainFrame& Frame();
  // Asks the main window to close as its close box does; true when it closed.
  bool RequestClose();
  // Closes the main window (answering nothing) and destroys the application.
  void Stop();

  std::vector<CKerodinDoc*> Documents();
  // The command as the menu or the toolbar gives it.
  bool RunCommand(int id);
  // New (ID_FILE_NEW) or Window > New (ID_WINDOW_NEW): the new view asks for
  // a background image, and the user cancels.
  bool NewWindow(int id);
  bool IsCommandEnabled(int id);

  ScriptedUiPort m_ui;
  RecordingShellPort m_shell;

 private:
  TestTempDir m_folder;
  TempSettings m_settings;
  std::unique_ptr<CKerodinApp> m_app;
};
