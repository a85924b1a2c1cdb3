/*
 * Picks an advert for an id from a fixed table and draws its picture into an ImGui draw list. The
 * id is hashed to choose the entry, and the entry's motif selects one of four drawing functions.
 * Shapes are placed as fractions of the side around a centre, so the picture scales as a whole.
 * Later shapes cover earlier ones, which makes the order of the draw calls part of the picture.
 * Nothing is kept between calls: movement comes only from the seconds passed in.
 */
#include "platform/render/AdCreative.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tf {
namespace {

// Splits 0xRRGGBB into channels from 0 to 1: 0x5b2a86 gives 91/255, 42/255 and 134/255, fully
// opaque.
constexpr Color rgb(int hex) {
    return {((hex >> 16) & 255) / 255.0f, ((hex >> 8) & 255) / 255.0f, (hex & 255) / 255.0f, 1};
}

ImU32 col(const Color& c, float alpha = 1) {
    // Clamped first, because IM_COL32 only shifts the channels together and a value above 255
    // would spill into the next one.
    auto b = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a * alpha));
}

// Maps fractions of the side to screen pixels, y downwards: centre (100, 100) and side 200 put
// (-0.17, 0.42) at (66, 184).
ImVec2 at(vec2 centre, float side, float x, float y) {
    return {centre.x + x * side, centre.y + y * side};
}

const Color kWhite{1, 1, 1, 1};

// Invented products only: none of these is, or stands for, anything that is sold.
const AdCreative kCreatives[] = {
    {"Glowbramble Soda", "Bubbles that taste like a summer evening.", "Get it now", rgb(0x5b2a86),
     rgb(0xc0367a), rgb(0xb8f04a), rgb(0x23103a), AdMotif::Bottle},
    {"Tumblecrumb Cookies", "Baked twice. Gone in one bite.", "Find a shop", rgb(0xf29a3a), rgb(0xc2571f),
     rgb(0xfff1d6), rgb(0x6b2d0c), AdMotif::Cookie},
    {"Quillnut Coffee", "Wakes up the whole street.", "Try a cup", rgb(0x2f6f73), rgb(0x173c44),
     rgb(0xf2c36b), rgb(0x2a1a08), AdMotif::Cup},
    {"Snorkelpine Juice", "Pineapple, lime and a splash of sea air.", "Order today", rgb(0x1aa6b7),
     rgb(0x0d5f86), rgb(0xffd23f), rgb(0x0b3550), AdMotif::Slice},
};

void bottle(ImDrawList* d, const AdCreative& c, vec2 o, float s, float t) {
    d->AddCircleFilled(at(o, s, 0, 0.02f), 0.44f * s, col(c.accent, 0.16f), 48);
    // Bubbles rise past the bottle and start again at the bottom.
    const float bubbles[][3] = {{-0.33f, 0.0f, 0.035f}, {0.3f, 0.35f, 0.028f}, {-0.26f, 0.6f, 0.022f},
                                {0.36f, 0.15f, 0.04f},  {-0.38f, 0.8f, 0.03f}, {0.26f, 0.7f, 0.02f}};
    for (const auto& b : bubbles) {
        // Each bubble rises 0.22 of the side per second from 0.42 and wraps after 0.9, about every
        // 4 seconds. b[1] staggers them: with 0.35, y is 0.07 at t = 0 and -0.37 at t = 2.
        float y = 0.42f - std::fmod(t * 0.22f + b[1], 0.9f);
        // The outline stays at least one pixel thick, which takes effect below a side of 125.
        d->AddCircle(at(o, s, b[0], y), b[2] * s, col(kWhite, 0.55f), 16, std::max(1.0f, 0.008f * s));
    }
    ImU32 glass = col(c.accent);
    d->AddRectFilled(at(o, s, -0.17f, -0.1f), at(o, s, 0.17f, 0.42f), glass, 0.08f * s,
                     ImDrawFlags_RoundCornersBottom);
    d->AddQuadFilled(at(o, s, -0.07f, -0.27f), at(o, s, 0.07f, -0.27f), at(o, s, 0.17f, -0.1f),
                     at(o, s, -0.17f, -0.1f), glass);
    // The neck reaches 0.01 into the shoulders and the cap overlaps the neck, so no gap shows
    // between the parts.
    d->AddRectFilled(at(o, s, -0.07f, -0.37f), at(o, s, 0.07f, -0.26f), glass);
    d->AddRectFilled(at(o, s, -0.09f, -0.43f), at(o, s, 0.09f, -0.36f), col(rgb(0xf4f4f4)), 0.02f * s);
    d->AddRectFilled(at(o, s, -0.17f, 0.03f), at(o, s, 0.17f, 0.22f), col(kWhite, 0.92f));
    d->AddCircleFilled(at(o, s, 0, 0.125f), 0.06f * s, col(c.bottom), 24);
    d->AddRectFilled(at(o, s, -0.13f, -0.08f), at(o, s, -0.09f, 0.36f), col(kWhite, 0.35f), 0.02f * s);
}

