#include "frontend/HintTarget.h"

#include "platform/core/Entity.h"
#include "platform/core/World.h"
#include "platform/input/ControlBindings.h"
#include "platform/input/ControlWords.h"
#include "platform/input/Input.h"
#include "platform/input/InputBindings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TouchControls.h"

#include <algorithm>

void tf::StructFields<tf::HintPlace>::describe(tf::StructBuilder<tf::HintPlace>& s) {
    s.field("panel", &tf::HintPlace::panel)
        .field("control", &tf::HintPlace::control)
        .field("caption", &tf::HintPlace::caption)
        .field("keyCaption", &tf::HintPlace::keyCaption);
}

namespace tf {

TF_COMPONENT(HintTarget, Component) {
    t.field("places", &HintTarget::places)
        .field("ring", &HintTarget::ring)
        .field("words", &HintTarget::words)
        .field("stripSlot", &HintTarget::stripSlot);
}

namespace {

constexpr float kRingMargin = 6;   // canvas units round the control
constexpr float kWordsGap = 10;    // between the ring and the words
constexpr float kStripX = 16, kStripTop = 140, kStripRow = 40, kStripWidth = 390;
constexpr int kStripFont = 16;
constexpr int kStripFrom = 3;      // hints up at once that stack their words in the strip

void setShown(Entity* e, bool on) {
    if (!e) return;
    if (auto* i = e->getComponent<Image>()) i->setEnabled(on);
    if (auto* t = e->getComponent<Text>()) t->setEnabled(on);
}

/// A finger has touched the screen: the touch controls are up (they come and go together).
bool touchShown(const World& world) {
    for (TouchControls* t : world.findComponents<TouchControls>(true))
        if (t->visible()) return true;
    return false;
}

// Canvas units per screen pixel for `e` on `screen`.
float unitsPerPixel(const Entity& e, vec2 screen) {
    if (auto* c = e.getComponentInParent<Canvas>()) return 1 / c->scaleFor(screen);
    return 1;
}

/// The width the words need at their size (a little generous: no line may be cut).
float wordsWidth(const Text& t) {
    return float(t.text.size()) * float(t.fontSize) * 0.56f + 28;
}

} // namespace

std::string HintTarget::withKeys(const World& world, const std::string& text) {
    if (text.find('{') == std::string::npos) return text;
    const std::vector<ControlEntry> controls = ControlBindings::of(world);
    const InputBindings bindings = world.input() ? world.input()->bindings() : InputBindings::defaults();
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        size_t close = text[i] == '{' ? text.find('}', i) : std::string::npos;
        if (close == std::string::npos) {
            out += text[i];
            continue;
        }
        const std::string name = text.substr(i + 1, close - i - 1);
        std::string words = name;
        for (const ControlEntry& c : controls)
            if (c.name == name) words = keyboardWords(c.input.keyboard, bindings);
        // A hint names the first way only ("Right mouse", not every key that does it).
        if (size_t alt = words.find(" or "); alt != std::string::npos) words.resize(alt);
        out += words;
        i = close;
    }
    return out;
}

bool HintTarget::shown() const {
    const Image* own = getComponent<Image>();
    return own && own->enabled() && entity().activeInHierarchy();
}

void HintTarget::start() {
    // Every place's words are made once, so that showing them later costs no allocation.
    made_.clear();
    size_t longest = 0;
    for (const HintPlace& p : places) {
        made_.push_back({withKeys(world(), p.caption), withKeys(world(), p.keyCaption)});
        longest = std::max({longest, made_.back().first.size(), made_.back().second.size()});
    }
    current_.reserve(longest);
    if (Entity* w = words.get())
        if (auto* t = w->getComponent<Text>()) t->text.reserve(std::max(t->text.size(), longest));
    if (Entity* w = words.get())
        if (auto* t = w->getComponent<Text>()) fontSize_ = t->fontSize;
    if (Entity* w = words.get())
        if (auto* r = w->getComponent<RectTransform>())
            authored_ = {r->anchorMin.x, r->anchorMin.y, r->anchorMax.x, r->anchorMax.y, r->pivot.x, r->pivot.y,
                         r->sizeDelta.x, r->sizeDelta.y, r->anchoredPosition.x, r->anchoredPosition.y};
}

const HintPlace* HintTarget::place() const {
    for (const HintPlace& p : places) {
        const Entity* panel = p.panel.get();
        if (!p.panel.id() || (panel && panel->activeInHierarchy())) return &p;
    }
    // Before any form's controls are up (during the briefing) a hint reads as in the first
    // form it names: the robot the level starts with.
    if (!places.empty() && world().findComponents<TouchControls>().empty()) return &places.front();
    return nullptr;
}

