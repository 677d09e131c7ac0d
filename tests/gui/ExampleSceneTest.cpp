// The committed example as a user meets it in the program: opened from
// wherever the program runs, over its site plan, and with buildings the
// building editor takes as they are.

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "EditingSupport.h"
#include "app/CommandIds.h"
#include "app/ControlIds.h"
#include "app/KerodinView.h"
#include "examples/ExampleScene.h"
#include "platform/qt/DialogBase.h"
#include "platform/qt/FrameworkIds.h"
#include "platform/qt/ReportList.h"

namespace {

namespace fs = std::filesystem;

// File > Open on examples/example.krd.
CKerodinDoc* OpenExample(AppSession& s) {
  s.m_ui.ExpectOpenFile(Utf8ToUtf16(KERODIN_EXAMPLE_FILE));
  s.RunCommand(ID_FILE_OPEN);
  Pump();
  return s.Documents().size() == 1 ? s.Documents()[0] : nullptr;
}

// The process works in the folder while it lives.
class WorkingFolder {
 public:
  explicit WorkingFolder(const fs::path& folder) : m_previous(fs::current_path()) { fs::current_path(folder); }
  ~WorkingFolder() { fs::current_path(m_previous); }

 private:
  fs::path m_previous;
};

TEST(ExampleScene, OpensOverItsPlanFromAnotherWorkingFolder) {
  const fs::path examples = fs::path(KERODIN_EXAMPLE_FILE).parent_path();
  AppSession s;
  const WorkingFolder elsewhere(s.ProgramFolder());
  s.Start();
  CKerodinDoc* doc = OpenExample(s);
  ASSERT_NE(doc, nullptr);
  const CKerodinView* view = doc->GetKerodinViews().at(0);
  const CKerodinViewData plan = MakeExampleViewRecord().m_viewData;
  EXPECT_EQ(view->GetBackgroundImage().width(), static_cast<int>(plan.m_imageWidth));
  EXPECT_EQ(view->GetBackgroundImage().height(), static_cast<int>(plan.m_imageHeight));
  EXPECT_TRUE(fs::equivalent(Utf16ToUtf8(view->m_viewData.m_strImagePath), examples / kExamplePlanFileName));
}

TEST(ExampleScene, EveryBuildingPassesTheBuildingEditorUnchanged) {
  AppSession s;
  StartWithDialogs(s);
  CKerodinDoc* doc = OpenExample(s);
  ASSERT_NE(doc, nullptr);
  const std::vector<CBuilding> stored = doc->m_committedModel.m_buildings;
  ASSERT_FALSE(stored.empty());

  // The list opens the editor on each building in turn; after the last one
  // its OK commits them all.
  std::size_t listsShown = 0;
  const auto changeNext = [&](QWidget* modal) {
    DialogBase& list = AsDialog(modal);
    const std::size_t next = listsShown++;
    if (next == stored.size()) {
      DialogDriver(list).Click(IDOK);
      return;
    }
    list.GetItem<ReportList>(IDC_LIST)->SelectRow(static_cast<int>(next));
    DialogDriver(list).Click(IDC_CHANGE);
  };
  WhenModal(changeNext);
  s.RunCommand(ID_EDIT_BUILDINGS);
  for (std::size_t i = 0; i < stored.size(); ++i) {
    ASSERT_TRUE(PumpUntil([&] { return doc->m_pDialog != nullptr; })) << i;
    WhenModal(changeNext);
    // OK as it stands: a refusal would show a message nobody expects.
    DialogDriver(*doc->m_pDialog).Click(IDOK);
    ASSERT_TRUE(PumpUntil([&] { return listsShown == i + 2; }))
        << "the editor kept " << Utf16ToUtf8(stored[i].m_strMemo) << " open";
  }
  ASSERT_TRUE(PumpUntil([&] { return doc->m_nEditMode == static_cast<int>(EEditMode::Idle); }));

  const std::vector<CBuilding>& committed = doc->m_committedModel.m_buildings;
  ASSERT_EQ(committed.size(), stored.size());
  for (std::size_t i = 0; i < stored.size(); ++i) {
    EXPECT_EQ(committed[i].m_dHeight, stored[i].m_dHeight) << i;
    EXPECT_EQ(committed[i].m_strMemo, stored[i].m_strMemo) << i;
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(committed[i].m_corners[k].x, stored[i].m_corners[k].x, 1e-9) << i << " " << k;
      EXPECT_NEAR(committed[i].m_corners[k].y, stored[i].m_corners[k].y, 1e-9) << i << " " << k;
    }
  }
}

}  // namespace
