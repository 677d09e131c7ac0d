#pragma once
// The largest single allocation made while a test watches, to show that a
// count is refused before anything is allocated for it. The program's global
// operator new is replaced in AllocationWatch.cpp, out of sight of the tests,
// so that the compiler never pairs an inlined delete with it.

#include <atomic>
#include <cstddef>

extern std::atomic<bool> g_watchAllocations;
extern std::atomic<std::size_t> g_largestAllocation;
