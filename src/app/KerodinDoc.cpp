#include "app/KerodinDoc.h"

#include "app/KerodinApp.h"
#include "app/KerodinView.h"
#include "app/MainFrm.h"
#include "platform/core/Archive.h"
#include "platform/core/FileIO.h"
#include "platform/core/TextFileWriter.h"
#include "platform/qt/DialogBase.h"
#include "platform/qt/DocTemplate.h"
#include "platform/qt/FrameworkStrings.h"
#include "platform/qt/MdiFrame.h"
#include "platform/qt/WinApp.h"

namespace {

CKerodinApp* App() { return dynamic_cast<CKerodinApp*>(AfxGetApp()); }

}  // namespace

CKerodinDoc::CKerodinDoc() { ResetEditGroups(); }

CKerodinDoc::~CKerodinDoc() = default;

std::vector<CKerodinView*> CKerodinDoc::GetKerodinViews() const {
  std::vector<CKerodinView*> views;
  for (CView* v : GetViews())
    if (auto* k = dynamic_cast<CKerodinView*>(v)) views.push_back(k);
  return views;
}

void CKerodinDoc::ResetEditGroups() {
  m_groundLineGroup.Reset();
  m_roadGroup.Reset();
  m_laneGroup.Reset();
  m_runningSectionGroup.Reset();
  m_tunnelGroup.Reset();
  m_elevatedBridgeGroup.Reset();
  m_virtualLaneGroup.Reset();
  m_canalRoadGroup.Reset();
  m_wallGroup.Reset();
  m_buildingGroup.Reset();
  m_predictionGroup.Reset();
}

void CKerodinDoc::CollectViewRecords() {
  m_viewRecords.clear();
  for (CKerodinView* view : GetKerodinViews()) {
    CViewRecord& record = m_viewRecords.emplace_back();
    if (CMDIChildWnd* frame = view->GetParentFrame()) record.m_viewInfo = frame->GetNormalRect();
    record.m_viewData = view->m_viewData;
  }
}

void CKerodinDoc::Adopt(CDocumentContents& contents) {
  if (CKerodinApp* app = App()) app->m_main.m_nLoadedVersion = contents.m_nLoadedVersion;
  m_viewRecords = std::move(contents.m_viewRecords);
  m_committedModel = std::move(contents.m_model);
  ResetEditGroups();
  // The framework's frame takes record 0 when its first update runs; the
  // further records get windows of their own now.
  CMultiDocTemplate* docTemplate = GetDocTemplate();
  if (docTemplate == nullptr) return;
  const std::size_t records = m_viewRecords.size();
  for (std::size_t i = 1; i < records; ++i) {
    CMDIChildWnd* frame = docTemplate->CreateNewFrame(this, nullptr);
    if (frame != nullptr) docTemplate->InitialUpdateFrame(frame, this, true);
  }
}

void CKerodinDoc::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    CollectViewRecords();
    StoreDocument(ar, m_viewRecords, m_committedModel);
    return;
  }
  CDocumentContents contents;
  LoadDocument(ar, contents);
  Adopt(contents);
}

void CKerodinDoc::DeleteContents() {
  if (m_pDialog != nullptr) {
    m_pDialog->DestroyWindow();
    m_pDialog = nullptr;
  }
}

bool CKerodinDoc::OnNewDocument() { return CDocument::OnNewDocument(); }

bool CKerodinDoc::OnOpenDocument(const CString& path) {
  DeleteContents();
  try {
    CArchive ar(ReadWholeFile(Utf16ToUtf8(path)));
    Serialize(ar);
  } catch (const CFileException&) {
    AfxMessageBox(FrameworkMessage(kOpenFailedMessage, path));
    return false;
  } catch (const std::exception&) {
    // A damaged file: nothing of it was taken over.
    AfxMessageBox(FrameworkMessage(kOpenDamagedMessage, path));
    return false;
  }
  SetModifiedFlag(false);
  return true;
}

bool CKerodinDoc::SaveDocumentToFile(const std::filesystem::path& path) {
  try {
    CollectViewRecords();
    WriteDocumentFile(path, m_viewRecords, m_committedModel);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool CKerodinDoc::OnSaveDocument(const CString& path) {
  if (!SaveDocumentToFile(Utf16ToUtf8(path))) {
    AfxMessageBox(FrameworkMessage(kSaveFailedMessage, path));
    return false;
  }
  SetModifiedFlag(false);
  return true;
}

bool CKerodinDoc::CanCloseDocument() { return m_nEditMode == static_cast<int>(EEditMode::Idle); }

void CKerodinDoc::OnViewRemoved(CView* view) {
  if (m_pActiveView != view) return;
  // The pointer never outlives its view: another window of the document, if
  // any, stands in until one is activated.
  const std::vector<CKerodinView*> rest = GetKerodinViews();
  m_pActiveView = rest.empty() ? nullptr : rest.front();
}

void CKerodinDoc::UpdateStatusText() {
  auto* frame = dynamic_cast<CMainFrame*>(AfxGetApp() != nullptr ? AfxGetApp()->m_pMainWnd : nullptr);
  if (frame == nullptr) return;
  frame->m_strIdleText = GetEditModeStatusText(m_nEditMode);
  frame->SetMessageText(frame->m_strIdleText);
}
