#include "rules/CombatLog.h"

#include "platform/core/Entity.h"
#include "platform/core/World.h"
#include "rules/PlayerTags.h"

namespace tf {

TF_COMPONENT(CombatLog, Component) {
    t.field("keep", &CombatLog::keep);
}

namespace {

/// The struck thing as a whole: the nearest entity upwards that carries a tag, else the root.
const Entity& wholeOf(const Entity& part) {
    const Entity* e = &part;
    while (e) {
        if (!e->tag().empty() && e->tag() != "Untagged") return *e;
        const Entity* up = e->transform().parent();
        if (!up) return *e;
        e = up;
    }
    return part;
}

CombatNote noteFor(World& world, const Entity& struck, vec3 point) {
    const Entity& whole = wholeOf(struck);
    CombatNote n;
    n.frame = world.time().frameCount();
    n.target = whole.id();
    n.tag = whole.tag();
    n.name = whole.name();
    n.point = point;
    // The flying car's body carries its camera's tag as well.
    n.player = isPlayer(whole) || n.tag == "PlayerFlyCar";
    return n;
}

} // namespace

void CombatLog::hit(World& world, const Entity& struck, vec3 point, std::optional<vec3> from, bool killed) {
    auto* log = world.findComponent<CombatLog>();
    if (!log) return;
    CombatNote n = noteFor(world, struck, point);
    n.from = from;
    n.killed = killed;
    log->add(std::move(n));
}

void CombatLog::kill(World& world, const Entity& struck) {
    auto* log = world.findComponent<CombatLog>();
    if (!log) return;
    CombatNote n = noteFor(world, struck, struck.transform().position());
    if (n.target == log->lastKilled_) return;
    n.killed = true;
    log->add(std::move(n));
}

void CombatLog::add(CombatNote note) {
    if (note.killed) {
        // A blow that ends a robot reports the kill; its death a frame later, or a further
        // blow on the wreck-to-be, adds none.
        if (note.target == lastKilled_) note.killed = false;
        else lastKilled_ = note.target;
    }
    note.seq = ++seq_;
    notes_.push_back(std::move(note));
    while (int(notes_.size()) > std::max(keep, 1)) notes_.pop_front();
}

} // namespace tf
