/*
 * Runs a long job behind a modeless progress dialog. OnInitDialog builds a sink, whose two
 * callbacks lead to OnJobProgress and OnJobStatus, and a UI port, hands both to the job, and
 * starts the thread through the application. OnJobStatus records the job's last status and calls
 * FinishJob, which reports the outcome and returns the document to Idle. When no thread ran,
 * OnShowWindow queues FinishJob instead. The destructor and OnDestroy both go through LetGoOfJob,
 * so the job is cut off from the dialog whichever runs first.
 */
#include "dialogs/DialogLongJob.h"

#include <QMetaObject>

#include "app/ControlIds.h"
#include "app/KerodinDoc.h"
#include "platform/core/Format.h"
#include "platform/qt/FrameworkIds.h"
#include "platform/qt/JobThreads.h"
#include "platform/qt/QtJobPorts.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WinApp.h"
#include "ui_341-long-job.h"

namespace {

// Lets the enum values be compared with the plain int in m_nResult.
constexpr int Status(ELongJobStatus status) { return static_cast<int>(status); }

// What the job's thread needs until it has ended.
struct JobThreadParts {
  // The shared pointers keep the job and both ports alive for as long as the thread holds this
  // struct.
  std::shared_ptr<CLongJob> job;
  std::shared_ptr<QtJobSink> sink;
  std::shared_ptr<QtJobUiPort> ui;
};

}  // namespace

CDialogLongJob::CDialogLongJob(CKerodinDoc* doc, std::shared_ptr<CLongJob> job, QWidget* parent)
    : CDocDialog(doc, parent), m_pJob(std::move(job)), m_ui(std::make_unique<Ui::DialogLongJob>()) {
  m_ui->setupUi(this);
  BindControls();
  SetDataExchange({DdxField::Text(IDC_JOB_STATUS, m_strStatus), DdxField::Text(IDC_JOB_DETAIL, m_strDetail)});
}

CDialogLongJob::~CDialogLongJob() { LetGoOfJob(); }

bool CDialogLongJob::OnInitDialog() {
  CDocDialog::OnInitDialog();
  // Reset here so that only a missing job or a failed start leaves a negative result before any
  // status arrives.
  m_nResult = 0;
  if (!m_strCaption.empty()) setWindowTitle(ToQString(m_strCaption));
  m_strStatus = u" ";
  m_strDetail = u"処理開始";
  if (!m_pJob) {
    m_strDetail = u"処理なし";
    m_nResult = Status(ELongJobStatus::Cancelled);
  } else {
    // The callbacks capture this; LetGoOfJob detaches the sink so they stop once the dialog goes.
    m_pSink = std::make_shared<QtJobSink>([this](int step, int count) { OnJobProgress(step, count); },
                                          [this](int status) { OnJobStatus(status); });
    m_pJobUi = std::make_shared<QtJobUiPort>();
    m_pJob->PrepareToStart(m_pSink.get(), m_pJobUi.get());
    m_bThreadStarted = StartThread();
    if (!m_bThreadStarted) {
      // The failed start is also recorded on the job itself, not only in the dialog.
      m_pJob->m_nStatus = static_cast<std::int16_t>(ELongJobStatus::StartFailed);
      m_strDetail = u"処理スタート失敗";
      m_nResult = Status(ELongJobStatus::StartFailed);
    }
  }
  // A negative result here is either Cancelled (no job) or StartFailed; both skip placing the
  // dialog.
  if (m_nResult < 0) {
    m_strStatus = u"エラー発生停止";
  } else {
    m_strStatus = u"処理中";
    m_strDetail = u" ";
    UpdateData(false);
    if (m_pDoc != nullptr) m_pDoc->PlaceDialog(this);
  }
  UpdateData(false);
  return true;
}

bool CDialogLongJob::StartThread() {
  CWinApp* app = AfxGetApp();
  if (app == nullptr) return false;
  CLongJob* job = m_pJob.get();
  QtJobUiPort* ui = m_pJobUi.get();
  // The thread works through plain pointers; the parts stay alive with the
  // thread, whatever becomes of this dialog.
  auto parts = std::make_shared<JobThreadParts>(JobThreadParts{m_pJob, m_pSink, m_pJobUi});
  // The third callable, given to the application's thread registry, asks the job and its port to
  // stop. Its raw pointers stay valid because parts, held with the thread, owns what they point
  // to.
  return app->GetJobThreads().Start([job] { LongJobThreadProc(job); }, parts, [job, ui] {
    job->RequestCancel();
    ui->Cancel();
  });
}

