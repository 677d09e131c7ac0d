/*
 * While g_watchAllocations is set, operator new raises g_largestAllocation to the largest size
 * requested, retrying the compare-and-swap until a size at least as large is recorded; both
 * deletes free with std::free, matching the malloc below.
 */
#include "AllocationWatch.h"

#include <cstdlib>
#include <new>

std::atomic<bool> g_watchAllocations{false};
std::atomic<std::size_t> g_largestAllocation{0};

void* operator new(std::size_t size) {
  if (g_watchAllocations.load(std::memory_order_relaxed)) {
    std::size_t seen = g_largestAllocation.load(std::memory_order_relaxed);
    while (size > seen && !g_largestAllocation.compare_exchange_weak(seen, size)) {
    }
  }
  // A zero-size request becomes one byte, so a null from malloc can only mean failure.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
