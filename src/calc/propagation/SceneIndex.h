#pragma once
// What a run knows of its scene's walls, elevated-road undersides, buildings
// and ground lines before any source or point, worked out once: the lines the
// faces stand on, the plan box of each line and of each of its segments, the
// faces of each segment that depend on neither the source nor the point, an
// index of the wall segments and of the buildings' boxes, the buildings'
// footprints prepared for the tests of segments through them, and the plan
// box of each ground line. The obstacle list, the building correction and
// the ground model of a source and a point take what lies near both from
// it, and pass over what lies far from both without any geometry.
//
// It points into the model it was made from, which must outlive it and must
// not change while it exists; a run's model does not.

#include <cstddef>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "calc/propagation/BoxTree.h"
#include "calc/propagation/Buildings.h"
#include "calc/propagation/RectObstacle.h"
#include "model/Boxes.h"
#include "model/Vector3D.h"
#include "model/Vertex2D.h"

class CElevatedBridge;
class CGroundLine;
class CPredictivePoint;
class CRoad;
class CRoadTrafficNoise;
class CWall;

// A line of segments with the plan box of the whole and of each segment.
class CSegmentLine {
 public:
  explicit CSegmentLine(std::vector<CVector3D> points);

  const std::vector<CVector3D>& GetPoints() const { return m_points; }
  const CPlanBox& GetBox() const { return m_box; }
  std::size_t GetSegmentCount() const { return m_segmentBoxes.size(); }
  const CPlanBox& GetSegmentBox(std::size_t i) const { return m_segmentBoxes[i]; }
  // 1 for the first (last) segment, else 0.
  int IsFirst(std::size_t i) const { return i == 0 ? 1 : 0; }
  int IsLast(std::size_t i) const { return i + 1 == m_segmentBoxes.size() ? 1 : 0; }

 private:
  std::vector<CVector3D> m_points;
  CPlanBox m_box;
  std::vector<CPlanBox> m_segmentBoxes;
};

// One wall with faces, for a touch distance.
class CWallLine {
 public:
  CWallLine(const CWall& wall, const CGroundLine& groundLine, double touch);

  const CSegmentLine& GetLine() const { return m_line; }

  // Appends the faces of the segments that reach into the search rectangle
  // (corners search) of S and the point, in the order of the segments.
  void AppendObstacles(const CVector3D& S, const CPredictivePoint& point, const std::vector<CVertex2D>& search,
                       std::vector<CRectObstacle>& obstacles) const;
  // The same for segment i alone; searchBox is the box of search.
  void AppendSegmentObstacles(std::size_t i, const CVector3D& S, const CPredictivePoint& point,
                              const std::vector<CVertex2D>& search, const CPlanBox& searchBox,
                              std::vector<CRectObstacle>& obstacles) const;

 private:
  const CWall* m_pWall;
  CSegmentLine m_line;
  double m_touch;
  std::vector<std::vector<CRectObstacle>> m_faces;  // of each segment, for m_touch
};

// The underside of one elevated road.
class CUndersideLine {
 public:
  CUndersideLine(const CElevatedBridge& bridge, const CRoad& road, const CGroundLine& groundLine,
                 std::size_t groundLineIndex = 0);

  // The index of the ground line in the model.
  std::size_t GetGroundLineIndex() const { return m_groundLineIndex; }

  // Appends the faces of the segments that reach into the search rectangle
  // (corners search) of S and the point, or a scattering underside's own
  // search rectangles, in the order of the segments.
  void AppendObstacles(const CVector3D& S, const CPredictivePoint& point, const std::vector<CVertex2D>& search,
                       std::vector<CRectObstacle>& obstacles) const;

 private:
  const CElevatedBridge* m_pBridge;
  std::size_t m_groundLineIndex;
  CSegmentLine m_line;
  std::vector<CRectObstacle> m_faces;  // of each segment
};

class CSceneIndex {
 public:
  explicit CSceneIndex(const CRoadTrafficNoise& model);

  // Appends the faces of the wall segments that reach into the search
  // rectangle (corners search) of S and the point, in the order of the
  // ground lines, of the walls on each and of their segments, as
  // CWall::BuildObstacles does for each wall. Only the segments whose boxes
  // meet the rectangle's are looked at.
  void AppendWallObstacles(const CVector3D& S, const CPredictivePoint& point, const std::vector<CVertex2D>& search,
                           std::vector<CRectObstacle>& obstacles) const;
  // The elevated roads' undersides in the order of the ground lines, roads
  // and bridges.
  const std::vector<CUndersideLine>& GetUndersideLines() const { return m_undersides; }
  // What the ground model asks of a ground line: the plan box of its points,
  // whether a shoulder stands on it (whose toe-of-slope line then takes part
  // in its scans), and the boxes of its segments in runs of kSegmentsPerGroup
  // (group j holds segments j * kSegmentsPerGroup on), so that a scan of a
  // long line passes over the runs that lie too far.
  struct CGroundLineBox {
    static constexpr std::size_t kSegmentsPerGroup = 16;
    CPlanBox box;
    bool hasShoulders = false;
    std::vector<CPlanBox> groups;
    std::vector<double> longest;  // the plan length of each group's longest segment
  };
  const CGroundLineBox& GetGroundLineBox(std::size_t g) const { return m_groundLines[g]; }

  // Replaces found by the numbers, in the model's order, of the buildings
  // whose footprints' boxes meet box.
  void FindBuildings(const CPlanBox& box, std::vector<std::size_t>& found) const { m_buildings.Find(box, found); }
  // The footprint of building i prepared once for every source and point
  // (CBuildingIndex takes it for the copies of a corridor's buildings).
  const CPreparedFootprint& GetPreparedFootprint(std::size_t i) const { return m_footprints[i]; }

 private:
  std::vector<CWallLine> m_walls;  // with faces, made for the model's touch distance
  // Every segment of the walls as (wall, segment), in order, and their
  // boxes' index.
  std::vector<std::pair<std::size_t, std::size_t>> m_wallSegments;
  CPlanBoxTree m_wallSegmentTree;
  std::vector<CUndersideLine> m_undersides;
  CPlanBoxTree m_buildings;  // of the footprints' boxes
  std::vector<CPreparedFootprint> m_footprints;  // of each building
  std::vector<CGroundLineBox> m_groundLines;
};

// The index of the run under way on the model; outside a run, one made into
// local for the caller.
const CSceneIndex& GetSceneIndex(const CRoadTrafficNoise& model, std::optional<CSceneIndex>& local);

// Sets the run's index of the model for the life of this object.
class CRunIndexScope {
 public:
  CRunIndexScope(CRoadTrafficNoise& model, const CSceneIndex& index);
  ~CRunIndexScope();
  CRunIndexScope(const CRunIndexScope&) = delete;
  CRunIndexScope& operator=(const CRunIndexScope&) = delete;

 private:
  CRoadTrafficNoise& m_model;
};
