#pragma once
// Handles: an index into a slot table plus the slot's generation. A handle to a destroyed
// object reads as null, so "missing or destroyed" is one test.
#include <compare>
#include <cstdint>
#include <functional>

namespace tf {

struct EntityId {
    uint32_t index = 0;
    uint32_t gen = 0; // 0 never names a live slot
    explicit operator bool() const { return gen != 0; }
    auto operator<=>(const EntityId&) const = default;
    uint64_t packed() const { return (uint64_t(index) << 32) | gen; }
    static EntityId unpack(uint64_t v) { return {uint32_t(v >> 32), uint32_t(v)}; }
};

struct ComponentId {
    uint32_t index = 0;
    uint32_t gen = 0;
    explicit operator bool() const { return gen != 0; }
    auto operator<=>(const ComponentId&) const = default;
    uint64_t packed() const { return (uint64_t(index) << 32) | gen; }
    static ComponentId unpack(uint64_t v) { return {uint32_t(v >> 32), uint32_t(v)}; }
};

} // namespace tf

template <> struct std::hash<tf::EntityId> {
    size_t operator()(const tf::EntityId& id) const noexcept { return std::hash<uint64_t>{}(id.packed()); }
};
template <> struct std::hash<tf::ComponentId> {
    size_t operator()(const tf::ComponentId& id) const noexcept { return std::hash<uint64_t>{}(id.packed()); }
};
