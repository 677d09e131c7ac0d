// What the framework's dialog does with check boxes, drop-down lists and
// radio groups, the enabling of several controls at once, the report list
// with several selectable rows (the point tables), and Home and End in a
// report list.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>

#include "EditingSupport.h"
#include "dialogs/PointTable.h"
#include "editing/CellTexts.h"
#include "model/EnumNames.h"
#include "platform/qt/DialogBase.h"
#include "platform/qt/ReportList.h"

namespace {

constexpr int kSurface = 1012;  // check box
constexpr int kLeftKind = 1083;  // drop-down list
constexpr int kHeight = 1047;    // edit
// Two radio pairs in one group box, as the wall editor's reflection types.
constexpr int kLeftSpecular = 1031, kLeftScattered = 1033;
constexpr int kRightSpecular = 1037, kRightScattered = 1039;

template <class W>
W* AddControl(QWidget* parent, QLayout* layout, int id) {
  auto* w = new W(parent);
  w->setObjectName(QStringLiteral("ctl_%1").arg(id));
  layout->addWidget(w);
  return w;
}

// A dialog with one control of each kind; its handlers count their calls
// and note what the control showed then.
class ControlsDialog : public DialogBase {
 public:
  ControlsDialog() {
    auto* layout = new QVBoxLayout(this);
    AddControl<QCheckBox>(this, layout, kSurface);
    AddControl<QComboBox>(this, layout, kLeftKind);
    AddControl<QLineEdit>(this, layout, kHeight);
    auto* box = new QGroupBox(this);
    auto* inner = new QVBoxLayout(box);
    for (int id : {kLeftSpecular, kLeftScattered, kRightSpecular, kRightScattered})
      AddControl<QRadioButton>(box, inner, id);
    layout->addWidget(box);
    BindControls();
    SetComboItems(kLeftKind, GetEnumNames(GetGroundKindName, 4));
    SetDataExchange({DdxField::Check(kSurface, m_bSurface), DdxField::ComboIndex(kLeftKind, m_nKind),
                     DdxField::Double(kHeight, m_dHeight, -10000, 10000),
                     DdxField::Radio({kLeftSpecular, kLeftScattered}, m_nLeftType),
                     DdxField::Radio({kRightSpecular, kRightScattered}, m_nRightType)});
    OnButton(kSurface, [this] {
      ++m_nSurfaceClicks;
      m_bTickedInHandler = GetItem<QCheckBox>(kSurface)->isChecked();
    });
    OnSelChange(kLeftKind, [this] {
      ++m_nKindChanges;
      m_nKindInHandler = GetItem<QComboBox>(kLeftKind)->currentIndex();
    });
  }

  void OnButtonForTest(int id, std::function<void()> handler) { OnButton(id, std::move(handler)); }

