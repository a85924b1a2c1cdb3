/*
 * Drives animators frame by frame through a small set of JSON controllers and checks the state
 * graph, its parameters and the transforms it moves. The fixture parses the controllers and hands
 * the library to an AnimationSystem in the test's world; each test then attaches animators, sets
 * parameters and runs frames, which is when transitions are taken and channels applied. Expected
 * values follow from counting steps of 1/8 s, so a change to the step, a clip length or a blend
 * duration shifts the numbers in the tests.
 */
#include "platform/anim/Animator.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/AnimatorControllerFile.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/core/ContentFile.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "support/Timeline.h"

#include <gtest/gtest.h>

#include <functional>

namespace tf {
namespace {

// Steps of 1/8 s are exact in binary, so times and blend weights compare exactly.
constexpr float kStep = 0.125f;

// Robot has no channels and serves the tests of the state graph. Prop animates the children Rotor
// and Lid. Walker and Turner use an empty path, which addresses the animator's own entity and so
// yields root motion. In Robot the any-state transition is deliberately not first in the list, so
// its precedence can't come from its position.
const char* kControllers = R"({
  "Robot": {
    "parameters": {"IsFlying": "bool", "Speed": "float", "Mode": "int", "Jump": "trigger", "Wave": "trigger"},
    "layers": [{
      "name": "Base Layer",
      "states": [
        {"name": "Walk", "length": 1},
        {"name": "Fly", "length": 1},
        {"name": "Run", "length": 1},
        {"name": "Jump", "length": 0.5, "loop": false},
        {"name": "Crouch", "length": 1}
      ],
      "transitions": [
        {"from": "Walk", "to": "Fly", "duration": 0.5, "conditions": [{"parameter": "IsFlying", "equals": true}]},
        {"from": "Fly", "to": "Walk", "duration": 0.25, "conditions": [{"parameter": "IsFlying", "equals": false}]},
        {"from": "Walk", "to": "Run", "duration": 0.25, "conditions": [{"parameter": "Speed", "greater": 0.5}]},
        {"from": "Run", "to": "Walk", "duration": 0.25, "conditions": [{"parameter": "Speed", "less": 0.5}]},
        {"from": "Walk", "to": "Crouch", "conditions": [{"parameter": "Mode", "equals": 2}]},
        {"from": "any", "to": "Jump", "conditions": [{"parameter": "Jump"}]},
        {"from": "Jump", "to": "Walk", "exitTime": 1, "duration": 0.25}
      ]
    }]
  },
  "Prop": {
    "parameters": {"Open": "bool"},
    "layers": [{
      "name": "Base Layer",
      "states": [
        {"name": "Closed", "length": 1, "channels": [
          {"path": "Rotor", "property": "rotation", "keys": [[0, 0, 0, 0], [1, 0, 360, 0]]},
          {"path": "Lid", "property": "position", "keys": [[0, 0, 0, 0]]}
        ]},
        {"name": "Open", "length": 1, "channels": [
          {"path": "Lid", "property": "position", "keys": [[0, 0, 2, 0]]},
          {"path": "Lid", "property": "scale", "keys": [[0, 1, 1, 1], [1, 3, 3, 3]]}
        ]}
      ],
      "transitions": [
        {"from": "Closed", "to": "Open", "duration": 0.5, "conditions": [{"parameter": "Open", "equals": true}]}
      ]
    }]
  },
  "Walker": {
    "layers": [{
      "name": "Base Layer",
      "states": [{"name": "Stride", "length": 1, "channels": [
        {"path": "", "property": "position", "keys": [[0, 0, 0, 0], [1, 0, 0, 2]]}
      ]}]
    }]
  },
  "Turner": {
    "layers": [{
      "name": "Base Layer",
      "states": [{"name": "Turn", "length": 1, "channels": [
        {"path": "", "property": "rotation", "keys": [[0, 0, 0, 0], [1, 0, 360, 0]]}
      ]}]
    }]
  }
})";

