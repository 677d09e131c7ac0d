/*
 * Builds, once per model, the plan boxes of every ground line's walls, every road's bridge
 * undersides and every building, nested in the model's own order so that indices into the model
 * reach the matching box. A run installs an index through CRunIndexScope; GetSceneIndex returns
 * that index, or outside a run builds one into the caller's optional.
 */
#include "calc/SceneIndex.h"

#include "model/Building.h"
#include "model/ElevatedBridge.h"
#include "model/GroundLine.h"
#include "model/Polyline.h"
#include "model/Road.h"
#include "model/RoadTrafficNoise.h"
#include "model/Wall.h"

CSceneIndex::CSceneIndex(const CRoadTrafficNoise& model) {
  for (const CGroundLine& g : model.m_groundLines) {
    std::vector<CPlanBox>& walls = m_wallBoxes.emplace_back();
    // A wall without faces still gets an empty box, so box w stays wall w.
    for (const CWall& wall : g.m_walls)
      walls.push_back(wall.HasFaces() ? CPlanBox::Of(wall.GetLine(g).m_points) : CPlanBox());
    std::vector<std::vector<CPlanBox>>& roads = m_undersideBoxes.emplace_back();
    for (const CRoad& road : g.m_roads) {
      std::vector<CPlanBox>& bridges = roads.emplace_back();
      for (const CElevatedBridge& bridge : road.m_bridges)
        bridges.push_back(CPlanBox::Of(bridge.GetUndersideLine(g, road).m_points));
    }
  }
  for (const CBuilding& b : model.m_buildings) m_buildingBoxes.push_back(CPlanBox::Of(b.m_corners));
}

const CSceneIndex& GetSceneIndex(const CRoadTrafficNoise& model, std::optional<CSceneIndex>& local) {
  // Outside a run, local is emplaced anew, and the reference returned lives only as long as local
  // does.
  if (const CSceneIndex* index = model.m_runIndex.Get()) return *index;
  return local.emplace(model);
}

CRunIndexScope::CRunIndexScope(CRoadTrafficNoise& model, const CSceneIndex& index) : m_model(model) {
  m_model.m_runIndex.Set(&index);
}

// Clearing the pointer makes later calls outside the run build their own index.
CRunIndexScope::~CRunIndexScope() { m_model.m_runIndex.Set(nullptr); }
