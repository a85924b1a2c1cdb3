// The one rule for money: sums hold at the 32-bit limits.
#include "rules/Cash.h"
#include "rules/PlayerTags.h"

#include "platform/core/World.h"
#include "platform/store/Store.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

// Pins down the money arithmetic and the test for the player's tag. Sums are clamped to the 32-bit
// range instead of wrapping, and a payment applies that sum to the stored balance.
TEST(CashTest, SumsHoldAtTheLimits) {
    struct Case {
        int32_t balance;
        int64_t amount;
        int32_t sum;
    };
    // The 64-bit extremes are paired with balances of the opposite sign, so the wide sum itself
    // still fits before it is clamped.
    for (Case c : {Case{0, 1000, 1000}, Case{1001, -1000, 1}, Case{INT32_MAX - 1, 2, INT32_MAX},
                   Case{INT32_MIN + 1, -2, INT32_MIN}, Case{INT32_MAX, INT64_MIN, INT32_MIN},
                   Case{INT32_MIN, INT64_MAX, INT32_MAX}, Case{-5, INT64_MAX, INT32_MAX}})
        EXPECT_EQ(addCash(c.balance, c.amount), c.sum) << c.balance << " + " << c.amount;
}

TEST(CashTest, PaymentReadsAddsAndWritesBack) {
    auto store = Store::openInMemory();
    EXPECT_TRUE(payCash(store.get(), 500));
    // The 500 already paid pushes this sum over the limit.
    EXPECT_TRUE(payCash(store.get(), INT32_MAX));
    EXPECT_EQ(store->getInt(kCashKey), INT32_MAX);
    EXPECT_FALSE(payCash(nullptr, 1));
}

TEST(CashTest, ThePlayerIsAnyOfItsThreeForms) {
    World world;
    Entity* e = world.createEntity("E");
    // Near misses in case and length, and the empty tag, must all fail.
    for (auto [tag, player] : {std::pair{"Player", true}, {"PlayerCar", true}, {"PlayerCarFly", true},
                               {"player", false}, {"PlayerCarFl", false}, {"", false}}) {
        e->setTag(tag);
        EXPECT_EQ(isPlayer(*e), player) << '"' << tag << '"';
    }
}

} // namespace
} // namespace tf