// The world and its clock come from WorldTimeline, and each test gets a fresh fixture, so entities
// and parameters do not carry over between tests.
class AnimatorTest : public testing::Test, public testsupport::WorldTimeline {
  protected:
    // The library is moved into the system, which keeps it for the life of the world. This happens
    // before any animator exists, so controllers can be found by name from the first frame on.
    AnimatorTest() {
        step = kStep;
        auto doc = parseJsonText(kControllers, "test controllers");
        auto load = parseAnimatorControllers(*doc.value, "test controllers");
        EXPECT_TRUE(load) << load.error;
        world.addSystem(std::make_unique<AnimationSystem>(std::move(*load.library)));
    }
    // Without an entity it creates a new one, so a test can hold several independent animators in
    // one world. The controller is named only after the component is added, and the tests set
    // parameters before the first frame, so binding can't depend on the name being there at
    // creation.
    Animator* animator(const std::string& controller, Entity* e = nullptr) {
        if (!e) e = world.createEntity("Robot");
        auto* a = e->addComponent<Animator>();
        a->controller = controller;
        return a;
    }
};

TEST_F(AnimatorTest, BoolTransitionBlendsOverItsDuration) {
    Animator* a = animator("Robot");
    frames(1);
    EXPECT_TRUE(a->isInState(0, "Walk"));
    EXPECT_FALSE(a->isInTransition(0));

    a->setBool("IsFlying", true);
    // 0.5 s at 1/8 s a frame: three frames inside the blend, the fourth ends it.
    for (float progress : {0.25f, 0.5f, 0.75f}) {
        // The frame that takes the transition already counts towards the blend: 0.125 s of 0.5 s
        // gives 0.25 after the first frame.
        frames(1);
        ASSERT_TRUE(a->isInTransition(0));
        // During a blend the state being left stays the current one, and the target shows up only
        // as the next state.
        EXPECT_EQ(a->currentState(0).name, "Walk");
        EXPECT_EQ(a->nextState(0).name, "Fly");
        EXPECT_EQ(a->transitionProgress(0), progress);
        auto active = a->activeStates(0);
        ASSERT_EQ(active.size(), 2u);
        // The outgoing state comes first and the two weights add up to 1, for example 0.75 and
        // 0.25 after one frame.
        EXPECT_EQ(active[0].weight, 1 - progress);
        EXPECT_EQ(active[1].weight, progress);
    }
    frames(1);
    EXPECT_FALSE(a->isInTransition(0));
    EXPECT_TRUE(a->isInState(0, "Fly"));
    EXPECT_EQ(a->currentState(0).normalizedTime, 0.5f); // it has played since the blend began
    EXPECT_EQ(a->nextState(0).name, "");

    a->setBool("IsFlying", false);
    // The way back lasts 0.25 s, so one frame reaches half of the blend and the second completes
    // it.
    frames(1);
    EXPECT_TRUE(a->isInTransition(0));
    frames(1);
    EXPECT_FALSE(a->isInTransition(0));
    EXPECT_TRUE(a->isInState(0, "Walk"));
}

TEST_F(AnimatorTest, FloatAndIntConditions) {
    struct Case {
        const char* name;
        std::function<void(Animator&)> set;
        const char* expected;
    };
    const Case cases[] = {
        {"float above the threshold", [](Animator& a) { a.setFloat("Speed", 0.75f); }, "Run"},
        {"float at the threshold is not greater", [](Animator& a) { a.setFloat("Speed", 0.5f); }, "Walk"},
        {"int equal", [](Animator& a) { a.setInteger("Mode", 2); }, "Crouch"},
        {"int different", [](Animator& a) { a.setInteger("Mode", 3); }, "Walk"},
    };
    // Every case adds another Robot to the same world. Earlier ones keep running, but they share
    // no parameters, so each check concerns its own animator only.
    for (const Case& c : cases) {
        Animator* a = animator("Robot");
        c.set(*a);
        frames(3); // the longest blend here is 0.25 s
        EXPECT_TRUE(a->isInState(0, c.expected)) << c.name << ": in " << a->currentState(0).name;
        EXPECT_FALSE(a->isInTransition(0)) << c.name;
    }

    // A zero-length transition is over within the frame that takes it.
    Animator* a = animator("Robot");
    // Walk to Crouch gives no duration in the controller, which counts as zero.
    a->setInteger("Mode", 2);
    frames(1);
    EXPECT_TRUE(a->isInState(0, "Crouch"));
    EXPECT_FALSE(a->isInTransition(0));
}

