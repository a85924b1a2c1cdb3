/*
 * Paints UI items and on-screen touch controls as plain shapes and text on Dear ImGui's background
 * draw list, without creating ImGui widgets. draw() scans the items for buttons and toggles first,
 * because an image or text on the same entity changes its look or position, and then paints them
 * in list order, so later items cover earlier ones. Colours pass through stateColor() where a
 * widget's state matters and through col() to be packed for ImGui. An ImGui frame must be open
 * during both drawing calls.
 */
#include "platform/render/UiPainter.h"

#include "platform/core/Log.h"
#include "platform/render/Window.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>
#include <string_view>

namespace tf {
namespace {

const Color kAccent{0.16f, 0.47f, 0.90f, 1};   // default button face
const Color kSwitchOn{0.22f, 0.74f, 0.45f, 1}; // a toggle that is on
const Color kSwitchOff{0.42f, 0.45f, 0.50f, 1};
const Color kFocus{1.0f, 0.82f, 0.25f, 1};

ImU32 col(const Color& c, float alpha = 1) {
    auto b = [](float v) {
        return static_cast<int>(std::lround(std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f) * 255));
    };
    return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a * alpha));
}

// Blends all four channels, alpha too, so callers that want the opacity kept pass a second colour
// with the same alpha. `t` is not clamped.
Color mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

ImVec2 v2(vec2 p) {
    return {p.x, p.y};
}

