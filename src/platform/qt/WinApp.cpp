/*
 * Implements the application object. It makes itself the current application and owns the document
 * templates, the main window and the job threads, and its constructor wires the New, Open, Exit
 * and recent-file commands. OpenDocumentFile reuses a document already open on the file, or hands
 * the path to the first template. The recent-file list is kept in memory and copied to numbered
 * keys of the settings store on every change.
 */
#include "platform/qt/WinApp.h"

#include <QFileInfo>
#include <QSettings>

#include "platform/core/Format.h"
#include "platform/qt/DocTemplate.h"
#include "platform/qt/Document.h"
#include "platform/qt/FrameworkIds.h"
#include "platform/qt/FrameworkStrings.h"
#include "platform/qt/JobThreads.h"
#include "platform/qt/MdiFrame.h"
#include "platform/qt/QtText.h"
#include "platform/qt/QtUiPort.h"
#include "platform/qt/View.h"

namespace {

// This is the application alive now. The constructor sets it, and the destructor puts back the one
// it replaced.
CWinApp* g_pApp = nullptr;

constexpr const char* kRecentSection = "Recent File List";

// Slots are numbered from 1: i = 0 gives "Recent File List/File1".
QString RecentKey(int i) { return QStringLiteral("%1/File%2").arg(QLatin1String(kRecentSection)).arg(i + 1); }

// Two paths name the same file.
bool SameFile(const CString& a, const CString& b) {
  // Compares absolute paths, so a relative path is resolved against the current directory. The
  // resulting strings must then match exactly.
  return QFileInfo(ToQString(a)).absoluteFilePath() == QFileInfo(ToQString(b)).absoluteFilePath();
}

}  // namespace

CWinApp* AfxGetApp() { return g_pApp; }

UiPort& AfxUi() { return g_pApp->GetUi(); }

EMessageAnswer AfxMessageBox(const CString& text, EMessageIcon icon, EMessageButtons buttons,
                             EMessageDefault defaultButton) {
  return AfxUi().ShowMessageBox({Utf8ToUtf16(kAppCaption), text, icon, buttons, defaultButton});
}

CWinApp::CWinApp()
    : m_defaultUi(std::make_unique<QtUiPort>()),
      m_defaultShell(std::make_unique<QtShellPort>()),
      m_pUi(m_defaultUi.get()),
      m_pShell(m_defaultShell.get()),
      m_jobThreads(std::make_unique<CJobThreads>()),
      m_pPrevious(g_pApp) {
  g_pApp = this;
  OnCommand(ID_FILE_NEW, [this] { OnFileNew(); });
  OnCommand(ID_FILE_OPEN, [this] { OnFileOpen(); });
  OnCommand(ID_APP_EXIT, [this] {
    if (m_pMainWnd != nullptr) m_pMainWnd->close();
  });
  for (int i = 0; i < kMaxRecentFiles; ++i) {
    OnCommand(ID_FILE_MRU_FILE1 + i, [this, i] { OnOpenRecentFile(i); });
    // A slot is enabled only while the list reaches it: with two files, slots 0 and 1 are enabled.
    OnUpdateCommand(ID_FILE_MRU_FILE1 + i,
                    [this, i](CCmdUI& ui) { ui.Enable(i < static_cast<int>(m_recentFiles.size())); });
  }
}

CWinApp::~CWinApp() {
  // Documents first (they refer to their templates; a progress dialog that
  // goes with its document asks its job to stop), then the jobs' threads,
  // then the main window.
  for (CDocument* doc : GetAllDocuments()) doc->OnCloseDocument();
  m_jobThreads->StopAndJoinAll();
  delete m_pMainWnd;
  m_pMainWnd = nullptr;
  m_templates.clear();
  g_pApp = m_pPrevious;
}

void CWinApp::AddDocTemplate(CMultiDocTemplate* docTemplate) { m_templates.emplace_back(docTemplate); }

std::vector<CDocument*> CWinApp::GetAllDocuments() const {
  std::vector<CDocument*> all;
  // Pointers are copied into a fresh vector, so callers can close documents while walking it.
  for (const auto& t : m_templates) all.insert(all.end(), t->GetDocuments().begin(), t->GetDocuments().end());
  return all;
}

std::unique_ptr<QSettings> CWinApp::OpenProfile() const {
  return std::make_unique<QSettings>(ToQString(m_strRegistryKey), ToQString(m_strAppName));
}

