#pragma once
// Asking for memory ahead of its use, for passes over objects that lie apart in memory.
#include <cstddef>

namespace tf {

/// Asks for the cache lines of the `bytes` at `p`. Never faults: any address will do.
inline void prefetch(const void* p, size_t bytes = 64) {
    const char* c = static_cast<const char*>(p);
    for (size_t at = 0; at < bytes; at += 64)
        __builtin_prefetch(c + at);
}

} // namespace tf
