/*
 * Builds, once for a model, plan-box indexes that let the obstacle, building and ground queries
 * for one source and point skip geometry far from both. Each wall with faces and each bridge
 * underside becomes a segment line whose source-independent faces are made in advance. The scene
 * index collects these per ground line, puts every wall segment box and every building box into
 * box trees, and prepares building footprints. GetSceneIndex returns the index a CRunIndexScope
 * has set on the model, or builds one into the caller's optional.
 */
#include "calc/propagation/SceneIndex.h"

#include <algorithm>
#include <span>
#include <utility>

#include "calc/propagation/GroundLineGeometry.h"
#include "model/Building.h"
#include "model/ElevatedBridge.h"
#include "model/GroundLine.h"
#include "model/Polyline.h"
#include "model/PredictivePoint.h"
#include "model/Road.h"
#include "model/RoadTrafficNoise.h"
#include "model/Wall.h"

CSegmentLine::CSegmentLine(std::vector<CVector3D> points) : m_points(std::move(points)) {
  m_box = CPlanBox::Of(m_points);
  // Testing i + 1 < size instead of size - 1 means a line with zero or one point gets no segments
  // and does not wrap. Box i belongs to segment i, and the segment count is the number of boxes.
  for (std::size_t i = 0; i + 1 < m_points.size(); ++i) {
    CPlanBox box;
    box.Add(m_points[i]);
    box.Add(m_points[i + 1]);
    m_segmentBoxes.push_back(box);
  }
}

CWallLine::CWallLine(const CWall& wall, const CGroundLine& groundLine, double touch)
    : m_pWall(&wall), m_line(wall.GetFaceLinePoints(groundLine)), m_touch(touch) {
  const std::vector<CVector3D>& pts = m_line.GetPoints();
  // There is one face list per segment, so m_faces[i] lines up with segment i in
  // AppendSegmentObstacles. The faces depend only on the wall, the segment's ends, its first and
  // last flags and touch.
  m_faces.resize(m_line.GetSegmentCount());
  for (std::size_t i = 0; i < m_faces.size(); ++i)
    wall.AppendSegmentFaces(pts[i], pts[i + 1], m_line.IsFirst(i), m_line.IsLast(i), touch, m_faces[i]);
}

void CWallLine::AppendObstacles(const CVector3D& S, const CPredictivePoint& point, const std::vector<CVertex2D>& search,
                                std::vector<CRectObstacle>& obstacles) const {
  const CPlanBox searchBox = CPlanBox::Of(search);
  // If the whole line's box misses the search box, none of its segment boxes can meet it, so every
  // per-segment test is skipped.
  if (!m_line.GetBox().Meets(searchBox)) return;
  for (std::size_t i = 0; i < m_line.GetSegmentCount(); ++i)
    AppendSegmentObstacles(i, S, point, search, searchBox, obstacles);
}

void CWallLine::AppendSegmentObstacles(std::size_t i, const CVector3D& S, const CPredictivePoint& point,
                                       const std::vector<CVertex2D>& search, const CPlanBox& searchBox,
                                       std::vector<CRectObstacle>& obstacles) const {
  // A segment whose box lies apart from the search rectangle's does not
  // reach into it.
  if (!m_line.GetSegmentBox(i).Meets(searchBox)) return;
  const std::vector<CVector3D>& pts = m_line.GetPoints();
  const CVector3D& P0 = pts[i];
  const CVector3D& P1 = pts[i + 1];
  // A segment whose ends coincide in plan, such as a vertical or zero-length one, adds nothing.
  if (Plan(P0) == Plan(P1) || !Plan(P0).IsSegmentInPolygon(Plan(P1), search)) return;
  const int first = m_line.IsFirst(i);
  const int last = m_line.IsLast(i);
  // The faces were made for the run's touch distance; a point with another
  // has its own.
  if (point.m_dTouchDistance == m_touch) {
    m_pWall->AppendSegmentObstacles(P0, P1, first, last, S, point.m_ptPosition, m_faces[i], obstacles);
    return;
  }
  std::vector<CRectObstacle> faces;
  m_pWall->AppendSegmentFaces(P0, P1, first, last, point.m_dTouchDistance, faces);
  m_pWall->AppendSegmentObstacles(P0, P1, first, last, S, point.m_ptPosition, faces, obstacles);
}

CUndersideLine::CUndersideLine(const CElevatedBridge& bridge, const CRoad& road, const CGroundLine& groundLine,
                               std::size_t groundLineIndex)
    : m_pBridge(&bridge),
      m_groundLineIndex(groundLineIndex),
      m_line(bridge.GetUndersideLine(groundLine, road).m_points) {
  const std::vector<CVector3D>& pts = m_line.GetPoints();
  for (std::size_t i = 0; i < m_line.GetSegmentCount(); ++i)
    m_faces.push_back(bridge.GetUndersideFace(road, pts[i], pts[i + 1], m_line.IsFirst(i), m_line.IsLast(i)));
}

