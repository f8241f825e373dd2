// Shared pieces of the reliability tests: temporary folders, whole files,
// walks over a scene's nodes and the heap in use.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "platform/node.h"
#include "tests/support/scratch_dir.h"

#if defined(__SANITIZE_ADDRESS__)
#define HOG_RELIABILITY_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HOG_RELIABILITY_ASAN 1
#endif
#endif

#ifdef HOG_RELIABILITY_ASAN
// GCC ships the sanitizer runtime without its interface headers.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif
#if __has_include(<valgrind/memcheck.h>)
#include <valgrind/memcheck.h>
#define HOG_RELIABILITY_VALGRIND 1
#endif

namespace reliability {

using TempDir = testsupport::ScratchDir;

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Depth first, the node itself included.
inline void forEachNode(plat::Node* node, const std::function<void(plat::Node*)>& visit) {
    if (!node) return;
    visit(node);
    for (plat::Node* child : node->children()) forEachNode(child, visit);
}

// The screen point at the centre of a node's box.
inline plat::Vec2 worldCentre(plat::Node* node) {
    const plat::Rect box = node->boundingBox();
    const plat::Vec2 local{box.minX() + box.size.width / 2, box.minY() + box.size.height / 2};
    return node->parent() ? node->parent()->nodeToWorld().apply(local) : local;
}

// Bytes the allocator has handed out and not had back.
inline std::size_t heapInUse() {
#ifdef HOG_RELIABILITY_VALGRIND
    // Valgrind's allocator is not glibc's: ask memcheck what is still held.
    if (RUNNING_ON_VALGRIND) {
        unsigned long leaked = 0, dubious = 0, reachable = 0, suppressed = 0;
        VALGRIND_DO_QUICK_LEAK_CHECK;
        VALGRIND_COUNT_LEAKS(leaked, dubious, reachable, suppressed);
        (void)suppressed;
        return leaked + dubious + reachable;
    }
#endif
#ifdef HOG_RELIABILITY_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    // Large blocks are mapped on their own and counted apart.
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
#endif
}

// A count from the environment (longer runs outside CI), else `fallback`.
inline int envCount(const char* name, int fallback) {
    const char* v = std::getenv(name);
    if (!v || !*v) return fallback;
    char* end = nullptr;
    long n = std::strtol(v, &end, 10);
    return (*end == 0 && n > 0 && n < 100000000) ? static_cast<int>(n) : fallback;
}

}  // namespace reliability
