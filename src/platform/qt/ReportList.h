#pragma once
// The report list of the list dialogs: a table with grid lines in which a
// click selects a whole row and only one; the selection stays visible while
// the dialog is inactive and cannot be taken away by a click into the empty
// area or a Ctrl-click, so a list with rows always has a selected row once
// one has been selected. Every change of the selected row, whether the user
// or the code made it, reports the row through rowSelected.
//
// A list switched to several selectable rows (SetMultiSelection, the point
// tables) selects as file lists do: a click selects its row alone,
// Shift+click the range from the last clicked row, Ctrl+click adds or
// removes one row, and a click into the empty area clears the selection.
// GetSelectedRows gives the rows in ascending order, GetSelectedRow the
// first of them; rowSelected reports the first selected row after every
// change that leaves one.

#include <QTableWidget>
#include <vector>

#include "platform/core/Text.h"

class ReportList : public QTableWidget {
  Q_OBJECT
 public:
  explicit ReportList(QWidget* parent = nullptr);

  // Replaces the columns: left-aligned, each as wide as its title (the
  // titles' trailing ideographic spaces widen their columns).
  void SetColumns(const std::vector<CString>& titles);
  CString GetColumnTitle(int column) const;

  void DeleteAllItems() { setRowCount(0); }
  // Appends a row with the texts (missing cells stay empty).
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
};
