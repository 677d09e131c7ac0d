#pragma once
// The X/Y/Z point tables of the editors: a ground line's polyline in the
// ground-line editor (several rows selectable) and the listed prediction
// points in the prediction dialog. Columns "　　　　X　　　　",
// "　　　　Y　　　　", "　　　　Z　　　　", sized to their titles; one row
// of "%.3f" of x, y and z per point.
//
//   SetUpPointTable(*GetItem<ReportList>(IDC_LIST), true);           // at opening
//   const bool any = FillPointTable(list, line.m_polyline.m_points, nSelect);
//   EnableControls({1019, 1038, 1041, 1042, 1045, 1008}, any);

#include <vector>

#include "model/Vector3D.h"

class ReportList;

// The three columns, and whether several rows can be selected.
void SetUpPointTable(ReportList& list, bool multiSelection);

// Refills the rows; with points, selects and focuses row nSelect clamped
// into the table (a negative one selects row 0). False when there are no
// points (nothing selected then).
bool FillPointTable(ReportList& list, const std::vector<CVector3D>& points, int nSelect);