void CDialogLongJob::OnShowWindow(bool show) {
  // The dialog acts only on showing, and only when the start failed or there was no job; a running
  // thread will report by itself.
  if (!show || m_nResult >= 0 || m_bThreadStarted) return;
  // Nothing runs, so nothing will report: the dialog ends by itself, as
  // soon as it is up (not inside the show, which is still going on).
  QMetaObject::invokeMethod(
      this,
      [this] {
        // The dialog may already have been taken down by the time the queued call runs.
        if (!IsDestroyed()) FinishJob();
      },
      Qt::QueuedConnection);
}

void CDialogLongJob::OnJobProgress(int step, int count) {
  // For example, step 3 of 10 reads "3 / 10 処理中", and step 3 with a count of 0 reads "処理中(3)".
  m_strStatus = count > 0 ? Format(u"%d / %d 処理中", step, count) : Format(u"処理中(%d)", step);
  UpdateData(false);
}

void CDialogLongJob::OnJobStatus(int status) {
  // Once this is set, LetGoOfJob no longer asks the ended job to cancel.
  m_bStatusArrived = true;
  // Cancelled and errors call OnAbort on the job; positive statuses do not.
  if (status == Status(ELongJobStatus::Cancelled)) {
    m_strStatus = u"キャンセル";
    UpdateData(false);
    if (m_pJob) m_pJob->OnAbort();
  } else if (status > 0) {
    m_strStatus = u"終了";
    UpdateData(false);
  } else {
    // The worker stored its text before it posted the status.
    m_strStatus = u"エラー発生";
    m_strDetail = m_pJob ? m_pJob->m_strMessage : CString();
    UpdateData(false);
    if (m_pJob) m_pJob->OnAbort();
  }
  m_nResult = status;
  FinishJob();
}

void CDialogLongJob::FinishJob() {
  // The detail text is saved first, because it holds the error message that is cleared just below.
  const CString error = m_strDetail;
  m_strDetail = u" ";
  UpdateData(false);
  // What became of the job's files, after the text of its end.
  const CString outcome = m_pJob && !m_pJob->m_strOutcome.empty() ? u"\n" + m_pJob->m_strOutcome : CString();
  // Values below Cancelled, such as StartFailed, are errors. A result matching none of the four
  // branches shows no message.
  if (m_nResult == Status(ELongJobStatus::Succeeded))
    AfxMessageBox(u"処理正常終了しました.", EMessageIcon::Information);
  else if (m_nResult == Status(ELongJobStatus::Cancelled))
    AfxMessageBox(u"キャンセルしました." + outcome, EMessageIcon::Information);
  else if (m_nResult < Status(ELongJobStatus::Cancelled))
    AfxMessageBox(Format(u"エラー発生.\n%s", error) + outcome, EMessageIcon::Error);
  else if (m_nResult == Status(ELongJobStatus::None))
    AfxMessageBox(u"リターン値エラー.", EMessageIcon::Error);
  if (m_pDoc != nullptr) {
    // The document is reset even when no message was shown.
    m_pDoc->m_nEditMode = static_cast<int>(EEditMode::Idle);
    m_pDoc->OnDialogFinished();
  }
}

void CDialogLongJob::OnCancel() {
  // The button is disabled so the cancel is requested once. The job's last status later overwrites
  // this result in OnJobStatus.
  EnableControls({IDCANCEL}, false);
  m_nResult = Status(ELongJobStatus::Cancelled);
  if (m_pJob) m_pJob->RequestCancel();
  // A dialog of the run not yet shown is not shown any more.
  if (m_pJobUi) m_pJobUi->Cancel();
}

void CDialogLongJob::OnDestroy() { LetGoOfJob(); }

void CDialogLongJob::LetGoOfJob() {
  if (m_pSink) m_pSink->Detach();
  if (m_pJobUi) m_pJobUi->Cancel();
  // Only a thread that started and has not yet reported is asked to stop.
  if (m_pJob && m_bThreadStarted && !m_bStatusArrived) m_pJob->RequestCancel();
}
