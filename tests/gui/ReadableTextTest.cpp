// What a user must read is shown in full: the columns of the list dialogs
// are as wide as their titles and their widest cells (within the list's
// view), and a message box is as wide as its caption needs.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMessageBox>
#include <QStyle>
#include <string>
#include <utility>
#include <vector>

#include "EditingSupport.h"
#include "LongestScene.h"
#include "app/CommandIds.h"
#include "app/ControlIds.h"
#include "platform/qt/DialogBase.h"
#include "platform/qt/FrameworkIds.h"
#include "platform/qt/QtText.h"
#include "platform/qt/QtUiPort.h"
#include "platform/qt/ReportList.h"

namespace {

std::function<void(DialogBase&)> Press(int id) {
  return [id](DialogBase& d) { DialogDriver(d).Click(id); };
}

// The margin at either side of a cell's text, as the style draws it.
int TextMargin(const ReportList& list) {
  return list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
}

// The widest text a cell of the list draws without cutting it short: the
// cell's rectangle (the column less its grid line) less the margins.
int TextRoom(const ReportList& list, int row, int column) {
  return list.visualRect(list.model()->index(row, column)).width() - 2 * TextMargin(list);
}

// Every column shows its title and every cell in full, unless that would
// make the column wider than the list's view, and then it is as wide as the
// view; no column is wider than the view.
void ExpectReadable(const ReportList& list) {
  const int view = list.viewport()->width();
  const QFontMetrics metrics = list.fontMetrics();
  for (int column = 0; column < list.columnCount(); ++column) {
    const int width = list.columnWidth(column);
    const std::string title = list.horizontalHeaderItem(column)->text().toStdString();
    EXPECT_LE(width, view) << title;
    EXPECT_GE(width, std::min(list.horizontalHeader()->sectionSizeHint(column), view)) << title;
    for (int row = 0; row < list.rowCount(); ++row) {
      const QString text = list.item(row, column)->text();
      const int needed = metrics.horizontalAdvance(text);
      if (needed + 2 * TextMargin(list) >= view)
        EXPECT_GE(width, view * 9 / 10) << title << " row " << row;
      else
        EXPECT_GE(TextRoom(list, row, column), needed) << title << " row " << row << ": " << text.toStdString();
    }
  }
}

struct ListCase {
  const char* name;
  CString wallMemo;
  // Each dialog on the way down to the list and the button it presses; on
  // the way back each presses Cancel.
  std::vector<std::pair<EEditMode, int>> down;
  EEditMode list;
};

TEST(ReadableText, ListColumnsShowTheirTitlesAndLongestCellsWithinTheView) {
  using Path = std::vector<std::pair<EEditMode, int>>;
  const Path toRoads = {{EEditMode::GroundLineList, IDC_CHANGE}, {EEditMode::GroundLineChange, IDC_GL_ROADS}};
  Path toLanes = toRoads;
  toLanes.insert(toLanes.end(), {{EEditMode::RoadList, IDC_CHANGE}, {EEditMode::RoadChange, IDC_RD_LANES}});
  Path toSections = toLanes;
  toSections.insert(toSections.end(), {{EEditMode::LaneList, IDC_CHANGE}, {EEditMode::LaneChange, IDC_LN_SECTIONS}});
  const Path toWalls = {{EEditMode::GroundLineList, IDC_CHANGE}, {EEditMode::GroundLineChange, IDC_GL_WALLS}};
  // A memo longer than any list can show.
  const CString endless(120, u'長');
  const std::vector<ListCase> cases = {
      {"ground lines", u"", {}, EEditMode::GroundLineList},
      {"roads", u"", toRoads, EEditMode::RoadList},
      {"lanes", u"", toLanes, EEditMode::LaneList},
      {"running sections", u"", toSections, EEditMode::RunningSectionList},
      {"walls", u"南側遮音壁（H=12.3m, 吸音板付き）", toWalls, EEditMode::WallList},
      {"walls with an endless memo", endless, toWalls, EEditMode::WallList},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.name);
    AppSession s;
    StartWithDialogs(s);
    CKerodinDoc* doc = OpenScene(s, "longest.krd", LongestScene(c.wallMemo));
    ASSERT_NE(doc, nullptr);
    DialogSteps steps(*doc);
    for (const auto& [mode, button] : c.down) steps.On(mode, Press(button));
    bool seen = false;
    steps.On(c.list, [&](DialogBase& d) {
      const ReportList& list = *d.GetItem<ReportList>(IDC_LIST);
      EXPECT_GT(list.rowCount(), 0);
      ExpectReadable(list);
      seen = true;
      DialogDriver(d).Click(IDCANCEL);
    });
    for (auto step = c.down.rbegin(); step != c.down.rend(); ++step) steps.On(step->first, Press(IDCANCEL));
    EXPECT_TRUE(steps.Run([&] { s.RunCommand(ID_EDIT_GROUND_LINES); }));
    EXPECT_TRUE(seen);
  }
}

