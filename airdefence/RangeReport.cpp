/*
 * Logs what changes between two looks at the world: missiles that appear or vanish, guns that take
 * a new target, and a periodic tally. Each update compares the components the world returns with
 * the maps kept from the previous update, so a missile that comes and goes between two updates is
 * not seen. The tally reads the counters and the map that this comparison maintains.
 */
#include "airdefence/RangeReport.h"

#include "airdefence/AntiMissileGunController.h"
#include "enemies/Missile.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

#include <cstdio>

namespace tf {

TF_COMPONENT(RangeReport, Component) {
    t.field("TallyInterval", &RangeReport::TallyInterval).field("Base", &RangeReport::Base);
}

namespace {

// Without a base the distance is taken from the world origin: (30, 40, 0) reads as 40 up, 50 from
// the base.
std::string where(const vec3& p, const Entity* base) {
    char text[96];
    const float d = base ? glm::distance(p, base->transform().position()) : glm::length(p);
    std::snprintf(text, sizeof text, "%.0f up, %.0f from the base", p.y, d);
    return text;
}

} // namespace

void RangeReport::update() {
    const double now = world().time().time();
    const Entity* base = Base.get();
    // Clear the marks first: entries still unmarked after the search belong to missiles that are
    // gone.
    for (auto& [id, seen] : missiles_)
        seen.present = false;
    for (Missile* m : world().findComponents<Missile>()) {
        auto [it, fresh] = missiles_.try_emplace(m->id().packed());
        it->second.present = true;
        // Copied on each update, since a vanished missile can no longer be asked where it was.
        it->second.position = m->transform().position();
        if (fresh) {
            it->second.since = now;
            ++launched_;
            log::info("range: missile ", launched_, " launched, ", where(it->second.position, base));
        }
    }
    for (auto it = missiles_.begin(); it != missiles_.end();) {
        if (it->second.present) {
            ++it;
            continue;
        }
        ++destroyed_;
        char age[32];
        std::snprintf(age, sizeof age, "%.1f", now - it->second.since);
        log::info("range: missile destroyed after ", age, " s, ", where(it->second.position, base));
        it = missiles_.erase(it);
    }
    for (AntiMissileGunController* gun : world().findComponents<AntiMissileGunController>()) {
        const Entity* t = gun->target.get();
        // 0 stands for no target and is remembered too, so a target lost and taken again is logged
        // again.
        const uint64_t now_target = t ? t->id().packed() : 0;
        uint64_t& last = gunTargets_[gun->id().packed()];
        if (now_target && now_target != last)
            log::info("range: '", gun->entity().name(), "' engages '", t->name(), "', ",
                      where(t->transform().position(), base));
        last = now_target;
    }
    if (now >= nextTally_) {
        // The first update only sets the timer: at 0.5 s with an interval of 5, the first tally is
        // due at 5.5 s.
        if (nextTally_ > 0) tally();
        nextTally_ = now + TallyInterval;
    }
}

void RangeReport::onDestroy() {
    tally();
}

void RangeReport::tally() {
    float rounds = 0;
    for (AntiMissileGunController* gun : world().findComponents<AntiMissileGunController>())
        rounds += gun->ProjectileCount;
    char time[32];
    std::snprintf(time, sizeof time, "%.1f", world().time().time());
    log::info("range: at ", time, " s: ", launched_, " missiles launched, ", destroyed_, " destroyed, ",
              missiles_.size(), " in the air; guns hold ", int(rounds), " rounds");
}

} // namespace tf
