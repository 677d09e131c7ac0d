// The coefficient of the diffraction correction along a road.

#include <gtest/gtest.h>

#include "model/ElevatedBridge.h"
#include "model/Enums.h"
#include "model/Road.h"

namespace {

// Outside any bridge the pavement alone picks the coefficient: dense-graded gives 1.0,
// high-performance 0.96, both porous kinds 0.75, and the elevated kind and the raw value 7 both
// give 0.6.
TEST(DiffractionCoefficient, ByPavementOutsideElevatedRoads) {
  struct Case {
    int pavement;
    double c;
  } cases[] = {
      {EPavementKind::DenseGraded, 1.0},        {EPavementKind::Porous, 0.75},
      {EPavementKind::HighPerformanceII, 0.96}, {EPavementKind::TwoLayerPorous, 0.75},
      {EPavementKind::ElevatedStructure, 0.6},  {7, 0.6},
  };
  for (const Case& c : cases) {
    CRoad road;
    road.m_nPavement = c.pavement;
    // The streamed pavement value names the failing case.
    EXPECT_EQ(road.GetDiffractionCoefficient(30), c.c) << c.pavement;
  }
}

TEST(DiffractionCoefficient, OnAnElevatedRoadWhateverThePavement) {
  CRoad road;
  road.m_nPavement = EPavementKind::Porous;
  road.m_bridges.resize(2);
  road.m_bridges[0].m_dStart = 10;
  road.m_bridges[0].m_dEnd = 20;
  road.m_bridges[1].m_dStart = 80;  // entered from its end
  road.m_bridges[1].m_dEnd = 50;
  // Both ends of each bridge count, in either order: stations 20 and 50 give 0.6, while 20.001,
  // 49.999 and 80.5 fall back to the porous 0.75.
  struct Case {
    double station, c;
  } cases[] = {{10, 0.6}, {15, 0.6}, {20, 0.6}, {20.001, 0.75}, {49.999, 0.75},
               {50, 0.6}, {65, 0.6}, {80, 0.6}, {80.5, 0.75}};
  for (const Case& c : cases) EXPECT_EQ(road.GetDiffractionCoefficient(c.station), c.c) << c.station;
}

}  // namespace