// The Rec. 709 weights, which sum to 1: white gives 1 and pure green about 0.72. They are applied
// to the stored values as they are, and alpha plays no part.
float luminance(const Color& c) {
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

// This list lies behind every ImGui window, and within it the order of calls decides what covers
// what.
ImDrawList* list() {
    return ImGui::GetBackgroundDrawList();
}

/// A widget's colour in its state: lighter under the mouse, darker pressed, faded when off.
Color stateColor(Color c, const UiDrawItem& item, bool hover) {
    // Being off outranks pressed and hover. The colour moves 60% of the way to its own grey, then
    // keeps 55% of its opacity.
    if (!item.interactable) {
        float grey = luminance(c);
        c = mix(c, {grey, grey, grey, c.a}, 0.6f);
        c.a *= 0.55f;
        return c;
    }
    // Tested before hover, since a pressed widget usually has the mouse over it as well.
    if (item.pressed) return mix(c, {0, 0, 0, c.a}, 0.22f);
    // Light faces cannot get much lighter: they dim a little instead.
    if (hover) return luminance(c) > 0.75f ? mix(c, {0, 0, 0, c.a}, 0.08f) : mix(c, {1, 1, 1, c.a}, 0.14f);
    return c;
}

// Scales with the shorter side up to a cap of 10: a 20 pixel high button gets 6, a 40 pixel one
// gets 10.
float rounding(const UiRect& r) {
    return std::min(10.0f, std::min(r.width, r.height) * 0.3f);
}

// The ring stands 3 pixels outside the rectangle, and its corner radius grows by the same 3 so
// that the curves stay parallel.
void focusRing(const UiRect& r, float round) {
    list()->AddRect({r.x - 3, r.y - 3}, {r.x + r.width + 3, r.y + r.height + 3}, col(kFocus), round + 3, 0,
                    2.5f);
}

// The same shape moved 3 pixels down. It has to be drawn before the face, which then leaves just
// the lower rim of it showing.
void shadowUnder(const UiRect& r, float round, float alpha) {
    list()->AddRectFilled({r.x, r.y + 3}, {r.x + r.width, r.y + r.height + 3}, col({0, 0, 0, 1}, alpha),
                          round);
}

/// Text laid out in lines that fit `width` (explicit newlines start new lines too).
std::vector<std::string_view> wrapLines(ImFont* font, float size, std::string_view text, float width) {
    // The lines are views into `text`, so they hold only as long as its characters do. Empty text
    // gives one empty line.
    std::vector<std::string_view> lines;
    size_t start = 0;
    // The `<=` lets a trailing newline count: for "a\n" the second round starts at 2, the text's
    // size, and adds an empty line.
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        std::string_view para =
            text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        const char* p = para.data();
        const char* end = para.data() + para.size();
        if (p == end) lines.push_back(para);
        while (p < end) {
            // ImGui takes the size as a scale of the baked font. A box no wider than the font size
            // is not wrapped at all, so each paragraph stays on one line.
            const char* brk =
                width > size ? font->CalcWordWrapPositionA(size / font->FontSize, p, end, width) : end;
            if (brk <= p) brk = p + 1; // one glyph wider than the box: still move on
            std::string_view line(p, static_cast<size_t>(brk - p));
            // Trailing spaces would count in the measured width and push centred or right-aligned
            // text off its place.
            while (!line.empty() && line.back() == ' ')
                line.remove_suffix(1);
            lines.push_back(line);
            p = brk;
            // Spaces at the break are dropped, so the next line begins with a visible character.
            while (p < end && *p == ' ')
                ++p;
        }
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return lines;
}

/// The fight's overlay shapes, drawn as lines so they stay crisp at any size: "hitmarker"
/// (four strokes round the centre), "reticle" (a ring with four ticks), "arrow" (a wedge
/// pointing up, turned by the item's angle), "edge" (a band fading away from its outer side;
/// the angle says which side: 0 top, 90 right, 180 bottom, 270 left). False for other sprites.
bool combatShape(const UiDrawItem& item, const Color& c) {
    const UiRect& r = item.rect;
    vec2 m = r.center();
    // Half the shorter side; the shapes measured from it keep their proportions in an oblong
    // rectangle.
    float h = std::min(r.width, r.height) * 0.5f;
    ImDrawList* d = list();
    ImU32 shade = col({0, 0, 0, 1}, 0.5f * c.a);
    if (item.sprite == "hitmarker") {
        float w = std::max(2.0f, h * 0.16f);
        // The diagonals are not normalised, so each stroke ends at a corner of the centred square:
        // with h = 20 one runs from (7, 7) to (20, 20) off the centre, 3.2 wide.
        for (vec2 dir : {vec2(1, 1), vec2(-1, 1), vec2(1, -1), vec2(-1, -1)}) {
            vec2 a = m + dir * (h * 0.35f), b = m + dir * h;
            d->AddLine(v2(a), v2(b), shade, w + 2);
            d->AddLine(v2(a), v2(b), col(c), w);
        }
        return true;
    }
    if (item.sprite == "reticle") {
        float w = std::max(2.0f, h * 0.06f);
        // The ring lies at 0.8 of h and the ticks run from 0.55 to 1, crossing it: with h = 50, a
        // ring of 40 and ticks from 27.5 to 50.
        d->AddCircle(v2(m), h * 0.8f, shade, 48, w + 2);
        d->AddCircle(v2(m), h * 0.8f, col(c), 48, w);
        for (vec2 dir : {vec2(1, 0), vec2(-1, 0), vec2(0, 1), vec2(0, -1)}) {
            d->AddLine(v2(m + dir * (h * 0.55f)), v2(m + dir * h), col(c), w);
        }
        return true;
    }
    if (item.sprite == "arrow") {
        float a = glm::radians(item.angle);
        // Screen y grows downwards, hence the minus: angle 0 gives up = (0, -1), and 90 gives (1,
        // 0), so angles turn clockwise.
        vec2 up(std::sin(a), -std::cos(a)), side(-up.y, up.x);
        vec2 tip = m + up * h, left = m - up * (h * 0.6f) - side * (h * 0.7f), right = m - up * (h * 0.6f) + side * (h * 0.7f);
        d->AddTriangleFilled(v2(tip + vec2(0, 2)), v2(left + vec2(0, 2)), v2(right + vec2(0, 2)), shade);
        d->AddTriangleFilled(v2(tip), v2(left), v2(right), col(c));
        return true;
    }
    if (item.sprite == "edge") {
        // The clear end keeps the same red, green and blue, so the band loses opacity without
        // changing hue.
        ImU32 full = col(c), none = col(c, 0);
        // The mask wraps whole turns and negative angles: 360 gives 4 and becomes 0 (top), -90
        // gives -1 and becomes 3 (left).
        int side = int(std::lround(item.angle / 90.0f)) & 3;
        ImVec2 lo{r.x, r.y}, hi{r.x + r.width, r.y + r.height};
        // Corners in ImGui's order: upper left, upper right, lower right, lower left; the two
        // corners on the flashing side are full, the other two clear.
        ImU32 ul = side == 0 || side == 3 ? full : none, ur = side == 0 || side == 1 ? full : none;
        ImU32 lr = side == 1 || side == 2 ? full : none, ll = side == 2 || side == 3 ? full : none;
        d->AddRectFilledMultiColor(lo, hi, ul, ur, lr, ll);
        return true;
    }
    return false;
}

} // namespace

