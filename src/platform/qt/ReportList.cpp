#include "platform/qt/ReportList.h"

#include <QHeaderView>
#include <QScrollBar>
#include <algorithm>

#include "platform/qt/QtText.h"

ReportList::ReportList(QWidget* parent) : QTableWidget(parent) {
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setShowGrid(true);
  setWordWrap(false);
  setTabKeyNavigation(false);
  verticalHeader()->setVisible(false);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setStretchLastSection(false);
  // The selection looks the same whether or not the list has the focus.
  QPalette p = palette();
  for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
    p.setColor(QPalette::Inactive, role, p.color(QPalette::Active, role));
  setPalette(p);
  // A column the user drags keeps the user's width.
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int) {
    if (!m_bSizing && column >= 0 && column < static_cast<int>(m_userSized.size()))
      m_userSized[static_cast<std::size_t>(column)] = true;
  });
  connect(this, &QTableWidget::itemSelectionChanged, this, [this] {
    const int row = GetSelectedRow();
    if (row >= 0) emit rowSelected(row);
  });
}

void ReportList::SetMaxWidth(int width) { m_nMaxWidth = width; }

void ReportList::SetColumns(const std::vector<CString>& titles) {
  setColumnCount(static_cast<int>(titles.size()));
  QStringList labels;
  for (const CString& t : titles) labels << ToQString(t);
  setHorizontalHeaderLabels(labels);
  m_needed.clear();
  m_userSized.clear();
  MeasureColumns();
  UpdateMinimumWidth();
}

CString ReportList::GetColumnTitle(int column) const {
  const QTableWidgetItem* item = horizontalHeaderItem(column);
  return item != nullptr ? FromQString(item->text()) : CString();
}

void ReportList::DeleteAllItems() {
  setRowCount(0);
  MeasureColumns();
}

void ReportList::AppendRow(const std::vector<CString>& texts) {
  if (m_needed.size() != static_cast<std::size_t>(columnCount())) MeasureColumns();
  const int row = rowCount();
  insertRow(row);
  for (int c = 0; c < columnCount() && c < static_cast<int>(texts.size()); ++c)
    setItem(row, c, new QTableWidgetItem(ToQString(texts[static_cast<std::size_t>(c)])));
  bool wider = false;
  for (int c = 0; c < columnCount(); ++c) {
    int& needed = m_needed[static_cast<std::size_t>(c)];
    const int cell = CellWidth(row, c);
    if (cell <= needed) continue;
    needed = cell;
    FitColumn(c);
    wider = true;
  }
  if (wider) UpdateMinimumWidth();
}

int ReportList::CellWidth(int row, int column) const {
  // What the item delegate asks for the text (the text and the margins it
  // is drawn within), and the grid line at the column's right.
  if (item(row, column) == nullptr) return 0;
  return sizeHintForIndex(model()->index(row, column)).width() + (showGrid() ? 1 : 0);
}

void ReportList::MeasureColumns() {
  const auto count = static_cast<std::size_t>(columnCount());
  m_needed.assign(count, 0);
  m_userSized.resize(count, false);
  for (int c = 0; c < columnCount(); ++c) {
    // The title: the header's own size for the text.
    int& needed = m_needed[static_cast<std::size_t>(c)];
    needed = horizontalHeader()->sectionSizeHint(c);
    for (int row = 0; row < rowCount(); ++row) needed = std::max(needed, CellWidth(row, c));
    FitColumn(c);
  }
}

int ReportList::MaxColumnWidth() const {
  return m_nMaxWidth - 2 * frameWidth() - verticalScrollBar()->sizeHint().width();
}

void ReportList::FitColumn(int column) {
  if (m_userSized[static_cast<std::size_t>(column)]) return;
  m_bSizing = true;
  setColumnWidth(column, std::min(m_needed[static_cast<std::size_t>(column)], MaxColumnWidth()));
  m_bSizing = false;
}

void ReportList::UpdateMinimumWidth() {
  int total = 0;
  for (int c = 0; c < columnCount(); ++c) total += columnWidth(c);
  // Wide enough to show every column, up to the widest the list may be.
  // At that width the view is MaxColumnWidth wide, as wide as the widest
  // column is made, so every column fits in the view.
  const int wanted = total + 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
  setMinimumWidth(std::min(std::max(wanted, minimumWidth()), m_nMaxWidth));
}

CString ReportList::GetItemText(int row, int column) const {
  const QTableWidgetItem* cell = item(row, column);
  return cell != nullptr ? FromQString(cell->text()) : CString();
}

void ReportList::SetMultiSelection(bool multi) {
  setSelectionMode(multi ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

bool ReportList::IsMultiSelection() const { return selectionMode() == QAbstractItemView::ExtendedSelection; }

void ReportList::SelectRow(int row) {
  if (row < 0 || row >= rowCount()) return;
  setCurrentCell(row, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  scrollToItem(item(row, 0));
}

int ReportList::GetSelectedRow() const {
  const std::vector<int> rows = GetSelectedRows();
  return rows.empty() ? -1 : rows.front();
}

std::vector<int> ReportList::GetSelectedRows() const {
  std::vector<int> rows;
  if (selectionModel() == nullptr) return rows;
  for (const QModelIndex& index : selectionModel()->selectedRows()) rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

QItemSelectionModel::SelectionFlags ReportList::selectionCommand(const QModelIndex& index, const QEvent* event) const {
  if (IsMultiSelection()) return QTableWidget::selectionCommand(index, event);
  // Never a deselection: the empty area changes nothing, a click on a row
  // (with or without Ctrl) selects that row alone.
  if (!index.isValid()) return QItemSelectionModel::NoUpdate;
  return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
}

QModelIndex ReportList::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  if ((action != MoveHome && action != MoveEnd) || rowCount() == 0)
    return QTableWidget::moveCursor(action, modifiers);
  const int column = std::max(currentColumn(), 0);
  return model()->index(action == MoveHome ? 0 : rowCount() - 1, column);
}
