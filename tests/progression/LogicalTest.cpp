// Lives with a regeneration countdown, saved to and restored from the store.
#include "progression/logical.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/store/Store.h"
#include "support/Timeline.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

// Checks a life counter through its public fields, with a fixture that owns the world and steps it
// at 60 frames a second. GameOver takes a life and starts the countdown, later frames run the
// timer down, and the life comes back once it falls below 1. The close and resume tests carry the
// same two numbers through a store and back. SetUp runs one frame first, so the tests begin with a
// started component.
constexpr float kStep = 1 / 60.f;

class LogicalTest : public ::testing::Test, public testsupport::WorldTimeline {
  protected:
    logical* lives = nullptr;
    void SetUp() override {
        step = kStep;
        lives = world.createEntity("Lives")->addComponent<logical>();
        frame(); // start
    }
};

TEST_F(LogicalTest, CountdownGivesBackOneLifeAndASecondLossEndsOnTheNextFrame) {
    EXPECT_EQ(lives->lives, 5);
    EXPECT_FALSE(lives->showTimer);
    lives->GameOver();
    EXPECT_EQ(lives->lives, 4);
    EXPECT_TRUE(lives->showTimer);

    // From 15 s, 830 frames take off 13.83 s and leave about 1.17. The next 20 frames bring it to
    // about 0.83, below the limit of 1.
    frames(830); // 13.8 s: the timer is still above 1
    EXPECT_EQ(lives->lives, 4);
    EXPECT_TRUE(lives->showTimer);
    frames(20); // past 14 s
    EXPECT_EQ(lives->lives, 5);
    EXPECT_FALSE(lives->showTimer);
    EXPECT_LT(lives->timer, 1);

    frames(60); // idle: nothing changes
    EXPECT_EQ(lives->lives, 5);

    // Nothing winds the timer back, so the next countdown ends at once.
    lives->GameOver();
    EXPECT_EQ(lives->lives, 4);
    frame();
    EXPECT_EQ(lives->lives, 5);
    EXPECT_FALSE(lives->showTimer);
}

TEST_F(LogicalTest, CountdownRunsOnScaledTime) {
    lives->GameOver();
    world.time().setTimeScale(0);
    // Twenty real seconds would be enough to end the countdown if it ignored the time scale.
    frames(1200);
    EXPECT_EQ(lives->lives, 4);
    EXPECT_FLOAT_EQ(lives->timer, 15);
    world.time().setTimeScale(0.5f);
    frames(1680); // 28 s real, 14 s scaled: not yet
    EXPECT_EQ(lives->lives, 4);
    frames(30);
    EXPECT_EQ(lives->lives, 5);
}

TEST_F(LogicalTest, GameOverWithFewerThanTwoLivesOnlyLogs) {
    struct Case {
        int lives;
        int after;
        bool running;
        bool logged;
    };
    // Two lives is the lowest count that still pays: 2 becomes 1 and the countdown starts, while 1
    // and 0 stay as they are.
    for (Case c : {Case{1, 1, false, true}, Case{0, 0, false, true}, Case{2, 1, true, false}}) {
        LogCapture log;
        // All three fields are set again because the cases share one component, and the last case
        // leaves the countdown running.
        lives->lives = c.lives;
        lives->showTimer = false;
        lives->timer = 15;
        lives->GameOver();
        EXPECT_EQ(lives->lives, c.after) << c.lives;
        EXPECT_EQ(lives->showTimer, c.running) << c.lives;
        EXPECT_EQ(log.count("Game Over"), c.logged ? 1 : 0) << c.lives;
        EXPECT_FLOAT_EQ(lives->timer, 15) << c.lives;
    }
}

TEST_F(LogicalTest, CloseAndResumeGoThroughTheStore) {
    auto store = Store::openInMemory();
    world.setStore(store.get());
    lives->lives = 3;
    lives->timer = 7.5f;
    ASSERT_TRUE(world.call(*lives, "OnGameClose"));
    EXPECT_EQ(store->typeOf("lives"), StoreType::Int);
    EXPECT_EQ(store->typeOf("timer"), StoreType::Float);
    EXPECT_EQ(store->getInt("lives"), 3);
    EXPECT_FLOAT_EQ(store->getFloat("timer"), 7.5f);

    // A second component starts with its own defaults, so 3 and 7.5 can come only from the store.
    auto* next = world.createEntity("Next run")->addComponent<logical>();
    frame();
    ASSERT_TRUE(world.call(*next, "OnGameStartorResume"));
    EXPECT_EQ(next->lives, 3);
    EXPECT_FLOAT_EQ(next->timer, 7.5f);

    // A restored timer below 1 s ends the next countdown on its first frame.
    store->setFloat("timer", 0.5f);
    next->OnGameStartorResume();
    next->GameOver();
    EXPECT_EQ(next->lives, 2);
    frame();
    EXPECT_EQ(next->lives, 3);
    EXPECT_FALSE(next->showTimer);
}

TEST_F(LogicalTest, ResumeWithoutSavedValuesReadsZero) {
    auto store = Store::openInMemory();
    // The first pass has an empty store, the second none. Nonzero values are put back before each
    // resume, so the zeros are its work.
    for (Store* s : {store.get(), static_cast<Store*>(nullptr)}) {
        world.setStore(s);
        lives->lives = 5;
        lives->timer = 15;
        lives->OnGameStartorResume();
        EXPECT_EQ(lives->lives, 0);
        EXPECT_EQ(lives->timer, 0);
    }
    lives->OnGameClose(); // no store: nothing to write, and no crash
    EXPECT_TRUE(store->list().empty());
}

} // namespace
} // namespace tf
