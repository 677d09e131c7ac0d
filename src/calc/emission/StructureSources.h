#pragma once
// Pieces shared by the source dispatch of a road and the virtual sources of
// its tunnels and semi-underground sections.

#include <vector>

#include "calc/propagation/Sound.h"

class CPredictivePoint;
class CPropagationCache;
class CRoad;
class CRoadTrafficNoise;
class CVector3D;

// Coefficient c of the diffraction correction by the pavement (EPavementKind)
// alone: 1.0 dense-graded, 0.75 porous and two-layer porous, 0.96
// high-performance, 0.6 for any other value. The virtual sources of tunnels
// and semi-underground sections take it without the elevated-road rule.
double GetPavementDiffractionCoefficient(int pavement);

// A virtual source of a tunnel or semi-underground section of the road at
// the position, of the power [dB] and the kind (ESoundSourceKind): Q 2.0,
// the pavement's coefficient c and spectrum, no ground line.
CSound MakeStructureSource(const CVector3D& position, double power, int kind, const CRoad& road);

// The open-air propagation of the source to the point: the obstacle list of
// its position and the point, then the propagation at the model's
// temperature and humidity, over the terms of the cache when there is one
// (calc/PropagationTerms.h). Returns the level the source keeps as its
// result [dB]; held receives the levels reported apart.
double PropagateInOpenAir(const CRoadTrafficNoise& model, CSound& sound, const CPredictivePoint& point,
                          std::vector<double>& held, CPropagationCache* cache = nullptr);
