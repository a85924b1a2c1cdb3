/*
 * Turns the combat log's notes into brief feedback: a hit marker, red screen edges with an arrow
 * towards the attacker, a kill line, pulsing mission labels, sparks and sounds. start builds the
 * overlay widgets and notes where the log stands. Each lateUpdate passes newer notes to take,
 * which plays the one-off effects and records times, and then show works out the widgets' look
 * from those times. All times must come from the same unscaled clock.
 */
#include "player/CombatHud.h"

#include "rules/CombatLog.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Entity.h"
#include "platform/core/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "player/HudOverlay.h"
#include "progression/GameManager.h"

#include <algorithm>
#include <cmath>

namespace tf {

TF_COMPONENT(CombatHud, Component) {
    using C = CombatHud;
    t.field("spark", &C::spark)
        .field("hitSound", &C::hitSound)
        .field("killSound", &C::killSound)
        .field("hurtSound", &C::hurtSound)
        .field("markerTime", &C::markerTime)
        .field("flashTime", &C::flashTime)
        .field("killTime", &C::killTime)
        .field("pulseTime", &C::pulseTime)
        .field("pulseScale", &C::pulseScale)
        .field("markerShown", &C::markerShown)
        .field("flashShown", &C::flashShown)
        .field("killText", &C::killText)
        .field("sparks", &C::sparks);
}

// The tag decides first and the name is only a fallback. The order of the name tests matters: "Gun
// Soldier" is a Soldier, because that test comes before Gun. Matching is case-sensitive.
std::string targetKindName(const std::string& tag, const std::string& name) {
    if (tag == "Enemy") return "Robot";
    if (tag == "EnemyCar") return "Tank";
    if (tag == "EnemyFly") return "Plane";
    if (name.find("Soldier") != std::string::npos) return "Soldier";
    if (name.find("Launcher") != std::string::npos) return "Launcher";
    if (name.find("Gun") != std::string::npos || name.find("Turret") != std::string::npos) return "Gun";
    return "Target";
}

namespace {

const Color kMarker{1, 1, 1, 0.95f};
const Color kMarkerKill{1, 0.35f, 0.25f, 1};
// The alpha is the flash's peak; show scales it down from there.
const Color kFlash{0.9f, 0.05f, 0.02f, 0.6f};

} // namespace

void CombatHud::start() {
    World& w = world();
    Entity& root = entity();
    // The log lives beside the overlays unless the scene put one elsewhere.
    if (!w.findComponent<CombatLog>()) w.addComponent<CombatLog>(root);
    // Notes already in the log count as seen, so old hits are not played back when the HUD starts.
    if (auto* log = w.findComponent<CombatLog>()) seen_ = log->lastSeq();
    marker_ = Ref<Image>(hud::image(w, root, "Hit Marker", "hitmarker", kMarker, {40, 40}));
    // Four bands along the screen's edges, each fading inwards.
    const struct {
        vec2 at, size;
        float side;
    } bands[] = {{{0.5f, 0.04f}, {1400, 90}, 0}, {{0.96f, 0.5f}, {110, 900}, 90},
                 {{0.5f, 0.96f}, {1400, 90}, 180}, {{0.04f, 0.5f}, {110, 900}, 270}};
    // One picture serves all four sides, turned by a quarter turn for each.
    for (const auto& b : bands) {
        Image* img = hud::image(w, root, "Damage Edge", "edge", kFlash, b.size);
        img->angle = b.side;
        hud::pin(img->entity(), b.at);
        edges_.emplace_back(img);
    }
    arrow_ = Ref<Image>(hud::image(w, root, "Damage Arrow", "arrow", {1, 0.2f, 0.12f, 0.95f}, {46, 46}));
    Text* k = hud::text(w, root, "Kill Confirmation", 30, {1, 0.86f, 0.3f, 1}, {520, 44});
    hud::pin(k->entity(), {0.5f, 0.22f});
    kill_ = Ref<Text>(k);
    show(w.time().unscaledTime());
}

void CombatHud::lateUpdate() {
    const double now = world().time().unscaledTime();
    if (auto* log = world().findComponent<CombatLog>()) {
        // The log may still hold notes from earlier frames; without this check their sounds and
        // sparks would repeat. seen_ moves on only after the loop, so several new notes in one
        // frame are all taken.
        for (const CombatNote& n : log->notes())
            if (n.seq > seen_) take(n, now);
        seen_ = log->lastSeq();
    }
    show(now);
}

void CombatHud::take(const CombatNote& n, double now) {
    auto* audio = getComponent<AudioSource>();
    if (n.player) {
        flashFrom_ = now;
        // Set anew by each hit, so one without a known source hides the arrow instead of pointing
        // it at the previous attacker.
        hasAttacker_ = n.from.has_value();
        if (n.from) attacker_ = *n.from;
        if (audio && !hurtSound.empty()) audio->playOneShot(hurtSound);
        return;
    }
    markerUntil_ = now + markerTime;
    // Follows the latest note: a plain hit soon after a kill turns the marker back to its normal
    // colour.
    markerKill_ = n.killed;
    if (Entity* fx = spark.get()) {
        if (Entity* copy = world().instantiate(*fx, n.point, quat(1, 0, 0, 0))) {
            copy->setActive(true);
            // Feedback only: the sparks must not draw on the game's seeded randomness.
            for (auto* ps : copy->getComponentsInChildren<ParticleSystem>()) ps->ownRandom = true;
            ++sparks;
        }
    }
    if (audio && !hitSound.empty()) audio->playOneShot(hitSound, 0.8f);
    if (!n.killed) return;
    killText = targetKindName(n.tag, n.name) + " destroyed";
    killUntil_ = now + killTime;
    if (audio && !killSound.empty()) audio->playOneShot(killSound);
    pulse(n.tag, now);
}

void CombatHud::pulse(const std::string& tag, double now) {
    auto* gm = world().findComponent<GameManager>();
    if (!gm) return;
    // The mission statements pulse on each kill that reaches here; the tag adds the counters of
    // its own kind.
    std::vector<Ref<Text>*> labels{&gm->ingamemissionstatement, &gm->ingamemissionstatement1,
                                   &gm->ingamemissionstatement2};
    if (tag == "Enemy") labels.insert(labels.end(), {&gm->robos, &gm->Hrobos, &gm->Frobos});
    if (tag == "EnemyCar") labels.insert(labels.end(), {&gm->hovers, &gm->Hhovers, &gm->Fhovers});
    if (tag == "EnemyFly") labels.insert(labels.end(), {&gm->flyings, &gm->Hflyings, &gm->Fflyings});
    for (Ref<Text>* r : labels) {
        Text* t = r->get();
        if (!t) continue;
        // A label that is already pulsing keeps its first entry and only gets a later end. A
        // second entry would save the enlarged size and pulse colour as the base, and the label
        // would never return to normal.
        auto it = std::find_if(pulses_.begin(), pulses_.end(), [&](const Pulse& p) { return p.label.get() == t; });
        if (it == pulses_.end()) {
            pulses_.push_back({Ref<Text>(t), t->fontSize, t->color, 0});
            it = pulses_.end() - 1;
        }
        it->until = now + pulseTime;
    }
}

void CombatHud::show(double now) {
    markerShown = now < markerUntil_;
    if (Image* m = marker_.get()) {
        m->entity().setActive(markerShown);
        m->color = markerKill_ ? kMarkerKill : kMarker;
        // The marker opens out a little as it fades.
        float t = markerShown ? float((markerUntil_ - now) / std::max(markerTime, 1e-3f)) : 0.0f;
        // With half the time left, t is 0.5: the marker is 41 wide and its alpha is multiplied by
        // 0.7. The colour is set afresh above on each call, so the fading does not build up.
        float size = 34 + 14 * (1 - t);
        hud::resize(m->entity(), {size, size});
        m->color.a *= 0.4f + 0.6f * t;
    }
    // 1 at the hit and 0 after flashTime: with a flashTime of 0.5, it is 0.6 after 0.2 seconds. It
    // goes negative later, hence the clamps below. The max avoids a division by zero.
    float flash = float(1.0 - (now - flashFrom_) / std::max(flashTime, 1e-3f));
    flashShown = flash > 0;
    for (auto& e : edges_)
        if (Image* img = e.get()) {
            img->entity().setActive(flashShown);
            img->color.a = kFlash.a * std::clamp(flash, 0.0f, 1.0f);
        }
    bool arrow = flashShown && hasAttacker_;
    if (Image* a = arrow_.get()) {
        if (arrow)
            if (Entity* cam = hud::viewCamera(world())) {
                const Transform& c = cam->transform();
                // attacker_ is the place recorded with the hit, but the angle is worked out each
                // frame, so the arrow stays right while the camera turns.
                vec3 d = attacker_ - c.position();
                float x = glm::dot(d, c.right()), z = glm::dot(d, c.forward());
                arrowAngle_ = glm::degrees(std::atan2(x, z));
                float r = glm::radians(arrowAngle_);
                a->angle = arrowAngle_;
                // An attacker straight to the right gives 90 degrees and an offset of (150, 0);
                // one straight ahead gives (0, -150), above the centre as y runs down.
                hud::pin(a->entity(), {0.5f, 0.5f}, vec2(std::sin(r), -std::cos(r)) * 150.0f);
            }
        a->entity().setActive(arrow);
        // The factor 1.5 holds the arrow at full strength for the first third of the flash.
        a->color.a = 0.95f * std::clamp(flash * 1.5f, 0.0f, 1.0f);
    }
    if (Text* k = kill_.get()) {
        bool on = now < killUntil_;
        k->entity().setActive(on);
        k->text = on ? killText : std::string();
        if (!on) killText.clear();
    }
    for (auto it = pulses_.begin(); it != pulses_.end();) {
        Text* t = it->label.get();
        // The label can disappear during its pulse; its entry goes with nothing to restore.
        if (!t) {
            it = pulses_.erase(it);
            continue;
        }
        // Runs from 1 down to 0. A base size of 20 with a pulseScale of 1.5 is 30 at the start and
        // 25 at half time.
        float left = float((it->until - now) / std::max(pulseTime, 1e-3f));
        if (left <= 0) {
            // The saved values are put back exactly, so rounding during the pulse leaves no trace.
            t->fontSize = it->baseSize;
            t->color = it->baseColor;
            it = pulses_.erase(it);
            continue;
        }
        // Up at once, then back down over the pulse.
        t->fontSize = int(std::lround(float(it->baseSize) * (1 + (pulseScale - 1) * left)));
        t->color = {1, 0.85f, 0.3f, it->baseColor.a};
        ++it;
    }
}

} // namespace tf
