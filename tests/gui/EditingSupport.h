#pragma once
// Helpers of the tests of editing: scenes opened from files (whose windows
// take their stored display, so no background image is asked for), a view
// that records the hints its document sends, and the dialogs of a document.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <QPointer>

#include "GuiTestSupport.h"
#include "app/KerodinDoc.h"
#include "platform/qt/View.h"

class DialogBase;
class QTimer;

// Starts the application with the dialogs of the edit modes.
CKerodinApp& StartWithDialogs(AppSession& s);

// Writes the model into a file of the program folder with one record per
// window (a 500 x 300 image whose width spans 100 m) and opens it.
CKerodinDoc* OpenScene(AppSession& s, const std::string& name, CRoadTrafficNoise model = {}, int windows = 1);

// Runs the events until the condition holds, at most a bounded number of
// rounds; true when it held.
bool PumpUntil(const std::function<bool()>& condition);

// A view of no window that keeps the hints of its document.
class HintSpy : public CView {
 public:
  explicit HintSpy(CDocument& doc) { doc.AddView(this); }
  std::vector<int> m_hints;
  void OnUpdate(CView*, int hint) override { m_hints.push_back(hint); }
};

// The modal dialog a WhenModal script gets, as a dialog of the framework.
DialogBase& AsDialog(QWidget* modal);

// The last prompt of the port.
ScriptedUiPort::Prompt LastPrompt(const ScriptedUiPort& ui);

// The last prompt: an editor's own input check with its text, every
// expected prompt answered; the focus on the control.
void ExpectInputCheck(AppSession& s, DialogBase& d, const CString& text, int focus);

// Runs a script on the dialog of each step's mode as the document's state
// machine opens it, modal or modeless alike, one step after the other:
//
//   DialogSteps steps(*doc);
//   steps.On(EEditMode::GroundLineList, [](DialogBase& d) { DialogDriver(d).Click(IDC_CHANGE); })
//       .On(EEditMode::GroundLineChange, [](DialogBase& d) { DialogDriver(d).Click(kRoadsButton); })
//       .On(EEditMode::RoadList, ...);
//   EXPECT_TRUE(steps.Run([&] { s.RunCommand(ID_EDIT_GROUND_LINES); }));
//
// A step runs once the document is in its mode and shows a dialog that no
// step had yet: the modal dialog of the document, else its modeless one.
// A modal dialog's script must end that dialog. Run calls start (which
// returns only when the modal dialogs it opened have ended) and then runs
// the events until every step has run; it is true when they all ran. A test
// never hangs: a modal dialog still open after its script, or a modal
// dialog of the document that no step expects and that does not close by
// itself within a few rounds of events (a posted click of All OK does),
// fails the test and is cancelled, and so is every later one.
class DialogSteps {
 public:
  explicit DialogSteps(CKerodinDoc& doc);
  ~DialogSteps();
  DialogSteps& On(EEditMode mode, std::function<void(DialogBase&)> script);
  bool Run(const std::function<void()>& start);
  // The modes of the steps that have not run.
  std::vector<int> Remaining() const;

 private:
  struct Step {
    int mode;
    std::function<void(DialogBase&)> script;
  };
  void Poll();
  void RunScript(const Step& step, QPointer<DialogBase> dialog, bool modal);
  DialogBase* ModalDialogOfDocument() const;
  bool HadScript(const DialogBase* dialog) const;

  CKerodinDoc& m_doc;
  std::deque<Step> m_steps;
  std::vector<QPointer<DialogBase>> m_scripted;
  QPointer<DialogBase> m_unexpected;  // a modal dialog no step expects
  int m_nUnexpectedPolls = 0;
  bool m_bFailed = false;
  int m_nPendingScripts = 0;
  QTimer* m_timer;
};
