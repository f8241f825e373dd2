// Heap allocations counted across the whole benchmark binary, so that a
// benchmark can say how many its timed loop made.
#pragma once

#include <atomic>
#include <cstddef>

extern std::atomic<std::size_t> g_heap_allocations;
