#pragma once
// Roads along ground lines of many vertices, as a line traced point by point
// from a survey gives: for the benchmarks of the cost per point over the
// vertex count.

#include "model/RoadTrafficNoise.h"

// A winding ground line 1 km long in plan with the given number of vertices
// (2 or more), a road of two lanes at 60 km/h over its whole length, a
// barrier 3 m high 8 m right of it over its whole length, grass on the
// left, and one listed prediction point 40 m right of the line's middle
// vertex, behind the barrier. The shape does not depend on the vertex count:
// more vertices only trace the same curve more finely.
CRoadTrafficNoise MakeLongLineScene(int vertices);

// A road of two lanes at 60 km/h on a ground line that bends left along a
// circle of radius 500 m, digitised every 1.5 m with the given number of
// vertices (2 or more): a longer line is a longer road. A barrier 3 m high
// stands 5 m either side of the line over its whole length, each reflecting
// on its road side (absorption 0.1). One listed prediction point stands
// 10 m behind the left (inner) barrier, 1.2 m up, at the middle vertex.
CRoadTrafficNoise MakeCurvedWallsScene(int vertices);
