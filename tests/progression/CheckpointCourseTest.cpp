// The checkpoint course as a scene authors it: one gate shown at a time, the arrow on it,
// and the end of the course.
#include "progression/CheckpointController.h"
#include "support/SceneHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tf {
namespace {

// Parses a small authored scene, feeds its gates synthetic contacts and checks which gates are
// active, what the arrow targets and which id the controller holds. The fixture loads the scene
// and runs one frame, so each of its tests begins with gate 0 current; passing a gate delivers a
// contact and runs another frame before anything is measured. The later tests build a bare world
// by hand for an empty list, an empty entry, a missing arrow and a checkpoint with no controller.
constexpr const char* kCourse = R"({
  "entities": [
    {"name": "Course", "children": [
      {"name": "Gate0", "position": [0, 0, 20], "components": {"Checkpoint": {}}},
      {"name": "Gate1", "position": [30, 0, 20], "components": {"Checkpoint": {}}},
      {"name": "Gate2", "position": [30, 0, -10], "components": {"Checkpoint": {}}}]},
    {"name": "Arrow", "position": [0, 2, 0], "components": {"LookAtTargetController": {"smooth": false}}},
    {"name": "Drone", "tag": "Enemy"},
    {"name": "Checkpoints", "components": {"CheckpointController": {
      "CheckpointsList": ["Course/Gate0", "Course/Gate1", "Course/Gate2"], "Arrow": "Arrow"}}}
  ]
})";

class CheckpointCourseTest : public testsupport::SceneHarness {
  protected:
    CheckpointController* course = nullptr;
    LookAtTargetController* arrow = nullptr;
    std::vector<Entity*> gates;

    void load(const Json& doc) {
        makeHost();
        loadJson(doc, 1, "course.json");
        course = host->world.findComponent<CheckpointController>();
        Entity* a = host->world.findByPath("Arrow");
        ASSERT_TRUE(course && a);
        arrow = a->getComponent<LookAtTargetController>();
        for (const char* p : {"Course/Gate0", "Course/Gate1", "Course/Gate2"})
            gates.push_back(host->world.findByPath(p));
        frame();
    }
    void SetUp() override {
        step = 1 / 60.f;
        load(*parseJsonText(kCourse, "course.json").value);
    }
    // Something flies through the gate; an inactive gate's checkpoint hears nothing.
    void pass(Entity* gate) {
        Collision c;
        // The Drone is tagged Enemy and still moves the course on, so a gate asks for no
        // particular tag.
        c.otherEntity = c.otherBodyEntity = host->world.findByPath("Drone")->id();
        host->world.deliverContact(*gate, c, true);
        frame();
    }
    std::vector<bool> shown() const {
        std::vector<bool> out;
        for (Entity* g : gates)
            out.push_back(g->activeFlag());
        return out;
    }
    // The angle is measured in three dimensions. The arrow sits at height 2 and the gates at 0, so
    // for Gate0, 20 ahead, it must also tip down by about 5.7 degrees; turning level would not
    // pass.
    float arrowOffBy(const Entity* gate) const {
        const Transform& t = arrow->entity().transform();
        return angleBetween(t.forward(), gate->transform().position() - t.position());
    }
};

TEST_F(CheckpointCourseTest, ThreeGatesAreShownOneAtATimeWithTheArrowOnTheCurrentOne) {
    // Captured after the fixture has loaded the scene, so the count at the end covers just the
    // three passes.
    LogCapture log;
    struct Step {
        std::vector<bool> shown;
        int id;
    };
    const Step steps[] = {{{true, false, false}, 0}, {{false, true, false}, 1}, {{false, false, true}, 2}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("before pass " + std::to_string(i + 1));
        EXPECT_EQ(shown(), steps[i].shown);
        EXPECT_EQ(course->CheckpointId, steps[i].id);
        EXPECT_EQ(course->CurrentCheckpoint->entity().id(), gates[i]->id());
        EXPECT_EQ(arrow->Target.get(), gates[i]);
        EXPECT_LT(arrowOffBy(gates[i]), 0.01f);
        pass(gates[i]);
    }
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(arrow->entity().activeFlag()) << "the arrow goes with the last gate";
    // The id ends one past the last index, equal to the length of the list.
    EXPECT_EQ(course->CheckpointId, 3);
    EXPECT_EQ(course->CurrentCheckpoint->entity().id(), gates[2]->id()) << "keeps naming the last gate";
    EXPECT_EQ(log.count("Activate"), 3);
}

