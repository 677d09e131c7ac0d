// The view's core: the background image asked for by a new window, the
// background command, large scans, the layers and their failure, the
// update hints, the cursor and the context menu.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QRegularExpression>
#include <QTimer>

#include "ViewTestSupport.h"
#include "app/CommandIds.h"
#include "app/MainFrm.h"
#include "editing/UpdateHint.h"
#include "platform/qt/QtText.h"
#include "platform/qt/QtUiPort.h"

namespace {

namespace fs = std::filesystem;

constexpr COLORREF kFill = 0xFFF8F0;

CString Path16(const fs::path& p) { return Utf8ToUtf16(p.string()); }

COLORREF ToColorRef(QColor c) { return RGB(c.red(), c.green(), c.blue()); }

void SendHint(CKerodinView* view, EUpdateHint hint) { view->OnUpdate(nullptr, static_cast<int>(hint)); }

TEST(View, ANewWindowAsksForABackgroundAndCancelGivesTheBlankArea) {
  AppSession s;
  s.Start();
  CKerodinView* view = NewView(s);
  const auto prompt = s.m_ui.Prompts().at(0);
  EXPECT_EQ(prompt.kind, ScriptedUiPort::Kind::OpenFile);
  EXPECT_EQ(prompt.openRequest.title, u"読み込む背景画像ファイルを指定してください");
  EXPECT_EQ(prompt.openRequest.filter, u"背景画像JPEG(*.jpg)|*.jpg|背景画像BMP(*.bmp)|*.bmp||");

  // 500 x 300 pixels whose width spans 100 m, on the plain fill.
  EXPECT_TRUE(view->m_viewData.m_strImagePath.empty());
  EXPECT_EQ(view->m_viewData.m_imageWidth, 500);
  EXPECT_EQ(view->m_viewData.m_imageHeight, 300);
  const CVertex2D far = view->m_viewData.m_worldToImage.LogicalToDevice(100, 0, 0);
  EXPECT_DOUBLE_EQ(far.x, 500);
  EXPECT_DOUBLE_EQ(far.y, 300);
  ASSERT_EQ(view->GetLayer(0).size(), QSize(500, 300));
  ASSERT_EQ(view->GetLayer(1).size(), QSize(500, 300));
  EXPECT_EQ(PixelAt(view->GetLayer(0), 250, 150), kFill);
  EXPECT_EQ(view->GetScreenImage(), view->GetLayer(1));
  // The corner labels stand inside the image at its corners on white cells.
  EXPECT_NE(PixelAt(view->GetLayer(0), 1, 1), kFill);
  EXPECT_NE(PixelAt(view->GetLayer(0), 498, 298), kFill);
  EXPECT_EQ(PixelAt(view->GetLayer(0), 250, 1), kFill);

  // The background command is offered while the document is idle.
  EXPECT_TRUE(s.IsCommandEnabled(ID_CHANGE_BACKGROUND));
  view->GetDocument()->m_nEditMode = static_cast<int>(EEditMode::BuildingAdd);
  EXPECT_FALSE(s.IsCommandEnabled(ID_CHANGE_BACKGROUND));
  view->GetDocument()->m_nEditMode = static_cast<int>(EEditMode::Idle);
}

TEST(View, AChosenBmpGivesItsSizeAndShowsUnderTheScene) {
  AppSession s;
  s.Start();
  const QColor green(10, 200, 30);
  const fs::path bmp = MakeImage(s / "plan.bmp", 640, 480, green, "BMP");
  CKerodinView* view = NewView(s, Path16(bmp));
  EXPECT_EQ(view->m_viewData.m_strImagePath, Path16(bmp));
  EXPECT_EQ(view->m_viewData.m_imageWidth, 640);
  EXPECT_EQ(view->m_viewData.m_imageHeight, 480);
  // 100 m across the image's 640 pixels, y up from its bottom.
  const CVertex2D far = view->m_viewData.m_worldToImage.LogicalToDevice(100, 0, 0);
  EXPECT_DOUBLE_EQ(far.x, 640);
  EXPECT_DOUBLE_EQ(far.y, 480);
  EXPECT_EQ(PixelAt(view->GetLayer(0), 250, 150), ToColorRef(green));
}

TEST(View, AChosenFileThatIsNoImageKeepsItsPathOnTheBlankArea) {
  AppSession s;
  s.Start();
  const fs::path notAnImage = s / "plan.jpg";
  {
    QFile f(QString::fromStdString(notAnImage.string()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is no image");
  }
  CKerodinView* view = NewView(s, Path16(notAnImage));
  EXPECT_EQ(view->m_viewData.m_strImagePath, Path16(notAnImage));
  EXPECT_TRUE(view->GetBackgroundImage().isNull());
  // The blank area's 500 x 300 pixels, 100 m across.
  EXPECT_EQ(view->m_viewData.m_imageWidth, 500);
  EXPECT_EQ(view->m_viewData.m_imageHeight, 300);
  EXPECT_DOUBLE_EQ(view->m_viewData.m_worldToImage.LogicalToDevice(100, 0, 0).x, 500);
  EXPECT_EQ(PixelAt(view->GetLayer(0), 250, 150), kFill);
}

TEST(View, TheBackgroundCommandKeepsTheOldImageWhenTheNewOneFails) {
  AppSession s;
  s.Start();
  const QColor green(10, 200, 30);
  const QColor purple(120, 20, 160);
  const fs::path first = MakeImage(s / "first.bmp", 640, 480, green, "BMP");
  const fs::path second = MakeImage(s / "second.jpg", 320, 200, purple, "JPEG");
  const fs::path notAnImage = s / "notes.jpg";
  {
    QFile f(QString::fromStdString(notAnImage.string()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is no image");
  }
  CKerodinView* view = NewView(s, Path16(first));
  CKerodinDoc* doc = view->GetDocument();
  const CDisplay worldToImage = view->m_viewData.m_worldToImage;

  // A file that is no image: the message, and the old image stays.
  s.m_ui.ExpectOpenFile(Path16(notAnImage));
  s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
  s.RunCommand(ID_CHANGE_BACKGROUND);
  const auto prompts = s.m_ui.Prompts();
  EXPECT_EQ(prompts[prompts.size() - 2].openRequest.title, u"読み込むファイルを指定してください");
  const auto box = prompts.back();
  EXPECT_EQ(box.caption, u"背景画像変更");
  EXPECT_EQ(box.text, u"背景画像の読込に失敗しました.\n" + Path16(notAnImage));
  EXPECT_EQ(box.icon, EMessageIcon::Information);
  EXPECT_EQ(view->m_viewData.m_strImagePath, Path16(first));
  EXPECT_FALSE(view->GetBackgroundImage().isNull());
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(s.Frame().GetMessageText(), u"[背景画像変更]");

  // Cancel changes nothing.
  s.m_ui.ExpectOpenFile(std::nullopt);
  s.RunCommand(ID_CHANGE_BACKGROUND);
  EXPECT_EQ(view->m_viewData.m_strImagePath, Path16(first));

  // A new image: its path and size, the same transforms, the document
  // modified and without a file.
  doc->SetPathName(Path16(s / "scene.krd"), false);
  s.m_ui.ExpectOpenFile(Path16(second));
  s.RunCommand(ID_CHANGE_BACKGROUND);
  EXPECT_EQ(view->m_viewData.m_strImagePath, Path16(second));
  EXPECT_EQ(view->m_viewData.m_imageWidth, 320);
  EXPECT_EQ(view->m_viewData.m_imageHeight, 200);
  EXPECT_EQ(view->m_viewData.m_worldToImage, worldToImage);
  EXPECT_TRUE(doc->IsModified());
  EXPECT_TRUE(doc->GetPathName().empty());
  // The JPEG's colour within a few levels; the fill beyond its 320 x 200.
  const COLORREF inside = PixelAt(view->GetLayer(0), 150, 100);
  EXPECT_NEAR(GetRValue(inside), purple.red(), 8);
  EXPECT_NEAR(GetBValue(inside), purple.blue(), 8);
  EXPECT_EQ(PixelAt(view->GetLayer(0), 400, 250), kFill);
  EXPECT_EQ(view->GetScreenImage(), view->GetLayer(1));
}

TEST(View, AScanAboveQtsDefaultImageLimitLoads) {
  AppSession s;
  s.Start();
  // 6000 x 6000 pixels of 4 bytes are 137 MB, above Qt's 128 MB limit. The
  // upper-case extension is found by the dialog's filter.
  const fs::path scan = MakeImage(s / "SCAN.JPG", 6000, 6000, QColor(200, 60, 60), "JPEG");
  bool matched = false;
  for (const QString& filter : ConvertFileFilter(u"背景画像JPEG(*.jpg)|*.jpg|背景画像BMP(*.bmp)|*.bmp||")) {
    const QString pattern = filter.section(QLatin1Char('('), -1).chopped(1);
    matched |= QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern))
                   .match(QStringLiteral("SCAN.JPG"))
                   .hasMatch();
  }
  EXPECT_TRUE(matched);
  CKerodinView* view = NewView(s, Path16(scan));
  EXPECT_EQ(view->GetBackgroundImage().size(), QSize(6000, 6000));
  EXPECT_EQ(view->m_viewData.m_imageWidth, 6000);
  EXPECT_NEAR(GetRValue(PixelAt(view->GetLayer(0), 250, 150)), 200, 8);

  // The format comes from the content, not the name.
  QFile::copy(QString::fromStdString(MakeImage(s / "small.jpg", 40, 30, Qt::blue, "JPEG").string()),
              QString::fromStdString((s / "named-bmp.bmp").string()));
  s.m_ui.ExpectOpenFile(Path16(s / "named-bmp.bmp"));
  s.RunCommand(ID_CHANGE_BACKGROUND);
  EXPECT_EQ(view->GetBackgroundImage().size(), QSize(40, 30));
}

TEST(View, ALayerThatCannotBeMadeIsReportedOnceAndTriedAgain) {
  AppSession s;
  s.Start();
  CKerodinView* view = NewView(s);
  view->GetDocument()->m_committedModel = MakeViewScene();
  CKerodinView::s_layerAllocator = [](const QSize&) { return QImage(); };
  s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
  SendHint(view, EUpdateHint::RebuildBuffers);
  EXPECT_EQ(s.m_ui.Prompts().back().text, u"メモリ不足");
  EXPECT_TRUE(view->GetLayer(0).isNull());
  EXPECT_TRUE(view->GetLayer(1).isNull());
  // Failing again, at a new size, or drawing on no layers: no second
  // message, no crash; the window shows the fill.
  const std::size_t prompts = s.m_ui.Prompts().size();
  SendHint(view, EUpdateHint::RebuildBuffers);
  SetClientSize(view, 480, 280);
  for (EUpdateHint hint : {EUpdateHint::RedrawAll, EUpdateHint::RedrawOverlay, EUpdateHint::CopyBase})
    SendHint(view, hint);
  const QImage shown = view->grab().toImage();
  EXPECT_EQ(PixelAt(shown, 100, 100), kFill);
  EXPECT_EQ(s.m_ui.Prompts().size(), prompts);

  // Memory again: the next rebuild makes the layers.
  CKerodinView::s_layerAllocator = nullptr;
  SetClientSize(view, 500, 300);
  ASSERT_EQ(view->GetLayer(0).size(), QSize(500, 300));
  EXPECT_EQ(PixelAt(view->GetLayer(0), 250, 150), 0x001177u) << "the ground line";
  EXPECT_EQ(view->GetScreenImage(), view->GetLayer(1));
}

TEST(View, TheCrossCursorMarksTheModesThatTakePicks) {
  AppSession s;
  s.Start();
  CKerodinView* view = NewView(s);
  for (int mode = -1; mode <= 36; ++mode) {
    view->GetDocument()->m_nEditMode = mode;
    view->OnSetCursor();
    const bool picks = mode == 2 || mode == 4 || mode == 5 || (mode >= 10 && mode <= 32 && mode % 3 != 0) || mode == 35;
    EXPECT_EQ(view->cursor().shape(), picks ? Qt::CrossCursor : Qt::ArrowCursor) << mode;
  }
  view->GetDocument()->m_nEditMode = 0;
}

TEST(View, TheEditMenuOpensOnTheRightButtonsReleaseInIdleOnly) {
  AppSession s;
  s.Start();
  CKerodinView* view = NewView(s);
  PopupCloser menus;
  MousePress(view, Qt::RightButton, {100, 100});
  Pump();
  EXPECT_EQ(menus.m_nSeen, 0) << "nothing opens at the press";
  MouseRelease(view, Qt::RightButton, {100, 100});
  Pump();
  EXPECT_EQ(menus.m_nSeen, 1);
  EXPECT_EQ(menus.m_strLastTitle, QStringLiteral("編集(&E)"));

  view->GetDocument()->m_nEditMode = static_cast<int>(EEditMode::GroundLineList);
  Click(view, Qt::RightButton, {100, 100});
  Pump();
  EXPECT_EQ(menus.m_nSeen, 1);
  view->GetDocument()->m_nEditMode = 0;
}

}  // namespace