void cookie(ImDrawList* d, const AdCreative&, vec2 o, float s, float t) {
    const Color dough = rgb(0xdb9d55), edge = rgb(0xb5722f), chip = rgb(0x4a2a14);
    // The small cookie comes first so that the large one covers part of it.
    d->AddCircleFilled(at(o, s, 0.24f, -0.22f), 0.17f * s, col(edge), 40);
    d->AddCircleFilled(at(o, s, 0.24f, -0.22f), 0.15f * s, col(dough), 40);
    d->AddCircleFilled(at(o, s, 0, 0.06f), 0.37f * s, col(edge), 64);
    d->AddCircleFilled(at(o, s, 0, 0.06f), 0.34f * s, col(dough), 64);
    // The chips turn slowly: the cookie spins on the poster.
    const float chips[][2] = {{0.12f, 0.1f}, {0.55f, 0.3f}, {0.6f, 0.75f}, {0.45f, 1.6f}, {0.2f, 2.7f},
                              {0.62f, 2.2f}, {0.5f, 3.3f},  {0.66f, 4.0f}, {0.4f, 4.7f},  {0.58f, 5.5f}};
    float turn = t * 0.18f;
    for (const auto& c : chips) {
        float a = c[1] + turn;
        // A chip is a distance, as a share of the dough's radius 0.34, and an angle in radians.
        // The last term moves it to the cookie's centre, 0.06 below the middle. The farthest,
        // 0.66, reaches about 0.26 with its own radius and so stays on the dough.
        vec2 p = o + vec2(std::cos(a), std::sin(a)) * (c[0] * 0.34f * s) + vec2(0, 0.06f * s);
        d->AddCircleFilled({p.x, p.y}, 0.035f * s, col(chip), 12);
    }
    d->AddCircleFilled(at(o, s, 0.24f, -0.26f), 0.03f * s, col(chip), 12);
    d->AddCircleFilled(at(o, s, 0.3f, -0.16f), 0.025f * s, col(chip), 12);
}

void cup(ImDrawList* d, const AdCreative& c, vec2 o, float s, float t) {
    const Color china = rgb(0xf7f3ec);
    for (int i = 0; i < 3; ++i) {
        float x = -0.12f + 0.12f * static_cast<float>(i);
        // The sway of 0.05 is smaller than the 0.06 offset of the control points, so they never
        // swap sides and the steam keeps its S shape.
        float sway = std::sin(t * 1.6f + static_cast<float>(i) * 1.9f) * 0.05f;
        d->AddBezierCubic(at(o, s, x, -0.1f), at(o, s, x - 0.06f + sway, -0.2f),
                          at(o, s, x + 0.06f - sway, -0.32f), at(o, s, x + sway, -0.44f), col(kWhite, 0.5f),
                          0.025f * s, 24);
    }
    d->AddRectFilled(at(o, s, -0.34f, 0.3f), at(o, s, 0.34f, 0.37f), col(rgb(0xe9dcc6)), 0.035f * s);
    // The handle is a full ring; the cup drawn next hides its inner side.
    d->AddCircle(at(o, s, 0.25f, 0.11f), 0.085f * s, col(china), 32, 0.045f * s);
    d->AddRectFilled(at(o, s, -0.23f, -0.06f), at(o, s, 0.23f, 0.31f), col(china), 0.12f * s,
                     ImDrawFlags_RoundCornersBottom);
    d->AddRectFilled(at(o, s, -0.23f, 0.04f), at(o, s, 0.23f, 0.11f), col(c.accent));
    d->AddRectFilled(at(o, s, -0.2f, -0.06f), at(o, s, 0.2f, -0.025f), col(rgb(0x5a3216)), 0.015f * s);
}

void slice(ImDrawList* d, const AdCreative&, vec2 o, float s, float t) {
    const Color rind = rgb(0xf2a900), pith = rgb(0xfff6cc), flesh = rgb(0xffe066);
    d->AddCircleFilled(at(o, s, 0, 0), 0.37f * s, col(rind), 64);
    d->AddCircleFilled(at(o, s, 0, 0), 0.33f * s, col(pith), 64);
    d->AddCircleFilled(at(o, s, 0, 0), 0.3f * s, col(flesh), 64);
    float turn = t * 0.14f;
    for (int i = 0; i < 8; ++i) {
        // Eight spokes, an eighth of a turn (pi/4) apart.
        float a = turn + static_cast<float>(i) * 0.785398f;
        vec2 p = o + vec2(std::cos(a), std::sin(a)) * (0.3f * s);
        d->AddLine({o.x, o.y}, {p.x, p.y}, col(pith), 0.03f * s);
    }
    // Covers the place where the spokes meet.
    d->AddCircleFilled({o.x, o.y}, 0.05f * s, col(pith), 20);
    d->AddTriangleFilled(at(o, s, 0.2f, -0.33f), at(o, s, 0.42f, -0.44f), at(o, s, 0.3f, -0.24f),
                         col(rgb(0x5fcf6a)));
    for (const auto& p : {vec2(-0.4f, -0.3f), vec2(0.42f, 0.28f), vec2(-0.3f, 0.4f)})
        d->AddCircleFilled(at(o, s, p.x, p.y), 0.025f * s, col(kWhite, 0.6f), 12);
}

} // namespace

const AdCreative& adCreativeFor(const std::string& id) {
    std::uint32_t h = 2166136261u; // FNV-1a: stable across runs and machines
    // Read as unsigned char so bytes above 127 hash the same whether or not plain char is signed.
    for (unsigned char ch : id) {
        h ^= ch;
        h *= 16777619u;
    }
    // The same id gets the same entry while the table is unchanged; adding or reordering entries
    // reassigns ids.
    return kCreatives[h % (sizeof kCreatives / sizeof kCreatives[0])];
}

void drawAdMotif(ImDrawList* list, const AdCreative& creative, vec2 centre, float side, float seconds) {
    // Also turns away NaN, which would fail a side <= 1 test and be drawn.
    if (!(side > 1)) return;
    switch (creative.motif) {
    case AdMotif::Bottle:
        bottle(list, creative, centre, side, seconds);
        break;
    case AdMotif::Cookie:
        cookie(list, creative, centre, side, seconds);
        break;
    case AdMotif::Cup:
        cup(list, creative, centre, side, seconds);
        break;
    case AdMotif::Slice:
        slice(list, creative, centre, side, seconds);
        break;
    }
}

} // namespace tf
