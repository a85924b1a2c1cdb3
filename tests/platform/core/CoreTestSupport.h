#pragma once
// Shared by the core tests: a probe component that writes every hook it receives to a
// journal ("Entity.hook", in call order), and a fixture with a fresh world per test, whose
// frames are of a step exact in binary, so game times compare exactly.
#include "platform/core/World.h"
#include "support/Timeline.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tf::coretest {

/// Hook calls and notes in order.
std::vector<std::string>& journal();
/// Returns the journal and clears it.
std::vector<std::string> takeJournal();
/// The journal without the entries of one hook (for tests that look at the others).
std::vector<std::string> takeJournalWithout(const std::string& hook);

class HookProbe : public Component {
  public:
    void awake() override { note("awake"); }
    void onEnable() override { note("onEnable"); }
    void onDisable() override { note("onDisable"); }
    void start() override { note("start"); }
    void update() override;
    void onDestroy() override;

    /// Run once inside the next such hook, after the note (for tests that act from inside
    /// the frame).
    std::function<void(HookProbe&)> onNextUpdate;
    std::function<void(HookProbe&)> onNextDestroy;

  private:
    void note(const char* hook);
};

/// Notes where it is when it gets enabled.
class PoseOnEnable : public Component {
  public:
    vec3 seen{-1};
    void onEnable() override;
};

class CoreTest : public ::testing::Test, public testsupport::WorldTimeline {
  protected:
    CoreTest() { step = 0.25f; }
    void SetUp() override { journal().clear(); }
    /// An entity carrying a probe.
    Entity* probed(const std::string& name, Entity* parent = nullptr) {
        Entity* e = world.createEntity(name, parent);
        e->addComponent<HookProbe>();
        return e;
    }
    static HookProbe& probe(Entity* e) { return *e->getComponent<HookProbe>(); }
};

using Journal = std::vector<std::string>;

} // namespace tf::coretest
