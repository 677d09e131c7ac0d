/*
 * Holds a document's title, file, former file, modified flag and views, and serves the Save, Save
 * As and Close commands registered in the constructor. Every change to the title or to the set of
 * views renames the frames. Closing asks SaveModified, which may save through DoSave, and then
 * OnCloseDocument takes down the frames and deletes the document.
 */
#include "platform/qt/Document.h"

#include <QFileInfo>
#include <algorithm>
#include <utility>

#include "platform/core/Format.h"
#include "platform/qt/DocTemplate.h"
#include "platform/qt/FrameworkIds.h"
#include "platform/qt/FrameworkStrings.h"
#include "platform/qt/MdiFrame.h"
#include "platform/qt/QtText.h"
#include "platform/qt/View.h"
#include "platform/qt/WinApp.h"


CDocument::CDocument() {
  OnCommand(ID_FILE_SAVE, [this] { DoFileSave(); });
  // An empty path makes DoSave ask for a file name.
  OnCommand(ID_FILE_SAVE_AS, [this] { DoSave({}); });
  OnCommand(ID_FILE_CLOSE, [this] { OnFileClose(); });
}

CDocument::~CDocument() {
  for (CView* v : m_views) v->m_pDocument = nullptr;
  if (m_pDocTemplate != nullptr) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(const CString& title) {
  m_strTitle = title;
  UpdateFrameTitles();
}

void CDocument::SetPathName(const CString& path, bool addToRecent) {
  m_strPathName = path;
  // The title is the file name without its folders: "/a/b.doc" gives "b.doc".
  SetTitle(FromQString(QFileInfo(ToQString(path)).fileName()));
  if (addToRecent && AfxGetApp() != nullptr) AfxGetApp()->AddToRecentFileList(path);
}

void CDocument::ClearPathName() {
  // The path is moved only when there is one, so a second call keeps the file that the first call
  // remembered.
  if (!m_strPathName.empty()) m_strFormerPathName = std::move(m_strPathName);
  m_strPathName.clear();
}

void CDocument::DropPathName() {
  m_strPathName.clear();
  m_strFormerPathName.clear();
}

int CDocument::GetViewIndex(const CView* view) const {
  const auto it = std::find(m_views.begin(), m_views.end(), view);
  return it == m_views.end() ? -1 : static_cast<int>(it - m_views.begin());
}

void CDocument::AddView(CView* view) {
  m_views.push_back(view);
  view->m_pDocument = this;
  UpdateFrameTitles();
}

void CDocument::RemoveView(CView* view) {
  const auto it = std::find(m_views.begin(), m_views.end(), view);
  if (it == m_views.end()) return;
  m_views.erase(it);
  view->m_pDocument = nullptr;
  OnViewRemoved(view);
  UpdateFrameTitles();
}

void CDocument::UpdateAllViews(CView* sender, int hint) {
  const std::vector<CView*> views = m_views;  // a view may leave while it updates
  for (CView* v : views)
    if (v != sender) v->OnUpdate(sender, hint);
}

void CDocument::UpdateFrameTitles() {
  const std::size_t n = m_views.size();
  for (std::size_t i = 0; i < n; ++i) {
    CMDIChildWnd* frame = m_views[i]->GetParentFrame();
    if (frame == nullptr) continue;
    CString title = m_strTitle;
    // Frames are numbered only while the document has several views. Title "T" with two views
    // gives "T:1" and "T:2"; with one view the title is plain "T".
    if (n > 1) title += Format(u":%d", static_cast<int>(i) + 1);
    frame->setWindowTitle(ToQString(title));
    if (frame->GetMainFrame() != nullptr) frame->GetMainFrame()->OnUpdateFrameTitle();
  }
}

bool CDocument::OnNewDocument() {
  DeleteContents();
  DropPathName();
  SetModifiedFlag(false);
  return true;
}

bool CDocument::OnOpenDocument(const CString&) { return false; }

bool CDocument::OnSaveDocument(const CString&) { return false; }

void CDocument::OnCloseDocument() {
  // The loop runs over a copy because DestroyFrame and RemoveView each take a view out of m_views
  // while the loop runs.
  const std::vector<CView*> views = m_views;
  for (CView* v : views) {
    CMDIChildWnd* frame = v->GetParentFrame();
    if (frame != nullptr)
      frame->DestroyFrame();
    else
      RemoveView(v);
  }
  DeleteContents();
  // Nothing of the document may be used after this line; its destructor takes it off the
  // template's list.
  delete this;
}

bool CDocument::SaveModified() {
  if (!IsModified()) return true;
  const CString name = m_strPathName.empty() ? m_strTitle : m_strPathName;
  switch (AfxMessageBox(FrameworkMessage(kAskToSaveMessage, name), EMessageIcon::Warning, EMessageButtons::YesNoCancel)) {
    // This is true only when the save succeeds, so a cancelled Save As or a failed write keeps the
    // document open.
    case EMessageAnswer::Yes: return DoFileSave();
    case EMessageAnswer::No: return true;
    default: return false;
  }
}

bool CDocument::CanCloseFrame(CMDIChildWnd* frame) {
  // Another frame keeps the document open: this one may simply go.
  for (CView* v : m_views)
    if (v->GetParentFrame() != frame) return true;
  // Reached only when every view, if there are any, lies in this frame.
  return CanCloseDocument() && SaveModified();
}

void CDocument::OnFileClose() {
  if (!CanCloseDocument() || !SaveModified()) return;
  OnCloseDocument();
}

bool CDocument::DoFileSave() { return DoSave(m_strPathName, true); }

bool CDocument::DoSave(const CString& path, bool replace) {
  CString target = path;
  if (target.empty()) {
    // Propose the file (or the one an edit made the document forget), or
    // the title with the template's extension.
    CString proposed = m_strPathName.empty() ? m_strFormerPathName : m_strPathName;
    CString filter = Utf8ToUtf16(kAllFilesFilter);
    CString extension;
    if (m_pDocTemplate != nullptr) {
      filter = m_pDocTemplate->GetFilter();
      extension = m_pDocTemplate->GetDocString(CMultiDocTemplate::filterExt);
    }
    if (proposed.empty()) {
      proposed = m_strTitle;
      // A title without a dot gets the extension: "T1" with ".x" gives "T1.x".
      if (!extension.empty() && proposed.find(u'.') == CString::npos) proposed += extension;
    }
    // The dialog's default extension drops the first character of the template's: ".x" becomes
    // "x".
    SaveFileRequest request{Utf8ToUtf16(kSaveAsTitle), extension.empty() ? CString() : extension.substr(1), filter,
                            true};
    std::optional<CString> chosen = AfxUi().AskSaveFileNameFrom(request, proposed);
    if (!chosen) return false;
    target = *chosen;
  }
  if (!OnSaveDocument(target)) return false;
  // Without replace, the file is a copy: the document keeps its own path and title.
  if (replace) SetPathName(target);
  return true;
}
