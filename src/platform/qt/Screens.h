#pragma once
// The screens of the desktop with the part of each that windows may use;
// the primary screen first.

#include <vector>

#include "platform/core/DialogPlacement.h"

std::vector<CScreenArea> GetScreenAreas();
