#pragma once
// Variants of the example scene for the benchmarks: the everyday job of a
// large grid over a real road scene, and the same scene within a wider
// neighbourhood of walls and buildings that no line of sight comes near.

#include "model/RoadTrafficNoise.h"

// The example scene with its horizontal grid spread again over its plan,
// divisions by divisions (1 or more): (divisions + 1)^2 points.
CRoadTrafficNoise MakeExampleGridScene(int divisions);

// The example scene with ten streets beside it, five north of the plan
// (y = 100, 120, ..., 180) and five south (y = -100 ... -180), each a paved
// ground line 300 m long with 100 garden walls 2 m long 4 m north of it and
// 100 houses 5 m square in two rows: 1 000 walls and 1 000 buildings. The
// nearest of them (y = 91 and -90) lies 9 m or more beyond the farthest
// corner of every search rectangle around a source and a point of the grid
// (|y| <= 70 + 7.5 * sqrt 2), and all lie within 300 m, the effective
// distance, of the grid's centre: no path meets them, but the obstacle
// search looks at every one for every pair. The sources, points and pairs
// are the example's, and so are the levels.
CRoadTrafficNoise MakeExampleFarObstaclesScene();
