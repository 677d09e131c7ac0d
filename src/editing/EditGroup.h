#pragma once
// The edit state of one object kind, shared by the document, its dialogs and
// its views while the user edits the working model.
//
// A group does not hold pointers into the model: it holds the path of
// indices that leads from the model to the vector being edited (the ground
// line, road, lane or elevated road it lies in) and the selected index, and
// finds the vector and the item again on every use. A vector that grows or
// an item that is erased therefore never leaves a group pointing at freed
// memory; a path that no longer leads anywhere gives no target.

#include <vector>

#include "model/RoadTrafficNoise.h"

// Which vector of the model a group edits.
enum class EEditTarget {
  GroundLines,      // the model's ground lines (path: none)
  Roads,            // the roads of a ground line (path: ground line)
  Lanes,            // the lanes of a road (path: ground line, road)
  RunningSections,  // the sections of a lane (path: ground line, road, lane)
  Tunnels,          // the tunnels of a road (path: ground line, road)
  ElevatedBridges,  // the elevated roads of a road (path: ground line, road)
  VirtualLanes,     // the virtual lanes of an elevated road (path: ground line, road, elevated road)
  CanalRoads,       // the semi-underground roads of a road (path: ground line, road)
  Walls,            // the walls of a ground line (path: ground line)
  Buildings         // the model's buildings (path: none)
};

using CIndexPath = std::vector<int>;

// The number of indices a path of the kind holds.
int GetEditTargetDepth(EEditTarget kind);

// Raises std::invalid_argument when the path's length does not fit the kind.
void CheckEditTargetPath(EEditTarget kind, const CIndexPath& path);

// The vector the path leads to in the model, or null when an index is out of
// range or the path's length does not fit the kind. Defined for the item
// type of each kind.
template <class T>
std::vector<T>* ResolveEditTarget(CRoadTrafficNoise& model, EEditTarget kind, const CIndexPath& path);
template <>
std::vector<CGroundLine>* ResolveEditTarget(CRoadTrafficNoise&, EEditTarget, const CIndexPath&);
template <>
std::vector<CBuilding>* ResolveEditTarget(CRoadTrafficNoise&, EEditTarget, const CIndexPath&);
template <>
std::vector<CRoad>* ResolveEditTarget(CRoadTrafficNoise&, EEditTarget, const CIndexPath&);
template <>
std::vector<CWall>* ResolveEditTarget(CRoadTrafficNoise&, EEditTarget, const CIndexPath&);
template <>
std::vector<CTrafficLane>* ResolveEditTarget(CRoadTrafficNoise&, EEditTarget, const CIndexPath&);
template <>
std::vector<CRunningSection>* ResolveEditTarget(CRoadTrafficNoise&, EEditTarget, const CIndexPath&);
template <>
std::vector<CTunnel>* ResolveEditTarget(CRoadTrafficNoise&, EEditTarget, const CIndexPath&);
template <>
std::vector<CElevatedBridge>* ResolveEditTarget(CRoadTrafficNoise&, EEditTarget, const CIndexPath&);
template <>
std::vector<CCanalRoad>* ResolveEditTarget(CRoadTrafficNoise&, EEditTarget, const CIndexPath&);

template <class T>
class CEditGroup {
 public:
  explicit CEditGroup(EEditTarget kind) : m_kind(kind) {}

  // The document mode at which the group's list or editor was entered.
  int m_nEntryMode = 0;
  // Copy of the target taken when an editor is entered from the list.
  std::vector<T> m_editBackup;
  // Index of the item being edited in the target, -1 for none.
  int m_nSelIndex = -1;
  // Copy of the item taken when the user goes from its editor to a child list.
  T m_parentSnapshot{};

  EEditTarget GetKind() const { return m_kind; }

  // Back to the state of a group that was never used.
  void Reset() {
    m_nEntryMode = 0;
    m_bHasTarget = false;
    m_targetPath.clear();
    m_editBackup.clear();
    m_nSelIndex = -1;
    m_parentSnapshot = T{};
  }

  // Makes the vector at the path the target; a path whose length does not
  // fit the kind raises std::invalid_argument.
  void SetTarget(CIndexPath path);
  bool HasTarget() const { return m_bHasTarget; }
  const CIndexPath& GetTargetPath() const { return m_targetPath; }

  // The vector being edited, or null when there is none or its path no
  // longer leads anywhere.
  std::vector<T>* GetTarget(CRoadTrafficNoise& model) const {
    return m_bHasTarget ? ResolveEditTarget<T>(model, m_kind, m_targetPath) : nullptr;
  }
  // The item being edited, or null when there is no target, no selection or
  // the selection lies outside the target.
  T* GetSelItem(CRoadTrafficNoise& model) const {
    std::vector<T>* target = GetTarget(model);
    if (target == nullptr || m_nSelIndex < 0 || m_nSelIndex >= static_cast<int>(target->size())) return nullptr;
    return &(*target)[static_cast<std::size_t>(m_nSelIndex)];
  }
  // The path of the selected item, which a child group's path starts with.
  CIndexPath GetSelItemPath() const {
    CIndexPath path = m_targetPath;
    path.push_back(m_nSelIndex);
    return path;
  }

 private:
  EEditTarget m_kind;
  bool m_bHasTarget = false;
  CIndexPath m_targetPath;
};

// The edit state of the prediction set-up: its target is the working model's
// set-up itself.
class CPredictionGroup {
 public:
  // 35 while the prediction dialog's changes are to be committed.
  int m_nEntryMode = 0;
  // Selected point of the point list, -1 for none.
  int m_nSelIndex = -1;

  void Reset() {
    m_nEntryMode = 0;
    m_nSelIndex = -1;
    m_bHasTarget = false;
  }
  void SetTarget() { m_bHasTarget = true; }
  void ClearTarget() { m_bHasTarget = false; }
  bool HasTarget() const { return m_bHasTarget; }
  CCalcInfo* GetTarget(CRoadTrafficNoise& model) const { return m_bHasTarget ? &model.m_calcInfo : nullptr; }

 private:
  bool m_bHasTarget = false;
};

template <class T>
void CEditGroup<T>::SetTarget(CIndexPath path) {
  CheckEditTargetPath(m_kind, path);
  m_targetPath = std::move(path);
  m_bHasTarget = true;
}
