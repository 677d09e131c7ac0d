#pragma once
// A road along a ground line of many vertices, as a line traced point by
// point from a survey gives: for the benchmark of the cost per point over
// the vertex count.

#include "model/RoadTrafficNoise.h"

// A winding ground line 1 km long in plan with the given number of vertices
// (2 or more), a road of two lanes at 60 km/h over its whole length, a
// barrier 3 m high 8 m right of it over its whole length, grass on the
// left, and one listed prediction point 40 m right of the line's middle
// vertex, behind the barrier. The shape does not depend on the vertex count:
// more vertices only trace the same curve more finely.
CRoadTrafficNoise MakeLongLineScene(int vertices);
