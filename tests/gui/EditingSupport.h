#pragma once
// Helpers of the tests of editing: scenes opened from files (whose windows
// take their stored display, so no background image is asked for), a view
// that records the hints its document sends, and the dialogs of a document.

#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "app/KerodinDoc.h"
#include "platform/qt/View.h"

class DialogBase;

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
