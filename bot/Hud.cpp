/*
 * Turns the drawn screen, a list of UI items in drawing order, into one HudReading. readHud
 * gathers it from small readers that each scan v.screen afresh and keep nothing between calls.
 * They recognise items by fixed wording, position and overlap, so a caption that is reworded reads
 * as absent: a default such as Unknown, -1 or an empty string, not an error.
 */
#include "bot/Hud.h"

#include <cmath>
#include <cstdlib>

namespace tf {
namespace {

vec2 centreOf(const UiDrawItem& i) {
    return i.rect.min() + i.rect.size() * 0.5f;
}

TargetsLeft readTargets(const PlayerView& v) {
    TargetsLeft c;
    for (const UiDrawItem& t : v.screen) {
        if (t.kind != UiDrawKind::Text || t.text.rfind("Still Left", 0) != 0) continue;
        auto value = [&](std::string_view key) {
            // A missing key counts as 0; atoi stops at the first non-digit, so "Robots = 3, Cars =
            // 2" gives 3 for robots.
            size_t at = t.text.find(key);
            return at == std::string::npos ? 0 : std::atoi(t.text.c_str() + at + key.size());
        };
        c.robots = value("Robots = ");
        c.vehicles = value("Cars = ");
        c.flyers = value("Flying = ");
        // Tells a list that shows zeros from no list on screen, where the counts are 0 as well.
        c.known = true;
        break;
    }
    return c;
}

Form readForm(const PlayerView& v) {
    // The form's name stands at the bottom middle of its control panel.
    for (const UiDrawItem& t : v.screen) {
        // On a screen 1000 high, rect.y must be at least 800, so the same word higher up is not
        // taken for the form.
        if (t.kind != UiDrawKind::Text || t.rect.y < v.screenSize.y * 0.8f) continue;
        if (t.text == "ROBOT") return Form::Robot;
        if (t.text == "CAR") return Form::Car;
        if (t.text == "FLYING CAR") return Form::Flyer;
    }
    return Form::Unknown;
}

int readHealth(const PlayerView& v) {
    // The bar is the image under the label "HEALTH", filled from the left.
    const UiDrawItem* label = nullptr;
    for (const UiDrawItem& t : v.screen)
        if (t.kind == UiDrawKind::Text && t.text == "HEALTH") label = &t;
    if (!label) return -1;
    const UiDrawItem* frame = nullptr;
    const UiDrawItem* fill = nullptr;
    for (const UiDrawItem& i : v.screen) {
        if (i.kind != UiDrawKind::Image || !i.rect.contains(centreOf(*label))) continue;
        // Relies on drawing order: the first image over the label's centre is the frame, and the
        // last one after it wins as the fill.
        if (!frame) frame = &i;
        else fill = &i;
    }
    if (!frame || !fill) return 100;
    if (fill->fillAmount < 1.0f) return int(std::lround(fill->fillAmount * 100));
    float full = frame->rect.width - 8;
    // A fully filled image may still be resized instead: with a frame 208 wide, full is 200 and a
    // fill 150 wide reads 75.
    return full > 0 ? int(std::lround(std::min(1.0f, fill->rect.width / full) * 100)) : 100;
}

} // namespace

const char* formName(Form f) {
    switch (f) {
    case Form::Robot: return "robot";
    case Form::Car: return "car";
    case Form::Flyer: return "flying car";
    default: return "?";
    }
}

std::string textUnder(const PlayerView& v, std::string_view label) {
    size_t at = v.screen.size();
    // No break, so the last drawn of several equal captions counts.
    for (size_t i = 0; i < v.screen.size(); ++i)
        if (v.screen[i].kind == UiDrawKind::Text && v.screen[i].text == label) at = i;
    if (at == v.screen.size()) return {};
    const UiDrawItem* title = &v.screen[at];
    vec2 c = centreOf(*title);
    const UiDrawItem* best = nullptr;
    // Only what is drawn after the caption can be read beside it: what was drawn before lies under
    // the caption's panel (the HUD under a result panel, say).
    for (size_t i = at + 1; i < v.screen.size(); ++i) {
        const UiDrawItem& t = v.screen[i];
        if (t.kind != UiDrawKind::Text || t.text.empty()) continue;
        vec2 tc = centreOf(t);
        // Under a caption 80 wide centred at (400, 100), a text centred at (470, 150) passes; one
        // at (490, 150) is too far aside.
        if (tc.y <= c.y || std::fabs(tc.x - c.x) > title->rect.width || tc.y - c.y > 120) continue;
        if (!best || tc.y < centreOf(*best).y) best = &t;
    }
    return best ? best->text : std::string();
}

// The result points into v.screen, so it must not outlive that list.
const UiDrawItem* buttonStartingWith(const PlayerView& v, std::string_view prefix) {
    for (const UiDrawItem& b : v.screen) {
        if (b.kind != UiDrawKind::Button || !b.interactable) continue;
        for (const UiDrawItem& t : v.screen)
            if (t.kind == UiDrawKind::Text && t.text.rfind(prefix, 0) == 0 && b.rect.contains(centreOf(t))) return &b;
    }
    return nullptr;
}

HudReading readHud(const PlayerView& v) {
    HudReading h;
    h.inLevel = v.shows("TIME LEFT");
    h.won = v.shows("LEVEL COMPLETE");
    h.lost = v.shows("MISSION FAILED");
    if (h.inLevel) h.clock = textUnder(v, "TIME LEFT");
    h.left = readTargets(v);
    h.form = readForm(v);
    h.health = readHealth(v);
    h.locked = v.shows("TARGET LOCKED");
    h.airborne = buttonStartingWith(v, "LAND") != nullptr;
    for (const UiDrawItem& i : v.screen) // read in place: the screen's texts are not copied
        if (i.kind == UiDrawKind::Text && i.text.rfind("You have to Destroy", 0) == 0) {
            size_t at = i.text.find("Time = ");
            if (at != std::string::npos) h.briefedTime = std::atoi(i.text.c_str() + at + 7);
        }
    return h;
}

} // namespace tf
