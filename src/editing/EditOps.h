#pragma once
// What the list and editor dialogs do to an edit group and the working
// model, apart from any window: adding, changing, deleting and moving items,
// backing up and restoring, the snapshot of an item whose child list is
// open, and the resets when a dialog closes.
//
// Every operation finds the target and the item through the group's path
// at the moment it runs, so nothing read here can point into a vector that
// has since grown, shrunk or been replaced. An operation on a group whose
// path leads nowhere changes nothing and reports so.

#include <utility>
#include <vector>

#include "editing/EditGroup.h"

// Add: backs the target up, appends the item and selects it. False without
// a target.
template <class T>
bool AddEditItem(CEditGroup<T>& group, CRoadTrafficNoise& model, T item) {
  std::vector<T>* target = group.GetTarget(model);
  if (target == nullptr) return false;
  group.m_editBackup = *target;
  target->push_back(std::move(item));
  group.m_nSelIndex = static_cast<int>(target->size()) - 1;
  return true;
}

// Add for lists that start a new item from the selected one: the copy is
// taken before the append (which may move every item), the fallback is used
// without a selection.
template <class T>
bool AddCopyOfSelection(CEditGroup<T>& group, CRoadTrafficNoise& model, T fallback) {
  const T* selected = group.GetSelItem(model);
  T item = selected != nullptr ? *selected : std::move(fallback);
  return AddEditItem(group, model, std::move(item));
}

// Change: backs the target up; the editor edits the current selection.
// False without a target or a selected item.
template <class T>
bool BeginChange(CEditGroup<T>& group, CRoadTrafficNoise& model) {
  std::vector<T>* target = group.GetTarget(model);
  if (target == nullptr || group.GetSelItem(model) == nullptr) return false;
  group.m_editBackup = *target;
  return true;
}

// Delete: erases the item of the row. Returns the row to select next (the
// list clamps it), or -1 when nothing was erased.
template <class T>
int DeleteEditItem(CEditGroup<T>& group, CRoadTrafficNoise& model, int row) {
  std::vector<T>* target = group.GetTarget(model);
  if (target == nullptr || row < 0 || row >= static_cast<int>(target->size())) return -1;
  target->erase(target->begin() + row);
  return row;
}

// Up (delta -1) and Down (+1): swaps the item of the row with its
// neighbour. Returns the item's new row, or -1 when it did not move (no
// target, no such row, already at that end).
template <class T>
int MoveEditItem(CEditGroup<T>& group, CRoadTrafficNoise& model, int row, int delta) {
  std::vector<T>* target = group.GetTarget(model);
  const int to = row + delta;
  if (target == nullptr || row < 0 || row >= static_cast<int>(target->size()) || to < 0 ||
      to >= static_cast<int>(target->size()))
    return -1;
  std::swap((*target)[static_cast<std::size_t>(row)], (*target)[static_cast<std::size_t>(to)]);
  return to;
}

// An editor's Cancel: the target as it was when the list opened the editor,
// no selection, no snapshot.
template <class T>
void CancelEdit(CEditGroup<T>& group, CRoadTrafficNoise& model) {
  if (std::vector<T>* target = group.GetTarget(model)) *target = group.m_editBackup;
  group.m_nSelIndex = -1;
  group.m_parentSnapshot = T{};
}

// An editor going down to a child list: a copy of the edited item, whose
// fields the editor has just applied. False without an item.
template <class T>
bool TakeParentSnapshot(CEditGroup<T>& group, CRoadTrafficNoise& model) {
  const T* item = group.GetSelItem(model);
  if (item == nullptr) return false;
  group.m_parentSnapshot = *item;
  return true;
}

// A child list's Cancel: the parent's item as its snapshot holds it. False
// without an item.
template <class T>
bool RestoreParentSnapshot(CEditGroup<T>& group, CRoadTrafficNoise& model) {
  T* item = group.GetSelItem(model);
  if (item == nullptr) return false;
  *item = group.m_parentSnapshot;
  return true;
}

// A child list closing with OK or Cancel: its group forgets the selection,
// the entry mode, the backup and the snapshot.
template <class T>
void CloseChildGroup(CEditGroup<T>& group) {
  group.m_nSelIndex = -1;
  group.m_nEntryMode = 0;
  group.m_editBackup.clear();
  group.m_parentSnapshot = T{};
}

// A top-level list closing: OK copies the working model's vector into the
// committed model; then the working model starts afresh and the group
// forgets the backup, the selection and the snapshot.
template <class T>
void CloseTopLevelGroup(CEditGroup<T>& group, CRoadTrafficNoise& working, CRoadTrafficNoise& committed,
                        std::vector<T> CRoadTrafficNoise::*vector, bool commit) {
  if (commit) committed.*vector = working.*vector;
  working = CRoadTrafficNoise();
  group.m_editBackup.clear();
  group.m_nSelIndex = -1;
  group.m_parentSnapshot = T{};
}

// The ground-line list's moving copy: a new ground line whose polyline is
// the selected line's moved by horizontal metres to the left of its
// direction (right when negative) and vertical metres up; every other field
// of the new line is the default (surface on, no roads, no walls, no memo).
// The moved polyline is built from the selected line before the append,
// which may move every line. The new line is appended and selected, and
// only then is the backup taken, so the backup holds it: the editor's
// Cancel keeps the moved copy and undoes only the edits made in the editor.
// False, nothing changed, without a selected line.
bool AddMovedGroundLine(CEditGroup<CGroundLine>& group, CRoadTrafficNoise& model, double horizontal, double vertical);
