#include "app/KerodinDoc.h"

#include <QObject>
#include <QWidget>

#include "app/CommandIds.h"
#include "app/EditDialogTable.h"
#include "app/KerodinApp.h"
#include "app/KerodinView.h"
#include "app/MainFrm.h"
#include "editing/RangeChecks.h"
#include "platform/core/Archive.h"
#include "platform/core/FileIO.h"
#include "platform/core/TextFileWriter.h"
#include "platform/qt/DialogBase.h"
#include "platform/qt/DocTemplate.h"
#include "platform/qt/FrameworkStrings.h"
#include "platform/qt/FrameworkIds.h"
#include "platform/qt/MdiFrame.h"
#include "platform/qt/Screens.h"
#include "platform/qt/WinApp.h"

namespace {

CKerodinApp* App() { return dynamic_cast<CKerodinApp*>(AfxGetApp()); }

QWidget* MainWindow() { return AfxGetApp() != nullptr ? AfxGetApp()->m_pMainWnd : nullptr; }

constexpr int Mode(EEditMode mode) { return static_cast<int>(mode); }

// Asked when a document closes while one of its dialogs is open.
constexpr const char16_t* kDiscardEditsQuestion = u"編集中の内容は破棄されます。よろしいですか?";

// The modes whose dialogs an editing command needs before it is offered.
struct CommandModes {
  int command;
  std::vector<EEditMode> modes;
};

const std::vector<CommandModes>& GetCommandModes() {
  static const std::vector<CommandModes> table = {
      {ID_EDIT_GROUND_LINES, {EEditMode::GroundLineList, EEditMode::GroundLineAdd, EEditMode::GroundLineChange}},
      {ID_EDIT_BUILDINGS, {EEditMode::BuildingList, EEditMode::BuildingAdd, EEditMode::BuildingChange}},
      {ID_EDIT_SIZE, {EEditMode::SizeEdit}},
      // The prediction dialog offers its start only when the progress
      // dialog exists.
      {ID_EDIT_PREDICTION, {EEditMode::PredictionEdit}},
  };
  return table;
}

// The hint an editor of the mode sends before it opens: a new item is drawn
// by the overlay alone, a changed one leaves the base layer (except the
// road, lane and elevated-road editors, which redraw everything).
EUpdateHint HintBeforeEditor(int mode) {
  switch (static_cast<EEditMode>(mode)) {
    case EEditMode::GroundLineChange:
    case EEditMode::RunningSectionChange:
    case EEditMode::TunnelChange:
    case EEditMode::VirtualLaneChange:
    case EEditMode::CanalRoadChange:
    case EEditMode::WallChange:
    case EEditMode::BuildingChange: return EUpdateHint::RedrawBase;
    default: return EUpdateHint::RedrawAll;
  }
}

bool IsInRange(int mode, EEditMode first, EEditMode last) { return mode >= Mode(first) && mode <= Mode(last); }

}  // namespace

CKerodinDoc::CKerodinDoc() : m_pNextStep(std::make_unique<QObject>()) {
  ResetEditGroups();
  OnCommand(ID_EDIT_GROUND_LINES, [this] { OnEditGroundLines(); });
  OnCommand(ID_EDIT_BUILDINGS, [this] { OnEditBuildings(); });
  OnCommand(ID_EDIT_SIZE, [this] { OnEditSize(); });
  OnCommand(ID_EDIT_PREDICTION, [this] { OnEditPrediction(); });
  for (const CommandModes& c : GetCommandModes()) OnUpdateCommand(c.command, [this](CCmdUI& ui) { OnUpdateEditCommand(ui); });
}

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
    const std::filesystem::path file = Utf16ToUtf8(path);
    CDocumentContents contents;
    ReadDocumentFile(file, contents);
    MakeImagePathsAbsolute(contents.m_viewRecords, file);
    Adopt(contents);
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

