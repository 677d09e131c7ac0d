/*
 * Makes the documents of one kind, each with a frame and a view, and keeps a list of them.
 * OpenDocumentFile makes and registers the document, builds a hidden frame through CreateNewFrame,
 * titles the document or reads its file, then shows the frame through InitialUpdateFrame.
 * Documents and template unlink each other when either is destroyed.
 */
#include "platform/qt/DocTemplate.h"

#include <algorithm>

#include "platform/core/Format.h"
#include "platform/qt/Document.h"
#include "platform/qt/FrameworkStrings.h"
#include "platform/qt/MdiFrame.h"
#include "platform/qt/View.h"
#include "platform/qt/WinApp.h"

namespace {

// A new child frame's size when no other frame gives one.
constexpr QSize kDefaultFrameSize(640, 440);

}  // namespace

CMultiDocTemplate::CMultiDocTemplate(int resourceId, const CString& strings, DocumentFactory document,
                                     FrameFactory frame, ViewFactory view)
    : m_nResourceId(resourceId),
      m_makeDocument(std::move(document)),
      m_makeFrame(std::move(frame)),
      m_makeView(std::move(view)) {
  // Splits the template string at each newline and keeps empty parts: two newlines in a row give
  // an empty part between them, and a string without a newline gives one part.
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = strings.find(u'\n', start);
    m_strings.push_back(strings.substr(start, end == CString::npos ? CString::npos : end - start));
    if (end == CString::npos) break;
    start = end + 1;
  }
}

CMultiDocTemplate::~CMultiDocTemplate() {
  // Documents still open lose their template; the application closes them
  // before it goes.
  for (CDocument* doc : m_documents) doc->m_pDocTemplate = nullptr;
}

CString CMultiDocTemplate::GetDocString(DocStringIndex index) const {
  const auto i = static_cast<std::size_t>(index);
  // An index past the parts given yields an empty string, so a short template string leaves the
  // later parts empty.
  return i < m_strings.size() ? m_strings[i] : CString();
}

CString CMultiDocTemplate::GetFilter() const {
  const CString name = GetDocString(filterName);
  const CString ext = GetDocString(filterExt);
  CString filter;
  // The template's own entry is added only when both name and extension are set: name "Pictures"
  // with extension ".pic" gives "Pictures|*.pic|" ahead of the all-files filter.
  if (!name.empty() && !ext.empty()) filter = name + u"|*" + ext + u"|";
  return filter + Utf8ToUtf16(kAllFilesFilter);
}

CMDIChildWnd* CMultiDocTemplate::CreateNewFrame(CDocument* document, CMDIChildWnd* other) {
  CWinApp* app = AfxGetApp();
  if (app == nullptr || app->m_pMainWnd == nullptr) return nullptr;
  CMDIChildWnd* frame = m_makeFrame();
  CView* view = m_makeView();
  frame->SetView(view);
  document->AddView(view);
  // A window opened from another takes that window's size; otherwise it takes the default size.
  app->m_pMainWnd->AddChild(frame, other != nullptr ? other->size() : kDefaultFrameSize);
  frame->hide();
  return frame;
}

void CMultiDocTemplate::InitialUpdateFrame(CMDIChildWnd* frame, CDocument* document, bool makeVisible) {
  if (CView* view = frame->GetActiveView()) view->OnInitialUpdate();
  document->UpdateFrameTitles();
  if (makeVisible && frame->GetMainFrame() != nullptr) frame->GetMainFrame()->ActivateChild(frame);
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* document) {
  // The number is one past the count of named untitled documents: count 0 gives the new-file name
  // followed by 1. The count is not advanced here.
  document->SetTitle(GetDocString(fileNewName) + Format(u"%d", m_nUntitledCount + 1));
}

void CMultiDocTemplate::NameUntitled(CDocument* document) {
  SetDefaultTitle(document);
  ++m_nUntitledCount;
}

void CMultiDocTemplate::RemoveDocument(CDocument* document) {
  m_documents.erase(std::remove(m_documents.begin(), m_documents.end(), document), m_documents.end());
  document->m_pDocTemplate = nullptr;
}

CDocument* CMultiDocTemplate::OpenDocumentFile(const CString* path, bool addToRecent) {
  CDocument* document = m_makeDocument();
  document->m_pDocTemplate = this;
  // The document is registered before the frame is made, so deleting it on any failure below also
  // removes it from the list through its destructor.
  m_documents.push_back(document);
  CMDIChildWnd* frame = CreateNewFrame(document, nullptr);
  if (frame == nullptr) {
    delete document;
    return nullptr;
  }
  if (path == nullptr) {
    SetDefaultTitle(document);
    if (!document->OnNewDocument()) {
      document->OnCloseDocument();
      return nullptr;
    }
    // The count rises only after OnNewDocument succeeds, so a failed new document does not use up
    // a number.
    ++m_nUntitledCount;
  } else {
    if (!document->OnOpenDocument(*path)) {
      document->OnCloseDocument();
      return nullptr;
    }
    document->SetPathName(*path, addToRecent);
  }
  InitialUpdateFrame(frame, document, true);
  return document;
}
