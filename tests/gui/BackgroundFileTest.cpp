// Background images that are no plan file: a named pipe or a file larger
// than any plan, named by an opened document, by its workspace copy at the
// next start or chosen from the menu, are refused without being opened. A
// pipe opened by name would wait for a writer for ever, so these tests run as
// a CTest of their own with a time limit (tests/gui/CMakeLists.txt).

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "GuiTestSupport.h"
#include "ViewTestSupport.h"
#include "app/CommandIds.h"
#include "app/MainFrm.h"
#include "docfile/DocumentFile.h"
#include "platform/qt/FrameworkIds.h"
#include "support/ArchiveTestUtil.h"
#include "support/SceneBuilder.h"

namespace {

namespace fs = std::filesystem;

CString Path16(const fs::path& p) { return Utf8ToUtf16(p.string()); }

CKerodinView* ViewOf(CKerodinDoc* doc) { return doc->GetKerodinViews().at(0); }

CString FailureText(const fs::path& plan) { return u"背景画像の読込に失敗しました.\n" + Path16(plan); }

// The document opened, the message about its plan answered.
CKerodinDoc* OpenWithRefusedPlan(AppSession& s, const fs::path& file) {
  s.m_ui.ExpectOpenFile(Path16(file));
  s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
  s.RunCommand(ID_FILE_OPEN);
  return s.Documents().back();
}

// The document shows its scene on the blank fill and keeps everything it was
// read with, the plan's path included, unmodified.
void ExpectOpenWithoutImage(CKerodinDoc* doc, const CViewRecord& record, const fs::path& plan) {
  SCOPED_TRACE(plan.string());
  const CKerodinView* view = ViewOf(doc);
  EXPECT_TRUE(view->GetBackgroundImage().isNull());
  EXPECT_EQ(view->m_viewData.m_strImagePath, Path16(plan));
  EXPECT_EQ(view->m_viewData.m_imageWidth, record.m_viewData.m_imageWidth);
  EXPECT_EQ(view->m_viewData.m_worldToImage, record.m_viewData.m_worldToImage);
  EXPECT_EQ(archive_test::Store(doc->m_committedModel), archive_test::Store(MakeRichModel()));
  EXPECT_FALSE(doc->IsModified());
}

TEST(BackgroundFile, APipeOrAHugeFileIsRefusedUnopenedAndTheDocumentOpensWithoutIt) {
  AppSession s;
  s.Start();
  // A pipe no one writes to, and a sparse file a byte above a gigabyte and
  // a megabyte of headers, which takes no room on disk.
  const fs::path pipe = s / "pipe.bmp";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  const fs::path huge = s / "huge.bmp";
  std::ofstream(huge).close();
  fs::resize_file(huge, (std::uintmax_t{1025} << 20) + 1);

  std::vector<CViewRecord> records(1);
  records[0].m_viewInfo = {0, 0, 400, 300};
  records[0].m_viewData = MakeDefaultViewData(640, 480);
  const fs::path plans[] = {pipe, huge};
  for (const fs::path& plan : plans) {
    // The plan named relative to the document, as beside it.
    records[0].m_viewData.m_strImagePath = Path16(plan.filename());
    CRoadTrafficNoise model = MakeRichModel();
    const fs::path file = fs::path(plan).replace_extension(".krd");
    WriteDocumentFile(file, records, model);
    CKerodinDoc* doc = OpenWithRefusedPlan(s, file);
    const auto box = s.m_ui.Prompts().back();
    EXPECT_EQ(box.text, FailureText(plan));
    EXPECT_EQ(box.icon, EMessageIcon::Information);
    ExpectOpenWithoutImage(doc, records[0], plan);
  }

  // The next start reopens both from their workspace copies, and tells again.
  ASSERT_TRUE(s.RequestClose());
  s.Stop();
  s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
  s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
  s.Start();
  ASSERT_EQ(s.Documents().size(), 2u);
  const auto prompts = s.m_ui.Prompts();
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(prompts[prompts.size() - 2 + i].text, FailureText(plans[i]));
    ExpectOpenWithoutImage(s.Documents()[i], records[0], plans[i]);
  }

  // The pipe chosen from the menu: the command's own message, and nothing
  // changes.
  CKerodinDoc* doc = s.Documents()[1];
  s.Frame().ActivateChild(ViewOf(doc)->GetParentFrame());
  s.m_ui.ExpectOpenFile(Path16(pipe));
  s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
  s.RunCommand(ID_CHANGE_BACKGROUND);
  const auto box = s.m_ui.Prompts().back();
  EXPECT_EQ(box.caption, u"背景画像変更");
  EXPECT_EQ(box.text, FailureText(pipe));
  ExpectOpenWithoutImage(doc, records[0], huge);
  EXPECT_EQ(s.m_ui.Unanswered(), 0u);
}

}  // namespace