// ImGui sets the position to -FLT_MAX when there is no mouse; that must not count as a point.
bool UiPainter::hovered(const UiRect& r) const {
    ImVec2 m = ImGui::GetIO().MousePos;
    return m.x > -FLT_MAX / 2 && r.contains({m.x, m.y});
}

void UiPainter::draw(const std::vector<UiDrawItem>& items, bool showFocus, const TextureLookup& textures) {
    // Images and texts on a button or toggle entity take the widget's look.
    std::set<EntityId> widgets;
    std::map<EntityId, float> textIndent;
    // A full pass of its own, because an image or text may come in the list before the button or
    // toggle it belongs to.
    for (const UiDrawItem& i : items) {
        if (i.kind != UiDrawKind::Button && i.kind != UiDrawKind::Toggle) continue;
        widgets.insert(i.entity);
        if (i.kind == UiDrawKind::Toggle && !i.hasGraphic) {
            // The same sizes as the switch in toggle(), and they must change together. A 40 pixel
            // high item has a switch 28.8 high and 50.4 wide, so its text starts 68.4 in: 6 before
            // the switch and 12 after it.
            float h = std::min(i.rect.height * 0.72f, 30.0f);
            textIndent[i.entity] = 6 + h * 1.75f + 12;
        }
    }
    for (const UiDrawItem& i : items) {
        switch (i.kind) {
        case UiDrawKind::Image:
            image(i, widgets.count(i.entity) > 0, textures);
            break;
        case UiDrawKind::Button:
            button(i, showFocus);
            break;
        case UiDrawKind::Toggle:
            toggle(i, showFocus);
            break;
        case UiDrawKind::Text: {
            auto it = textIndent.find(i.entity);
            text(i, it == textIndent.end() ? 0.0f : it->second);
            break;
        }
        }
    }
}

