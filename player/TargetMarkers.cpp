#include "player/TargetMarkers.h"

#include "platform/core/Entity.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "player/HudOverlay.h"
#include "player/KeepClear.h"
#include "progression/GameManager.h"

#include <cstdio>
#include <algorithm>
#include <cmath>

namespace tf {

TF_COMPONENT(TargetMarkers, Component) {
    t.field("markers", &TargetMarkers::markers).field("margin", &TargetMarkers::margin);
}

Color targetKindColor(const std::string& tag) {
    if (tag == "Enemy") return {1, 0.38f, 0.32f, 1};
    if (tag == "EnemyCar") return {1, 0.7f, 0.28f, 1};
    if (tag == "EnemyFly") return {0.45f, 0.8f, 1, 1};
    if (tag == "Key") return {1, 0.84f, 0.3f, 1};
    if (tag == "Box") return {0.5f, 1, 0.42f, 1};
    return {1, 1, 1, 1};
}

namespace {

constexpr vec2 kArrowSize{30, 30};
constexpr vec2 kLabelSize{90, 22};
constexpr float kLabelOffset = 30; // from the arrow's centre to its distance's, inwards
constexpr float kControlGap = 8;   // kept between a marker and a control

// The arrow and its distance around the marker's point, in canvas units.
UiRect footprint(vec2 labelAt) {
    const vec2 lo = glm::min(-kArrowSize * 0.5f, labelAt - kLabelSize * 0.5f);
    const vec2 hi = glm::max(kArrowSize * 0.5f, labelAt + kLabelSize * 0.5f);
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

} // namespace

void TargetMarkers::start() {
    shown_.reserve(size_t(std::max(markers, 0)));
    found_.reserve(64);
    controls_.reserve(32);
    for (int i = 0; i < std::max(markers, 0); ++i) {
        Image* arrow = hud::image(world(), entity(), "Edge Marker", "arrow", {1, 1, 1, 1}, kArrowSize);
        Text* label = hud::text(world(), entity(), "Edge Distance", 16, {1, 1, 1, 1}, kLabelSize);
        arrow->entity().setActive(false);
        label->entity().setActive(false);
        pool_.push_back({Ref<Image>(arrow), Ref<Text>(label)});
    }
    controlLists_.reserveFor(world());
}

void TargetMarkers::lateUpdate() {
    shown_.clear();
    Entity* cam = hud::viewCamera(world());
    Entity* player = nullptr;
    for (const char* tag : {"Player", "PlayerCar", "PlayerFlyCar", "PlayerCarFly"})
        if ((player = world().findWithTag(tag))) break;
    const char* tags[5] = {"Enemy", "EnemyCar", "EnemyFly"};
    size_t kinds = 3;
    if (auto* gm = world().findComponent<GameManager>(); gm && gm->KeyBoxShow) {
        if (gm->isKey) tags[kinds++] = "Key";
        if (gm->isBox) tags[kinds++] = "Box";
    }
    // The list keeps its memory from frame to frame: steady frames allocate nothing.
    std::vector<Candidate>& found = found_;
    found.clear();
    if (cam && player) {
        const vec3 from = player->transform().position();
        for (size_t k = 0; k < kinds; ++k)
            for (Entity* e : world().findAllWithTag(tags[k]))
                found.push_back({e, tags[k], glm::length(e->transform().position() - from)});
    }
    std::sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) { return a.d < b.d; });
    const vec2 screenSize(world().app().screenWidth(), world().app().screenHeight());
    const float aspect = screenSize.x / screenSize.y;
    // Canvas units to pixels, for the markers' own extent.
    float unit = 1;
    for (Entity* e = &entity(); e; e = e->transform().parent())
        if (const auto* canvas = e->getComponent<Canvas>()) {
            unit = canvas->scaleFor(screenSize);
            break;
        }
    bool controlsFound = false; // the controls' rectangles, gathered once a marker needs them
    size_t next = 0;
    const std::optional<Camera::Projector> screen = found.empty() ? std::nullopt : hud::screenProjector(world());
    for (const Candidate& c : found) {
        if (next >= pool_.size()) break;
        auto v = screen ? std::optional<vec3>(screen->point(c.e->transform().position() + vec3(0, 1, 0))) : std::nullopt;
        if (!v || hud::visible(*v)) continue; // in view: no marker needed
        // From the screen's centre towards it, out to the edge (a thing behind the camera
        // comes out at the bottom when it is straight behind).
        vec2 d(v->x - 0.5f, v->y - 0.5f);
        if (glm::length(d) < 1e-4f) d = vec2(0, 0.5f);
        const float reach = 0.5f - margin;
        const float k = reach / std::max(std::abs(d.x), std::abs(d.y));
        vec2 at = vec2(0.5f) + d * k;
        const float angle = glm::degrees(std::atan2(d.x * aspect, -d.y));
        const float r = glm::radians(angle);
        const vec2 inward = vec2(-std::sin(r), std::cos(r)) * kLabelOffset;
        // Off the buttons and the touch controls: slid along its edge past them.
        if (!controlsFound) {
            hud::controlRects(world(), screenSize, controls_, controlLists_);
            controlsFound = true;
        }
        if (!controls_.empty() && screenSize.x > 0 && screenSize.y > 0) {
            const vec2 lo = screenSize * margin, hi = screenSize * (1.0f - margin);
            const bool alongY = std::abs(d.x) >= std::abs(d.y);
            const UiRect foot = footprint(inward).scaled(unit);
            const vec2 p = hud::clearOf(at * screenSize, foot, controls_, alongY, alongY ? lo.y : lo.x,
                                        alongY ? hi.y : hi.x, screenSize, kControlGap * unit);
            at = p / screenSize;
            // The next markers keep off this one as well.
            controls_.push_back({p.x + foot.x, p.y + foot.y, foot.width, foot.height});
        }
        Marker& m = pool_[next++];
        const Color colour = targetKindColor(c.tag);
        const int metres = int(std::lround(c.d));
        if (Image* a = m.arrow.get()) {
            a->entity().setActive(true);
            a->color = colour;
            a->angle = angle;
            hud::pin(a->entity(), at);
        }
        if (Text* t = m.label.get()) {
            t->entity().setActive(true);
            t->color = colour;
            char words[16];
            std::snprintf(words, sizeof words, "%d m", metres);
            if (t->text != words) t->text = words;
            // The distance sits on the inner side of its arrow.
            hud::pin(t->entity(), at, inward);
        }
        shown_.push_back({c.e->id(), c.tag, at, metres, angle});
    }
    for (; next < pool_.size(); ++next) {
        if (Image* a = pool_[next].arrow.get()) a->entity().setActive(false);
        if (Text* t = pool_[next].label.get()) t->entity().setActive(false);
    }
}

} // namespace tf
