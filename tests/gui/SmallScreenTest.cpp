// Every dialog of the program at its largest (the longest stored values,
// the widest rows of its lists) lies wholly inside the work area of a
// 1024 x 768 screen, with room for the title bar and the frame the window
// manager puts around it: no button is ever off the screen of a small
// laptop.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QRect>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "EditingSupport.h"
#include "LongestScene.h"
#include "app/CommandIds.h"
#include "app/ControlIds.h"
#include "platform/qt/DialogBase.h"
#include "platform/qt/FrameworkIds.h"
#include "ui_100-about.h"
#include "ui_341-long-job.h"

namespace {

constexpr QRect kWorkArea(0, 0, 1024, 768);
// The most a common window manager draws around a dialog: its title bar
// and a border on the other three sides.
constexpr int kTitleBar = 40;
constexpr int kBorder = 8;

// The dialog with its frame fits the work area, and it was placed inside
// it.
void ExpectInsideWorkArea(const QWidget& dialog) {
  const QRect frame = dialog.frameGeometry();
  const std::string what = dialog.windowTitle().toStdString();
  EXPECT_LE(dialog.width() + 2 * kBorder, kWorkArea.width()) << what;
  EXPECT_LE(dialog.height() + kTitleBar + kBorder, kWorkArea.height()) << what;
  EXPECT_TRUE(kWorkArea.contains(frame)) << what << " placed at " << frame.x() << ", " << frame.y() << ", "
                                         << frame.width() << " x " << frame.height();
}

// A dialog on the way: checked; then the button that opens a modal dialog,
// if any, which is checked and cancelled; then the button pressed.
struct Step {
  EEditMode mode;
  int button;
  int modalButton = 0;
};

std::function<void(DialogBase&)> CheckAndPress(const Step& step) {
  return [step](DialogBase& d) {
    ExpectInsideWorkArea(d);
    if (step.modalButton != 0) {
      bool seen = false;
      WhenModal([&seen](QWidget* modal) {
        ExpectInsideWorkArea(*modal);
        seen = true;
        DialogDriver(AsDialog(modal)).Click(IDCANCEL);
      });
      DialogDriver(d).Click(step.modalButton);
      EXPECT_TRUE(seen) << step.modalButton;
    }
    DialogDriver(d).Click(step.button);
  };
}

// The way through the dialogs of one command: each dialog on the way down
// is checked and presses its button, the last one too; then every dialog
// on the way back up presses Cancel.
struct Walk {
  const char* name;
  int command;
  std::vector<Step> down;
};

std::vector<Step> Then(std::vector<Step> steps, const std::vector<Step>& more) {
  steps.insert(steps.end(), more.begin(), more.end());
  return steps;
}

std::vector<Walk> Walks() {
  const std::vector<Step> toRoad = {{EEditMode::GroundLineList, IDC_CHANGE},
                                    {EEditMode::GroundLineChange, IDC_GL_ROADS},
                                    {EEditMode::RoadList, IDC_CHANGE}};
  return {
      {"ground line, its moving copy, its band editor, the walls",
       ID_EDIT_GROUND_LINES,
       {{EEditMode::GroundLineList, IDC_CHANGE, IDC_GL_MOVE_AND_ADD},
        {EEditMode::GroundLineChange, IDC_GL_WALLS, IDC_GL_LEFT_ABSORPTION},
        {EEditMode::WallList, IDC_CHANGE},
        {EEditMode::WallChange, IDCANCEL, IDC_WL_TRANSMISSION_LOSS}}},
      {"lanes and running sections",
       ID_EDIT_GROUND_LINES,
       Then(toRoad, {{EEditMode::RoadChange, IDC_RD_LANES},
                     {EEditMode::LaneList, IDC_CHANGE},
                     {EEditMode::LaneChange, IDC_LN_SECTIONS},
                     {EEditMode::RunningSectionList, IDC_CHANGE},
                     {EEditMode::RunningSectionChange, IDCANCEL}})},
      {"tunnels",
       ID_EDIT_GROUND_LINES,
       Then(toRoad, {{EEditMode::RoadChange, IDC_RD_TUNNELS},
                     {EEditMode::TunnelList, IDC_CHANGE},
                     {EEditMode::TunnelChange, IDCANCEL}})},
      {"elevated roads and virtual lanes",
       ID_EDIT_GROUND_LINES,
       Then(toRoad, {{EEditMode::RoadChange, IDC_RD_ELEVATED_ROADS},
                     {EEditMode::ElevatedBridgeList, IDC_CHANGE},
                     {EEditMode::ElevatedBridgeChange, IDC_EB_VIRTUAL_LANES},
                     {EEditMode::VirtualLaneList, IDC_CHANGE},
                     {EEditMode::VirtualLaneChange, IDCANCEL}})},
      {"semi-underground roads",
       ID_EDIT_GROUND_LINES,
       Then(toRoad, {{EEditMode::RoadChange, IDC_RD_CANAL_ROADS},
                     {EEditMode::CanalRoadList, IDC_CHANGE},
                     {EEditMode::CanalRoadChange, IDCANCEL}})},
      {"buildings",
       ID_EDIT_BUILDINGS,
       {{EEditMode::BuildingList, IDC_CHANGE}, {EEditMode::BuildingChange, IDCANCEL}}},
      {"prediction", ID_EDIT_PREDICTION, {{EEditMode::PredictionEdit, IDCANCEL}}},
      // The size dialog goes back with its first button.
      {"size", ID_EDIT_SIZE, {{EEditMode::SizeEdit, IDOK}}},
  };
}

TEST(SmallScreen, EveryDialogAtItsLargestLiesInsideTheWorkArea) {
  // A memo longer than any list can show, for the widest list.
  const CString endless(120, u'長');
  for (const Walk& walk : Walks()) {
    SCOPED_TRACE(walk.name);
    AppSession s;
    StartWithDialogs(s);
    CKerodinDoc* doc = OpenScene(s, "longest.krd", LongestScene(endless));
    ASSERT_NE(doc, nullptr);
    doc->m_screenSource = [] {
      const CViewInfo area{kWorkArea.left(), kWorkArea.top(), kWorkArea.right() + 1, kWorkArea.bottom() + 1};
      return std::vector<CScreenArea>{{area, area}};
    };
    DialogSteps steps(*doc);
    for (const Step& step : walk.down) steps.On(step.mode, CheckAndPress(step));
    for (auto step = walk.down.rbegin() + 1; step < walk.down.rend(); ++step)
      steps.On(step->mode, [](DialogBase& d) { DialogDriver(d).Click(IDCANCEL); });
    EXPECT_TRUE(steps.Run([&] { s.RunCommand(walk.command); }));
    EXPECT_TRUE(PumpUntil([&] { return doc->m_nEditMode == 0; }));
  }
}

// The progress dialog and the About box, which hold no stored values, on
// their templates.
template <class Ui>
void ExpectTemplateInsideWorkArea() {
  DialogBase dialog;
  Ui ui;
  ui.setupUi(&dialog);
  dialog.show();
  Pump();
  dialog.move(0, 0);
  ExpectInsideWorkArea(dialog);
  dialog.hide();
}

TEST(SmallScreen, TheProgressDialogAndTheAboutBoxFitTheWorkArea) {
  ExpectTemplateInsideWorkArea<Ui::DialogLongJob>();
  ExpectTemplateInsideWorkArea<Ui::AboutDlg>();
}

}  // namespace
