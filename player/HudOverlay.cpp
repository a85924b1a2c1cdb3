/*
 * Builds image and label widgets under a parent entity, places and sizes them, and maps world
 * points to the main view. Both builders go through widget(), which gives the new entity its
 * parent's layer and a RectTransform before the visible component is added. The projection calls
 * all start from mainViewCamera() and pass its absence on as an empty result, so callers must test
 * before use.
 */
#include "player/HudOverlay.h"

#include "platform/core/Entity.h"
#include "platform/core/World.h"
#include "platform/graphics/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace tf::hud {

namespace {

Entity& widget(World& world, Entity& parent, std::string name, vec2 size) {
    Entity* e = world.createEntity(std::move(name), &parent);
    e->setLayer(parent.layer());
    auto* r = world.addComponent<RectTransform>(*e);
    r->sizeDelta = size;
    return *e;
}

} // namespace

Image* image(World& world, Entity& parent, std::string name, std::string sprite, Color color, vec2 size) {
    Entity& e = widget(world, parent, std::move(name), size);
    auto* img = world.addComponent<Image>(e);
    img->sprite = std::move(sprite);
    img->color = color;
    img->raycastTarget = false;
    return img;
}

Text* text(World& world, Entity& parent, std::string name, int fontSize, Color color, vec2 size) {
    Entity& e = widget(world, parent, std::move(name), size);
    auto* t = world.addComponent<Text>(e);
    t->fontSize = fontSize;
    t->color = color;
    t->bold = true;
    t->alignment = TextAlignment::MiddleCenter;
    return t;
}

// With both anchors on one point the rectangle does not stretch with its parent, and the middle
// pivot puts its centre on that point plus the offset. Without a RectTransform nothing happens.
void pin(Entity& e, vec2 at, vec2 offset) {
    if (auto* r = e.getComponent<RectTransform>()) {
        r->anchorMin = r->anchorMax = at;
        r->pivot = vec2(0.5f);
        r->anchoredPosition = offset;
    }
}

void resize(Entity& e, vec2 size) {
    if (auto* r = e.getComponent<RectTransform>()) r->sizeDelta = size;
}

std::optional<vec3> onScreen(World& world, vec3 p) {
    std::optional<Camera::Projector> map = screenProjector(world);
    if (!map) return std::nullopt;
    return map->point(p);
}

std::optional<Camera::Projector> screenProjector(World& world) {
    Camera* cam = mainViewCamera(world);
    if (!cam) return std::nullopt;
    const AppServices& app = world.app();
    return cam->projector(app.screenWidth() / app.screenHeight());
}

Entity* viewCamera(World& world) {
    Camera* cam = mainViewCamera(world);
    return cam ? &cam->entity() : nullptr;
}

} // namespace tf::hud
