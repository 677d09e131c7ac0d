/*
 * Sets up and fills the three-column point tables, with the titles and row texts taken from the
 * cell-text helpers; each fill rebuilds every row before selecting one.
 */
#include "dialogs/PointTable.h"

#include <algorithm>

#include "editing/CellTexts.h"
#include "platform/qt/ReportList.h"

void SetUpPointTable(ReportList& list, bool multiSelection) {
  list.SetMultiSelection(multiSelection);
  const std::array<CString, 3> titles = GetPointColumnTitles();
  list.SetColumns({titles.begin(), titles.end()});
}

bool FillPointTable(ReportList& list, const std::vector<CVector3D>& points, int nSelect) {
  list.DeleteAllItems();
  for (const CVector3D& point : points) {
    const std::array<CString, 3> cells = GetPointRowTexts(point);
    list.AppendRow({cells.begin(), cells.end()});
  }
  if (points.empty()) return false;
  // With 3 points, nSelect 7 selects row 2 and nSelect -1 selects row 0.
  list.SelectRow(std::clamp(nSelect, 0, static_cast<int>(points.size()) - 1));
  return true;
}