bool CKerodinDoc::CanCloseDocument() {
  if (m_nEditMode == Mode(EEditMode::Calculating)) return false;
  if (m_nEditMode == Mode(EEditMode::Idle)) return true;
  // A reflex Return keeps the work: キャンセル is the default.
  return AfxMessageBox(kDiscardEditsQuestion, EMessageIcon::Question, EMessageButtons::OkCancel,
                       EMessageDefault::Second) == EMessageAnswer::Ok;
}

void CKerodinDoc::OnCloseDocument() {
  if (m_nEditMode != Mode(EEditMode::Idle) && m_nEditMode != Mode(EEditMode::Calculating)) {
    m_nEditMode = Mode(EEditMode::Idle);
    m_nCascadeClose = 0;
    UpdateStatusText();
  }
  CDocument::OnCloseDocument();
}

void CKerodinDoc::OnViewRemoved(CView* view) {
  if (m_pActiveView != view) return;
  // The pointer never outlives its view: another window of the document, if
  // any, stands in until one is activated.
  const std::vector<CKerodinView*> rest = GetKerodinViews();
  m_pActiveView = rest.empty() ? nullptr : rest.front();
}

const CEditDialogTable* CKerodinDoc::GetDialogTable() const {
  CKerodinApp* app = App();
  return app != nullptr ? &app->m_editDialogs : nullptr;
}

bool CKerodinDoc::HasDialogsFor(int command) const {
  const CEditDialogTable* table = GetDialogTable();
  if (table == nullptr) return false;
  for (const CommandModes& c : GetCommandModes()) {
    if (c.command != command) continue;
    for (EEditMode mode : c.modes)
      if (!table->Has(Mode(mode))) return false;
    return true;
  }
  return false;
}

bool CKerodinDoc::HasDialogsForList(int listMode) const {
  const CEditDialogTable* table = GetDialogTable();
  if (table == nullptr || GetEditModeListMode(listMode) != listMode) return false;
  return table->Has(listMode) && table->Has(listMode + 1) && table->Has(listMode + 2);
}

void CKerodinDoc::OnUpdateEditCommand(CCmdUI& ui) {
  ui.Enable(m_nEditMode == Mode(EEditMode::Idle) && HasDialogsFor(ui.m_nID));
}

void CKerodinDoc::TakeCenterFromActiveView() {
  if (m_pActiveView != nullptr) RememberDialogCenter(m_pActiveView);
}

void CKerodinDoc::BeginEditing(EEditMode mode) {
  m_workingModel = m_committedModel;
  ResetEditGroups();
  TakeCenterFromActiveView();
  m_nEditMode = Mode(mode);
}

void CKerodinDoc::RunEditChain(int command, EEditMode first, EEditMode last) {
  if (m_nEditMode == Mode(EEditMode::Idle)) {
    if (!HasDialogsFor(command)) return;
    BeginEditing(first);
  }
  SendHint(EUpdateHint::RedrawBase);
  if (IsInRange(m_nEditMode, first, last)) DispatchEditMode();
}

void CKerodinDoc::OnEditGroundLines() {
  RunEditChain(ID_EDIT_GROUND_LINES, EEditMode::GroundLineList, EEditMode::WallChange);
}

void CKerodinDoc::OnEditBuildings() {
  RunEditChain(ID_EDIT_BUILDINGS, EEditMode::BuildingList, EEditMode::BuildingChange);
}

void CKerodinDoc::DispatchEditMode() {
  const int mode = m_nEditMode;
  const int list = GetEditModeListMode(mode);
  if (mode == list) {
    const bool topLevel = mode == Mode(EEditMode::GroundLineList) || mode == Mode(EEditMode::BuildingList);
    if (mode == Mode(EEditMode::BuildingList)) m_buildingGroup.m_nEntryMode = mode;
    int result = 0;
    if (!RunModalDialog(mode, result)) return;
    // A child list always leads somewhere: the editor it opens or the one
    // above it. A top-level list leads to its editor or ends the editing.
    if (!topLevel || (result == IDOK && (m_nEditMode == mode + 1 || m_nEditMode == mode + 2))) {
      PostNextStep();
    } else {
      SendHint(EUpdateHint::RedrawAll);
      UpdateStatusText();
      FocusActiveView();
    }
    return;
  }
  SendHint(HintBeforeEditor(mode));
  if (mode == Mode(EEditMode::RoadAdd) || mode == Mode(EEditMode::RoadChange)) {
    int result = 0;
    if (RunModalDialog(mode, result)) PostNextStep();
    return;
  }
  OpenModelessDialog(mode);
  if (mode == Mode(EEditMode::GroundLineAdd) || mode == Mode(EEditMode::GroundLineChange))
    SendHint(EUpdateHint::RedrawAll);
}

