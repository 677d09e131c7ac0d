#pragma once
// What a run knows of its scene's walls, elevated-road undersides and
// buildings before any source or point: the plan box of each, worked out
// once, so that the obstacle list and the building correction of a source
// and a point pass over what lies far from both without any geometry.
//
// It points into the model it was made from, which must outlive it and must
// not change while it exists; a run's model does not.

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "model/Boxes.h"

class CRoadTrafficNoise;

class CSceneIndex {
 public:
  explicit CSceneIndex(const CRoadTrafficNoise& model);

  // The plan box of the line of wall w of ground line g (CWall::GetLine);
  // empty for a wall without faces.
  const CPlanBox& GetWallBox(std::size_t g, std::size_t w) const { return m_wallBoxes[g][w]; }
  // The plan box of the underside line of bridge b of road r of ground line
  // g (CElevatedBridge::GetUndersideLine).
  const CPlanBox& GetUndersideBox(std::size_t g, std::size_t r, std::size_t b) const {
    return m_undersideBoxes[g][r][b];
  }
  // The plan boxes of the buildings' footprints, in the model's order.
  std::span<const CPlanBox> GetBuildingBoxes() const { return m_buildingBoxes; }

 private:
  std::vector<std::vector<CPlanBox>> m_wallBoxes;
  std::vector<std::vector<std::vector<CPlanBox>>> m_undersideBoxes;
  std::vector<CPlanBox> m_buildingBoxes;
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