  int m_bSurface = 0;
  int m_nKind = 0;
  double m_dHeight = 0;
  int m_nLeftType = 0;
  int m_nRightType = 0;
  int m_nSurfaceClicks = 0;
  bool m_bTickedInHandler = false;
  int m_nKindChanges = 0;
  int m_nKindInHandler = -2;
};

TEST(DialogControls, CheckBoxesAndDropDownListsReachTheirHandlers) {
  ControlsDialog dialog;
  dialog.show();
  DialogDriver drive(dialog);

  drive.Click(kSurface);
  EXPECT_EQ(dialog.m_nSurfaceClicks, 1);
  EXPECT_TRUE(dialog.m_bTickedInHandler) << "the box has changed when its handler runs";
  drive.Click(kSurface);
  EXPECT_EQ(dialog.m_nSurfaceClicks, 2);
  EXPECT_FALSE(dialog.m_bTickedInHandler);

  // The user's choice reaches the handler, by mouse or by key; a choice made
  // by the code does not.
  drive.Select(kLeftKind, 2);
  EXPECT_EQ(dialog.m_nKindChanges, 1);
  EXPECT_EQ(dialog.m_nKindInHandler, 2);
  auto* combo = dialog.GetItem<QComboBox>(kLeftKind);
  combo->setFocus();
  QTest::keyClick(combo, Qt::Key_Down);
  EXPECT_EQ(dialog.m_nKindChanges, 2);
  EXPECT_EQ(dialog.m_nKindInHandler, 3);
  dialog.m_nKind = 1;
  dialog.m_bSurface = 1;
  dialog.UpdateData(false);
  EXPECT_EQ(drive.SelectedIndex(kLeftKind), 1);
  EXPECT_TRUE(drive.IsChecked(kSurface));
  EXPECT_EQ(dialog.m_nKindChanges, 2);
  EXPECT_EQ(dialog.m_nSurfaceClicks, 2);

  // Binding again after a control was added connects the new one, and the
  // others not a second time.
  int added = 0;
  AddControl<QPushButton>(&dialog, dialog.layout(), 1099);
  dialog.BindControls();
  dialog.OnButtonForTest(1099, [&] { ++added; });
  drive.Click(1099);
  drive.Click(kSurface);
  EXPECT_EQ(added, 1);
  EXPECT_EQ(dialog.m_nSurfaceClicks, 3);
}

TEST(DialogControls, DropDownListsAndRadioGroupsExchangeTheirIndex) {
  AppSession s;  // the port that answers the framework's messages
  s.Start();
  ControlsDialog dialog;
  dialog.show();
  DialogDriver drive(dialog);
  dialog.m_nKind = 2;
  dialog.m_dHeight = 1.5;
  dialog.m_nLeftType = 1;
  dialog.m_nRightType = 0;
  dialog.UpdateData(false);
  EXPECT_EQ(drive.Text(kLeftKind), QStringLiteral("草地"));
  EXPECT_EQ(std::vector<bool>({drive.IsChecked(kLeftSpecular), drive.IsChecked(kLeftScattered),
                               drive.IsChecked(kRightSpecular), drive.IsChecked(kRightScattered)}),
            std::vector<bool>({false, true, true, false}))
      << "the two pairs of one group box are two groups";

  // The user changes the right pair only, and the list.
  drive.Click(kRightScattered);
  EXPECT_TRUE(drive.IsChecked(kLeftScattered));
  drive.Select(kLeftKind, 3);
  ASSERT_TRUE(dialog.UpdateData(true)) << "an index, not a number typed in";
  EXPECT_EQ(dialog.m_nKind, 3);
  EXPECT_EQ(dialog.m_nLeftType, 1);
  EXPECT_EQ(dialog.m_nRightType, 1);

  // -1 is no choice either way.
  dialog.m_nKind = -1;
  dialog.m_nLeftType = -1;
  dialog.UpdateData(false);
  EXPECT_EQ(drive.SelectedIndex(kLeftKind), -1);
  EXPECT_FALSE(drive.IsChecked(kLeftSpecular));
  EXPECT_FALSE(drive.IsChecked(kLeftScattered));
  EXPECT_TRUE(drive.IsChecked(kRightScattered));
  dialog.m_nKind = 0;
  dialog.m_nLeftType = 0;
  ASSERT_TRUE(dialog.UpdateData(true));
  EXPECT_EQ(dialog.m_nKind, -1);
  EXPECT_EQ(dialog.m_nLeftType, -1);

  // A refused number elsewhere writes none of the indices.
  drive.Select(kLeftKind, 1);
  drive.Click(kLeftSpecular);
  drive.SetText(kHeight, QStringLiteral("abc"));
  s.m_ui.ExpectMessageBox(EMessageAnswer::Ok);
  EXPECT_FALSE(dialog.UpdateData(true));
  EXPECT_EQ(LastPrompt(s.m_ui).text, u"数字を入力してください。");
  EXPECT_EQ(dialog.m_nKind, -1);
  EXPECT_EQ(dialog.m_nLeftType, -1);
}

TEST(DialogControls, EnableControlsTakesAListOfIds) {
  ControlsDialog dialog;
  DialogDriver drive(dialog);
  dialog.EnableControls({kSurface, kLeftKind, 4711}, false);  // 4711: no such control
  EXPECT_FALSE(drive.IsEnabled(kSurface));
  EXPECT_FALSE(drive.IsEnabled(kLeftKind));
  EXPECT_TRUE(drive.IsEnabled(kHeight));
  const std::vector<int> ids = {kLeftKind, kHeight};
  dialog.EnableControls(ids, false);
  EXPECT_FALSE(drive.IsEnabled(kHeight));
  dialog.EnableControls(ids, true);
  EXPECT_TRUE(drive.IsEnabled(kLeftKind));
  EXPECT_TRUE(drive.IsEnabled(kHeight));
  EXPECT_FALSE(drive.IsEnabled(kSurface));
}

// A mouse click on a row of the list, with the keys held.
void ClickRow(ReportList& list, int row, Qt::KeyboardModifiers keys) {
  const QPoint at = row >= 0 ? list.visualItemRect(list.item(row, 0)).center()
                             : QPoint(5, list.viewport()->height() - 3);
  QTest::mouseClick(list.viewport(), Qt::LeftButton, keys, at);
}

TEST(DialogControls, PointTablesSelectRangesAndSingleRows) {
  ReportList list;
  list.resize(400, 400);
  SetUpPointTable(list, true);
  list.show();
  std::vector<CVector3D> points;
  for (int i = 0; i < 6; ++i) points.push_back({i * 1.5, -2.25 * i, 10.0 + i});
  ASSERT_TRUE(FillPointTable(list, points, 7));
  EXPECT_EQ(list.GetSelectedRows(), std::vector<int>{5}) << "row 7 clamped to the last";
  EXPECT_EQ(list.columnCount(), 3);
  EXPECT_EQ(list.GetColumnTitle(1), GetPointColumnTitles()[1]);
  EXPECT_EQ(list.GetItemText(3, 0), u"4.500");
  EXPECT_EQ(list.GetItemText(3, 1), u"-6.750");
  EXPECT_EQ(list.GetItemText(3, 2), u"13.000");

  int reported = -2;
  QObject::connect(&list, &ReportList::rowSelected, [&](int row) { reported = row; });
  ClickRow(list, 1, Qt::NoModifier);
  ClickRow(list, 3, Qt::ShiftModifier);
  EXPECT_EQ(list.GetSelectedRows(), (std::vector<int>{1, 2, 3})) << "Shift+click takes the range";
  ClickRow(list, 5, Qt::ControlModifier);
  EXPECT_EQ(list.GetSelectedRows(), (std::vector<int>{1, 2, 3, 5}));
  ClickRow(list, 2, Qt::ControlModifier);
  EXPECT_EQ(list.GetSelectedRows(), (std::vector<int>{1, 3, 5})) << "Ctrl+click takes one row out";
  EXPECT_EQ(list.GetSelectedRow(), 1) << "the first selected row";
  EXPECT_EQ(reported, 1);
  ClickRow(list, 4, Qt::NoModifier);
  EXPECT_EQ(list.GetSelectedRows(), std::vector<int>{4});
  ClickRow(list, -1, Qt::NoModifier);
  EXPECT_TRUE(list.GetSelectedRows().empty()) << "the empty area clears the selection";
  EXPECT_EQ(list.GetSelectedRow(), -1);
  list.SelectRow(2);
  EXPECT_EQ(list.GetSelectedRows(), std::vector<int>{2});

  EXPECT_FALSE(FillPointTable(list, {}, 0));
  EXPECT_EQ(list.rowCount(), 0);
  EXPECT_EQ(list.GetSelectedRow(), -1);

  // A list of one selected row keeps taking a single row.
  SetUpPointTable(list, false);
  FillPointTable(list, points, 1);
  ClickRow(list, 4, Qt::ShiftModifier);
  EXPECT_EQ(list.GetSelectedRows(), std::vector<int>{4});
}

// Home and End go to the first and the last row, from any column, in a list
// of one selectable row and (Shift taking the range) of several; the row is
// reported as selected.
TEST(DialogControls, HomeAndEndGoToTheFirstAndTheLastRow) {
  for (const bool multi : {false, true}) {
    SCOPED_TRACE(multi ? "several rows" : "one row");
    ReportList list;
    list.resize(400, 300);
    SetUpPointTable(list, multi);
    list.show();
    std::vector<CVector3D> points;
    for (int i = 0; i < 6; ++i) points.push_back({1.0 * i, 2.0 * i, 3.0 * i});
    FillPointTable(list, points, 2);
    list.setCurrentCell(2, 1);
    list.setFocus();
    int reported = -1;
    QObject::connect(&list, &ReportList::rowSelected, [&](int row) { reported = row; });
    QTest::keyClick(&list, Qt::Key_End);
    EXPECT_EQ(list.GetSelectedRows(), std::vector<int>{5});
    EXPECT_EQ(reported, 5);
    QTest::keyClick(&list, Qt::Key_Home);
    EXPECT_EQ(list.GetSelectedRows(), std::vector<int>{0});
    EXPECT_EQ(reported, 0);
    if (multi) {
      QTest::keyClick(&list, Qt::Key_End, Qt::ShiftModifier);
      EXPECT_EQ(list.GetSelectedRows(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    }
  }
}

}  // namespace
