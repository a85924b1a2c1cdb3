/*
 * Expands one 64-bit seed into four 32-bit words of state and draws integers and floats from them.
 * Every draw advances that state through next(), so the order of calls decides later results.
 */
#include "platform/core/Random.h"

#include <algorithm>

namespace tf {
namespace {
uint64_t splitmix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
uint32_t rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
} // namespace

void Random::setSeed(uint64_t seed) {
    uint64_t x = seed;
    uint64_t a = splitmix(x), b = splitmix(x);
    s_[0] = uint32_t(a);
    s_[1] = uint32_t(a >> 32);
    s_[2] = uint32_t(b);
    s_[3] = uint32_t(b >> 32);
    // From an all-zero state next() would return 0 forever.
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

uint32_t Random::next() {
    uint32_t result = rotl(s_[1] * 5, 7) * 9;
    uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 11);
    return result;
}

int Random::range(int min, int max) {
    // An empty range returns without drawing, so the state does not move.
    if (max <= min) return min;
    // Subtracted in 64 bits because the span can exceed int. A span of 10 gives limit 4294967290,
    // which rejects the top 6 draws.
    uint64_t span = uint64_t(int64_t(max) - int64_t(min));
    // Rejection sampling keeps the draw unbiased.
    uint64_t limit = (uint64_t(1) << 32) - ((uint64_t(1) << 32) % span);
    uint64_t r;
    do r = next();
    while (r >= limit);
    return int(int64_t(min) + int64_t(r % span));
}

float Random::value() { return float(next() >> 8) / float((1u << 24) - 1); }

float Random::range(float min, float max) {
    float v = min + (max - min) * value();
    // Rounding can step just past a bound; the range is closed on both ends.
    return min <= max ? std::clamp(v, min, max) : std::clamp(v, max, min);
}

} // namespace tf
