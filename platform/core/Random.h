#pragma once
// The game's one seeded random generator (xoshiro128** seeded through splitmix64), so that
// runs with the same seed and input end in the same state on every platform.
#include <cstdint>

namespace tf {

class Random {
public:
    explicit Random(uint64_t seed = 1) { setSeed(seed); }
    void setSeed(uint64_t seed);
    uint32_t next();
    /// Integer in [min, max) (upper bound excluded); min when max <= min.
    int range(int min, int max);
    /// Float in [min, max] (both bounds included).
    float range(float min, float max);
    /// Float in [0, 1].
    float value();

private:
    uint32_t s_[4];
};

} // namespace tf
