#pragma once
// The 32 collision layers: their names (from the project settings) and the symmetric matrix
// of which layer pairs touch. Every pair touches until told otherwise.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace tf {

class PhysicsLayers {
  public:
    static constexpr int kCount = 32;

    PhysicsLayers();

    void setNames(const std::array<std::string, kCount>& names);
    /// Empty for an unnamed layer or a number out of range.
    const std::string& name(int layer) const;
    /// Number of a named layer, or -1.
    int index(std::string_view name) const;
    /// Bits of the named layers. An unknown (or empty) name logs an error naming it and adds
    /// no bit, so a typo never widens a query.
    uint32_t mask(std::initializer_list<std::string_view> names) const;
    uint32_t mask(const std::vector<std::string>& names) const;

    /// Sets both (a, b) and (b, a). Out-of-range layers log a warning and change nothing.
    void setCollide(int a, int b, bool collide);
    bool collide(int a, int b) const;
    /// Bit b of the result: layer `layer` touches layer b (0 for a layer out of range).
    uint32_t row(int layer) const { return layer >= 0 && layer < kCount ? rows_[layer] : 0u; }
    /// Replaces the whole matrix (bit b of rows[a]: a and b touch), made symmetric by
    /// keeping a pair only when both rows allow it.
    void setMatrix(const std::array<uint32_t, kCount>& rows);

  private:
    uint32_t addBit(std::string_view name) const;

    std::array<std::string, kCount> names_;
    std::array<uint32_t, kCount> rows_;
};

} // namespace tf
