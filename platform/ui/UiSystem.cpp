/*
 * Turns a world's canvases into one flat list of placed widgets in draw order, and answers
 * pointer, focus and drawing requests from it. layoutAll builds that list afresh for each hit
 * test, focus order and draw list, so no layout is kept between calls. The pressed and focused
 * flags live on the Selectables: pointerDown sets them, pointerUp reads and drops the press, and
 * collectDrawList copies them out. Clicks by path skip layout, but end in the same
 * Selectable::press as pointer and focus clicks.
 */
#include "platform/ui/UiSystem.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

#include <algorithm>

namespace tf {
namespace {

/// The widget parts of an entity: its canvas and rect (enabled or not, as getComponent finds
/// them) and its enabled button or toggle, image and text, found in one look at its components.
struct Widgets {
    Canvas* canvas = nullptr;
    RectTransform* rect = nullptr;
    Selectable* selectable = nullptr;
    Image* image = nullptr;
    Text* text = nullptr;
};

// Runs for every widget entity each frame: one pass over its components, no lists built.
Widgets widgetsOf(const Entity& e) {
    const TypeInfo& canvasType = typeInfoOf<Canvas>();
    const TypeInfo& rectType = typeInfoOf<RectTransform>();
    const TypeInfo& selectableType = typeInfoOf<Selectable>();
    const TypeInfo& imageType = typeInfoOf<Image>();
    const TypeInfo& textType = typeInfoOf<Text>();
    Widgets w;
    for (auto* c : e.components()) {
        const bool on = c->enabled();
        // One walk up the component's types answers for all five kinds.
        for (const TypeInfo* t = &c->type(); t; t = t->base()) {
            // Types are compared by address, and the walk goes on to the base after a miss, so a
            // Toggle is found once it reaches Selectable. The first component of a kind wins.
            if (t == &canvasType) {
                if (!w.canvas) w.canvas = static_cast<Canvas*>(c);
            } else if (t == &rectType) {
                if (!w.rect) w.rect = static_cast<RectTransform*>(c);
            } else if (!on) {
                // Goes on to the base type rather than leaving the component: a disabled one may
                // still prove to be a canvas or a rect further up.
                continue;
            } else if (t == &selectableType) {
                if (!w.selectable) w.selectable = static_cast<Selectable*>(c);
            } else if (t == &imageType) {
                if (!w.image) w.image = static_cast<Image*>(c);
            } else if (t == &textType) {
                if (!w.text) w.text = static_cast<Text*>(c);
            }
        }
    }
    return w;
}

/// An entity of a canvas with its rectangle in screen pixels, in draw order, and its parts.
struct UiNode {
    Entity* entity;
    // Already multiplied by scale, so pointer positions compare with it directly.
    UiRect rect;
    float scale;
    Widgets widgets;
};

// The first enabled component that is a T or derives from it. Disabled ones ahead of it are passed
// over.
template <class T> T* enabledComponent(const Entity& e) {
    const TypeInfo& t = typeInfoOf<T>();
    for (auto* c : e.components())
        if (c->enabled() && c->type().isA(t)) return static_cast<T*>(c);
    return nullptr;
}

// Adds the entity, then its children depth first. The rect stays in canvas units on the way down
// and only the stored copy is scaled: at scale 2 a rect 100 wide is stored as 200, while its
// children are still placed within 100.
void layoutTree(Entity& e, const Widgets& parts, const UiRect& rect, float scale, std::vector<UiNode>& out) {
    out.push_back({&e, rect.scaled(scale), scale, parts});
    for (Entity* k : e.transform().children()) {
        if (!k->activeInHierarchy()) continue;
        Widgets w = widgetsOf(*k);
        // A disabled canvas stops the descent too, and layoutAll skips it, so the widgets below it
        // are left out unless another canvas further down lays them out.
        if (w.canvas) continue; // a canvas lays out on its own
        layoutTree(*k, w, w.rect ? w.rect->place(rect) : rect, scale, out);
    }
}

std::vector<UiNode> layoutAll(World& world, vec2 screen) {
    std::vector<Canvas*> canvases;
    // Only an entity's first enabled canvas is kept; a second one would lay out the same entities
    // twice.
    for (Canvas* c : world.findComponents<Canvas>())
        if (c->enabled() && enabledComponent<Canvas>(c->entity()) == c) canvases.push_back(c);
    // Orders 5, 0, 0 come out as the two zeros in scene order, then 5. The tie-break is needed
    // because std::sort does not keep equal elements in place.
    std::sort(canvases.begin(), canvases.end(), [&](const Canvas* a, const Canvas* b) {
        if (a->sortOrder != b->sortOrder) return a->sortOrder < b->sortOrder;
        return world.walksBefore(a->entity(), b->entity());
    });
    std::vector<UiNode> nodes;
    nodes.reserve(128); // a screen's widgets: one allocation, no regrowth
    for (Canvas* c : canvases)
        layoutTree(c->entity(), widgetsOf(c->entity()), c->rootRect(screen), c->scaleFor(screen), nodes);
    return nodes;
}

// Images and texts need their raycastTarget flag, but an enabled Selectable counts without one, so
// a button with no image still takes hits over its whole rectangle.
bool isRaycastTarget(const Entity& e) {
    if (auto* i = enabledComponent<Image>(e); i && i->raycastTarget) return true;
    if (auto* t = enabledComponent<Text>(e); t && t->raycastTarget) return true;
    return enabledComponent<Selectable>(e) != nullptr;
}

/// The widget that takes a pointer press on `hit`: its own or its nearest ancestor's.
Selectable* handlerOf(Entity* hit) {
    // Stops at the nearest enabled widget even when it is not interactable, so a locked button
    // keeps the press from a clickable ancestor. Callers must check clickable themselves.
    for (Entity* e = hit; e; e = e->transform().parent())
        if (auto* s = enabledComponent<Selectable>(*e)) return s;
    return nullptr;
}

// Looks past a widget that cannot be clicked to a later one on the same entity, where
// enabledComponent would stop at the first enabled one.
Selectable* clickableOn(const Entity& e) {
    for (auto* s : e.getComponents<Selectable>())
        if (s->clickable()) return s;
    return nullptr;
}

/// The entity's widget of type T (Selectable: a Button or Toggle), ready for a player's
/// press, or null with the reason (logged, and given to the caller).
template <class T>
T* widgetAt(World& world, std::string_view path, std::string_view action, const char* what,
            std::string* reason) {
    auto refuse = [&](const std::string& why) -> T* {
        log::info("ui: ", action, " '", path, "' refused: ", why);
        if (reason) *reason = why;
        return nullptr;
    };
    Entity* e = world.findByPath(path);
    if (!e) return refuse("no entity at this path");
    if (!e->activeInHierarchy()) return refuse("the entity is inactive");
    // This list takes in disabled widgets, which is how the refusal can tell a disabled widget
    // from a missing one. front() below relies on the empty check.
    auto all = e->getComponents<T>();
    if (all.empty()) return refuse(std::string("the entity has no ") + what);
    T* w = enabledComponent<T>(*e);
    if (!w) return refuse("its " + all.front()->type().name + " is disabled");
    if (!w->interactable) return refuse("its " + w->type().name + " is not interactable");
    // A string reused from an earlier refused call must not keep its old text after a success.
    if (reason) reason->clear();
    return w;
}

} // namespace

bool UiSystem::click(World& world, std::string_view path, std::string* reason) {
    Selectable* s = widgetAt<Selectable>(world, path, "click on", "Button or Toggle", reason);
    // widgetAt gives only null on refusal, so the entity is looked up again: a locked but enabled
    // widget still tells its refusal listeners, as pointerDown does.
    if (!s)
        if (Entity* e = world.findByPath(path); e && e->activeInHierarchy())
            if (auto* locked = enabledComponent<Selectable>(*e); locked && !locked->interactable)
                locked->onRefused_.notify();
    return s && s->press();
}

bool UiSystem::setToggle(World& world, std::string_view path, bool on, std::string* reason) {
    Toggle* t = widgetAt<Toggle>(world, path, "setting the toggle", "Toggle", reason);
    if (!t) return false;
    // The result is true even if the toggle already had this state; false means only that widgetAt
    // refused.
    t->setIsOn(on);
    return true;
}

namespace {

// `e`'s rectangle in the units of the canvas above it, which lands in `canvas` (null: none,
// and the units are the screen's pixels). Walks up without building a list: the HUD asks for
// buttons' rectangles every frame.
UiRect canvasUnitsRect(const Entity& e, vec2 screen, const Canvas*& canvas) {
    // The nearest canvas at or above ends the recursion. Each level assigns `canvas`, so it is
    // null when the chain has none.
    if ((canvas = e.getComponent<Canvas>())) return canvas->rootRect(screen);
    const Entity* parent = e.transform().parent();
    // The parent's rectangle comes first, because the entity's own is placed inside it.
    UiRect r = parent ? canvasUnitsRect(*parent, screen, canvas) : UiRect{0, 0, screen.x, screen.y};
    if (auto* rt = e.getComponent<RectTransform>()) r = rt->place(r);
    return r;
}

} // namespace

UiRect UiSystem::screenRect(const Entity& e, vec2 screen) {
    const Canvas* canvas = nullptr;
    const UiRect r = canvasUnitsRect(e, screen, canvas);
    // Scaled once, at the end, since every step of the walk worked in canvas units.
    return r.scaled(canvas ? canvas->scaleFor(screen) : 1.0f);
}

Entity* UiSystem::hitTest(World& world, vec2 point, vec2 screen) {
    Entity* top = nullptr;
    // The list runs from bottom to top, so the last match wins: where a panel and a button inside
    // it both contain the point, the button is returned.
    for (auto& n : layoutAll(world, screen))
        if (n.rect.contains(point) && isRaycastTarget(*n.entity)) top = n.entity;
    return top;
}

void UiSystem::pointerDown(World& world, vec2 point, vec2 screen) {
    // A press that never got its release is dropped before the new one is set.
    for (auto* s : world.findComponents<Selectable>(true))
        s->pressed_ = false;
    Selectable* s = handlerOf(hitTest(world, point, screen));
    if (s && !s->interactable && s->isActiveAndEnabled()) s->onRefused_.notify();
    // Leaves the focus as it was, so a tap on empty space does not clear it.
    if (!s || !s->clickable()) return;
    s->pressed_ = true;
    setFocus(world, &s->entity());
}

bool UiSystem::pointerUp(World& world, vec2 point, vec2 screen) {
    Selectable* s = handlerOf(hitTest(world, point, screen));
    // Read before the loop wipes the flags. Pressing A and releasing over B finds B unpressed, so
    // nothing clicks and A's press is dropped.
    bool wasPressed = s && s->pressed_;
    for (auto* x : world.findComponents<Selectable>(true))
        x->pressed_ = false;
    return wasPressed && s->press();
}

bool UiSystem::pointerClick(World& world, vec2 point, vec2 screen) {
    pointerDown(world, point, screen);
    return pointerUp(world, point, screen);
}

std::vector<Entity*> UiSystem::focusOrder(World& world) {
    // Only order and parentage matter here, so any screen size will do.
    const std::vector<UiNode> nodes = layoutAll(world, {1, 1});
    // The top panel that keeps the focus to itself, when one is up.
    const Entity* scope = nullptr;
    // No early exit: the last scope in draw order is the one on top.
    for (auto& n : nodes)
        if (enabledComponent<FocusScope>(*n.entity)) scope = n.entity;
    auto inside = [scope](const Entity* e) {
        for (; e; e = e->transform().parent())
            if (e == scope) return true;
        return false;
    };
    std::vector<Entity*> out;
    for (auto& n : nodes)
        if (clickableOn(*n.entity) && (!scope || inside(n.entity))) out.push_back(n.entity);
    return out;
}

Entity* UiSystem::focused(World& world) {
    // Asking also tidies up: a widget that stopped being clickable loses its flag here, so it does
    // not regain the focus when it becomes clickable again.
    for (auto* s : world.findComponents<Selectable>()) {
        if (!s->focused_) continue;
        if (s->clickable()) return &s->entity();
        s->focused_ = false; // it stopped being interactable: the focus is gone
    }
    return nullptr;
}

bool UiSystem::setFocus(World& world, Entity* e) {
    // Cleared before the new widget is checked, so a failed call also loses the old focus.
    for (auto* s : world.findComponents<Selectable>(true))
        s->focused_ = false;
    Selectable* s = e ? clickableOn(*e) : nullptr;
    if (s) s->focused_ = true;
    return s != nullptr;
}

namespace {
Entity* moveFocus(World& world, int step) {
    auto order = UiSystem::focusOrder(world);
    if (order.empty()) {
        UiSystem::setFocus(world, nullptr);
        return nullptr;
    }
    int n = int(order.size());
    auto it = std::find(order.begin(), order.end(), UiSystem::focused(world));
    // Of 4 widgets, index 3 stepping forward gives (3+1+4)%4 = 0 and index 0 stepping back gives
    // (0-1+4)%4 = 3; adding n keeps the sum from going negative. A focus that is missing or
    // outside the open panel starts at the first or last.
    int next = it == order.end() ? (step > 0 ? 0 : n - 1) : (int(it - order.begin()) + step + n) % n;
    UiSystem::setFocus(world, order[next]);
    return order[next];
}
} // namespace

Entity* UiSystem::focusNext(World& world) {
    return moveFocus(world, 1);
}
Entity* UiSystem::focusPrevious(World& world) {
    return moveFocus(world, -1);
}

bool UiSystem::activateFocused(World& world) {
    Entity* e = focused(world);
    // The same choice setFocus made, since focused returns the entity and not the widget.
    Selectable* s = e ? clickableOn(*e) : nullptr;
    return s && s->press();
}

std::vector<UiDrawItem> UiSystem::collectDrawList(World& world, vec2 screen) {
    const std::vector<UiNode> nodes = layoutAll(world, screen);
    size_t count = 0; // the items, counted first: the list is built without growing
    for (const UiNode& n : nodes) {
        const Widgets& w = n.widgets;
        // Must match the conditions of the loop below: a button with an image and a label on one
        // entity makes 3 items, and an empty text makes none.
        count += (w.image != nullptr) + (w.selectable != nullptr) + (w.text && !w.text->text.empty());
    }
    std::vector<UiDrawItem> out;
    out.reserve(count);
    for (const UiNode& n : nodes) {
        const Entity& e = *n.entity;
        Selectable* sel = n.widgets.selectable;
        Image* img = n.widgets.image;
        Text* txt = n.widgets.text;
        if (!sel && !img && !txt) continue;
        UiDrawItem base;
        base.rect = n.rect;
        base.entity = e.id();
        if (sel) {
            base.interactable = sel->interactable;
            // Filtered here without clearing the flag, so drawing leaves the focus state alone.
            base.focused = sel->focused_ && sel->clickable();
            base.pressed = sel->pressed_;
        }
        // An entity's items go out as image, then widget, then text, which puts its label on top.
        if (img) {
            UiDrawItem& d = out.emplace_back(base);
            d.kind = UiDrawKind::Image;
            d.color = img->color;
            d.sprite = img->sprite;
            d.fillAmount = img->clampedFill();
            d.preserveAspect = img->preserveAspect;
            d.angle = img->angle;
        }
        if (sel) {
            UiDrawItem& d = out.emplace_back(base);
            d.hasImage = img != nullptr;
            if (img) d.color = img->color;
            if (auto* t = dynamic_cast<Toggle*>(sel)) {
                d.kind = UiDrawKind::Toggle;
                d.isOn = t->isOn;
                // The graphic counts only while the world still finds it by its id.
                d.hasGraphic = world.get(t->graphic.id()) != nullptr;
            } else {
                d.kind = UiDrawKind::Button;
            }
        }
        if (txt && !txt->text.empty()) {
            UiDrawItem& d = out.emplace_back(base);
            d.kind = UiDrawKind::Text;
            d.color = txt->color;
            d.text = txt->text;
            // The rect was scaled in layout but the font size was not: size 20 at scale 1.5 is
            // drawn at 30.
            d.fontSize = float(txt->fontSize) * n.scale;
            d.alignment = txt->alignment;
            d.bold = txt->bold;
        }
    }
    return out;
}

} // namespace tf
