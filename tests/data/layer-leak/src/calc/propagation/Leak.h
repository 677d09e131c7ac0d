#pragma once
// A propagation header that uses the run above it: the layering check must
// refuse it.
#include "calc/run/BreakdownSpool.h"
#include "model/Vector3D.h"
