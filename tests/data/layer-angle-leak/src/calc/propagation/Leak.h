#pragma once
// A propagation header that uses the run above it in angle brackets, which
// compiles as well: the layering check must refuse it.
#include <calc/run/BreakdownSpool.h>
#include <vector>