// A texture found under the sprite's name wins over the built-in shapes; a name that matches
// neither ends as a rectangle.
void UiPainter::image(const UiDrawItem& item, bool widget, const TextureLookup& textures) {
    const UiRect& r = item.rect;
    if (r.width <= 0 || r.height <= 0) return;
    Color c = widget ? stateColor(item.color, item, hovered(r)) : item.color;
    // A partial fill draws the whole shape and cuts it from the right: 200 pixels at 0.25 show the
    // left 50. The clip must be popped at the end, so no branch below may return early.
    bool clip = item.fillAmount < 1;
    if (clip) list()->PushClipRect({r.x, r.y}, {r.x + r.width * item.fillAmount, r.y + r.height}, true);
    ImVec2 lo{r.x, r.y}, hi{r.x + r.width, r.y + r.height};
    vec2 centre = r.center();
    float radius = std::min(r.width, r.height) * 0.5f;
    void* texture = item.sprite.empty() ? nullptr : textures(item.sprite);
    if (texture) {
        // A camera's picture as a round map: the picture, a dark rim and a light edge.
        ImVec2 a{centre.x - radius, centre.y - radius}, b{centre.x + radius, centre.y + radius};
        list()->AddCircleFilled(v2(centre + vec2(0, 3)), radius + 2, col({0, 0, 0, 1}, 0.3f * c.a));
        // The vertical texture coordinates are swapped because OpenGL's rows start at the bottom
        // and ImGui's at the top.
        list()->AddImageRounded(reinterpret_cast<ImTextureID>(texture), a, b, {0, 1}, {1, 0}, col(c), radius);
        list()->AddCircle(v2(centre), radius - 2, col({0.1f, 0.13f, 0.18f, 1}, 0.9f * c.a), 0, 5);
        list()->AddCircle(v2(centre), radius - 5, col({1, 1, 1, 1}, 0.45f * c.a), 0, 1.5f);
    } else if (item.sprite == "circle") {
        list()->AddCircleFilled(v2(centre), radius, col(c));
    } else if (combatShape(item, c)) {
    } else if (item.sprite == "ring") {
        // An outline that rings what lies under it (a control a hint points at), leaving it readable.
        float round = std::min(16.0f, radius);
        list()->AddRect(lo, hi, col({0, 0, 0, 1}, 0.35f * c.a), round, 0, 7);
        list()->AddRect(lo, hi, col(c), round, 0, 4);
    } else {
        // insert() reports true just for a new name, so an unknown sprite is logged once and not
        // on each frame.
        if (!item.sprite.empty() && item.sprite != "rounded" && unknownSprites_.insert(item.sprite).second)
            log::debug("ui: no sprite named '", item.sprite, "'; drawing a plain rectangle");
        // "rounded" sets its own radius even on a widget; otherwise widgets get the common
        // rounding and other images square corners.
        float round = item.sprite == "rounded" ? std::min(14.0f, radius) : widget ? rounding(r) : 0.0f;
        if (widget && item.interactable) shadowUnder(r, round, 0.22f * c.a);
        list()->AddRectFilled(lo, hi, col(c), round);
    }
    if (clip) list()->PopClipRect();
}

void UiPainter::button(const UiDrawItem& item, bool showFocus) {
    const UiRect& r = item.rect;
    float round = rounding(r);
    // With an image, the face is left to image(), which applies the same state colours; just the
    // focus ring is added here.
    if (!item.hasImage) {
        Color face = stateColor(kAccent, item, hovered(r));
        if (item.interactable) shadowUnder(r, round, 0.3f);
        list()->AddRectFilled({r.x, r.y}, {r.x + r.width, r.y + r.height}, col(face), round);
        // A lighter upper half gives the face some depth.
        list()->AddRectFilled({r.x, r.y}, {r.x + r.width, r.y + r.height * 0.5f},
                              col({1, 1, 1, 1}, 0.1f * face.a), round, ImDrawFlags_RoundCornersTop);
    }
    if (showFocus && item.focused) focusRing(r, round);
}

void UiPainter::toggle(const UiDrawItem& item, bool showFocus) {
    const UiRect& r = item.rect;
    if (!item.hasGraphic) {
        // The switch stops growing at 30 pixels: a 60 pixel high item gets 30 by 52.5, centred
        // vertically.
        float h = std::min(r.height * 0.72f, 30.0f), w = h * 1.75f;
        float x = r.x + 6, y = r.y + (r.height - h) * 0.5f;
        Color track = stateColor(item.isOn ? kSwitchOn : kSwitchOff, item, hovered(r));
        list()->AddRectFilled({x, y + 2}, {x + w, y + h + 2}, col({0, 0, 0, 1}, 0.25f * track.a), h * 0.5f);
        list()->AddRectFilled({x, y}, {x + w, y + h}, col(track), h * 0.5f);
        // A radius 3 short of half the height leaves that much track round the knob, whose centre
        // sits half a height in from either end.
        float knob = h * 0.5f - 3;
        vec2 at{item.isOn ? x + w - h * 0.5f : x + h * 0.5f, y + h * 0.5f};
        list()->AddCircleFilled(v2(at + vec2(0, 1.5f)), knob, col({0, 0, 0, 1}, 0.25f * track.a));
        list()->AddCircleFilled(v2(at), knob, col({1, 1, 1, 1}, item.interactable ? 1.0f : 0.6f));
    }
    if (showFocus && item.focused) focusRing(r, rounding(r));
}

