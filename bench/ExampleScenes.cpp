#include "bench/ExampleScenes.h"

#include "editing/PredictionSetup.h"
#include "examples/ExampleScene.h"
#include "model/Band.h"
#include "model/Enums.h"
#include "model/GroundLine.h"
#include "model/Wall.h"
#include "tests/support/RunScenes.h"
#include "tests/support/ScenePieces.h"

namespace {

constexpr double kStreetLength = 300;  // m, from x = -150 to 150
constexpr int kStreetsPerSide = 5;
constexpr double kFirstStreet = 100;  // m from the road, north and south
constexpr double kStreetPitch = 20;   // m
constexpr int kWallsPerStreet = 100;  // one every 3 m
constexpr int kHousesPerRow = 50;     // one every 6 m
constexpr double kHouseSize = 5;      // m square
constexpr double kHouseHeight = 7;

// A street along y from x = -150 to 150 with its garden walls 4 m north of
// it and its houses in a row 4 to 9 m south and one 5 to 10 m north of it.
void AddStreet(CRoadTrafficNoise& model, double y) {
  CGroundLine street = scene_pieces::Line({{-kStreetLength / 2, y, 0}, {kStreetLength / 2, y, 0}});
  // Paved as the road is, so the ground at every point of the grid stays
  // the example's.
  street.m_nLeftGroundKind = street.m_nRightGroundKind = EGroundKind::ConcreteOrDense;
  street.m_leftAbsorption = street.m_rightAbsorption = MakeUniformBand(0.01);
  for (int k = 0; k < kWallsPerStreet; ++k)
    street.m_walls.push_back(MakeBarrier(EWallKind::KnifeEdge, 3.0 * k, 3.0 * k + 2, 4, 2));
  model.m_groundLines.push_back(street);

  const double pitch = kStreetLength / kHousesPerRow;
  for (int i = 0; i < kHousesPerRow; ++i) {
    const double x0 = -kStreetLength / 2 + pitch * i + (pitch - kHouseSize) / 2;
    for (const double y0 : {y - 9, y + 5})
      model.m_buildings.push_back(scene_pieces::Box(x0, y0, x0 + kHouseSize, y0 + kHouseSize, kHouseHeight));
  }
}

}  // namespace

CRoadTrafficNoise MakeExampleGridScene(int divisions) {
  CRoadTrafficNoise model = MakeExampleScene();
  CCalcInfo& info = model.m_calcInfo;
  info.m_nDivH = info.m_nDivV = divisions;
  GenerateHorizontalGrid(info, MakeExampleViewRecord().m_viewData, model);
  return model;
}

CRoadTrafficNoise MakeExampleFarObstaclesScene() {
  CRoadTrafficNoise model = MakeExampleScene();
  for (int k = 0; k < kStreetsPerSide; ++k) {
    const double y = kFirstStreet + kStreetPitch * k;
    AddStreet(model, y);
    AddStreet(model, -y);
  }
  return model;
}