TEST_F(AnimatorTest, TriggersAreConsumedOnceAndAnyStateTakesPrecedence) {
    Animator* a = animator("Robot");
    a->setBool("IsFlying", true); // Walk -> Fly would also fire, but any-state comes first
    a->setTrigger("Jump");
    // A trigger reads as a bool that stays true until a transition uses it up.
    EXPECT_TRUE(a->getBool("Jump"));
    frames(1);
    EXPECT_TRUE(a->isInState(0, "Jump"));
    EXPECT_FALSE(a->getBool("Jump")) << "taking the transition consumes the trigger";

    // The jump plays to its end (0.5 s), blends back to Walk, then Walk -> Fly follows.
    frames(3);
    // The jump is entered on the first frame and has played its 0.5 s after the fourth. Its exit
    // transition is taken only on the frame after that.
    EXPECT_TRUE(a->isInState(0, "Jump"));
    EXPECT_FALSE(a->isInTransition(0));
    frames(1);
    EXPECT_TRUE(a->isInTransition(0));
    EXPECT_EQ(a->nextState(0).name, "Walk");
    frames(1);
    EXPECT_TRUE(a->isInState(0, "Walk"));
    // IsFlying is still set, so the first of these frames starts Walk to Fly. The 0.5 s blend
    // needs four, and the fifth is spare.
    frames(5);
    EXPECT_TRUE(a->isInState(0, "Fly")) << "no second jump without a second trigger";

    // From any state, also mid-flight; a trigger no transition uses stays set until reset.
    a->setTrigger("Wave");
    a->setTrigger("Jump");
    frames(1);
    EXPECT_TRUE(a->isInState(0, "Jump"));
    EXPECT_TRUE(a->getBool("Wave"));
    a->resetTrigger("Wave");
    EXPECT_FALSE(a->getBool("Wave"));
}

TEST_F(AnimatorTest, HashIdAndNameReachTheSameParameter) {
    // FNV-1a: fixed values, whatever the platform.
    EXPECT_EQ(Animator::stringToHash(""), int(2166136261u));
    // The id is a signed int, so hashes above the int range come out negative; the cast brings the
    // unsigned constant into the same form.
    EXPECT_EQ(Animator::stringToHash("a"), int(0xe40c292cu));
    EXPECT_NE(Animator::stringToHash("Run"), Animator::stringToHash("run"));

    Animator* a = animator("Robot");
    // Setters and getters accept either form, so a value written by id must be readable by name,
    // and the reverse.
    int flying = Animator::stringToHash("IsFlying");
    a->setBool(flying, true);
    EXPECT_TRUE(a->getBool("IsFlying"));
    a->setFloat("Speed", 2.5f);
    EXPECT_EQ(a->getFloat(Animator::stringToHash("Speed")), 2.5f);
    a->setInteger(Animator::stringToHash("Mode"), 7);
    EXPECT_EQ(a->getInteger("Mode"), 7);
    a->setTrigger(Animator::stringToHash("Jump"));
    EXPECT_TRUE(a->getBool("Jump"));
}

TEST_F(AnimatorTest, UnknownOrMistypedParametersWarnOnceAndChangeNothing) {
    Animator* a = animator("Robot");
    // Has to exist before the faulty calls, since it counts what is logged while it lives.
    LogCapture log;
    a->setBool("Flying", true);
    a->setBool("Flying", true);
    EXPECT_FALSE(a->getBool("Flying"));
    // Two identical calls leave one message; repeats stay silent, so a call made on every frame
    // does not flood the log.
    EXPECT_EQ(log.count("no parameter \"Flying\""), 1);
    a->setBool(12345, true);
    a->setBool(12345, true);
    EXPECT_EQ(log.count("no parameter with id 12345"), 1);

    a->setFloat("Speed", 1.5f);
    // The parameter exists but is a float: the call must neither convert nor overwrite the 1.5
    // stored above.
    a->setBool("Speed", true);
    a->setBool("Speed", true);
    EXPECT_EQ(a->getFloat("Speed"), 1.5f);
    EXPECT_EQ(log.count("\"Speed\" of controller \"Robot\" is a float, not a bool"), 1);
    frames(3);
    EXPECT_TRUE(a->isInState(0, "Run")); // the real parameter still drives the graph
}

