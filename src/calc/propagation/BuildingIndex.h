#pragma once
// The buildings of one corridor with an index of their footprints, for the
// questions that the methods behind building groups ask of them many times
// for one source position and point: which buildings a plan segment passes
// through, and which may have a corner within a polygon. Each answer is the
// one a scan of every building in order gives, found among the buildings
// near the segment or the polygon; the scan itself stays available, for
// comparison.
//
// It points into the buildings it was made from, which must outlive it and
// must not change while it exists; made from copies of some of a scene's
// buildings, it takes their prepared footprints from the scene's index,
// which must outlive it too.

#include <array>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <vector>

#include "calc/propagation/BoxTree.h"
#include "calc/propagation/Buildings.h"
#include "model/Boxes.h"
#include "model/Building.h"
#include "model/PlanPolygon.h"
#include "model/Vertex2D.h"

class CCornerRegion;
class CSceneIndex;

class CBuildingIndex {
 public:
  enum class ESearch {
    Indexed,  // looks only at the buildings near a segment or a polygon
    Scan,     // looks at every building with CBuilding's own tests, as without an index
  };

  explicit CBuildingIndex(const std::vector<CBuilding>& buildings, ESearch search = ESearch::Indexed);
  // The buildings are copies of those of the scene's model numbered
  // `numbers` (one number for each): their footprints, prepared once for
  // the run, come from the scene's index.
  CBuildingIndex(const std::vector<CBuilding>& buildings, const CSceneIndex& scene,
                 std::span<const std::size_t> numbers);
  // The footprints are pointed to where they are kept.
  CBuildingIndex(const CBuildingIndex&) = delete;
  CBuildingIndex& operator=(const CBuildingIndex&) = delete;

  const std::vector<CBuilding>& GetBuildings() const { return *m_pBuildings; }
  bool IsScan() const { return m_search == ESearch::Scan; }

  // True when the plan segment A-B passes through one of the buildings
  // (CBuilding::IsSegmentThrough).
  bool IsAnySegmentThrough(const CVertex2D& A, const CVertex2D& B) const;
  // The buildings through which the last segments of a kind passed, the
  // latest first: neighbouring rays tend to end in the same buildings.
  class CRecentBlocking {
   public:
    void Note(std::size_t building);
    std::span<const std::size_t> Get() const { return {m_buildings.data(), m_count}; }

   private:
    std::array<std::size_t, 4> m_buildings{};
    std::size_t m_count = 0;
  };
  // The same, asking first the recent buildings, and noting the building
  // A-B passes through when it does.
  bool IsAnySegmentThrough(const CVertex2D& A, const CVertex2D& B, CRecentBlocking& recent) const;
  // Replaces found by the numbers, ascending, of the buildings that the
  // plan segment A-B passes through.
  void FindSegmentThrough(const CVertex2D& A, const CVertex2D& B, std::vector<std::size_t>& found) const;
  // Replaces found by the numbers, ascending, of the buildings that may have
  // a corner inside one of the regions (every building when scanning).
  void FindNear(std::initializer_list<const CCornerRegion*> regions, std::vector<std::size_t>& found) const;

 private:
  // The buildings near the segment A-B, ascending: every one that it may
  // pass through.
  void FindAlong(const CVertex2D& A, const CVertex2D& B, std::vector<std::size_t>& found) const;

  bool IsSegmentThrough(std::size_t i, const CVertex2D& A, const CVertex2D& B) const;

  const std::vector<CBuilding>* m_pBuildings;
  ESearch m_search;
  std::vector<CPreparedFootprint> m_prepared;  // the footprints prepared here, if any
  std::vector<const CPreparedFootprint*> m_footprints;  // of each building; none when scanning
  CPlanBoxTree m_tree;  // the footprints' boxes, grown by a segment's reach
};

// A polygon of which the methods ask whether building corners lie inside
// it, with the box beyond which none can.
class CCornerRegion {
 public:
  CCornerRegion(const CBuildingIndex& index, std::initializer_list<CVertex2D> polygon);

  // True when the corner lies strictly inside the polygon (IsInsidePolygon).
  bool HoldsInside(const CVertex2D& corner) const;
  // False when no corner within the box lies inside the polygon.
  bool MayHoldCornerIn(const CPlanBox& box) const;
  // The polygon's box grown by a reach far beyond any rounding of the inside
  // test: no corner outside it lies inside. Unbounded when the index scans.
  const CPlanBox& GetSearchBox() const { return m_searchBox; }

 private:
  // An edge of a clearly convex polygon, its interior on the left.
  struct CEdge {
    CVertex2D from, along;
    double reach = 0;  // the reach times the edge's length
  };

  CInsidePolygonTest m_polygon;
  CPlanBox m_searchBox;
  // The edges of the polygon when it turns clearly one way at every
  // vertex: a corner beyond the reach outside the line of one of them lies
  // outside. None for any other polygon, or when the index scans.
  std::vector<CEdge> m_edges;
};
