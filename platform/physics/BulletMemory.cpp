// Bullet's memory, recycled. Bodies that leave the simulation and come back (pooled rounds,
// deactivated entities) make Bullet free and allocate broadphase proxies and tree nodes each
// time, and rebuilding the broadphase tree allocates its work arrays. Blocks freed by Bullet
// are kept by size class and handed out again, so a game that keeps reusing the same bodies
// stops asking the system for memory once it has warmed up.
#include <LinearMath/btAlignedAllocator.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace tf {
namespace {

// Size classes are powers of two from 32 bytes; larger blocks go straight to the system.
constexpr int kClasses = 16;   // up to 1 MiB
constexpr size_t kHeader = 16; // keeps the block 16-byte aligned; holds its class

struct FreeBlock {
    FreeBlock* next;
};

// Bullet runs on the main loop only, so the lists need no lock.
FreeBlock* freeLists[kClasses] = {};

int classOf(size_t n) {
    size_t size = 32;
    for (int c = 0; c < kClasses; ++c, size <<= 1)
        if (n + kHeader <= size) return c;
    return -1;
}

void* recycledAlloc(size_t n) {
    const int c = classOf(n);
    char* block = nullptr;
    if (c >= 0 && freeLists[c]) {
        block = reinterpret_cast<char*>(freeLists[c]);
        freeLists[c] = freeLists[c]->next;
    } else {
        block = static_cast<char*>(std::malloc(c >= 0 ? size_t(32) << c : n + kHeader));
        if (!block) return nullptr;
    }
    *reinterpret_cast<int32_t*>(block) = c;
    return block + kHeader;
}

void recycledFree(void* p) {
    if (!p) return;
    char* block = static_cast<char*>(p) - kHeader;
    const int c = *reinterpret_cast<int32_t*>(block);
    if (c < 0) {
        std::free(block);
        return;
    }
    auto* f = reinterpret_cast<FreeBlock*>(block);
    f->next = freeLists[c];
    freeLists[c] = f;
}

[[maybe_unused]] const bool installed = [] {
    btAlignedAllocSetCustom(recycledAlloc, recycledFree);
    return true;
}();

} // namespace
} // namespace tf
