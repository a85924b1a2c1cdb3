// Delayed calls by name and routines: game time, cancelling, and their end with the entity.
#include "CoreTestSupport.h"

#include "platform/core/Entity.h"
#include "platform/core/Log.h"

namespace tf::coretest {

// Notes "Entity.what@frame" for every call and routine step.
class Ticker : public Component {
  public:
    void tick() { note("Tick"); }
    void add(int n) { note("Add" + std::to_string(n)); }
    // The note is written before cancelling, so the journal shows that this call ran even though
    // it empties the queue it came from.
    void cancelAll() {
        note("CancelAll");
        cancelCalls();
    }
    // Schedules itself again from inside its own call, so one "Chain" call is pending whenever
    // this returns.
    void chain() {
        note("Chain");
        callLater("Chain", 0);
    }

    // "begin" is written while startRoutine runs, before any frame; "waited" marks the frame in
    // which the wait ended.
    Routine waitThenNote(float seconds) {
        note("begin");
        co_await waitSeconds(seconds);
        note("waited");
    }
    // The first step is written at the start and "done" one frame after the last step. With n = 2:
    // step0@0, step1@1, done@2.
    Routine everyFrame(int n) {
        for (int i = 0; i < n; ++i) {
            note("step" + std::to_string(i));
            co_await nextFrame();
        }
        note("done");
    }
    // The routine's body runs on after setActive(false) until its next co_await, which is why
    // "still running" is expected. "resumed" must not appear in the journal.
    Routine deactivateOwnEntity(bool beforeFirstWait) {
        if (!beforeFirstWait) co_await nextFrame();
        note("deactivating");
        entity().setActive(false);
        note("still running");
        co_await nextFrame();
        note("resumed");
    }
    // Waits a frame first, so that the other entity is switched off while the scheduler is
    // resuming that frame's routines.
    Routine deactivate(Entity* other) {
        co_await nextFrame();
        note("deactivating other");
        other->setActive(false);
    }

