// The document's editing state machine: the status text of each mode, the
// commands it offers, the continuation after a modal list that needs no
// view, and where its dialogs open.

#include <gtest/gtest.h>

#include <QPointer>
#include <QPushButton>

#include "EditingSupport.h"
#include "app/CommandIds.h"
#include "app/DocDialog.h"
#include "app/EditDialogTable.h"
#include "app/ControlIds.h"
#include "app/KerodinView.h"
#include "app/MainFrm.h"
#include "platform/qt/DialogBase.h"
#include "platform/qt/FrameworkIds.h"
#include "platform/qt/MdiFrame.h"

namespace {

TEST(EditingStateMachine, StatusTextOfEveryMode) {
  AppSession s;
  StartWithDialogs(s);
  CKerodinDoc* doc = OpenScene(s, "scene.krd");
  const char* const texts[] = {
      "移動(Shift＋マウスドラッグ)：拡大(Ctrl＋上方向マウスドラッグ)：縮小(Ctrl＋下方向マウスドラッグ)：元に戻す(Shift＋Ctrl＋マウスクリック)",
      "予測計算",
      "[サイズ変更]",
      "[地表線リスト]",
      "[地表線編集]",
      "[地表線編集]",
      "[地表線]-[道路リスト]",
      "[地表線]-[道路編集]",
      "[地表線]-[道路編集]",
      "[地表線]-[道路]-[車線リスト]",
      "[地表線]-[道路]-[車線編集]",
      "[地表線]-[道路]-[車線編集]",
      "[地表線]-[道路]-[車線]-[走行状態区間リスト]",
      "[地表線]-[道路]-[車線]-[走行状態区間編集]",
      "[地表線]-[道路]-[車線]-[走行状態区間編集]",
      "[地表線]-[道路]-[トンネルリスト]",
      "[地表線]-[道路]-[トンネル編集]",
      "[地表線]-[道路]-[トンネル編集]",
      "[地表線]-[道路]-[高架リスト]",
      "[地表線]-[道路]-[高架編集]",
      "[地表線]-[道路]-[高架編集]",
      "[地表線]-[道路]-[高架]-[高架構造物音仮想車線リスト]",
      "[地表線]-[道路]-[高架]-[高架構造物音仮想車線編集]",
      "[地表線]-[道路]-[高架]-[高架構造物音仮想車線編集]",
      "[地表線]-[道路]-[半地下構造道路リスト]",
      "[地表線]-[道路]-[半地下構造道路編集]",
      "[地表線]-[道路]-[半地下構造道路編集]",
      "[地表線]-[壁・法肩リスト]",
      "[地表線]-[壁・法肩編集]",
      "[地表線]-[壁・法肩編集]",
      "[建物リスト]",
      "[建物編集]",
      "[建物編集]",
      "",
      "",
      "[予測点編集]",
      "",
  };
  for (int mode = 0; mode < static_cast<int>(std::size(texts)); ++mode) {
    doc->m_nEditMode = mode;
    doc->UpdateStatusText();
    EXPECT_EQ(s.Frame().GetMessageText(), Utf8ToUtf16(texts[mode])) << mode;
    // The frame shows it wherever the framework would show its idle text.
    EXPECT_EQ(s.Frame().GetMessageString(AFX_IDS_IDLEMESSAGE),
              mode == 33 || mode == 34 || mode == 36 ? Utf8ToUtf16("レディ") : Utf8ToUtf16(texts[mode]))
        << mode;
  }
  doc->m_nEditMode = 0;
}

TEST(EditingStateMachine, CommandsNeedIdleAndTheirDialogs) {
  AppSession s;
  StartWithDialogs(s);
  CKerodinDoc* doc = OpenScene(s, "scene.krd");
  EXPECT_TRUE(s.IsCommandEnabled(ID_EDIT_GROUND_LINES));
  EXPECT_TRUE(s.IsCommandEnabled(ID_EDIT_PREDICTION));
  EXPECT_TRUE(s.IsCommandEnabled(ID_EDIT_BUILDINGS));
  EXPECT_TRUE(s.IsCommandEnabled(ID_EDIT_SIZE));
  for (int mode : {1, 2, 3, 30, 33, 35}) {
    doc->m_nEditMode = mode;
    for (int id = ID_EDIT_GROUND_LINES; id <= ID_EDIT_PREDICTION; ++id) EXPECT_FALSE(s.IsCommandEnabled(id)) << mode;
  }
  doc->m_nEditMode = 0;
  // Called without their dialogs, the commands enter no mode.
  s.App().m_editDialogs = CEditDialogTable();
  doc->OnEditBuildings();
  doc->OnEditSize();
  doc->OnEditPrediction();
  doc->OnEditGroundLines();
  EXPECT_EQ(doc->m_nEditMode, 0);
  // A document that finished no dialog does nothing, whatever its mode.
  doc->m_nEditMode = 2;
  doc->OnDialogFinished();
  EXPECT_EQ(doc->m_nEditMode, 2);
  doc->m_nEditMode = 0;
}

TEST(EditingStateMachine, TheNextDialogOpensWithoutAnActiveView) {
  AppSession s;
  StartWithDialogs(s);
  CKerodinDoc* doc = OpenScene(s, "scene.krd", {}, 2);
  ASSERT_EQ(doc->GetViews().size(), 2u);
  // The user closes the active window while the list is open, then adds.
  WhenModal([&](QWidget* modal) {
    CKerodinView* active = doc->m_pActiveView;
    ASSERT_NE(active, nullptr);
    EXPECT_TRUE(active->GetParentFrame()->CloseFrame());
    Pump();
    EXPECT_EQ(doc->GetViews().size(), 1u);
    EXPECT_NE(doc->m_pActiveView, active);
    DialogDriver(AsDialog(modal)).Click(IDC_ADD);
  });
  s.RunCommand(ID_EDIT_BUILDINGS);
  EXPECT_TRUE(PumpUntil([&] { return doc->m_pDialog != nullptr; }));
  EXPECT_EQ(doc->m_nEditMode, static_cast<int>(EEditMode::BuildingAdd));

  // And with no active view at all.
  WhenModal([&](QWidget* modal) {
    doc->m_pActiveView = nullptr;
    DialogDriver(AsDialog(modal)).Click(IDC_ADD);
  });
  DialogDriver(*doc->m_pDialog).Click(IDCANCEL);
  EXPECT_TRUE(PumpUntil([&] { return doc->m_pDialog != nullptr; }));
  EXPECT_EQ(doc->m_nEditMode, static_cast<int>(EEditMode::BuildingAdd));
  EXPECT_EQ(doc->m_workingModel.m_buildings.size(), 1u) << "the first Add was cancelled";
  // Closing the document, once the editor's work may go, takes the editor
  // with it.
  const QPointer<DialogBase> editor = doc->m_pDialog;
  s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
  s.RunCommand(ID_FILE_CLOSE);
  Pump();
  EXPECT_TRUE(s.Documents().empty());
  EXPECT_TRUE(editor.isNull());
}

TEST(EditingStateMachine, DialogsOpenInsideTheNearestWorkArea) {
  AppSession s;
  StartWithDialogs(s);
  CKerodinDoc* doc = OpenScene(s, "scene.krd");
  // Two screens side by side; the left one has a task bar at the bottom.
  doc->m_screenSource = [] {
    return std::vector<CScreenArea>{{{0, 0, 1000, 800}, {0, 0, 1000, 760}},
                                    {{1000, 0, 2000, 800}, {1000, 0, 2000, 800}}};
  };
  // The frame the window manager puts around a window, as the main
  // window's shows it; the dialog's frame lies inside the work area too.
  const QSize frame = s.Frame().frameGeometry().size() - s.Frame().geometry().size();
  struct Case {
    CPoint center;
    // The frame's corner expected for a dialog of w x h with a frame of
    // fw x fh.
    std::function<QPoint(int w, int h, int fw, int fh)> corner;
  };
  const Case cases[] = {
      // Near the right screen's lower-right corner: pushed up and left.
      {{1990, 790}, [](int w, int h, int fw, int fh) { return QPoint(2000 - w - fw, 800 - h - fh); }},
      // Left of every screen: onto the left screen's left edge.
      {{-500, 400}, [](int, int h, int, int) { return QPoint(0, 400 - h / 2); }},
      // Over the left screen's task bar.
      {{300, 790}, [](int w, int h, int, int fh) { return QPoint(300 - w / 2, 760 - h - fh); }},
  };
  for (const Case& c : cases) {
    doc->m_pActiveView = nullptr;  // the remembered centre stays
    doc->m_ptDialogCenter = c.center;
    ASSERT_TRUE(s.RunCommand(ID_EDIT_SIZE));
    DialogBase& dialog = *doc->m_pDialog;
    EXPECT_EQ(dialog.pos(), c.corner(dialog.width(), dialog.height(), frame.width(), frame.height()))
        << c.center.x << ", " << c.center.y;
    // Closing stores the dialog's own centre for the next one.
    const CPoint centre{dialog.x() + dialog.width() / 2, dialog.y() + dialog.height() / 2};
    DialogDriver(dialog).Click(IDOK);
    Pump();
    EXPECT_EQ(doc->m_ptDialogCenter, centre);
  }
}

// A stand-in for the prediction and progress dialogs: OK hands back to the
// document as theirs do.
class FinishingDialog : public CDocDialog {
 public:
  explicit FinishingDialog(CKerodinDoc& doc, QWidget* parent) : CDocDialog(&doc, parent) {
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("ctl_%1").arg(IDOK));
    BindControls();
  }

