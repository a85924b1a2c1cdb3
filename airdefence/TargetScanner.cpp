/*
 * Finds the entities inside a view cone: a sphere query narrows the candidates and an angle test
 * keeps those near the forward axis. ScanIteration repeats ScanForTarget, which derived scanners
 * implement and can build on Search.
 */
#include "airdefence/TargetScanner.h"

#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

#include <cmath>

namespace tf {

TF_COMPONENT(TargetScanner, Component) {
    t.field("ScanSpeed", &TargetScanner::ScanSpeed)
        .field("ViewAngle", &TargetScanner::ViewAngle)
        .field("Mask", &TargetScanner::Mask)
        .field("ScanRadius", &TargetScanner::ScanRadius)
        .field("ShowGizmos", &TargetScanner::ShowGizmos);
    t.op("ScanForTarget", &TargetScanner::ScanForTarget);
}

vec3 TargetScanner::GetViewAngle(float angle) const {
    const float a = glm::radians(transform().eulerAngles().y + angle);
    // A sum of 0 degrees points along +Z and 90 along +X; the scanner's pitch is ignored.
    return vec3(std::sin(a), 0, std::cos(a));
}

void TargetScanner::Search(std::vector<EntityRef>& found) {
    found.clear();
    const vec3 centre = transform().position();
    const vec3 forward = transform().forward();
    const float halfAngle = ViewAngle * 0.5f;
    for (Collider* c : Physics::overlapSphere(world(), centre, ScanRadius, Mask)) {
        // The entity's origin is judged, not its nearest point, so a large collider can touch the
        // sphere and still fail the angle test.
        const vec3 offset = c->transform().position() - centre;
        const float length = glm::length(offset);
        if (!(length > 1e-6f)) continue; // no direction to judge
        // Strictly less: a ViewAngle of 60 accepts angles below 30 degrees, and 0 accepts nothing.
        if (angleBetween(forward, offset / length) < halfAngle) found.push_back(EntityRef(&c->entity()));
    }
}

Routine TargetScanner::ScanIteration() {
    for (;;) {
        co_await waitSeconds(ScanSpeed);
        ScanForTarget();
    }
}

} // namespace tf
