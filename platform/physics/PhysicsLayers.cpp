/*
 * Keeps one name and one 32-bit row per layer. Names are found by a linear scan and turned into
 * bits for masks. Each change to the matrix keeps it symmetric, so reading a single row is enough
 * to answer for a pair.
 */
#include "platform/physics/PhysicsLayers.h"

#include "platform/core/Log.h"

namespace tf {

PhysicsLayers::PhysicsLayers() {
    rows_.fill(~0u);
    names_[0] = "Default";
}

void PhysicsLayers::setNames(const std::array<std::string, kCount>& names) {
    // Replaces every name, "Default" included.
    names_ = names;
}

const std::string& PhysicsLayers::name(int layer) const {
    // Static, so the returned reference stays valid after the call.
    static const std::string none;
    return layer >= 0 && layer < kCount ? names_[layer] : none;
}

int PhysicsLayers::index(std::string_view name) const {
    // An empty name would otherwise match the first unnamed layer. Among duplicates the lowest
    // layer wins.
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i)
        if (names_[i] == name) return i;
    return -1;
}

uint32_t PhysicsLayers::addBit(std::string_view name) const {
    int i = index(name);
    if (i < 0) {
        log::error("physics: unknown layer name '", name, "' in a layer mask");
        return 0;
    }
    // Unsigned, so that layer 31 can use the top bit.
    return 1u << i;
}

uint32_t PhysicsLayers::mask(std::initializer_list<std::string_view> names) const {
    uint32_t m = 0;
    for (std::string_view n : names)
        m |= addBit(n);
    return m;
}

uint32_t PhysicsLayers::mask(const std::vector<std::string>& names) const {
    uint32_t m = 0;
    for (const std::string& n : names)
        m |= addBit(n);
    return m;
}

void PhysicsLayers::setCollide(int a, int b, bool collide) {
    if (a < 0 || a >= kCount || b < 0 || b >= kCount) {
        log::warning("physics: layer pair (", a, ", ", b, ") is out of range 0..31");
        return;
    }
    // For layers 2 and 5 this changes bit 5 of row 2 and bit 2 of row 5.
    if (collide) {
        rows_[a] |= 1u << b;
        rows_[b] |= 1u << a;
    } else {
        rows_[a] &= ~(1u << b);
        rows_[b] &= ~(1u << a);
    }
}

bool PhysicsLayers::collide(int a, int b) const {
    // The range is checked first, because shifting by 32 or more is undefined.
    return a >= 0 && a < kCount && b >= 0 && b < kCount && ((rows_[a] >> b) & 1u);
}

void PhysicsLayers::setMatrix(const std::array<uint32_t, kCount>& rows) {
    for (int a = 0; a < kCount; ++a) {
        // If row 1 allows 3 but row 3 does not allow 1, both rows lose the pair.
        uint32_t r = 0;
        for (int b = 0; b < kCount; ++b)
            if (((rows[a] >> b) & 1u) && ((rows[b] >> a) & 1u)) r |= 1u << b;
        rows_[a] = r;
    }
}

} // namespace tf
