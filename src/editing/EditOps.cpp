/*
 * Defines the ground-line list's moving copy, the only non-template operation here.
 */
#include "editing/EditOps.h"

bool AddMovedGroundLine(CEditGroup<CGroundLine>& group, CRoadTrafficNoise& model, double horizontal, double vertical) {
  const CGroundLine* selected = group.GetSelItem(model);
  if (selected == nullptr) return false;
  CGroundLine moved;
  moved.m_polyline = selected->m_polyline.GetOffsetPolyline(horizontal, vertical);
  // GetTarget cannot be null here, because GetSelItem returned an item.
  std::vector<CGroundLine>& lines = *group.GetTarget(model);
  lines.push_back(std::move(moved));
  group.m_nSelIndex = static_cast<int>(lines.size()) - 1;
  group.m_editBackup = lines;
  return true;
}
