#pragma once
// Roads along ground lines of many vertices, as a line traced point by point
// from a survey gives: for the benchmarks of the cost per point over the
// vertex count; a road beside a town of many houses, for the cost per
// point over the count of buildings; and the streets of a town, for the
// cost of a grid of points among houses by the practical building method.

#include "model/RoadTrafficNoise.h"

// A winding ground line 1 km long in plan with the given number of vertices
// (2 or more), a road of two lanes at 60 km/h over its whole length, a
// barrier 3 m high 8 m right of it over its whole length, grass on the
// left, and one listed prediction point 40 m right of the line's middle
// vertex, behind the barrier. The shape does not depend on the vertex count:
// more vertices only trace the same curve more finely.
CRoadTrafficNoise MakeLongLineScene(int vertices);

// A straight road 2 km long of two lanes at 60 km/h on level ground, with
// no wall, structure or building: its sources are the cheapest there are.
// One point stands 20 m beside the road's middle, 1.2 m up; the time step of
// 0.01 s and an effective distance of 1 km, which reaches the road's ends,
// give it some 48 000 sources. As the prediction dialog's single point when
// `single`, else as a list of one point.
CRoadTrafficNoise MakePlainRoadScene(bool single);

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

// An ordinary town by the practical method behind building groups: five
// parallel streets along x, 600 m long and 100 m apart (y = 0 to 400), each
// a road of two lanes at 60 km/h (700 small and 150 large vehicles an hour
// each); a barrier 3 m high 8 m south of the first street over its whole
// length; 400 houses 8 m along the street, 10 m deep and 7 m high, 50 to a
// row at a pitch of 12 m, two rows in each block between two streets, their
// fronts 10 m from the street's line; and 100 listed points 1.2 m up, a grid
// of 10 x 10 points 50 m apart (x = 75 to 525, y = -25 to 425: behind the
// barrier, in the yards between the rows and beyond the last street). The
// effective distance is the default 300 m.
CRoadTrafficNoise MakeStreetTownScene();
