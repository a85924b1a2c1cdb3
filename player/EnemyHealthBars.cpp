/*
 * Each late update gathers the hurt targets in range, sorts them by distance and gives the nearest
 * ones in view a bar from a pool made at start. How full a bar is rests on the highest hit points
 * seen so far, remembered per entity slot.
 */
#include "player/EnemyHealthBars.h"

#include "rules/DamageManager.h"
#include "enemies/Plane.h"
#include "enemies/Tank.h"
#include "platform/core/Entity.h"
#include "platform/core/World.h"
#include "platform/ui/Image.h"
#include "player/HudOverlay.h"

#include <algorithm>

namespace tf {

TF_COMPONENT(EnemyHealthBars, Component) {
    using C = EnemyHealthBars;
    t.field("bars", &C::bars)
        .field("above", &C::above)
        .field("fullAlpha", &C::fullAlpha)
        .field("maxDistance", &C::maxDistance)
        .field("size", &C::size);
}

void EnemyHealthBars::start() {
    // The pool is sized once here, so raising bars later adds none, and a negative count makes no
    // bars. The fill sits under the back's entity, so switching the back on or off covers both.
    for (int i = 0; i < std::max(bars, 0); ++i) {
        Image* back = hud::image(world(), entity(), "Health Bar", "", {0.05f, 0.05f, 0.07f, 0.8f}, size);
        Image* fill = hud::image(world(), back->entity(), "Fill", "", {0.95f, 0.25f, 0.18f, 1}, size - vec2(4));
        back->entity().setActive(false);
        pool_.push_back({Ref<Image>(back), Ref<Image>(fill)});
    }
}

// The reference points into watched_, which a later call may resize, so don't hold it across
// calls.
EnemyHealthBars::Watch& EnemyHealthBars::watch(Entity& e) {
    const EntityId id = e.id();
    if (id.index >= watched_.size()) watched_.resize(std::max<size_t>(id.index + 1, watched_.size() * 2));
    Watch& w = watched_[id.index];
    // A slot can pass to another entity. Without this reset the newcomer would be measured against
    // the old target's maxima and could look hurt.
    if (w.gen != id.gen) {
        // A target seen for the first time: nothing full yet, and its vehicle points (if any)
        // looked up once instead of every frame.
        w = {};
        w.gen = id.gen;
        w.tank = Ref<Tank>(e.getComponent<Tank>());
        w.plane = Ref<Plane>(e.getComponent<Plane>());
    }
    return w;
}

// Raises full to the highest value seen, then returns the share left: 80 after 100 gives 0.8.
// While full is 0 it returns 1, which collect() takes as unhurt.
float EnemyHealthBars::share(float& full, float value) {
    full = std::max(full, value);
    return full > 0 ? std::clamp(value / full, 0.0f, 1.0f) : 1.0f;
}

void EnemyHealthBars::collect() {
    candidates_.clear();
    Entity* cam = hud::viewCamera(world());
    if (!cam) return;
    const vec3 eye = cam->transform().position();
    // Every live target's points are watched from the first frame it is seen, so that a bar
    // knows what full is before the first hit.
    // Every frame: the list's memory is kept from call to call.
    thread_local std::vector<Component*> found;
    world().findComponents(typeInfoOf<DamageManager>(), found);
    for (Component* c : found) {
        auto* dm = static_cast<DamageManager*>(c);
        if (dm->IsPlayer) continue;
        Entity& e = dm->entity();
        Watch& w = watch(e);
        // The lowest share wins: 90 of 100 here with a tank at 30 of 60 gives 0.5.
        float fill = share(w.full[0], float(dm->hp));
        if (w.tank.id())
            if (Tank* tank = w.tank.get()) fill = std::min(fill, share(w.full[1], tank->Health));
        if (w.plane.id())
            if (Plane* plane = w.plane.get()) fill = std::min(fill, share(w.full[1], plane->Health));
        if (fill >= 1 || fill <= 0 || dm->hp <= 0) continue;
        vec3 at = e.transform().position() + vec3(0, above, 0);
        float d = glm::length(at - eye);
        if (d > maxDistance) continue;
        candidates_.push_back({e.id(), at, fill, d});
    }
    std::sort(candidates_.begin(), candidates_.end(),
              [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
}

void EnemyHealthBars::lateUpdate() {
    collect();
    shown_.clear();
    size_t next = 0;
    for (const Candidate& c : candidates_) {
        if (next >= pool_.size()) break;
        auto v = hud::onScreen(world(), c.at);
        if (!v || !hud::visible(*v)) continue;
        Bar& bar = pool_[next++];
        Image* back = bar.back.get();
        Image* fill = bar.fill.get();
        if (!back || !fill) continue;
        // With the defaults, 45 m gives 1 - 25 / 50 = 0.5, and 70 m gives 0.25, not 0. The inner
        // max avoids dividing by zero when both distances are equal.
        float alpha = std::clamp(1 - (c.distance - fullAlpha) / std::max(maxDistance - fullAlpha, 1.0f), 0.25f, 1.0f);
        back->entity().setActive(true);
        hud::pin(back->entity(), {v->x, v->y});
        back->color.a = 0.8f * alpha;
        fill->fillAmount = c.fill;
        fill->color.a = alpha;
        shown_.push_back({c.target, c.fill, alpha});
    }
    for (; next < pool_.size(); ++next)
        if (Image* back = pool_[next].back.get()) back->entity().setActive(false);
}

} // namespace tf