bool HintTarget::ringControl(const HintPlace& p, RectTransform& ringRect) {
    if (p.control.empty()) return false;
    Entity* panel = p.panel.get();
    const Entity* control = panel ? panel->transform().find(p.control) : world().findByPath(p.control);
    if (control && control->activeInHierarchy()) {
        const auto* r = control->getComponent<RectTransform>();
        if (!r) return false;
        ringRect.anchorMin = r->anchorMin;
        ringRect.anchorMax = r->anchorMax;
        ringRect.pivot = r->pivot;
        ringRect.sizeDelta = r->sizeDelta + vec2(2 * kRingMargin);
        ringRect.anchoredPosition = r->anchoredPosition + (r->pivot * 2.0f - 1.0f) * kRingMargin;
        return true;
    }
    auto* touch = panel ? panel->getComponent<TouchControls>() : nullptr;
    if (!touch || !touchShown(world())) return false;
    vec2 at{-1};
    float radius = 0;
    if (p.control == "joystick") {
        at = touch->joystickPosition;
        radius = touch->joystickRadius;
    } else {
        for (const TouchButton& b : touch->buttons)
            if (b.name == p.control) at = b.position, radius = b.radius;
    }
    // The ring goes round the control where the panel lays it out on this screen.
    const vec2 screen(world().app().screenWidth(), world().app().screenHeight());
    if (radius <= 0 || !(screen.x > 0 && screen.y > 0)) return false;
    const float size = 2 * touchRadius(radius, screen) * unitsPerPixel(entity(), screen) + 2 * kRingMargin;
    at = touchPoint(at, screen) / screen;
    ringRect.anchorMin = ringRect.anchorMax = at;
    ringRect.pivot = {0.5f, 0.5f};
    ringRect.sizeDelta = {size, size};
    ringRect.anchoredPosition = {0, 0};
    return true;
}

void HintTarget::placeWords(bool besideRing, int slot) {
    Entity* w = words.get();
    auto* r = w ? w->getComponent<RectTransform>() : nullptr;
    auto* t = w ? w->getComponent<Text>() : nullptr;
    if (!r || !t) return;
    if (slot >= 0) {
        // The side strip: a column at the left edge, one row a hint.
        r->anchorMin = r->anchorMax = {0, 0};
        r->pivot = {0, 0};
        t->fontSize = kStripFont;
        r->sizeDelta = {std::max(kStripWidth, wordsWidth(*t)), kStripRow - 6};
        r->anchoredPosition = {kStripX, kStripTop + kStripRow * float(slot)};
        return;
    }
    t->fontSize = fontSize_;
    const float width = wordsWidth(*t);
    if (!besideRing) {
        if (authored_.size() == 10) {
            r->anchorMin = {authored_[0], authored_[1]};
            r->anchorMax = {authored_[2], authored_[3]};
            r->pivot = {authored_[4], authored_[5]};
            r->sizeDelta = {std::max(authored_[6], width), authored_[7]};
            r->anchoredPosition = {authored_[8], authored_[9]};
        }
        return;
    }
    // Beside the ring, on the side towards the middle of the screen.
    const auto* ringRect = ring.get() ? ring.get()->getComponent<RectTransform>() : nullptr;
    if (!ringRect) return;
    const vec2 size = ringRect->sizeDelta;
    const vec2 centre = ringRect->anchoredPosition + (vec2(0.5f) - ringRect->pivot) * size;
    const bool rightHalf = ringRect->anchorMin.x >= 0.5f;
    r->anchorMin = r->anchorMax = ringRect->anchorMin;
    r->pivot = {rightHalf ? 1.f : 0.f, 0.5f};
    r->sizeDelta = {width, std::max(r->sizeDelta.y, 36.f)};
    r->anchoredPosition = {centre.x + (rightHalf ? -1 : 1) * (size.x * 0.5f + kWordsGap), centre.y};
}

void HintTarget::lateUpdate() {
    Entity* ringEntity = ring.get();
    Entity* wordsEntity = words.get();
    const HintPlace* p = shown() ? place() : nullptr;
    ringUp_ = false;
    current_.clear();
    if (p) {
        auto* ringRect = ringEntity ? ringEntity->getComponent<RectTransform>() : nullptr;
        ringUp_ = ringRect && ringControl(*p, *ringRect);
        const bool touchHidden = !ringUp_ && !p->control.empty() && !p->keyCaption.empty();
        size_t i = size_t(p - places.data());
        if (i < made_.size()) current_ = touchHidden ? made_[i].second : made_[i].first;
    }
    setShown(ringEntity, ringUp_);
    setShown(wordsEntity, !current_.empty());
    if (current_.empty()) return;
    if (auto* t = wordsEntity ? wordsEntity->getComponent<Text>() : nullptr; t && t->text != current_)
        t->text = current_;

    // Several hints at once: their words go to the strip, in slot order among those shown.
    int up = 0, before = 0;
    for (Entity* sibling : entity().transform().parent()->transform().children())
        if (auto* h = sibling->getComponent<HintTarget>(); h && h->shown() && h->place()) {
            ++up;
            if (h->stripSlot < stripSlot || (h->stripSlot == stripSlot && h < this)) ++before;
        }
    placeWords(ringUp_, up >= kStripFrom ? before : -1);
}

} // namespace tf
