/*
 * Starts the application and serves the workspace record. InitInstance loads the settings,
 * registers the document template and builds the main frame. It then restores the saved workspace
 * before showing the frame. The host overrides let the workspace move the main window, list, save
 * and close documents by template and document index, and reopen saved copies.
 */
#include "app/KerodinApp.h"

#include <QApplication>

#include "app/AboutDlg.h"
#include "app/ChildFrm.h"
#include "app/CommandIds.h"
#include "app/Icons.h"
#include "app/KerodinDoc.h"
#include "app/KerodinView.h"
#include "app/MainFrm.h"
#include "app/Resources.h"
#include "platform/qt/DocTemplate.h"
#include "platform/qt/FrameworkIds.h"
#include "platform/qt/QtText.h"

CKerodinApp::CKerodinApp() { OnCommand(ID_APP_ABOUT, [this] { OnAppAbout(); }); }

CKerodinApp::~CKerodinApp() = default;

bool CKerodinApp::InitInstance() {
  SetRegistryKey(Utf8ToUtf16(kRegistryKey));
  // This is the stored show state, or 1 when none is stored. The switch below maps it to
  // maximized, minimized or normal.
  m_nCmdShow = GetProfileInt("Window", "show", 1);
  LoadStdProfileSettings(4);

  AddDocTemplate(new CMultiDocTemplate(IDR_KERODIN_TYPE, Utf8ToUtf16(kDocTemplateString), &CKerodinDoc::CreateObject,
                                       &CChildFrame::CreateObject, &CKerodinView::CreateObject));

  auto* frame = new CMainFrame;
  frame->setWindowIcon(MakeAppIcon());
  // On a failed load the frame is not yet the main window, so it is deleted here and start-up
  // fails.
  if (!frame->LoadFrame()) {
    delete frame;
    return false;
  }
  m_pMainWnd = frame;

  const std::filesystem::path program =
      m_programFile.empty() ? std::filesystem::path(QCoreApplication::applicationFilePath().toStdString())
                            : m_programFile;
  m_main.Init(program, &GetUi());
  // A record that could not be read is told of, with where the copies of
  // the documents it may have stood for are kept.
  const CWorkspaceRestore restore = m_main.RestoreWorkspace(GetWorkspaceRecordPath(), *this);
  // A restore problem is reported, but start-up still goes on.
  if (!restore.message.empty())
    GetUi().ShowMessageBox({u"Kerodin", restore.message, EMessageIcon::Warning, EMessageButtons::Ok});

  switch (m_nCmdShow) {
    case 3: frame->showMaximized(); break;
    case 2:
    case 6:
    case 7: frame->showMinimized(); break;
    default: frame->show(); break;
  }
  return true;
}

int CKerodinApp::ExitInstance() { return CWinApp::ExitInstance(); }

void CKerodinApp::OnAppAbout() {
  // The dialog is modal, so it lives on the stack and m_main outlives it.
  CAboutDlg dialog(m_pMainWnd);
  dialog.m_pMain = &m_main;
  dialog.DoModal();
}

std::filesystem::path CKerodinApp::GetWorkspaceRecordPath() const {
  return std::filesystem::path(Utf16ToUtf8(m_main.m_strDataFolder)) / kWorkspaceRecordName;
}

CViewInfo CKerodinApp::GetMainWindowRect() {
  return m_pMainWnd != nullptr ? m_pMainWnd->GetNormalRect() : CViewInfo{};
}

void CKerodinApp::MoveMainWindow(const CViewInfo& rect) {
  if (m_pMainWnd != nullptr) m_pMainWnd->MoveTo(rect);
}

// Builds one inner list per template, in template order, holding each document's path and a 1 or 0
// modified flag. SaveDocumentToFile and OpenDocumentCopy take the same indices.
std::vector<std::vector<CWorkspaceCopy>> CKerodinApp::ListDocuments() {
  std::vector<std::vector<CWorkspaceCopy>> all;
  for (const auto& t : GetDocTemplates()) {
    auto& of = all.emplace_back();
    for (CDocument* doc : t->GetDocuments()) of.push_back({doc->GetPathName(), doc->IsModified() ? 1 : 0});
  }
  return all;
}

bool CKerodinApp::SaveDocumentToFile(int t, int d, const std::filesystem::path& path) {
  const auto& docs = GetDocTemplates()[static_cast<std::size_t>(t)]->GetDocuments();
  // A document of another class gives false and is not saved.
  auto* doc = dynamic_cast<CKerodinDoc*>(docs[static_cast<std::size_t>(d)]);
  return doc != nullptr && doc->SaveDocumentToFile(path);
}

void CKerodinApp::CloseAllDocuments() { CWinApp::CloseAllDocuments(false); }

void CKerodinApp::OpenDocumentCopy(int t, const std::filesystem::path& path, const CWorkspaceCopy& copy) {
  // A template index out of range opens nothing.
  if (t < 0 || t >= static_cast<int>(GetDocTemplates().size())) return;
  CMultiDocTemplate* docTemplate = GetDocTemplates()[static_cast<std::size_t>(t)].get();
  const CString copyPath = Utf8ToUtf16(path.string());
  // The copy is read, then the document becomes what the copy stands for:
  // the user's own file (or none) and its unsaved changes. The copy's name
  // enters neither the recent files nor a later save dialog.
  CDocument* doc = docTemplate->OpenDocumentFile(&copyPath, false);
  if (doc == nullptr) return;
  // An empty stored path marks an untitled document. It gets a fresh untitled name instead of the
  // copy's file name.
  if (copy.m_strPathName.empty()) {
    doc->DropPathName();
    docTemplate->NameUntitled(doc);
  } else {
    doc->SetPathName(copy.m_strPathName, false);
  }
  // The stored flag, not the state after reading the copy, decides whether the document counts as
  // changed.
  doc->SetModifiedFlag(copy.m_bModified != 0);
}
