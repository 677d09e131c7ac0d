#pragma once
// The example scene of the program: a two-lane road through a small
// residential area, with a noise barrier, houses and a horizontal grid of
// prediction points. examples/example.krd is this scene written by
// make-example; a test checks that the two agree.

#include <cstdint>
#include <vector>

#include "docfile/DocumentFile.h"
#include "model/RoadTrafficNoise.h"

CRoadTrafficNoise MakeExampleScene();

// The site plan under the scene, as the bytes of a 24-bit BMP file: paper,
// the road with its centre line, the barrier, the garden wall, the gardens
// and the buildings, 3 pixels to the metre.
std::vector<std::uint8_t> MakeExamplePlanImage();

// Its file name beside the document. The view record names it by this
// name alone: the program takes a relative background path against the
// folder of the document it reads.
inline constexpr char kExamplePlanFileName[] = "example-plan.bmp";

// One window on the whole scene over its plan.
CViewRecord MakeExampleViewRecord();