// Lays the wrapped lines out as one block, placed by the item's alignment. Nothing clips it: a
// block taller than the rectangle spills over, on both sides when centred.
void UiPainter::text(const UiDrawItem& item, float indent) {
    if (item.fontSize <= 0 || item.text.empty()) return;
    // The baked size nearest above the wanted one keeps glyphs sharp.
    ImFont* font = item.fontSize > 26 ? window_.uiFont(UiFont::Large)
                   : item.bold        ? window_.uiFont(UiFont::Bold)
                                      : window_.uiFont(UiFont::Regular);
    if (!font) return;
    UiRect r = item.rect;
    r.x += indent;
    // An indent wider than the rectangle leaves a width of 0, which wrapLines() takes as no
    // wrapping.
    r.width = std::max(r.width - indent, 0.0f);
    float size = item.fontSize;
    auto lines = wrapLines(font, size, item.text, r.width);
    float lineHeight = size * 1.12f;
    float total = lineHeight * static_cast<float>(lines.size());
    int v = verticalOf(item.alignment), h = horizontalOf(item.alignment);
    // For both directions 0 is the near edge (top or left), 1 the middle, and other values the far
    // edge.
    float y = v == 0 ? r.y : v == 1 ? r.y + (r.height - total) * 0.5f : r.y + r.height - total;
    Color c = item.color;
    if (!item.interactable) c.a *= 0.6f;
    // Just light text gets a drop shadow, to stand out on light ground; dark text would be smudged
    // by one.
    bool shadow = luminance(c) > 0.6f;
    // One pixel up to size 24, then in proportion: size 48 drops by 2.
    float drop = std::max(1.0f, size / 24.0f);
    for (std::string_view line : lines) {
        float w = font->CalcTextSizeA(size, FLT_MAX, 0, line.data(), line.data() + line.size()).x;
        float x = h == 0 ? r.x : h == 1 ? r.x + (r.width - w) * 0.5f : r.x + r.width - w;
        // Shares the extra line spacing between above and below: size 20 has lines of 22.4, so the
        // glyphs start 1.2 down.
        float top = y + (lineHeight - size) * 0.5f;
        if (shadow)
            list()->AddText(font, size, {x + drop, top + drop}, col({0, 0, 0, 1}, 0.45f * c.a), line.data(),
                            line.data() + line.size());
        list()->AddText(font, size, {x, top}, col(c), line.data(), line.data() + line.size());
        y += lineHeight;
    }
}

// A radius of 0 or less hides a control: the base hides its knob too, while each button is judged
// by itself.
void UiPainter::drawTouch(const TouchVisual& v) {
    ImDrawList* d = list();
    const Color white{1, 1, 1, 1};
    if (v.base.radius > 0) {
        d->AddCircleFilled(v2(v.base.centre), v.base.radius, col({0, 0, 0, 1}, 0.18f));
        d->AddCircle(v2(v.base.centre), v.base.radius, col(white, 0.5f), 0, 3);
        d->AddCircleFilled(v2(v.knob.centre), v.knob.radius, col(white, v.knob.pressed ? 0.8f : 0.55f));
    }
    ImFont* font = window_.uiFont(UiFont::Bold);
    for (const TouchVisual::Round& b : v.buttons) {
        if (b.radius <= 0) continue;
        d->AddCircleFilled(v2(b.centre), b.radius, b.pressed ? col(white, 0.45f) : col({0, 0, 0, 1}, 0.22f));
        d->AddCircle(v2(b.centre), b.radius, col(white, 0.6f), 0, 3);
        // The circle is already drawn, so without a font or label the button still shows.
        if (!font || b.label.empty()) continue;
        // The label follows the button's size within 10 to 30: a radius of 50 gives 21.
        float size = std::clamp(b.radius * 0.42f, 10.0f, 30.0f);
        ImVec2 ts = font->CalcTextSizeA(size, FLT_MAX, 0, b.label.c_str());
        d->AddText(font, size, {b.centre.x - ts.x * 0.5f, b.centre.y - ts.y * 0.5f}, col(white, 0.9f),
                   b.label.c_str());
    }
}

} // namespace tf
