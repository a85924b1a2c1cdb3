#pragma once
// One thing for the renderer to draw, in screen pixels (origin top-left, y down). The draw
// list holds these in draw order: canvases by sortOrder, each canvas's entities in
// hierarchy order (a parent before its children), and on one entity its Image, then its
// Button or Toggle, then its Text.
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <string>

namespace tf {

enum class UiDrawKind { Image, Text, Button, Toggle };

struct UiDrawItem {
    UiDrawKind kind = UiDrawKind::Image;
    UiRect rect;
    EntityId entity;
    Color color;
    // Text
    std::string text;
    float fontSize = 0; // pixels
    TextAlignment alignment = TextAlignment::UpperLeft;
    bool bold = false;
    // Image
    std::string sprite;
    float fillAmount = 1;
    bool preserveAspect = false;
    float angle = 0; // degrees clockwise, for sprites that point
    // The state of the Button or Toggle on the same entity (true / false when there is none),
    // also carried by that entity's Image and Text so that the renderer can tint them.
    bool interactable = true;
    bool focused = false;
    bool pressed = false; // a pointer went down on it and has not been released
    bool isOn = false;    // Toggle
    // Button and Toggle: whether the entity draws its own face (an Image) and, for a toggle,
    // its own check mark (a graphic entity); without them the renderer draws defaults.
    bool hasImage = false;
    bool hasGraphic = false;
};

} // namespace tf