void CUndersideLine::AppendObstacles(const CVector3D& S, const CPredictivePoint& point,
                                     const std::vector<CVertex2D>& search,
                                     std::vector<CRectObstacle>& obstacles) const {
  // A scattering underside is searched along itself, wherever the search
  // rectangle lies.
  const bool scatters = m_pBridge->m_nReflectionType == EReflectionType::Scattered;
  const CPlanBox searchBox = CPlanBox::Of(search);
  // A scattering underside skips both box tests, so IsUndersideSegmentNear alone decides for each
  // of its segments.
  if (!scatters && !m_line.GetBox().Meets(searchBox)) return;
  const std::vector<CVector3D>& pts = m_line.GetPoints();
  for (std::size_t i = 0; i < m_line.GetSegmentCount(); ++i) {
    if (!scatters && !m_line.GetSegmentBox(i).Meets(searchBox)) continue;
    if (m_pBridge->IsUndersideSegmentNear(pts[i], pts[i + 1], S, point, search)) obstacles.push_back(m_faces[i]);
  }
}

CSceneIndex::CSceneIndex(const CRoadTrafficNoise& model) {
  for (std::size_t g = 0; g < model.m_groundLines.size(); ++g) {
    const CGroundLine& line = model.m_groundLines[g];
    CGroundLineBox& ground = m_groundLines.emplace_back();
    const std::vector<CVector3D>& points = line.m_polyline.m_points;
    ground.box = CPlanBox::Of(points);
    constexpr std::size_t G = CGroundLineBox::kSegmentsPerGroup;
    // Each group covers points first through first + G, so neighbouring groups share one point.
    // With 40 points and G = 16, the groups start at 0, 16 and 32 and hold 16, 16 and 7 segments.
    for (std::size_t first = 0; first + 1 < points.size(); first += G) {
      const std::size_t end = std::min(first + G + 1, points.size());
      ground.groups.push_back(CPlanBox::Of(std::span(points.begin() + first, points.begin() + end)));
      double longest = 0;
      for (std::size_t k = first; k + 1 < end; ++k) {
        // Only the plan length counts here, and z is ignored.
        const CVertex2D step{points[k + 1].x - points[k].x, points[k + 1].y - points[k].y};
        longest = std::max(longest, step.GetLength());
      }
      ground.longest.push_back(longest);
    }
    for (const CWall& wall : line.m_walls)
      ground.hasShoulders = ground.hasShoulders || wall.m_nKind == EWallKind::Shoulder;
    for (const CWall& wall : line.m_walls)
      if (wall.HasFaces()) m_walls.emplace_back(wall, line, model.m_dTouchDistance);
    for (const CRoad& road : line.m_roads)
      for (const CElevatedBridge& bridge : road.m_bridges) m_undersides.emplace_back(bridge, road, line, g);
  }
  std::vector<CPlanBox> boxes;
  // Tree entry k stands for m_wallSegments[k], which maps back to wall w and segment i. The pairs
  // store indices, so they stay valid once m_walls is filled.
  for (std::size_t w = 0; w < m_walls.size(); ++w) {
    const CSegmentLine& line = m_walls[w].GetLine();
    for (std::size_t i = 0; i < line.GetSegmentCount(); ++i) {
      m_wallSegments.emplace_back(w, i);
      boxes.push_back(line.GetSegmentBox(i));
    }
  }
  m_wallSegmentTree = CPlanBoxTree(boxes);
  boxes.clear();
  // Boxes are pushed in model order, so the numbers FindBuildings returns index both
  // model.m_buildings and m_footprints.
  for (const CBuilding& b : model.m_buildings) boxes.push_back(CPlanBox::Of(b.m_corners));
  m_buildings = CPlanBoxTree(boxes);
  m_footprints.reserve(model.m_buildings.size());
  for (const CBuilding& b : model.m_buildings) m_footprints.emplace_back(b);
}

void CSceneIndex::AppendWallObstacles(const CVector3D& S, const CPredictivePoint& point,
                                      const std::vector<CVertex2D>& search,
                                      std::vector<CRectObstacle>& obstacles) const {
  const CPlanBox searchBox = CPlanBox::Of(search);
  std::vector<std::size_t> found;
  m_wallSegmentTree.Find(searchBox, found);
  // The tree only proposes segments whose boxes meet the search box. AppendSegmentObstacles then
  // repeats that test and applies the polygon test.
  for (std::size_t k : found) {
    const auto [w, i] = m_wallSegments[k];
    m_walls[w].AppendSegmentObstacles(i, S, point, search, searchBox, obstacles);
  }
}

const CSceneIndex& GetSceneIndex(const CRoadTrafficNoise& model, std::optional<CSceneIndex>& local) {
  // With no run index set, a new index is built into local, and the returned reference lasts only
  // as long as local.
  if (const CSceneIndex* index = model.m_runIndex.Get()) return *index;
  return local.emplace(model);
}

CRunIndexScope::CRunIndexScope(CRoadTrafficNoise& model, const CSceneIndex& index) : m_model(model) {
  // The index must outlive this scope. The destructor sets the pointer to null instead of
  // restoring any earlier value.
  m_model.m_runIndex.Set(&index);
}

CRunIndexScope::~CRunIndexScope() { m_model.m_runIndex.Set(nullptr); }