TEST_F(AnimatorTest, DisabledOrInactiveAnimatorDoesNotAdvance) {
    Animator* a = animator("Robot");
    Animator* hidden = animator("Robot");
    // Gives both animators one step of Walk, so the later check can tell a frozen time from one
    // that was reset to zero.
    frames(1);
    a->setEnabled(false);
    hidden->entity().setActive(false);
    for (Animator* x : {a, hidden})
        x->setBool("IsFlying", true);
    // One second, twice what the Walk to Fly blend needs, so an animator still running would have
    // finished it.
    frames(8);
    for (Animator* x : {a, hidden}) {
        EXPECT_TRUE(x->isInState(0, "Walk"));
        EXPECT_FALSE(x->isInTransition(0));
        // Walk lasts 1 s, so its normalized time equals the seconds played: the single step taken
        // before the stop.
        EXPECT_EQ(x->currentState(0).normalizedTime, kStep);
    }
    a->setEnabled(true);
    hidden->entity().setActive(true);
    frames(1);
    for (Animator* x : {a, hidden})
        EXPECT_TRUE(x->isInTransition(0)) << "parameters set while stopped still count";
}

TEST_F(AnimatorTest, MissingControllerLogsOnceAndDoesNothing) {
    LogCapture log;
    Animator* a = animator("Nobody");
    frames(2);
    a->setBool("IsFlying", true);
    EXPECT_FALSE(a->getBool("IsFlying"));
    EXPECT_FALSE(a->isInTransition(0));
    EXPECT_EQ(a->layerCount(), 0);
    // With no layers the queries answer with an empty state instead of failing, so callers need
    // not check for a controller first.
    EXPECT_EQ(a->currentState(0).name, "");
    EXPECT_EQ(log.count("no controller \"Nobody\""), 1);
    // Counting all warnings, not just this text, also shows that setting a parameter without a
    // controller adds no message.
    EXPECT_EQ(log.countAtLeast(LogLevel::Warning), 1);

    // Naming an existing controller later binds it.
    a->controller = "Robot";
    frames(1);
    EXPECT_TRUE(a->isInState(0, "Walk"));
}