// The user narrows a column; the rows filled again (a section moved down)
// leave it as the user made it and still fit the other columns.
TEST(ReadableText, AColumnTheUserDraggedKeepsItsWidthWhenTheRowsAreFilledAgain) {
  AppSession s;
  StartWithDialogs(s);
  CKerodinDoc* doc = OpenScene(s, "dragged.krd", LongestScene(u""));
  ASSERT_NE(doc, nullptr);
  const std::vector<std::pair<EEditMode, int>> down = {
      {EEditMode::GroundLineList, IDC_CHANGE}, {EEditMode::GroundLineChange, IDC_GL_ROADS},
      {EEditMode::RoadList, IDC_CHANGE},       {EEditMode::RoadChange, IDC_RD_LANES},
      {EEditMode::LaneList, IDC_CHANGE},       {EEditMode::LaneChange, IDC_LN_SECTIONS}};
  DialogSteps steps(*doc);
  for (const auto& [mode, button] : down) steps.On(mode, Press(button));
  steps.On(EEditMode::RunningSectionList, [&](DialogBase& d) {
    ReportList& list = *d.GetItem<ReportList>(IDC_LIST);
    constexpr int kTraffic = 2, kSpeed = 3;
    ASSERT_GT(list.columnWidth(kTraffic), 40);
    list.horizontalHeader()->resizeSection(kTraffic, 40);
    list.SelectRow(0);
    DialogDriver(d).Click(IDC_DOWN);
    ASSERT_EQ(list.GetItemText(0, kSpeed), u"30.0[km/h]→0.0[km/h]");
    EXPECT_EQ(list.columnWidth(kTraffic), 40);
    EXPECT_GE(TextRoom(list, 0, kSpeed), list.fontMetrics().horizontalAdvance(list.item(0, kSpeed)->text()));
    DialogDriver(d).Click(IDCANCEL);
  });
  for (auto step = down.rbegin(); step != down.rend(); ++step) steps.On(step->first, Press(IDCANCEL));
  EXPECT_TRUE(steps.Run([&] { s.RunCommand(ID_EDIT_GROUND_LINES); }));
}

// A title bar shows the caption beside the window's icon and its buttons
// (close, minimise, maximise), each about one and a half text lines square:
// the box is at least that wide, with the caption in bold as title bars
// commonly show it. Input checks show short texts under a caption of their
// own.
TEST(ReadableText, AMessageBoxIsAsWideAsItsCaptionNeeds) {
  QFont bold = QApplication::font();
  bold.setBold(true);
  const QFontMetrics title(bold);
  const struct {
    const char16_t* caption;
    const char16_t* text;
    EMessageButtons buttons;
  } cases[] = {
      {u"入力チェック", u"壁高が低すぎます", EMessageButtons::Ok},
      {u"入力チェック", u"右", EMessageButtons::Ok},
      {u"Kerodin", u"?", EMessageButtons::OkCancel},
  };
  for (const auto& c : cases) {
    const QString caption = ToQString(c.caption);
    SCOPED_TRACE(caption.toStdString());
    QtUiPort port;
    int width = 0;
    WhenModal([&](QWidget* modal) {
      width = modal->width();
      qobject_cast<QMessageBox*>(modal)->buttons().front()->click();
    });
    port.ShowMessageBox({c.caption, c.text, EMessageIcon::Information, c.buttons});
    EXPECT_GE(width, title.horizontalAdvance(caption) + 4 * title.height() * 3 / 2);
  }
}

}  // namespace
