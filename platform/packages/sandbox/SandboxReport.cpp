#include "platform/packages/sandbox/SandboxReport.h"

#include "platform/core/World.h"
#include "platform/physics/PhysicsSystem.h"

#include <cstdio>

namespace tf {

TF_COMPONENT(SandboxReport, Component) {}

SandboxReport::~SandboxReport() {
    // The app tears its world down without hooks: the summary still comes out, from the
    // counts this component holds (nothing else of the world may be read by then).
    if (started_ && !printed_) print();
}

void SandboxReport::start() {
    if (auto* physics = world().system<PhysicsSystem>()) {
        baseContacts_ = physics->stats().contacts;
        baseTriggers_ = physics->stats().triggers;
    }
    startTime_ = lastTime_ = world().time().time();
    started_ = true;
}

void SandboxReport::update() {
    // Counted from the physics system's totals: every pair in the scene, whoever hears of it.
    if (auto* physics = world().system<PhysicsSystem>()) {
        contacts_ = int(physics->stats().contacts - baseContacts_);
        triggers_ = int(physics->stats().triggers - baseTriggers_);
    }
    lastTime_ = world().time().time();
}

void SandboxReport::onDestroy() {
    if (!started_) return;
    update();
    print();
}

std::string SandboxReport::summary() const {
    char line[160];
    std::snprintf(line, sizeof line, "sandbox: %d contacts, %d trigger entries, %d agents arrived in %.1f s",
                  contacts_, triggers_, arrived_, lastTime_ - startTime_);
    return line;
}

void SandboxReport::print() {
    printed_ = true;
    std::printf("%s\n", summary().c_str());
    std::fflush(stdout);
}

} // namespace tf
