// The committed example as a user meets it in the program: opened from
// wherever the program runs, over its site plan.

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

}  // namespace
