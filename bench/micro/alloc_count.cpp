/*
 * Replaces the program's global operator new and delete with malloc and free, counting each
 * request in one atomic counter.
 */
#include "micro/alloc_count.h"

#include <cstdlib>
#include <new>

std::atomic<std::size_t> g_heap_allocations{0};

void* operator new(std::size_t size) {
    g_heap_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would be taken here for exhausted memory.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept {
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