 protected:
  void OnOK() override { m_pDoc->OnDialogFinished(); }
};

TEST(EditingStateMachine, PredictionCommitsOnOkAndBeforeACalculation) {
  AppSession s;
  StartWithDialogs(s);
  for (EEditMode mode : {EEditMode::PredictionEdit, EEditMode::Calculating})
    s.App().m_editDialogs.Register(mode, [](CKerodinDoc& doc, QWidget* p) { return new FinishingDialog(doc, p); });
  CRoadTrafficNoise model;
  model.m_calcInfo.m_nMode = EPredictionMode::Multiple;
  model.m_calcInfo.m_points.resize(3);
  CKerodinDoc* doc = OpenScene(s, "prediction.krd", model);
  HintSpy spy(*doc);
  const auto change = [&] { doc->m_workingModel.m_calcInfo.m_strMemo = u"edited"; };
  const auto memo = [&] { return doc->m_committedModel.m_calcInfo.m_strMemo; };

  // Cancel (entry mode 0): nothing reaches the committed model.
  ASSERT_TRUE(s.RunCommand(ID_EDIT_PREDICTION));
  EXPECT_EQ(doc->m_nEditMode, 35);
  EXPECT_EQ(doc->m_predictionGroup.m_nSelIndex, 2) << "the last listed point";
  EXPECT_EQ(spy.m_hints, std::vector<int>{static_cast<int>(EUpdateHint::RedrawBase)});
  change();
  doc->m_predictionGroup.m_nEntryMode = 0;
  DialogDriver(*doc->m_pDialog).Click(IDOK);
  EXPECT_EQ(doc->m_nEditMode, 0);
  EXPECT_EQ(memo(), u"");
  EXPECT_EQ(spy.m_hints.back(), static_cast<int>(EUpdateHint::RedrawAll));

  // OK (entry mode 35): the whole working model is committed.
  ASSERT_TRUE(s.RunCommand(ID_EDIT_PREDICTION));
  change();
  doc->m_predictionGroup.m_nEntryMode = 35;
  DialogDriver(*doc->m_pDialog).Click(IDOK);
  EXPECT_EQ(memo(), u"edited");
  EXPECT_EQ(doc->m_predictionGroup.m_nEntryMode, 0);

  // The calculation's start commits too and opens the progress dialog,
  // which ends the calculation.
  ASSERT_TRUE(s.RunCommand(ID_EDIT_PREDICTION));
  doc->m_workingModel.m_calcInfo.m_strMemo = u"calculated";
  doc->m_nEditMode = 1;
  DialogBase* prediction = doc->m_pDialog;
  DialogDriver(*prediction).Click(IDOK);
  EXPECT_EQ(memo(), u"calculated");
  EXPECT_EQ(doc->m_nEditMode, 1);
  ASSERT_NE(doc->m_pDialog, nullptr);
  EXPECT_NE(doc->m_pDialog, prediction);
  EXPECT_FALSE(s.IsCommandEnabled(ID_EDIT_BUILDINGS));
  doc->m_nEditMode = 0;
  DialogDriver(*doc->m_pDialog).Click(IDOK);
  Pump();
  EXPECT_EQ(doc->m_pDialog, nullptr);
  EXPECT_EQ(spy.m_hints.back(), static_cast<int>(EUpdateHint::RedrawAll));
}

}  // namespace