bool CKerodinDoc::RunModalDialog(int mode, int& result) {
  const CEditDialogTable* table = GetDialogTable();
  std::unique_ptr<DialogBase> dialog(table != nullptr ? table->Create(mode, *this, MainWindow()) : nullptr);
  if (!dialog) return false;
  result = dialog->DoModal();
  return true;
}

void CKerodinDoc::OpenModelessDialog(int mode) {
  const CEditDialogTable* table = GetDialogTable();
  DialogBase* dialog = table != nullptr ? table->Create(mode, *this, MainWindow()) : nullptr;
  if (dialog == nullptr) return;
  // At most one modeless dialog per document.
  if (m_pDialog != nullptr) m_pDialog->DestroyWindow();
  m_pDialog = dialog;
  dialog->CreateModeless();
}

void CKerodinDoc::OnEditPrediction() {
  // No mode is entered without its dialog.
  if (!HasDialogsFor(ID_EDIT_PREDICTION)) return;
  BeginEditing(EEditMode::PredictionEdit);
  m_predictionGroup.SetTarget();
  const CCalcInfo& info = m_workingModel.m_calcInfo;
  if (info.m_nMode == EPredictionMode::Multiple) m_predictionGroup.m_nSelIndex = static_cast<int>(info.m_points.size()) - 1;
  SendHint(EUpdateHint::RedrawBase);
  OpenModelessDialog(m_nEditMode);
}

void CKerodinDoc::OnEditSize() {
  if (!HasDialogsFor(ID_EDIT_SIZE)) return;
  TakeCenterFromActiveView();
  m_nEditMode = Mode(EEditMode::SizeEdit);
  OpenModelessDialog(m_nEditMode);
}

void CKerodinDoc::OnDialogFinished() {
  if (m_pDialog == nullptr) return;
  m_pDialog->DestroyWindow();
  m_pDialog = nullptr;
  const int mode = m_nEditMode;
  if (mode == Mode(EEditMode::Idle)) {
    SendHint(EUpdateHint::RedrawAll);
    UpdateStatusText();
    FocusActiveView();
  } else if (mode == Mode(EEditMode::Calculating)) {
    StartCalculation();
  } else if (mode == Mode(EEditMode::SizeEdit)) {
    m_nEditMode = Mode(EEditMode::Idle);
    UpdateStatusText();
    FocusActiveView();
  } else if (IsInRange(mode, EEditMode::GroundLineList, EEditMode::WallChange)) {
    m_nEditMode = GetEditModeListMode(mode);
    OnEditGroundLines();
  } else if (IsInRange(mode, EEditMode::BuildingList, EEditMode::BuildingChange)) {
    m_nEditMode = Mode(EEditMode::BuildingList);
    OnEditBuildings();
  } else if (mode == Mode(EEditMode::PredictionEdit)) {
    if (m_predictionGroup.m_nEntryMode == Mode(EEditMode::PredictionEdit)) {
      m_committedModel = m_workingModel;
      m_predictionGroup.m_nEntryMode = 0;
    }
    m_nEditMode = Mode(EEditMode::Idle);
    SendHint(EUpdateHint::RedrawAll);
    UpdateStatusText();
    FocusActiveView();
  }
}

void CKerodinDoc::FocusActiveView() {
  CKerodinView* view = m_pActiveView;
  if (view == nullptr) return;
  // The dialog that had the keyboard is gone: the main window and the
  // view's window take it back, so that the main window's keys work at once.
  if (QWidget* main = MainWindow()) {
    main->raise();
    main->activateWindow();
  }
  if (CMainFrame* frame = TheMainFrame(); frame != nullptr && view->GetParentFrame() != nullptr)
    frame->ActivateChild(view->GetParentFrame());
  view->setFocus(Qt::OtherFocusReason);
}

