/*
 * Finds the vector an editor works on from an edit-target kind and an index path, which holds one
 * index per level above that vector: ground line, then road, then lane or bridge. Each
 * ResolveEditTarget specialisation first checks the kind and that the path's length equals
 * GetEditTargetDepth. It then walks the indices through At and returns null at the first index out
 * of range. CheckEditTargetPath is the throwing form of the same length check.
 */
#include "editing/EditGroup.h"

#include <stdexcept>
#include <string>

namespace {

// The element at index i, or null when i lies outside the vector.
template <class T>
T* At(std::vector<T>& v, int i) {
  // Negative indices are refused before the cast, so -1 never wraps to a huge size_t.
  return i >= 0 && i < static_cast<int>(v.size()) ? &v[static_cast<std::size_t>(i)] : nullptr;
}

// A kind outside the switch has depth -1, which no path length matches.
bool Fits(EEditTarget kind, const CIndexPath& path) {
  return static_cast<int>(path.size()) == GetEditTargetDepth(kind);
}

// path[0] is read without a check; it is reached only for kinds of depth 1 or more, after Fits has
// confirmed the path's length.
CGroundLine* GroundLine(CRoadTrafficNoise& model, const CIndexPath& path) { return At(model.m_groundLines, path[0]); }

// The vector of the ground line at the path's first index, or null.
template <class T>
std::vector<T>* OfGroundLine(CRoadTrafficNoise& model, const CIndexPath& path, std::vector<T> CGroundLine::*member) {
  CGroundLine* g = GroundLine(model, path);
  return g ? &(g->*member) : nullptr;
}

// path[1] is read only for kinds of depth 2 or 3, whose paths Fits has already checked.
CRoad* Road(CRoadTrafficNoise& model, const CIndexPath& path) {
  CGroundLine* g = GroundLine(model, path);
  return g ? At(g->m_roads, path[1]) : nullptr;
}

// The vector of the road at the path's first two indices, or null.
template <class T>
std::vector<T>* OfRoad(CRoadTrafficNoise& model, const CIndexPath& path, std::vector<T> CRoad::*member) {
  CRoad* r = Road(model, path);
  return r ? &(r->*member) : nullptr;
}

}  // namespace

int GetEditTargetDepth(EEditTarget kind) {
  switch (kind) {
    case EEditTarget::GroundLines:
    case EEditTarget::Buildings: return 0;
    case EEditTarget::Roads:
    case EEditTarget::Walls: return 1;
    case EEditTarget::Lanes:
    case EEditTarget::Tunnels:
    case EEditTarget::ElevatedBridges:
    case EEditTarget::CanalRoads: return 2;
    case EEditTarget::RunningSections:
    case EEditTarget::VirtualLanes: return 3;
  }
  // Reached only for a value outside the enumerators.
  return -1;
}

void CheckEditTargetPath(EEditTarget kind, const CIndexPath& path) {
  // Example: Lanes with a one-index path throws, naming 1 index and depth 2.
  if (!Fits(kind, path))
    throw std::invalid_argument("an edit target path of " + std::to_string(path.size()) + " indices for a kind of depth " +
                                std::to_string(GetEditTargetDepth(kind)));
}

template <>
std::vector<CGroundLine>* ResolveEditTarget(CRoadTrafficNoise& model, EEditTarget kind, const CIndexPath& path) {
  return kind == EEditTarget::GroundLines && Fits(kind, path) ? &model.m_groundLines : nullptr;
}

template <>
std::vector<CBuilding>* ResolveEditTarget(CRoadTrafficNoise& model, EEditTarget kind, const CIndexPath& path) {
  return kind == EEditTarget::Buildings && Fits(kind, path) ? &model.m_buildings : nullptr;
}

template <>
std::vector<CRoad>* ResolveEditTarget(CRoadTrafficNoise& model, EEditTarget kind, const CIndexPath& path) {
  return kind == EEditTarget::Roads && Fits(kind, path) ? OfGroundLine(model, path, &CGroundLine::m_roads) : nullptr;
}

template <>
std::vector<CWall>* ResolveEditTarget(CRoadTrafficNoise& model, EEditTarget kind, const CIndexPath& path) {
  return kind == EEditTarget::Walls && Fits(kind, path) ? OfGroundLine(model, path, &CGroundLine::m_walls) : nullptr;
}

template <>
std::vector<CTunnel>* ResolveEditTarget(CRoadTrafficNoise& model, EEditTarget kind, const CIndexPath& path) {
  return kind == EEditTarget::Tunnels && Fits(kind, path) ? OfRoad(model, path, &CRoad::m_tunnels) : nullptr;
}

template <>
std::vector<CElevatedBridge>* ResolveEditTarget(CRoadTrafficNoise& model, EEditTarget kind, const CIndexPath& path) {
  return kind == EEditTarget::ElevatedBridges && Fits(kind, path) ? OfRoad(model, path, &CRoad::m_bridges) : nullptr;
}

template <>
std::vector<CCanalRoad>* ResolveEditTarget(CRoadTrafficNoise& model, EEditTarget kind, const CIndexPath& path) {
  return kind == EEditTarget::CanalRoads && Fits(kind, path) ? OfRoad(model, path, &CRoad::m_canalRoads) : nullptr;
}

template <>
std::vector<CTrafficLane>* ResolveEditTarget(CRoadTrafficNoise& model, EEditTarget kind, const CIndexPath& path) {
  // One vector type serves two kinds: Lanes are the road's own lanes at depth 2, and VirtualLanes
  // are the lanes of the bridge at path[2], at depth 3.
  if (!Fits(kind, path)) return nullptr;
  if (kind == EEditTarget::Lanes) return OfRoad(model, path, &CRoad::m_lanes);
  if (kind != EEditTarget::VirtualLanes) return nullptr;
  CRoad* r = Road(model, path);
  CElevatedBridge* b = r ? At(r->m_bridges, path[2]) : nullptr;
  return b ? &b->m_virtualLanes : nullptr;
}

template <>
std::vector<CRunningSection>* ResolveEditTarget(CRoadTrafficNoise& model, EEditTarget kind, const CIndexPath& path) {
  if (kind != EEditTarget::RunningSections || !Fits(kind, path)) return nullptr;
  CRoad* r = Road(model, path);
  // A running section's path is ground line, road, lane, so the lane index is path[2].
  CTrafficLane* lane = r ? At(r->m_lanes, path[2]) : nullptr;
  return lane ? &lane->m_sections : nullptr;
}
