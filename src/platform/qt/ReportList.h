#pragma once
// The report list of the list dialogs: a table with grid lines in which a
// click selects a whole row and only one; the selection stays visible while
// the dialog is inactive and cannot be taken away by a click into the empty
// area or a Ctrl-click, so a list with rows always has a selected row once
// one has been selected. Every change of the selected row, whether the user
// or the code made it, reports the row through rowSelected.
//
// Home and End go to the first and the last row, as in a list view (a
// table's own keys would go to the first and the last column of the row).
// Return is left to the dialog, which presses its default button, as it
// does for a field.
//
// A list switched to several selectable rows (SetMultiSelection, the point
// tables) selects as file lists do: a click selects its row alone,
// Shift+click the range from the last clicked row, Ctrl+click adds or
// removes one row, and a click into the empty area clears the selection.
// GetSelectedRows gives the rows in ascending order, GetSelectedRow the
// first of them; rowSelected reports the first selected row after every
// change that leaves one.
//
// Every column is as wide as the larger of its title and its widest cell,
// so that nothing is cut short, but no wider than the narrowest view the
// list is given for it: wider text is reached with the horizontal scroll
// bar. The widths follow the rows as they are appended and go back to the
// titles' when the rows are deleted; a column the user has dragged keeps
// the width the user gave it until the columns are set again. The list asks
// for the width of all its columns (its minimum width only grows, up to the
// widest it may be), so that the dialog around it grows with it.

#include <QTableWidget>
#include <vector>

#include "platform/core/Text.h"

class ReportList : public QTableWidget {
  Q_OBJECT
 public:
  explicit ReportList(QWidget* parent = nullptr);

  // The widest the list asks to be, so that the dialog around it fits the
  // screen; 1000 pixels unless set. Set it before the columns.
  void SetMaxWidth(int width);

  // Replaces the columns: left-aligned, each as wide as its title (the
  // titles' trailing ideographic spaces widen their columns).
  void SetColumns(const std::vector<CString>& titles);
  CString GetColumnTitle(int column) const;

  // Deletes every row; the columns go back to their titles' widths.
  void DeleteAllItems();
  // Appends a row with the texts (missing cells stay empty), widening the
  // columns its cells need.
  void AppendRow(const std::vector<CString>& texts);
  CString GetItemText(int row, int column) const;

  // One selected row (the default) or several.
  void SetMultiSelection(bool multi);
  bool IsMultiSelection() const;

  // Selects and focuses the row alone; rowSelected follows.
  void SelectRow(int row);
  // The selected row (of several, the first), -1 for none.
  int GetSelectedRow() const;
  // Every selected row, ascending.
  std::vector<int> GetSelectedRows() const;

 signals:
  void rowSelected(int row);

 protected:
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                       const QEvent* event = nullptr) const override;
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

 private:
  // The width the cell's text needs, 0 for no cell.
  int CellWidth(int row, int column) const;
  // Measures every column afresh (its title and its cells) and fits it.
  void MeasureColumns();
  // The widest a column is made: the view's width when the list is as wide
  // as it asks to be at most.
  int MaxColumnWidth() const;
  // Gives the column the width it needs (unless the user has sized it).
  void FitColumn(int column);
  // Asks for the width of every column.
  void UpdateMinimumWidth();

  // Per column: the width its title and its widest cell need, and whether
  // the user has dragged it.
  std::vector<int> m_needed;
  std::vector<bool> m_userSized;
  int m_nMaxWidth = 1000;
  bool m_bSizing = false;  // the list itself is setting a width
};
