#pragma once
// Small scenes for whole calculation runs, shared by the tests of the run
// and the golden outputs. Each runs in a fraction of a second.
//
// Whoever calls these links the calculation library too, as every program
// that makes a model does.

#include <string>
#include <vector>

#include "model/CanalRoad.h"
#include "model/RoadTrafficNoise.h"
#include "model/Wall.h"

struct NamedScene {
  std::string name;  // a word or two joined by hyphens
  CRoadTrafficNoise model;
};

// A wall of the kind from station start to end, offset to the left of its
// ground line, of the height (on both sides and in the middle).
CWall MakeBarrier(int kind, double start, double end, double offset, double height);

// A semi-underground section with an overhang of 1 m and a road surface of
// absorption 0.1.
CCanalRoad MakeCut(double start, double end, double depth, double opening);

// A 300 m road with one lane at 50 km/h, 20 m from the single prediction
// point (150, 20, 1.2), and one structure or signal section on it: a tunnel
// from 100 to 200 m; a semi-underground section there 6 m deep with an 8 m
// opening; an elevated road there, 8 m up, with a virtual lane at 60 km/h;
// a signal section from 20 to 300 m with its stop line at 200 m, by the
// practical and by the simplified method. At 50 km/h the ten vehicles
// queued on red (p = 0.23) reach back 70 m from the stop line and brake
// over 74 m; the first pulls away over 96 m.
std::vector<NamedScene> MakeRoadFeatureScenes();

// A lane from x = 40 to 160 on a level ground line along x. North of it
// (left, +y) grassland, a barrier that reflects towards the road, a lower
// wall further out that reflects back towards the barrier, and three
// buildings (in groups by the detailed method when detailedBuildings is 1);
// south of it hard ground and a barrier that reflects towards the road. The
// points: behind the barrier and the buildings (0), beyond the barrier's end
// (1), behind the south barrier (2), between the barrier and the outer wall
// (3). Each wall, the buildings, the reflections and the kinds of ground
// change the level of some point. A time step of 2 s keeps the run short.
CRoadTrafficNoise MakeReflectingWallsScene(int detailedBuildings);

// Ticks every vehicle class of every lane and virtual lane for the
// breakdown, over the whole lane, with a count no lane reaches: every
// source is detailed.
void DetailEverySource(CRoadTrafficNoise& model);
