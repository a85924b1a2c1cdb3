// The seeded random generator: ranges and reproducibility.
#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>

namespace tf {
namespace {

TEST(Random, IntegerRangesExcludeTheUpperBound) {
    struct Case {
        int min, max;
    };
    for (Case k : {Case{0, 6}, Case{-3, 3}, Case{5, 6}, Case{-2, -1}, Case{INT_MIN, INT_MIN + 4},
                   Case{INT_MAX - 3, INT_MAX}}) {
        SCOPED_TRACE(::testing::Message() << "[" << k.min << ", " << k.max << ")");
        Random r(11);
        std::map<int, int> seen;
        const int draws = 6000 * (k.max - k.min);
        for (int i = 0; i < draws; ++i) {
            int v = r.range(k.min, k.max);
            ASSERT_GE(v, k.min);
            ASSERT_LT(v, k.max);
            ++seen[v];
        }
        EXPECT_EQ(int(seen.size()), k.max - k.min) << "every value is drawn";
        for (auto& [v, n] : seen)
            EXPECT_NEAR(n, 6000, 600) << v;
    }

    Random r(3);
    EXPECT_EQ(r.range(10, 10), 10) << "an empty range gives its lower bound";
    EXPECT_EQ(r.range(7, 3), 7);
    for (int i = 0; i < 10000; ++i) {
        int v = r.range(INT_MIN, INT_MAX);
        ASSERT_NE(v, INT_MAX);
    }
}

TEST(Random, FloatRangesIncludeBothBounds) {
    Random r(5);
    double sum = 0;
    for (int i = 0; i < 100000; ++i) {
        float v = r.range(-2.0f, 3.0f);
        ASSERT_GE(v, -2.0f);
        ASSERT_LE(v, 3.0f);
        sum += v;
    }
    EXPECT_NEAR(sum / 100000, 0.5, 0.05);
    EXPECT_EQ(r.range(4.0f, 4.0f), 4.0f);

    // value() spans [0, 1] in 2^24 steps and both ends are reachable. These seeds make the
    // first draw the lowest and the highest step (a generator change shows up here too).
    Random lo(3054910), hi(19333426);
    EXPECT_EQ(lo.range(-2.0f, 3.0f), -2.0f);
    EXPECT_EQ(hi.range(-2.0f, 3.0f), 3.0f);
    // Rounding must not step past a bound: here min + (max - min) * 1 lands above max.
    hi.setSeed(19333426);
    EXPECT_EQ(hi.range(-165.955994f, 994.369629f), 994.369629f);
    hi.setSeed(19333426);
    EXPECT_EQ(hi.range(994.369629f, -165.955994f), -165.955994f) << "reversed bounds";
}

TEST(Random, SameSeedSameSequence) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        uint32_t x = a.next();
        ASSERT_EQ(x, b.next());
        differs = differs || x != c.next();
    }
    EXPECT_TRUE(differs);
    a.setSeed(42);
    Random fresh(42);
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(a.range(0, 1000), fresh.range(0, 1000));
        ASSERT_EQ(a.range(0.f, 1.f), fresh.range(0.f, 1.f));
    }
}

} // namespace
} // namespace tf
