// Frame steps, the clamp, time scale and the fixed steps.
#include "CoreTestSupport.h"

#include "platform/core/Entity.h"
#include "platform/core/Log.h"

#include <cmath>
#include <limits>

namespace tf::coretest {

// Counts its fixed updates and updates, and notes the step each of them sees.
class StepProbe : public Component {
  public:
    int fixedUpdates = 0;
    int updates = 0;
    std::vector<float> fixedSteps;
    std::vector<double> fixedTimes;
    // Starts true and can only fall to false, so it also stays true when no fixed update ran, as
    // in the case with time scale 0.
    bool sawFixedFlag = true;
    // -1 marks that no update has run yet, since a frame step is clamped to 0 or more.
    float lastUpdateStep = -1;

    void fixedUpdate() override {
        ++fixedUpdates;
        // Fixed and ordinary updates read the same deltaTime(); the world changes what it answers
        // for the length of the fixed phase.
        fixedSteps.push_back(world().time().deltaTime());
        fixedTimes.push_back(world().time().time());
        sawFixedFlag = sawFixedFlag && world().time().inFixedStep();
    }
    void update() override {
        ++updates;
        lastUpdateStep = world().time().deltaTime();
    }
};

// Notes each step of the frame it takes part in.
class FrameProbe : public Component {
  public:
    void start() override { journal().push_back("start"); }
    void fixedUpdate() override { journal().push_back("fixedUpdate"); }
    void update() override { journal().push_back("update"); }
    void lateUpdate() override { journal().push_back("lateUpdate"); }
    void onDestroy() override { journal().push_back("onDestroy"); }
    void call() { journal().push_back("delayed call"); }
    // It waits before each note, so starting it records nothing and an entry appears only when a
    // frame resumes it.
    Routine everyFrame() {
        for (;;) {
            co_await nextFrame();
            journal().push_back("routine");
        }
    }
};

// Writes to the same journal as FrameProbe, so one list shows how system steps and component hooks
// interleave.
class FrameSystem : public WorldSystem {
  public:
    void beginFrame(World&) override { journal().push_back("begin"); }
    void fixedStep(World&, float) override { journal().push_back("physics"); }
    void animate(World&, float) override { journal().push_back("animate"); }
    void render(World&) override { journal().push_back("render"); }
    void endFrame(World&) override { journal().push_back("end"); }
};

TF_COMPONENT(StepProbe, Component) {}
TF_COMPONENT(FrameProbe, Component) {
    // callLater finds the method by this name, so the string here and the one in the test must
    // agree.
    t.op("Call", &FrameProbe::call);
}

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The order of clamp and scale shows in the case 1.0 at scale 2: clamped to 1/3 and then doubled
// it gives 2/3, while scaling first would end at 1/3. Infinity is treated as a bad step and gives
// 0, not the clamp's limit.
TEST(Time, FrameStepIsClampedThenScaled) {
    struct Case {
        float real, scale, expectScaled, expectUnscaled;
    };
    const Case cases[] = {
        {0.1f, 1, 0.1f, 0.1f},
        {1.0f, 1, 1 / 3.f, 1 / 3.f},
        {1.0f, 2, 2 / 3.f, 1 / 3.f},
        {0.2f, 0.5f, 0.1f, 0.2f},
        {0.2f, 0, 0, 0.2f},
        {-1, 1, 0, 0},
        {kNaN, 1, 0, 0},
        {kInf, 1, 0, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(::testing::Message() << "real " << k.real << " scale " << k.scale);
        World w;
        ASSERT_TRUE(w.time().setTimeScale(k.scale));
        // Two frames tell the step from the running total. A frame with a bad step still counts in
        // frameCount, though it adds no time.
        w.frame(k.real);
        w.frame(k.real);
        const Time& t = w.time();
        EXPECT_FLOAT_EQ(t.deltaTime(), k.expectScaled);
        EXPECT_FLOAT_EQ(t.unscaledDeltaTime(), k.expectUnscaled);
        EXPECT_NEAR(t.time(), 2 * k.expectScaled, 1e-6);
        EXPECT_NEAR(t.unscaledTime(), 2 * k.expectUnscaled, 1e-6);
        EXPECT_EQ(t.frameCount(), 2);
    }
}

// Time left over is carried to the next frame: frames of 0.0625 fill a step of 0.125 every second
// time, so 4 frames give 2. A frame of 1.0 is cut to 1/3, which holds two steps of 0.125; uncut it
// would hold 8.
TEST(Time, FixedStepsComeFromTheAccumulatorOfScaledTime) {
    struct Case {
        float fixedStep, frameStep, scale;
        int frames, expectFixed;
    };
    const Case cases[] = {
        {0.125f, 0.25f, 1, 4, 8},                              // two per frame
        {0.125f, 0.0625f, 1, 4, 2},                            // one every other frame
        {0.02f, 1 / 60.f, 1, 60, 50},                          // the defaults over one second
        {0.125f, 0.25f, 0.5f, 4, 4},  {0.125f, 1.0f, 1, 1, 2}, // a long frame is clamped to 1/3 s first
        {0.125f, 0.25f, 0, 4, 0}, // time stands still: no fixed steps, updates still run
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "fixed " << k.fixedStep << " frame " << k.frameStep << " scale " << k.scale);
        World w;
        ASSERT_TRUE(w.time().setFixedDeltaTime(k.fixedStep));
        ASSERT_TRUE(w.time().setTimeScale(k.scale));
        auto* p = w.createEntity("P")->addComponent<StepProbe>();
        for (int i = 0; i < k.frames; ++i)
            w.frame(k.frameStep);
        EXPECT_EQ(p->fixedUpdates, k.expectFixed);
        EXPECT_EQ(p->updates, k.frames);
        EXPECT_TRUE(p->sawFixedFlag);
        for (float s : p->fixedSteps)
            EXPECT_EQ(s, k.fixedStep) << "deltaTime inside a fixed update";
        // The update must see the frame's own step again, after the fixed updates before it saw
        // the fixed one.
        EXPECT_FLOAT_EQ(p->lastUpdateStep, std::min(k.frameStep, 1 / 3.f) * k.scale);
        EXPECT_FALSE(w.time().inFixedStep());
    }
}

// A fixed update sees its own step's game time, not the frame's: at any frame step the n-th
// fixed step of a run sees n fixed steps, and after the fixed phase the frame's time is back.
TEST(Time, EachFixedStepSeesItsOwnGameTime) {
    // At the default step of 0.02 a frame of 1/3 s holds 16 fixed steps, which must read 0.02,
    // 0.04 and so on up to 0.32, before time() answers 0.333 again. The list runs on across
    // frames, so a lost or repeated step would shift all later times.
    for (float frameStep : {1 / 60.f, 0.05f, 0.1f, 1 / 3.f}) {
        SCOPED_TRACE(frameStep);
        World w;
        auto* p = w.createEntity("P")->addComponent<StepProbe>();
        for (int i = 0; i < 30; ++i) {
            w.frame(frameStep);
            EXPECT_NEAR(w.time().time(), (i + 1) * double(frameStep), 1e-5);
        }
        ASSERT_FALSE(p->fixedTimes.empty());
        for (size_t n = 0; n < p->fixedTimes.size(); ++n)
            ASSERT_NEAR(p->fixedTimes[n], (n + 1) * 0.02, 1e-5) << "fixed step " << n + 1;
    }
}

// The steps are exact binary fractions, so no rounding blurs the counts: one step of 0.25, then
// four of 0.0625 make 5. Four more after the refused values make 9, which shows that the old step
// and scale are still in force.
TEST(Time, FixedStepIsSettableAtRunTimeAndRefusesNonPositiveValues) {
    World w;
    auto* p = w.createEntity("P")->addComponent<StepProbe>();
    ASSERT_TRUE(w.time().setFixedDeltaTime(0.25f));
    w.frame(0.25f);
    EXPECT_EQ(p->fixedUpdates, 1);
    ASSERT_TRUE(w.time().setFixedDeltaTime(0.0625f));
    w.frame(0.25f);
    EXPECT_EQ(p->fixedUpdates, 5);

    for (float bad : {0.0f, -0.02f, kNaN, kInf}) {
        SCOPED_TRACE(bad);
        LogCapture log;
        EXPECT_FALSE(w.time().setFixedDeltaTime(bad));
        EXPECT_TRUE(log.contains("fixed step"));
        EXPECT_EQ(w.time().fixedDeltaTime(), 0.0625f);
    }
    // Zero is missing from this list because it is a valid scale that stops game time, whereas a
    // fixed step of zero is refused.
    for (float bad : {-1.0f, kNaN, kInf}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(w.time().setTimeScale(bad));
        EXPECT_EQ(w.time().timeScale(), 1.0f);
    }
    w.frame(0.25f);
    EXPECT_EQ(p->fixedUpdates, 9);
}

// One frame of 0.25 is sized to reach everything: it holds two fixed steps of 0.125, each a
// fixedUpdate followed by physics, and the delayed call falls due in it.
TEST(Frame, StepsRunInTheirOrder) {
    World w;
    w.addSystem(std::make_unique<FrameSystem>());
    w.setRendering(true);
    ASSERT_TRUE(w.time().setFixedDeltaTime(0.125f));
    auto* p = w.createEntity("P")->addComponent<FrameProbe>();
    p->callLater("Call", 0.25f);
    p->startRoutine(p->everyFrame());
    // Destroyed before the frame begins, the entity still takes part in all of it, start included;
    // onDestroy comes after render and before the systems' endFrame.
    w.destroy(&p->entity());
    journal().clear();
    w.frame(0.25f);
    EXPECT_EQ(journal(),
              (Journal{"begin", "start", "fixedUpdate", "physics", "fixedUpdate", "physics", "update",
                       "delayed call", "routine", "animate", "lateUpdate", "render", "onDestroy", "end"}));
}

} // namespace
} // namespace tf::coretest
