#include "bot/Autoplay.h"

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <limits>
#include <ostream>

namespace tf {
namespace {

constexpr std::string_view kTargetTags[] = {"Enemy", "EnemyCar", "EnemyFly", "Key", "Box"};
constexpr double kTapPause = 0.5; // a player's pace between taps on menus

bool isTarget(const std::string& tag) {
    return std::find(std::begin(kTargetTags), std::end(kTargetTags), tag) != std::end(kTargetTags);
}

} // namespace

Autoplay::Autoplay(BotSeat& seat, AutoplayPlan plan, std::ostream& out)
    : seat_(seat), plan_(plan), out_(out), level_(plan.firstLevel) {}

bool Autoplay::tapButton(const PlayerView& v, std::string_view label) {
    if (seat_.clock() - lastTap_ < kTapPause) return false;
    const UiDrawItem* b = v.button(label);
    if (!b || !b->interactable) return false;
    seat_.tap(b->rect.min() + b->rect.size() * 0.5f);
    lastTap_ = seat_.clock();
    return true;
}

void Autoplay::step() {
    const PlayerView& v = seat_.look();
    switch (phase_) {
    case Phase::Menu:
        return menu(v);
    case Phase::LevelSelect:
        return levelSelect(v);
    case Phase::Playing:
        return play(v);
    case Phase::Result:
        return result(v);
    case Phase::Done:
        return;
    }
}

void Autoplay::menu(const PlayerView& v) {
    if (v.shows("TIME LEFT")) { // already in a level (the run started there)
        phase_ = Phase::Playing;
        phaseSince_ = seat_.clock();
        current_ = {level_, false, {}, 0, 0, {}};
        return;
    }
    if (tapButton(v, "Play")) {
        phase_ = Phase::LevelSelect;
        phaseSince_ = seat_.clock();
    }
}

void Autoplay::levelSelect(const PlayerView& v) {
    if (v.shows("TIME LEFT")) {
        phase_ = Phase::Playing;
        phaseSince_ = seat_.clock();
        current_ = {level_, false, {}, 0, 0, {}};
        lastTargets_ = -1;
        out_ << "autoplay: level " << level_ << " started\n";
        return;
    }
    tapButton(v, std::to_string(level_));
}

std::string Autoplay::hudValue(const PlayerView& v, std::string_view label) const {
    // The value is the text drawn right under its label, about in line with it.
    const UiDrawItem* title = nullptr;
    for (const UiDrawItem& t : v.screen)
        if (t.kind == UiDrawKind::Text && t.text == label) title = &t;
    if (!title) return {};
    float cx = title->rect.x + title->rect.width * 0.5f, below = title->rect.y + title->rect.height * 0.5f;
    const UiDrawItem* best = nullptr;
    for (const UiDrawItem& t : v.screen) {
        if (t.kind != UiDrawKind::Text || &t == title || t.text.empty()) continue;
        float tx = t.rect.x + t.rect.width * 0.5f, ty = t.rect.y + t.rect.height * 0.5f;
        if (ty <= below || std::fabs(tx - cx) > title->rect.width || ty - below > 120) continue;
        if (!best || ty < best->rect.y + best->rect.height * 0.5f) best = &t;
    }
    return best ? best->text : std::string();
}

Autoplay::Counts Autoplay::countsLeft(const PlayerView& v) const {
    Counts c;
    for (const std::string& t : v.texts()) {
        if (t.rfind("Still Left", 0) != 0) continue;
        auto value = [&](std::string_view key) {
            size_t at = t.find(key);
            return at == std::string::npos ? -1 : std::atoi(t.c_str() + at + key.size());
        };
        c.robots = value("Robots = ");
        c.cars = value("Cars = ");
        c.flyers = value("Flying = ");
        c.known = true;
    }
    return c;
}

int Autoplay::targetsLeft(const PlayerView& v) const {
    int n = 0;
    for (const SeenThing& t : v.things)
        if (isTarget(t.tag)) ++n;
    return n;
}

void Autoplay::releaseControls() {
    seat_.axis("Horizontal", 0);
    seat_.axis("Vertical", 0);
    if (firing_) seat_.button("Fire1", false);
    firing_ = false;
}

void Autoplay::steerTowards(const PlayerView& v, vec3 target) {
    vec3 me = v.mapCentre.value_or(v.cameraPosition);
    vec3 to = target - me;
    to.y = 0;
    float distance = std::sqrt(to.x * to.x + to.z * to.z);
    vec3 f = v.cameraForward;
    f.y = 0;
    float fl = std::sqrt(f.x * f.x + f.z * f.z);
    if (distance < 1e-3f || fl < 1e-3f) {
        releaseControls();
        return;
    }
    f /= fl;
    to /= distance;
    vec3 right{f.z, 0, -f.x}; // +x right of +z forward, y up
    seat_.axis("Horizontal", std::clamp(to.x * right.x + to.z * right.z, -1.0f, 1.0f));
    seat_.axis("Vertical", std::clamp(to.x * f.x + to.z * f.z, -1.0f, 1.0f));
    bool close = distance < 6;
    if (close != firing_) {
        seat_.button("Fire1", close);
        if (close) ++current_.shots;
        firing_ = close;
    }
}

void Autoplay::play(const PlayerView& v) {
    bool won = v.shows("LEVEL COMPLETE"), lost = v.shows("MISSION FAILED");
    if (won || lost) {
        releaseControls();
        current_.won = won;
        phase_ = Phase::Result;
        phaseSince_ = seat_.clock();
        return;
    }
    Counts counts = countsLeft(v);
    int left = counts.known ? counts.robots + counts.cars + counts.flyers : -1;
    if (left >= 0 && lastTargets_ > left) current_.kills += lastTargets_ - left;
    if (left >= 0) lastTargets_ = left;
    counts_ = counts;
    std::string time = hudValue(v, "TIME LEFT");
    if (!time.empty()) current_.timeLeft = time;
    progress(v);

    vec3 me = v.mapCentre.value_or(v.cameraPosition);
    const SeenThing* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (const SeenThing& t : v.things) {
        if (!isTarget(t.tag)) continue;
        vec3 d = t.position - me;
        float dist = d.x * d.x + d.z * d.z;
        if (dist < bestDistance) {
            bestDistance = dist;
            best = &t;
        }
    }
    if (best)
        steerTowards(v, best->position);
    else
        releaseControls();
}

void Autoplay::result(const PlayerView& v) {
    if (seat_.clock() - phaseSince_ < 1.0) return; // read the panel first
    if (current_.level) {
        current_.cash = hudValue(v, "Cash earned");
        reports_.push_back(current_);
        out_ << "autoplay: level " << current_.level << (current_.won ? " won" : " lost") << ", time left "
             << (current_.timeLeft.empty() ? "?" : current_.timeLeft) << ", kills " << current_.kills << ", shots "
             << current_.shots << "\n";
        current_.level = 0;
    }
    if (level_ >= plan_.lastLevel) {
        phase_ = Phase::Done;
        return;
    }
    bool won = reports_.back().won;
    if (tapButton(v, won ? "Next" : "Restart")) {
        if (won) ++level_;
        phase_ = Phase::LevelSelect; // the next level starts by itself; LevelSelect notices it
        phaseSince_ = seat_.clock();
    }
}

void Autoplay::progress(const PlayerView& v) {
    if (seat_.clock() - lastProgress_ < plan_.progressEvery) return;
    lastProgress_ = seat_.clock();
    int keys = 0, boxes = 0;
    for (const SeenThing& t : v.things) {
        keys += t.tag == "Key";
        boxes += t.tag == "Box";
    }
    out_ << "autoplay: level " << level_ << " | time left " << (current_.timeLeft.empty() ? "?" : current_.timeLeft)
         << " | left: robots " << counts_.robots << ", vehicles " << counts_.cars << ", flyers " << counts_.flyers
         << "; keys seen " << keys << ", boxes seen " << boxes << " | form " << form(v) << " | health "
         << health(v) << "\n";
}

std::string Autoplay::form(const PlayerView& v) const {
    // The form's name shows under the controls (ROBOT, CAR, FLYING CAR).
    for (const char* name : {"FLYING CAR", "CAR", "ROBOT"})
        for (const UiDrawItem& t : v.screen)
            if (t.kind == UiDrawKind::Text && t.text == name && t.rect.y > v.screenSize.y * 0.8f) return name;
    return "?";
}

std::string Autoplay::health(const PlayerView& v) const {
    // The health bar is the filled image beside its label.
    const UiDrawItem* label = nullptr;
    for (const UiDrawItem& t : v.screen)
        if (t.kind == UiDrawKind::Text && t.text == "HEALTH") label = &t;
    if (!label) return "?";
    for (const UiDrawItem& i : v.screen)
        if (i.kind == UiDrawKind::Image && i.fillAmount < 1.0f && i.rect.contains(label->rect.min() + label->rect.size() * 0.5f))
            return std::to_string(int(std::lround(i.fillAmount * 100))) + "%";
    return "100%";
}

void Autoplay::printSummary() const {
    int won = 0;
    for (const LevelReport& r : reports_) {
        won += r.won;
        out_ << "level " << r.level << ": " << (r.won ? "won" : "lost") << ", time left " << r.timeLeft << " s, kills "
             << r.kills << ", shots " << r.shots << ", cash " << (r.cash.empty() ? "?" : r.cash) << "\n";
    }
    out_ << "autoplay: " << won << " of " << reports_.size() << " levels won\n";
}

} // namespace tf
