#pragma once
// Private to platform/render: the made-up adverts the simulated networks show, and their
// product pictures drawn with Dear ImGui shapes.
#include "platform/core/Math.h"

#include <string>

struct ImDrawList;

namespace tf {

enum class AdMotif { Bottle, Cookie, Cup, Slice };

struct AdCreative {
    const char* product;
    const char* line;
    const char* action;
    Color top, bottom; // the card's gradient
    Color accent;      // the call to action and highlights
    Color actionInk;   // text on the accent
    AdMotif motif;
};

/// The same id always gets the same advert.
const AdCreative& adCreativeFor(const std::string& id);

/// The product's picture in a square of `side` around `centre`; `seconds` moves what moves.
void drawAdMotif(ImDrawList* list, const AdCreative& creative, vec2 centre, float side, float seconds);

} // namespace tf