  private:
    void note(const std::string& what) {
        journal().push_back(entity().name() + "." + what + "@" + std::to_string(world().time().frameCount()));
    }
};

// These strings are the names callLater accepts. A name not registered here, such as "Missing"
// below, is logged and nothing is queued.
TF_COMPONENT(Ticker, Component) {
    t.op("Tick", &Ticker::tick);
    t.op("Add", &Ticker::add);
    t.op("CancelAll", &Ticker::cancelAll);
    t.op("Chain", &Ticker::chain);
}

namespace {

class Scheduling : public CoreTest {
  protected:
    Ticker* ticker(const char* name) { return world.createEntity(name)->addComponent<Ticker>(); }
};

TEST_F(Scheduling, CallsAndWaitsCountGameSeconds) {
    // Frames of 0.25 s real time; both a delayed call and a routine wait `delay`.
    struct Case {
        float timeScale;
        float delay;
        int dueFrame; // -1: not within 40 frames
    };
    // The due frame is delay / (0.25 * timeScale): 1 / 0.125 = 8 for the second case, and 2^-8 /
    // 2^-12 = 16 for the fourth. The values are powers of two, so the float sums are exact and no
    // case lands a frame late. A delay of 0 still waits for frame 1.
    const Case cases[] = {{1, 1, 4}, {0.5f, 1, 8}, {1, 0, 1}, {0x1p-10f, 0x1p-8f, 16}, {0, 0.25f, -1}};
    for (const auto& k : cases) {
        SCOPED_TRACE(::testing::Message() << "scale " << k.timeScale << " delay " << k.delay);
        World w;
        w.time().setTimeScale(k.timeScale);
        auto* t = w.createEntity("T")->addComponent<Ticker>();
        t->callLater("Tick", k.delay);
        t->startRoutine(t->waitThenNote(k.delay));
        // Drops the "begin" note written by startRoutine; the loop below stops at the first note
        // it finds.
        journal().clear();
        for (int i = 0; i < 40 && journal().empty(); ++i)
            w.frame(0.25f);
        if (k.dueFrame < 0) {
            EXPECT_TRUE(journal().empty());
            // At time scale 0 neither has fired and neither was dropped: the call and the routine
            // are both still waiting.
            EXPECT_TRUE(t->hasPendingCall());
            EXPECT_EQ(w.scheduler().routineCount(), 1u);
        } else {
            std::string at = "@" + std::to_string(k.dueFrame);
            // Both fall due in the same frame, and the delayed call runs before the routine
            // resumes.
            EXPECT_EQ(takeJournal(), (Journal{"T.Tick" + at, "T.waited" + at}));
            EXPECT_FALSE(t->hasPendingCall());
        }
    }
}

TEST_F(Scheduling, DueCallsFireInDueTimeOrder) {
    auto* t = ticker("T");
    // The order of scheduling differs from the order of due times. The two calls due at 0.1 s keep
    // the order in which they were made, so the numbers come out as 2, 4, 3, 1.
    t->callLater("Add", 0.3f, 1);
    t->callLater("Add", 0.1f, 2);
    t->callLater("Add", 0.2f, 3);
    t->callLater("Add", 0.1f, 4);
    EXPECT_TRUE(t->hasPendingCall("Add"));
    EXPECT_FALSE(t->hasPendingCall("Tick"));
    // One step of 1/3 s, the longest a frame may count for, covers all four delays at once.
    world.frame(1.0f / 3.0f);
    EXPECT_EQ(takeJournal(), (Journal{"T.Add2@1", "T.Add4@1", "T.Add3@1", "T.Add1@1"}));
}

TEST_F(Scheduling, CancelTakesAllOfOneComponentsCalls) {
    auto* a = ticker("A");
    auto* b = ticker("B");
    a->callLater("Tick", 0.25f);
    a->callLater("Add", 0.5f, 1);
    b->callLater("Tick", 0.25f);
    a->cancelCalls();
    EXPECT_FALSE(a->hasPendingCall());
    EXPECT_TRUE(b->hasPendingCall());

    // Cancelling by name leaves calls of another name alone: "Tick" goes, while this "Add" fires
    // in frame 1.
    b->callLater("Add", 0.25f, 2);
    b->cancelCalls("Tick");
    frames(4);
    EXPECT_EQ(takeJournal(), (Journal{"B.Add2@1"}));
}

TEST_F(Scheduling, CallCancelledByAnEarlierCallOfTheSameFrameDoesNotFire) {
    auto* t = ticker("T");
    // Both calls are due within the one 1/3 s frame. CancelAll is due first and must also take out
    // the Tick that is waiting for its turn in that same frame.
    t->callLater("CancelAll", 0.1f);
    t->callLater("Tick", 0.2f);
    world.frame(1.0f / 3.0f);
    frames(2);
    EXPECT_EQ(takeJournal(), (Journal{"T.CancelAll@1"}));
}

TEST_F(Scheduling, CallScheduledByACallWaitsForTheNextFrame) {
    auto* t = ticker("T");
    // A zero delay asked for during a call means the next frame. If it meant the same frame, Chain
    // would call itself without end.
    t->callLater("Chain", 0);
    frames(3);
    EXPECT_EQ(takeJournal(), (Journal{"T.Chain@1", "T.Chain@2", "T.Chain@3"}));
    EXPECT_TRUE(t->hasPendingCall("Chain"));
}

TEST_F(Scheduling, CallsKeepFiringWhileInactiveAndDropWithTheirComponent) {
    auto* a = ticker("A");
    auto* b = ticker("B");
    auto* c = ticker("C");
    a->callLater("Tick", 0.5f);
    b->callLater("Tick", 0.5f);
    c->callLater("Tick", 0.5f);
    a->entity().setActive(false);
    // Destruction takes effect at the end of a frame. The calls are due in frame 2, so after one
    // frame those of B and C are gone unfired and A's is the one left.
    world.destroy(&b->entity());
    world.destroy(c);
    frames(1);
    EXPECT_EQ(world.scheduler().pendingCount(), 1u);
    frames(1);
    EXPECT_EQ(takeJournal(), (Journal{"A.Tick@2"}));

    LogCapture log;
    a->callLater("Missing", 0);
    EXPECT_TRUE(log.contains("no such operation"));
    EXPECT_FALSE(a->hasPendingCall());
}

TEST_F(Scheduling, RoutinesRunToTheirFirstWaitThenOncePerFrame) {
    auto* t = ticker("T");
    t->startRoutine(t->everyFrame(2));
    // startRoutine itself runs the body up to the first wait, hence frame 0.
    EXPECT_EQ(takeJournal(), (Journal{"T.step0@0"}));
    frames(3);
    EXPECT_EQ(takeJournal(), (Journal{"T.step1@1", "T.done@2"}));
    EXPECT_EQ(world.scheduler().routineCount(), 0u);
}

TEST_F(Scheduling, RoutinesStopWithTheirEntity) {
    struct Case {
        const char* name;
        std::function<void(World&, Ticker&)> end;
        Journal expected; // destruction waits for the end of the frame
    };
    // Switching off or stopping ends the routines at once, so nothing more is noted. A destroyed
    // entity or component still takes part in frame 2, which gives step2@2.
    const Case cases[] = {
        {"deactivated", [](World&, Ticker& t) { t.entity().setActive(false); }, {}},
        {"parent deactivated",
         [](World&, Ticker& t) { t.entity().transform().parent()->setActive(false); },
         {}},
        {"stopped", [](World&, Ticker& t) { t.stopAllRoutines(); }, {}},
        {"destroyed", [](World& w, Ticker& t) { w.destroy(&t.entity()); }, {"T.step2@2"}},
        {"component destroyed", [](World& w, Ticker& t) { w.destroy(&t); }, {"T.step2@2"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        World w;
        Entity* parent = w.createEntity("P");
        auto* t = w.createEntity("T", parent)->addComponent<Ticker>();
        EntityId id = t->entity().id();
        Ref<Ticker> ref(t);
        // One routine in a timed wait and one waiting for the next frame, so both kinds of wait
        // are covered. If the first survived, it would note "waited" in frame 4, which the frames
        // below reach.
        t->startRoutine(t->waitThenNote(1.0f));
        t->startRoutine(t->everyFrame(10));
        w.frame(0.25f);
        journal().clear();
        k.end(w, *t);
        for (int i = 0; i < 4; ++i)
            w.frame(0.25f);
        EXPECT_EQ(takeJournal(), k.expected);
        EXPECT_EQ(w.scheduler().routineCount(), 0u);
        // Coming back does not resume them.
        if (Entity* e = w.get(id); e && ref && !e->activeInHierarchy()) {
            // The two deactivated cases get here; in the others the entity is still active, or it
            // or its component is gone. The parent is switched on too, since one case switched off
            // the parent and not the entity.
            parent->setActive(true);
            e->setActive(true);
            w.frame(0.25f);
            EXPECT_TRUE(journal().empty());
        }
    }
}

TEST_F(Scheduling, RoutineThatDeactivatesItsOwnEntityEndsCleanly) {
    // With true the entity goes inactive inside startRoutine, before the scheduler has seen a
    // first wait; with false it does so while being resumed in frame 1.
    for (bool beforeFirstWait : {true, false}) {
        SCOPED_TRACE(beforeFirstWait ? "before its first wait" : "after a wait");
        World w;
        auto* t = w.createEntity("T")->addComponent<Ticker>();
        t->startRoutine(t->deactivateOwnEntity(beforeFirstWait));
        for (int i = 0; i < 3; ++i)
            w.frame(0.25f);
        std::string at = beforeFirstWait ? "@0" : "@1";
        EXPECT_EQ(takeJournal(), (Journal{"T.deactivating" + at, "T.still running" + at}));
        EXPECT_EQ(w.scheduler().routineCount(), 0u);
    }
}

TEST_F(Scheduling, RoutineStoppedByAnotherInTheSameFrameDoesNotResume) {
    auto* a = ticker("A");
    auto* b = ticker("B");
    // A's routine is started first and so resumes first in frame 1. B's step1 was due in that same
    // frame and must be skipped.
    a->startRoutine(a->deactivate(&b->entity()));
    b->startRoutine(b->everyFrame(5));
    frames(2);
    EXPECT_EQ(takeJournal(), (Journal{"B.step0@0", "A.deactivating other@1"}));
}

TEST_F(Scheduling, RoutineOnAnInactiveEntityIsRefused) {
    auto* t = ticker("T");
    t->entity().setActive(false);
    LogCapture log;
    // Calling everyFrame(3) creates the coroutine without running its body. The refusal comes
    // before the first step, so not even step0 is noted.
    t->startRoutine(t->everyFrame(3));
    EXPECT_TRUE(log.contains("is inactive"));
    frames(2);
    EXPECT_TRUE(journal().empty());
    EXPECT_EQ(world.scheduler().routineCount(), 0u);
}

} // namespace
} // namespace tf::coretest
