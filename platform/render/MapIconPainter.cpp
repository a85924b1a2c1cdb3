/*
 * Paints laid-out icons into an ImGui draw list. Each icon is drawn as a dark outline shape first
 * and its coloured fill over it, so only the outline's outer margin stays visible. All sizes
 * derive from the icon's radius, and directions go through along.
 */
#include "platform/render/MapIconPainter.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

namespace tf {
namespace {

// Non-finite channels become 0 before rounding, since NaN passes through clamp and has no integer
// value. Alpha is scaled before the clamp.
ImU32 col(const Color& c, float alpha = 1) {
    auto b = [](float v) {
        return static_cast<int>(std::lround(std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f) * 255));
    };
    return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a * alpha));
}

ImVec2 v2(vec2 p) {
    return {p.x, p.y};
}

/// The point at `distance` along a heading (degrees clockwise from screen up).
vec2 along(vec2 from, float headingDegrees, float distance) {
    // Screen y points down, so heading 0 gives (0, -1), up, and 90 gives (1, 0), right.
    float a = glm::radians(headingDegrees);
    return from + vec2(std::sin(a), -std::cos(a)) * distance;
}

void icon(ImDrawList* d, const MapIcon& i) {
    const Color outline{0.05f, 0.07f, 0.1f, 1};
    float r = i.radius;
    // The outline scales with the icon but stays at least one unit wide: radius 8 gives 2.24,
    // radius 3 gives 1.
    float line = std::max(1.0f, r * 0.28f);
    ImU32 fill = col(i.color), edge = col(outline, 0.75f * i.color.a);
    vec2 c = i.centre;
    switch (i.shape) {
    case MapIconShape::Dot:
        d->AddCircleFilled(v2(c), r + line * 0.6f, edge, 20);
        d->AddCircleFilled(v2(c), r, fill, 20);
        break;
    case MapIconShape::Square:
        d->AddRectFilled(v2(c - vec2(r + line * 0.6f)), v2(c + vec2(r + line * 0.6f)), edge, r * 0.3f);
        d->AddRectFilled(v2(c - vec2(r * 0.85f)), v2(c + vec2(r * 0.85f)), fill, r * 0.25f);
        break;
    case MapIconShape::Diamond: {
        // Both are centre-to-corner distances. With r = 5, line is 1.4, so the fill reaches 6.25
        // and the outline 7.37.
        float o = r * 1.25f + line * 0.8f, f = r * 1.25f;
        d->AddQuadFilled(v2(c + vec2(0, -o)), v2(c + vec2(o, 0)), v2(c + vec2(0, o)), v2(c + vec2(-o, 0)),
                         edge);
        d->AddQuadFilled(v2(c + vec2(0, -f)), v2(c + vec2(f, 0)), v2(c + vec2(0, f)), v2(c + vec2(-f, 0)),
                         fill);
        break;
    }
    case MapIconShape::Triangle: {
        // An arrowhead along the heading, its base notched a little so the direction reads.
        vec2 tip = along(c, i.heading, r * 1.35f);
        vec2 left = along(c, i.heading - 140.0f, r * 1.1f);
        vec2 right = along(c, i.heading + 140.0f, r * 1.1f);
        vec2 notch = along(c, i.heading + 180.0f, r * 0.45f);
        // A faint white halo under the arrow, drawn first so that it stays behind the outline.
        if (i.target) d->AddCircleFilled(v2(c), r * 1.7f, col({1, 1, 1, 1}, 0.22f), 24);
        ImVec2 shape[] = {v2(tip), v2(right), v2(notch), v2(left)};
        d->AddPolyline(shape, 4, edge, ImDrawFlags_Closed, line * 1.6f);
        // The notch makes the outline concave, so the fill is split along the line from tip to
        // notch into two triangles.
        d->AddTriangleFilled(v2(tip), v2(right), v2(notch), fill);
        d->AddTriangleFilled(v2(tip), v2(notch), v2(left), fill);
        break;
    }
    }
}

} // namespace

// The background list lies behind ImGui windows, and later icons cover earlier ones.
void drawMapIcons(const std::vector<MapIcon>& icons) {
    ImDrawList* d = ImGui::GetBackgroundDrawList();
    for (const MapIcon& i : icons)
        icon(d, i);
}

} // namespace tf