TEST_F(CheckpointCourseTest, APassedGateNoLongerMovesTheCourse) {
    pass(gates[0]);
    // Its trigger raised anyway (as if the engine still delivered it): nobody listens now.
    gates[0]->getComponent<Checkpoint>()->onTriggerEnter(Collision{});
    frame();
    // Were gate 0 still subscribed, the second trigger would have taken the id to 2 and shown
    // Gate2.
    EXPECT_EQ(course->CheckpointId, 1);
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
}

TEST_F(CheckpointCourseTest, SetCurrentCheckpointByNameMovesTheArrowButNotTheId) {
    LogCapture log;
    ASSERT_TRUE(host->world.call(*course, "SetCurrentCheckpoint", Arg(gates[2]->id())));
    frame();
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(arrow->Target.get(), gates[2]);
    EXPECT_EQ(course->CheckpointId, 0);
    // The id was not moved, so passing gate 2 shows element 1 next.
    pass(gates[2]);
    // The id goes from 0 to 1 even though gate 2 is last in the list: what comes next follows from
    // the id, not from which gate was passed.
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));

    // An entity without a checkpoint changes nothing.
    ASSERT_TRUE(host->world.call(*course, "SetCurrentCheckpoint", Arg(arrow->entity().id())));
    // The call itself still succeeds; the refusal shows in the log.
    EXPECT_TRUE(log.contains("Arrow has no Checkpoint"));
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
}

TEST(CheckpointCourseSetup, AnEmptyListLeavesTheSceneAlone) {
    World world;
    Entity* gate = world.createEntity("Gate");
    gate->addComponent<Checkpoint>();
    auto* arrow = world.createEntity("Arrow")->addComponent<LookAtTargetController>();
    auto* course = world.createEntity("Course")->addComponent<CheckpointController>();
    course->Arrow = arrow;
    world.frame(1 / 60.f);
    EXPECT_TRUE(gate->activeFlag());
    // An empty list is not treated as a finished course, which would have hidden the arrow.
    EXPECT_TRUE(arrow->entity().activeFlag());
    EXPECT_FALSE(arrow->Target);
    EXPECT_FALSE(course->CurrentCheckpoint);
}

TEST(CheckpointCourseSetup, EmptyEntriesAreReportedAndPassedOverAndNoArrowIsNoCrash) {
    LogCapture log;
    World world;
    std::vector<Checkpoint*> gates;
    for (const char* n : {"Gate0", "Gate1"})
        gates.push_back(world.createEntity(n)->addComponent<Checkpoint>());
    auto* course = world.createEntity("Course")->addComponent<CheckpointController>();
    course->CheckpointsList = {gates[0], nullptr, gates[1]};
    world.frame(1 / 60.f);
    EXPECT_TRUE(log.contains("CheckpointsList entry 1 is empty"));
    EXPECT_TRUE(log.contains("no Arrow"));
    EXPECT_TRUE(gates[0]->entity().activeFlag());
    EXPECT_FALSE(gates[1]->entity().activeFlag());

    world.deliverContact(gates[0]->entity(), Collision{}, true);
    // The id is an index into the list, not a tally of gates passed: from 0 it skips the empty
    // element 1 and lands on 2. No frame runs after the contact, so the switch happens while it is
    // being delivered.
    EXPECT_EQ(course->CheckpointId, 2);
    EXPECT_TRUE(gates[1]->entity().activeFlag());
    world.deliverContact(gates[1]->entity(), Collision{}, true);
    EXPECT_FALSE(gates[1]->entity().activeFlag());
    // The empty entry and the missing arrow may be logged, but below error level.
    EXPECT_EQ(log.countAtLeast(LogLevel::Error), 0);
}

TEST(CheckpointAlone, LogsEveryEntryAndRaisesItsSubscribersOnce) {
    LogCapture log;
    World world;
    auto* gate = world.createEntity("Gate")->addComponent<Checkpoint>();
    gate->onTriggerEnter(Collision{});
    EXPECT_EQ(log.count("Activate"), 1) << "logged even with no subscriber";
    int a = 0, b = 0;
    gate->CheckpointActivated.add([&] { ++a; });
    gate->CheckpointActivated.add([&] { ++b; });
    gate->onTriggerEnter(Collision{});
    // Both subscribers joined after the first trigger and that one is not replayed to them, so
    // each counts 1 while the log counts 2.
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(log.count("Activate"), 2);
}

} // namespace
} // namespace tf
