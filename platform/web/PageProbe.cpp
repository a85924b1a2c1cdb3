// What the page may ask the running game: the player's view as JSON, for the page's own
// scripts and the browser tests (which tap buttons by their labels, as a person reads them).
// It only looks: nothing read through it changes the game.
#include "platform/core/Codec.h"
#include "platform/core/World.h"
#include "platform/packages/observation/PlayerView.h"
#include "platform/store/Store.h"
#include "platform/ui/TouchControls.h"

#include <emscripten.h>

#include <string>

namespace tf {
namespace {

Json rectJson(const UiRect& r) {
    return Json{{"x", r.x}, {"y", r.y}, {"w", r.width}, {"h", r.height}};
}

} // namespace
} // namespace tf

/// The view of a screen of width x height (CSS pixels): texts, buttons with their labels,
/// and the things in view with their tags and places. The text lives until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* triform_look(float width, float height) {
    using namespace tf;
    static std::string out;
    World* world = World::current();
    if (!world) return "{}";
    PlayerView v = observePlayerView(*world, vec2(width, height));
    Json texts = Json::array(), buttons = Json::array(), things = Json::array();
    for (const UiDrawItem& item : v.screen) {
        if (item.kind == UiDrawKind::Text && !item.text.empty()) texts.push_back(item.text);
        if (item.kind != UiDrawKind::Button) continue;
        std::string label;
        for (const UiDrawItem& t : v.screen)
            if (t.kind == UiDrawKind::Text && t.entity == item.entity) label = t.text;
        if (label.empty())
            for (const UiDrawItem& t : v.screen)
                if (t.kind == UiDrawKind::Text && !t.text.empty() && item.rect.contains(t.rect.center()))
                    label = t.text;
        Json b = rectJson(item.rect);
        b["label"] = label;
        b["interactable"] = item.interactable;
        buttons.push_back(std::move(b));
    }
    for (const SeenThing& t : v.things)
        things.push_back(Json{{"tag", t.tag}, {"x", t.position.x}, {"y", t.position.y}, {"z", t.position.z},
                              {"onScreen", t.onScreen}});
    // The on-screen controls that show, in the same pixels.
    Json touch = Json::array();
    for (TouchControls* t : world->findComponents<TouchControls>()) {
        if (!t->enabled() || !t->visible()) continue;
        TouchVisual tv = t->visual(vec2(width, height));
        Json b = Json::array();
        for (const TouchVisual::Round& r : tv.buttons)
            b.push_back(Json{{"label", r.label}, {"x", r.centre.x}, {"y", r.centre.y}, {"r", r.radius}});
        touch.push_back(Json{{"stick", Json{{"x", tv.base.centre.x}, {"y", tv.base.centre.y}, {"r", tv.base.radius}}},
                             {"buttons", b}});
    }
    Json j{{"frame", v.frame}, {"texts", texts}, {"buttons", buttons}, {"things", things}, {"touch", touch}};
    out = j.dump();
    return out.c_str();
}

/// Every saved key with its value as text (JSON object), as `triform store list` shows them.
extern "C" EMSCRIPTEN_KEEPALIVE const char* triform_saved() {
    using namespace tf;
    static std::string out;
    World* world = World::current();
    Store* store = world ? world->store() : nullptr;
    if (!store) return "{}";
    Json j = Json::object();
    for (const StoreEntry& e : store->list()) j[e.key] = e.value;
    out = j.dump();
    return out.c_str();
}
