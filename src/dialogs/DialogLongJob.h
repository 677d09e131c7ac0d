#pragma once
// The progress dialog (341) of a long job, the calculation: it starts the
// job on a worker thread, shows its progress and its outcome, and lets the
// user cancel it. Modeless; OK does nothing, Cancel only asks the job to
// stop, and the dialog ends when the job has reported its end.
//
// The worker reaches the dialog only through the job's sink (progress and
// end, posted) and its port (the run's file dialogs and message boxes, shown
// on this thread). When the dialog goes before the job has ended (its
// document closes), it asks the job to stop, detaches the sink and cancels
// the port; the application keeps the thread, with the job and both ports,
// until it has ended.

#include <memory>

#include "app/DocDialog.h"
#include "platform/core/LongJob.h"
#include "platform/core/Text.h"

class QtJobSink;
class QtJobUiPort;
namespace Ui {
class DialogLongJob;
}  // namespace Ui

class CDialogLongJob : public CDocDialog {
  Q_OBJECT
 public:
  // doc: the document that opens the dialog and takes it down when the job
  // has ended (null: nobody). job: what the dialog runs (null: nothing).
  CDialogLongJob(CKerodinDoc* doc, std::shared_ptr<CLongJob> job, QWidget* parent = nullptr);
  ~CDialogLongJob() override;

  std::shared_ptr<CLongJob> m_pJob;
  // The window title; the template's when empty.
  CString m_strCaption;
  // 0 while the job runs; -1 no job or cancel requested, -3 the start
  // failed; then the job's last status.
  int m_nResult = 0;
  CString m_strStatus;  // static 1182
  CString m_strDetail;  // static 1184

  // The job has begun step `step` of `count` (a count of 0: unknown).
  void OnJobProgress(int step, int count);
  // The job's last status: shown, then FinishJob.
  void OnJobStatus(int status);
  // Tells the user how the job ended (by m_nResult), then returns the owner
  // to Idle, which takes the dialog down.
  void FinishJob();

 protected:
  // Prepares the job and starts its thread; shows "処理中", or
  // "エラー発生停止" when there is no job or its thread cannot start.
  bool OnInitDialog() override;
  // A job that could not start is finished as soon as the dialog shows.
  void OnShowWindow(bool show) override;
  void OnOK() override {}
  void OnCancel() override;
  void OnDestroy() override;

 private:
  // Starts the job's thread through the application; false when it cannot.
  bool StartThread();
  // The dialog goes: nothing of the job reaches it any more, a dialog of
  // the job still waiting is cancelled, and a job still running is asked
  // to stop.
  void LetGoOfJob();

  std::unique_ptr<Ui::DialogLongJob> m_ui;
  std::shared_ptr<QtJobSink> m_pSink;
  std::shared_ptr<QtJobUiPort> m_pJobUi;
  bool m_bThreadStarted = false;
  bool m_bStatusArrived = false;
};
