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

// Its file name beside the document, and the path the view record names:
// relative, so it is found when the program runs from the repository's
// folder, as ./run starts it.
inline constexpr char kExamplePlanFileName[] = "example-plan.bmp";
inline constexpr char16_t kExamplePlanPath[] = u"examples/example-plan.bmp";

// One window on the whole scene over its plan.
CViewRecord MakeExampleViewRecord();