TEST_F(AnimatorTest, ChannelsMoveChildTransformsAndBlend) {
    Entity* prop = world.createEntity("Prop");
    Entity* rotor = world.createEntity("Rotor", prop);
    Entity* lid = world.createEntity("Lid", prop);
    // Channel paths are relative to the animator's entity, so "Rotor" and "Lid" find the children
    // made above.
    Animator* a = animator("Prop", prop);
    frames(2); // 0.25 s of a one-second turn
    EXPECT_NEAR(rotor->transform().localEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(lid->transform().localPosition(), vec3(0));

    a->setBool("Open", true);
    frames(2); // half way through the 0.5 s blend: the lid is half way up
    // The lid goes from 0 in Closed to 2 in Open, so at half weight it stands at 1.
    EXPECT_NEAR(lid->transform().localPosition().y, 1.0f, 1e-5f);
    // Only the open state scales the lid: it follows that state whole, from the blend's start.
    EXPECT_NEAR(lid->transform().localScale().x, 1.5f, 1e-5f);
    frames(2);
    EXPECT_FALSE(a->isInTransition(0));
    EXPECT_NEAR(lid->transform().localPosition().y, 2.0f, 1e-5f);
    // Taken once the blend is over, because Closed still turns the rotor while it fades out.
    float turned = rotor->transform().localEulerAngles().y;
    frames(2);
    EXPECT_EQ(rotor->transform().localEulerAngles().y, turned) << "a state without the channel leaves it";
}

TEST_F(AnimatorTest, RootMotionMovesTheEntityOnlyWhenApplied) {
    Entity* walker = world.createEntity("Walker");
    // Done before the first frame, so the clip's forward motion along z has to be turned into the
    // entity's own direction.
    walker->transform().setLocalEulerAngles(vec3(0, 90, 0)); // its forward is world +x
    Entity* still = world.createEntity("Still");
    Animator* moving = animator("Walker", walker);
    moving->applyRootMotion = true;
    Animator* reported = animator("Walker", still);

    frames(12); // 1.5 s: one and a half strides of 2 units, through the loop's end
    // The clip's position jumps from 2 back to 0 when it loops. Motion is summed across that jump,
    // so 1.5 s gives 3 units and not 1.
    EXPECT_NEAR(walker->transform().position().x, 3.0f, 1e-4f);
    EXPECT_NEAR(walker->transform().position().z, 0.0f, 1e-4f);
    EXPECT_EQ(still->transform().position(), vec3(0));
    // The motion of the last frame is reported even when it is not applied: 0.125 s at 2 units a
    // second is 0.25. It is in world space, hence z for the unrotated entity and x for the turned
    // one.
    EXPECT_NEAR(reported->deltaPosition().z, 0.25f, 1e-5f);
    EXPECT_NEAR(moving->deltaPosition().x, 0.25f, 1e-5f);

    Entity* turner = world.createEntity("Turner");
    animator("Turner", turner)->applyRootMotion = true;
    frames(10); // 1.25 turns
    // 1.25 turns are 450 degrees, which reads as 90; losing the step at the loop's end would leave
    // the entity short of that.
    EXPECT_NEAR(turner->transform().eulerAngles().y, 90.0f, 1e-2f);
}

TEST_F(AnimatorTest, AnimatorsAndParticlesComeFromSceneContent) {
    // The world takes ownership on the next line; the raw pointer is kept to load the document and
    // stays valid as long as the world does.
    auto* scenes = new SceneManager(world, ProjectSettings());
    world.addSystem(std::unique_ptr<WorldSystem>(scenes));
    auto doc = parseJsonText(R"({"entities": [
      {"name": "Prop", "components": {"Animator": {"controller": "Prop", "applyRootMotion": true, "speed": 2}},
       "children": [{"name": "Rotor"}, {"name": "Lid"}]},
      {"name": "Sparks", "components": {"ParticleSystem": {
        "loop": false, "duration": 1, "emissionRate": 0, "bursts": [{"time": 0, "count": 4}],
        "startColor": "#ff0000", "startSize": 0.5, "shape": "Sphere", "shapeRadius": 0.5,
        "simulationSpace": "World", "maxParticles": 3}}}
    ]})",
                             "scene.json");
    // Loading returns an error text, and an empty one means success.
    ASSERT_EQ(scenes->loadDocument(*doc.value, "scene.json"), "");
    frames(1); // twice the speed: 0.25 s of the turn

    Entity* prop = world.findByPath("Prop");
    ASSERT_TRUE(prop);
    auto* a = prop->getComponent<Animator>();
    EXPECT_TRUE(a->applyRootMotion);
    EXPECT_NEAR(world.findByPath("Prop/Rotor")->transform().localEulerAngles().y, 90.0f, 1e-3f);

    auto* p = world.findByPath("Sparks")->getComponent<ParticleSystem>();
    EXPECT_EQ(p->simulationSpace, ParticleSpace::World);
    // The burst asks for 4 particles but maxParticles is 3, so this checks both that a burst at
    // time 0 fires on the first frame and that the cap from the content is obeyed.
    ASSERT_EQ(p->particleCount(), 3);
    // The extra parentheses keep the commas in the braces from being read as separate macro
    // arguments.
    EXPECT_EQ(p->particles()[0].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(p->particles()[0].size, 0.5f);
}

} // namespace
} // namespace tf
