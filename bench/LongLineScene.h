#pragma once
// Roads along ground lines of many vertices, as a line traced point by point
// from a survey gives: for the benchmarks of the cost per point over the
// vertex count; and a road beside a town of many houses, for the cost per
// point over the count of buildings.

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

// The same road, barriers and point on an arc of that circle 300 m long,
// digitised with the given number of vertices (3 or more): more vertices
// only trace the same curve more finely, so the barriers have more and
// shorter faces. The point stands 10 m behind the inner barrier at the
// arc's middle.
CRoadTrafficNoise MakeFineCurvedWallsScene(int vertices);

// A road on a ground line that winds in plan (a wave 30 m either way across
// and 600 m long, rising and falling 3 m, its crest at the middle vertex),
// digitised every 2 m along x with the given number of vertices (201 or
// more): a longer line is a longer road, and no three vertices in a row are
// collinear, so none are merged. Road 1 runs at grade, two lanes at 60 km/h,
// through a tunnel from the line's start to 150 m before the middle vertex
// and a semi-underground section from 120 to 30 m before it (5 m deep, open
// over half its width). Road 2 runs 8 m up, 15 m right of the line, one lane
// at 60 km/h, on an elevated road over the whole line that carries one
// virtual lane (300 large vehicles an hour at 50 km/h). A barrier 3 m high
// stands 8 m left of the line, a knife-edge wall 2 m high 25 m right of it,
// both over the whole line. One listed prediction point stands 30 m left of
// the middle vertex, behind the barrier, 1.2 m up. The structures hold the
// values their editors give new ones where this says nothing else, and the
// line near the point is the same whatever the count; the tunnel's start
// portal, though, lies as far from the point as the line's start.
CRoadTrafficNoise MakeBentStructuresScene(int vertices);

// The same scene without the tunnel: the road runs at grade from the
// line's start, the semi-underground section, the elevated road, the walls
// and the point as in MakeBentStructuresScene. What the point costs there
// is what it costs without the sound that leaves the tunnel's far portal.
CRoadTrafficNoise MakeBentStructuresNoTunnelScene(int vertices);

// The same road and structures on the same wave 800 m long along x,
// digitised with the given number of vertices (201 or more): more vertices
// only trace the same line more finely, so the walls and the elevated
// road's underside have more and shorter faces.
CRoadTrafficNoise MakeFineBentStructuresScene(int vertices);

// A town of houses between a straight road and one point, its buildings by
// the detailed method: a square of n x n houses (n the whole square root of
// the count), each a square of 6 m, 10 m high, their centres 10 m apart, the
// first row 10 m from a road of two lanes at 60 km/h along x, as long as the
// town is wide. One listed point stands 1.2 m up on the town's axis 14 m
// behind its last row, and the effective distance reaches the road's ends,
// so that every source of the road counts and the lines of sight from the
// road's ends cross the town diagonally.
CRoadTrafficNoise MakeDetailedTownScene(int houses);
