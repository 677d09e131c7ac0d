#pragma once
// Pieces shared by the source dispatch of a road and the virtual sources of
// its tunnels and semi-underground sections.

class CGroundLine;
class CRoad;
class CRoadTrafficNoise;

// Coefficient c of the diffraction correction by the pavement (EPavementKind)
// alone: 1.0 dense-graded, 0.75 porous and two-layer porous, 0.96
// high-performance, 0.6 for any other value. The virtual sources of tunnels
// and semi-underground sections take it without the elevated-road rule.
double GetPavementDiffractionCoefficient(int pavement);

// The model's current ground line and road, on which the source being
// computed stands. Throws std::out_of_range when they are not set.
struct CCurrentRoad {
  const CGroundLine& groundLine;
  const CRoad& road;
};
CCurrentRoad GetCurrentRoad(const CRoadTrafficNoise& model);

