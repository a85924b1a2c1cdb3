/*
 * Folds the world's entities and the saved entries into one 64-bit number. stateHash walks each
 * root's tree depth first with one shared Fnv, then adds the entity count and the store's entries,
 * so the result depends on the order of roots, children and entries.
 */
#include "app/StateHash.h"

#include "platform/core/World.h"
#include "platform/store/Store.h"

#include <cstdio>
#include <cstring>

namespace tf {
namespace {

// 64-bit FNV-1a: each byte is xored in before the multiply, which makes the result depend on byte
// order.
struct Fnv {
    uint64_t h = 14695981039346656037ull;
    void bytes(const void* data, size_t n) {
        auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) {
            h ^= p[i];
            h *= 1099511628211ull;
        }
    }
    void text(const std::string& s) {
        bytes(s.data(), s.size());
        bytes("", 1); // a separator, so "ab"+"c" differs from "a"+"bc"
    }
    // Hashes the bytes as they lie in memory, so T must have no padding.
    template <class T> void value(const T& v) { bytes(&v, sizeof v); }
    void floats(const float* f, int n) {
        for (int i = 0; i < n; ++i) {
            float x = f[i] == 0.0f ? 0.0f : f[i]; // -0 and +0 are the same place
            uint32_t bits;
            std::memcpy(&bits, &x, sizeof bits);
            value(bits);
        }
    }
};

void hashEntity(const Entity& e, Fnv& f, uint64_t& count) {
    ++count;
    f.text(e.name());
    f.value(static_cast<uint8_t>(e.activeFlag()));
    vec3 p = e.transform().position();
    quat r = e.transform().rotation();
    // Reads x, y and z as an array, so they must lie side by side in vec3, as must the four of
    // quat.
    f.floats(&p.x, 3);
    f.floats(&r.x, 4);
    for (const Entity* child : e.transform().children())
        hashEntity(*child, f, count);
}

} // namespace

uint64_t stateHash(const World& world, const Store* store) {
    Fnv f;
    uint64_t count = 0;
    for (const Entity* root : world.roots())
        hashEntity(*root, f, count);
    f.value(count);
    if (store)
        for (const StoreEntry& entry : store->list()) {
            f.text(entry.key);
            f.text(entry.value);
        }
    return f.h;
}

std::string stateHashText(uint64_t hash) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(hash));
    return buf;
}

} // namespace tf