int CWinApp::GetProfileInt(const char* section, const char* entry, int defaultValue) const {
  const QVariant v = OpenProfile()->value(QStringLiteral("%1/%2").arg(QLatin1String(section), QLatin1String(entry)));
  bool ok = false;
  const int n = v.toInt(&ok);
  // A missing or non-numeric value yields defaultValue.
  return ok ? n : defaultValue;
}

void CWinApp::LoadStdProfileSettings(int maxRecent) {
  // The count is capped at kMaxRecentFiles, the number of command slots the constructor
  // registered.
  m_nMaxRecent = std::min(maxRecent, kMaxRecentFiles);
  m_recentFiles.clear();
  const auto profile = OpenProfile();
  for (int i = 0; i < m_nMaxRecent; ++i) {
    const QString path = profile->value(RecentKey(i)).toString();
    // Empty slots are skipped, so the list closes up: if File1 is empty and File2 is set, the list
    // holds one entry.
    if (!path.isEmpty()) m_recentFiles.push_back(FromQString(path));
  }
}

void CWinApp::AddToRecentFileList(const CString& path) {
  if (m_nMaxRecent == 0 || path.empty()) return;
  const CString full = FromQString(QFileInfo(ToQString(path)).absoluteFilePath());
  // Earlier entries naming the same file are removed, so the file appears once.
  std::erase_if(m_recentFiles, [&](const CString& f) { return SameFile(f, full); });
  m_recentFiles.insert(m_recentFiles.begin(), full);
  // Trims the list to the limit. With a limit of 4 and four entries, the new file makes five and
  // the oldest entry drops.
  if (static_cast<int>(m_recentFiles.size()) > m_nMaxRecent) m_recentFiles.resize(static_cast<std::size_t>(m_nMaxRecent));
  StoreRecentFiles();
}

void CWinApp::StoreRecentFiles() const {
  const auto profile = OpenProfile();
  // Slots past the list's end are removed, so entries from a longer old list do not come back on
  // the next load.
  for (int i = 0; i < m_nMaxRecent; ++i) {
    if (i < static_cast<int>(m_recentFiles.size()))
      profile->setValue(RecentKey(i), ToQString(m_recentFiles[static_cast<std::size_t>(i)]));
    else
      profile->remove(RecentKey(i));
  }
}

CDocument* CWinApp::OpenDocumentFile(const CString& path, bool addToRecent) {
  for (CDocument* doc : GetAllDocuments()) {
    // Untitled documents have no path and never match.
    if (doc->GetPathName().empty() || !SameFile(doc->GetPathName(), path)) continue;
    // Open already: its window comes to the front.
    if (!doc->GetViews().empty() && m_pMainWnd != nullptr)
      if (CMDIChildWnd* frame = doc->GetViews().front()->GetParentFrame()) m_pMainWnd->ActivateChild(frame);
    // The existing document is returned without touching the recent-file list.
    return doc;
  }
  if (m_templates.empty()) return nullptr;
  return m_templates.front()->OpenDocumentFile(&path, addToRecent);
}

bool CWinApp::SaveAllModified() {
  for (CDocument* doc : GetAllDocuments())
    if (!doc->SaveModified()) return false;
  return true;
}

void CWinApp::CloseAllDocuments(bool) {
  for (CDocument* doc : GetAllDocuments()) doc->OnCloseDocument();
}

void CWinApp::OnFileNew() {
  if (!m_templates.empty()) m_templates.front()->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen() {
  const CString filter = m_templates.empty() ? Utf8ToUtf16(kAllFilesFilter) : m_templates.front()->GetFilter();
  const std::optional<CString> path = GetUi().AskOpenFileName({Utf8ToUtf16(kOpenTitle), filter, {}});
  if (path) OpenDocumentFile(*path);
}

void CWinApp::OnOpenRecentFile(int index) {
  if (index < 0 || index >= static_cast<int>(m_recentFiles.size())) return;
  const CString path = m_recentFiles[static_cast<std::size_t>(index)];
  if (OpenDocumentFile(path) == nullptr) {
    // A file that cannot be opened leaves the list (the user has been told).
    std::erase_if(m_recentFiles, [&](const CString& f) { return f == path; });
    // Storing the list also drops the file from the settings store.
    StoreRecentFiles();
  }
}