void CKerodinDoc::StartCalculation() {
  m_committedModel = m_workingModel;
  // The run orders the roads of every ground line by height. The document
  // takes that order now, on this thread, so that the views never draw
  // roads being reordered; roads already in order are not touched.
  m_committedModel.SortRoadsByHeight();
  // The job runs on a model of its own, which neither the views nor Save
  // nor Close can touch. Nothing uses the working model while calculating,
  // so it is moved there rather than copied a third time.
  m_pPendingJob = std::make_shared<CRoadTrafficNoise>(std::move(m_workingModel));
  m_workingModel = CRoadTrafficNoise{};
  SendHint(EUpdateHint::RedrawAll);
  TakeCenterFromActiveView();
  OpenModelessDialog(Mode(EEditMode::Calculating));
  m_pPendingJob.reset();
}

void CKerodinDoc::PostNextStep() {
  QMetaObject::invokeMethod(m_pNextStep.get(), [this] { OnNextStep(); }, Qt::QueuedConnection);
}

void CKerodinDoc::OnNextStep() {
  if (IsInRange(m_nEditMode, EEditMode::GroundLineList, EEditMode::WallChange))
    OnEditGroundLines();
  else if (IsInRange(m_nEditMode, EEditMode::BuildingList, EEditMode::BuildingChange))
    OnEditBuildings();
}

void CKerodinDoc::RememberDialogCenter(QWidget* window) {
  if (window == nullptr) return;
  if (window->isWindow()) {
    const QPoint corner = window->frameGeometry().topLeft();
    m_ptDialogCenter = {corner.x() + window->width() / 2, corner.y() + window->height() / 2};
  } else {
    const QPoint centre = window->mapToGlobal(QPoint(window->width() / 2, window->height() / 2));
    m_ptDialogCenter = {centre.x(), centre.y()};
  }
}

namespace {

// What the window manager adds around a window's client area, both sides
// together. A dialog that has not been shown yet has no frame of its own to
// measure; the main window's, which is shown, stands for it.
CSize FrameExtent(const QWidget& dialog) {
  const QWidget* framed = &dialog;
  if (dialog.frameGeometry() == dialog.geometry() && MainWindow() != nullptr) framed = MainWindow();
  const QRect outer = framed->frameGeometry();
  const QRect inner = framed->geometry();
  return {outer.width() - inner.width(), outer.height() - inner.height()};
}

}  // namespace

void CKerodinDoc::PlaceDialog(QWidget* dialog) {
  if (dialog == nullptr) return;
  // The size it will be shown at.
  dialog->ensurePolished();
  dialog->adjustSize();
  const CPoint corner =
      PlaceDialogRect(m_ptDialogCenter, dialog->width(), dialog->height(), GetScreens(), FrameExtent(*dialog));
  dialog->move(corner.x, corner.y);
}

std::vector<CScreenArea> CKerodinDoc::GetScreens() const { return m_screenSource ? m_screenSource() : GetScreenAreas(); }

CViewInfo CKerodinDoc::GetDialogWorkArea() const {
  const std::vector<CScreenArea> screens = GetScreens();
  const CPoint c = m_ptDialogCenter;
  const int nearest = FindNearestScreen({c.x, c.y, c.x + 1, c.y + 1}, screens);
  return nearest < 0 ? CViewInfo{} : screens[static_cast<std::size_t>(nearest)].m_workArea;
}

void CKerodinDoc::UpdateStatusText() {
  CMainFrame* frame = TheMainFrame();
  if (frame == nullptr) return;
  frame->m_strIdleText = GetEditModeStatusText(m_nEditMode);
  frame->SetMessageText(frame->m_strIdleText);
}

double CKerodinDoc::GetEditedLineLength() { return ::GetEditedLineLength(m_groundLineGroup, m_workingModel); }
