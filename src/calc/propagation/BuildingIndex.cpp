#include "calc/propagation/BuildingIndex.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <utility>

#include "calc/propagation/Buildings.h"
#include "calc/propagation/SceneIndex.h"
#include "calc/propagation/ThreadScratch.h"
#include "model/PlanPolygon.h"

namespace {

// A segment passes through a building only where it comes within the plan
// tolerance of the footprint (an end on a wall counts as inside it); the
// boxes are grown by twice that, far beyond any rounding.
constexpr double kSegmentReach = 2 * kBuildingPlanTolerance;
// How far beyond a polygon's box, and beyond the line of an edge of a
// convex polygon, a corner is still asked whether it lies inside the
// polygon [m]: the inside test decides the points near the polygon, far
// beyond its rounding.
constexpr double kCornerSearchReach = 1e-3;
// A polygon turns clearly at a vertex where the sine of its turn is beyond
// this, far beyond the rounding of the product that gives it.
constexpr double kClearTurn = 1e-9;

std::vector<CPlanBox> GrownBoxes(const std::vector<CBuilding>& buildings, CBuildingIndex::ESearch search) {
  std::vector<CPlanBox> boxes;
  if (search == CBuildingIndex::ESearch::Scan) return boxes;
  boxes.reserve(buildings.size());
  for (const CBuilding& b : buildings) boxes.push_back(CPlanBox::Of(b.m_corners).Widened(kSegmentReach));
  return boxes;
}

}  // namespace

CBuildingIndex::CBuildingIndex(const std::vector<CBuilding>& buildings, ESearch search)
    : m_pBuildings(&buildings), m_search(search), m_tree(GrownBoxes(buildings, search)) {
  if (IsScan()) return;
  m_prepared.reserve(buildings.size());
  for (const CBuilding& b : buildings) m_footprints.push_back(&m_prepared.emplace_back(b));
}

CBuildingIndex::CBuildingIndex(const std::vector<CBuilding>& buildings, const CSceneIndex& scene,
                               std::span<const std::size_t> numbers)
    : m_pBuildings(&buildings), m_search(ESearch::Indexed), m_tree(GrownBoxes(buildings, m_search)) {
  m_footprints.reserve(numbers.size());
  for (std::size_t i : numbers) m_footprints.push_back(&scene.GetPreparedFootprint(i));
}

bool CBuildingIndex::IsSegmentThrough(std::size_t i, const CVertex2D& A, const CVertex2D& B) const {
  if (IsScan()) return (*m_pBuildings)[i].IsSegmentThrough(A, B) != 0;
  return m_footprints[i]->IsSegmentThrough(A, B) != 0;
}

void CBuildingIndex::FindAlong(const CVertex2D& A, const CVertex2D& B, std::vector<std::size_t>& found) const {
  if (IsScan()) {
    found.resize(m_pBuildings->size());
    std::iota(found.begin(), found.end(), std::size_t{0});
    return;
  }
  m_tree.FindAlong(A, B, found);
  std::sort(found.begin(), found.end());
}

bool CBuildingIndex::IsAnySegmentThrough(const CVertex2D& A, const CVertex2D& B) const {
  CRecentBlocking recent;
  return IsAnySegmentThrough(A, B, recent);
}

void CBuildingIndex::CRecentBlocking::Note(std::size_t building) {
  // The building moves to the front, the last falls out when full.
  std::size_t at = 0;
  while (at < m_count && m_buildings[at] != building) ++at;
  if (at == m_count && m_count < m_buildings.size()) ++m_count;
  if (at == m_buildings.size()) --at;
  for (; at > 0; --at) m_buildings[at] = m_buildings[at - 1];
  m_buildings[0] = building;
}

bool CBuildingIndex::IsAnySegmentThrough(const CVertex2D& A, const CVertex2D& B, CRecentBlocking& recent) const {
  for (std::size_t i : recent.Get()) {
    if (IsSegmentThrough(i, A, B)) {
      recent.Note(i);
      return true;
    }
  }
  CThreadScratch<std::size_t> near;
  FindAlong(A, B, *near);
  const std::span<const std::size_t> asked = recent.Get();
  for (std::size_t i : *near) {
    if (std::find(asked.begin(), asked.end(), i) == asked.end() && IsSegmentThrough(i, A, B)) {
      recent.Note(i);
      return true;
    }
  }
  return false;
}

void CBuildingIndex::FindSegmentThrough(const CVertex2D& A, const CVertex2D& B,
                                        std::vector<std::size_t>& found) const {
  FindAlong(A, B, found);
  std::erase_if(found, [&](std::size_t i) { return !IsSegmentThrough(i, A, B); });
}

void CBuildingIndex::FindNear(std::initializer_list<const CCornerRegion*> regions,
                              std::vector<std::size_t>& found) const {
  found.clear();
  if (IsScan()) {
    found.resize(m_pBuildings->size());
    std::iota(found.begin(), found.end(), std::size_t{0});
    return;
  }
  CThreadScratch<std::size_t> near;
  for (const CCornerRegion* region : regions) {
    m_tree.Find(region->GetSearchBox(), *near);
    for (std::size_t i : *near)
      if (region->MayHoldCornerIn(m_footprints[i]->GetNearBox())) found.push_back(i);
  }
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
}

CCornerRegion::CCornerRegion(const CBuildingIndex& index, std::initializer_list<CVertex2D> polygon)
    : m_polygon(polygon) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  if (index.IsScan()) {
    m_searchBox = {-kInfinity, -kInfinity, kInfinity, kInfinity};
    return;
  }
  m_searchBox = CPlanBox::Of(polygon).Widened(kCornerSearchReach);
  // The turns at the vertices, each clearly one way beyond the rounding of
  // its product.
  const std::vector<CVertex2D> p(polygon);
  const std::size_t n = p.size();
  int turn = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const CVertex2D a = p[(i + 1) % n] - p[i];
    const CVertex2D b = p[(i + 2) % n] - p[(i + 1) % n];
    const double cross = Cross(a, b);
    const double clear = kClearTurn * a.GetLength() * b.GetLength();
    const int side = (cross > clear) - (cross < -clear);
    if (side == 0 || (turn != 0 && side != turn)) return;
    turn = side;
  }
  for (std::size_t i = 0; i < n; ++i) {
    const CVertex2D along = turn * (p[(i + 1) % n] - p[i]);
    m_edges.push_back({p[i], along, kCornerSearchReach * along.GetLength()});
  }
}

bool CCornerRegion::MayHoldCornerIn(const CPlanBox& box) const {
  for (const CEdge& e : m_edges) {
    // The corner of the box farthest inside the edge's line.
    const CVertex2D farthest{e.along.y <= 0 ? box.maxX : box.minX, e.along.x >= 0 ? box.maxY : box.minY};
    if (Cross(e.along, farthest - e.from) < -e.reach) return false;
  }
  return true;
}

bool CCornerRegion::HoldsInside(const CVertex2D& corner) const {
  if (!m_searchBox.Contains(corner)) return false;
  for (const CEdge& e : m_edges)
    if (Cross(e.along, corner - e.from) < -e.reach) return false;
  return m_polygon.IsInside(corner);
}
