#pragma once
// The example scene of the program: a two-lane road through a small
// residential area, with a noise barrier, houses and a horizontal grid of
// prediction points. examples/example.krd is this scene written by
// make-example; a test checks that the two agree.

#include "model/RoadTrafficNoise.h"

CRoadTrafficNoise MakeExampleScene();
