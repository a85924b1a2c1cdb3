/*
 * Paints banner, interstitial and video adverts as Dear ImGui shapes, at rectangles worked out by
 * layoutAdOverlay. draw() gets the layout, then paints the banners and after them the full-screen
 * adverts, so the latter end up on top. The helpers append to one shared foreground draw list,
 * which makes call order the paint order: shadows come before cards, and cards before text. No
 * animation state is kept here; movement, countdowns and progress are derived from the times in
 * the overlay.
 */
#include "platform/render/AdOverlayPainter.h"

#include "platform/render/AdCreative.h"
#include "platform/render/Window.h"

#include <imgui.h>
#include <imgui_internal.h> // ShadeVertsLinearColorGradientKeepAlpha: gradients with round corners

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

namespace tf {
namespace {

const Color kWhite{1, 1, 1, 1};
const Color kBlack{0, 0, 0, 1};
const Color kBackdrop{0.043f, 0.059f, 0.094f, 1};
const Color kInk{0.11f, 0.13f, 0.19f, 1};
const Color kProgress{1.0f, 0.8f, 0.2f, 1};

// Packs a colour into ImGui's 8-bit form, with `alpha` multiplying the colour's own. A NaN or
// infinity becomes 0 before the clamp, since rounding it to an integer would give no meaningful
// value. White at alpha 0.07 gives 17.85, stored as 18.
ImU32 col(const Color& c, float alpha = 1) {
    auto b = [](float v) {
        return static_cast<int>(std::lround(std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f) * 255));
    };
    return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a * alpha));
}

ImDrawList* list() {
    // Over everything: the UI, the touch controls and any debug window.
    return ImGui::GetForegroundDrawList();
}

ImVec2 lo(const UiRect& r) {
    return {r.x, r.y};
}
ImVec2 hi(const UiRect& r) {
    return {r.x + r.width, r.y + r.height};
}

// ImGui reports a missing mouse as -FLT_MAX, so a position beyond half of that counts as no
// pointer and nothing is hovered.
bool hovered(const UiRect& r) {
    ImVec2 m = ImGui::GetIO().MousePos;
    return m.x > -FLT_MAX / 2 && r.contains({m.x, m.y});
}

// Draws the shape in opaque white, then recolours just the vertices it added, which is why `first`
// must be read before AddRectFilled. The recolouring keeps vertex alpha, so smoothed edges still
// fade out and the alpha of `top` and `bottom` has no effect.
void gradient(const UiRect& r, const Color& top, const Color& bottom, float rounding) {
    ImDrawList* d = list();
    int first = d->VtxBuffer.Size;
    d->AddRectFilled(lo(r), hi(r), col(kWhite), rounding);
    ImGui::ShadeVertsLinearColorGradientKeepAlpha(d, first, d->VtxBuffer.Size, lo(r), {r.x, r.y + r.height},
                                                  col(top), col(bottom));
}

float textWidth(ImFont* f, float size, const char* text) {
    return f->CalcTextSizeA(size, FLT_MAX, 0, text).x;
}

/// The size, at most `size`, at which the text fits in `width` on one line.
float fitting(ImFont* f, float size, const char* text, float width) {
    float w = textWidth(f, size, text);
    // Width grows in proportion to size, so one scaling step is enough: text 300 wide at size 30
    // drops to size 20 for a width of 200. The floor of 1 keeps the size positive when the space
    // left is zero or negative.
    return w > width && w > 0 ? std::max(size * width / w, 1.0f) : size;
}

void text(ImFont* f, float size, vec2 at, const Color& c, const char* s, float wrap = 0, float alpha = 1) {
    list()->AddText(f, size, {at.x, at.y}, col(c, alpha), s, nullptr, wrap);
}

void centred(ImFont* f, float size, vec2 centre, const Color& c, const char* s, float alpha = 1) {
    ImVec2 ts = f->CalcTextSizeA(size, FLT_MAX, 0, s);
    text(f, size, {centre.x - ts.x * 0.5f, centre.y - ts.y * 0.5f}, c, s, 0, alpha);
}

/// A rounded call-to-action button; returns its rectangle.
UiRect action(ImFont* f, const AdCreative& ad, vec2 topLeft, float height, bool centredOn = false) {
    // The width is the text plus 1.1 heights of padding: at height 40 the text is 18.4 high with
    // 22 free on either side. banner() repeats both factors to know the width beforehand, so
    // change them together. With `centredOn`, topLeft.x is the middle of the button, not its left
    // edge.
    float size = height * 0.46f;
    float w = textWidth(f, size, ad.action) + height * 1.1f;
    UiRect r{centredOn ? topLeft.x - w * 0.5f : topLeft.x, topLeft.y, w, height};
    // The shadow sits 2 units lower and goes in first, so that the button covers all but its
    // bottom edge.
    list()->AddRectFilled({r.x, r.y + 2}, {r.x + r.width, r.y + r.height + 2}, col(kBlack, 0.18f),
                          height * 0.5f);
    list()->AddRectFilled(lo(r), hi(r), col(ad.accent), height * 0.5f);
    centred(f, size, r.center(), ad.actionInk, ad.action);
    return r;
}

/// The advert's poster: gradient card, product picture, name, line and call to action.
void poster(Window& w, const UiRect& r, const AdCreative& ad, float seconds, float rounding, bool badged) {
    ImDrawList* d = list();
    gradient(r, ad.top, ad.bottom, rounding);
    // The discs below reach past the card, so drawing is clipped to it. Both ways out of this
    // function must pop the clip again, or later drawing would stay cut to this rectangle.
    d->PushClipRect(lo(r), hi(r), true);
    // Two soft discs give the card some depth.
    d->AddCircleFilled({r.x + r.width * 0.86f, r.y + r.height * 0.08f}, r.height * 0.55f, col(kWhite, 0.07f),
                       64);
    d->AddCircleFilled({r.x + r.width * 0.1f, r.y + r.height * 1.05f}, r.height * 0.45f, col(kBlack, 0.08f),
                       64);
    // A wide card puts the picture left and the words right; a tall one stacks the words under the
    // picture.
    bool wide = r.width >= r.height;
    // A slow float of 1.2% of the card's height up and down, one cycle in about 4.8 seconds.
    float bob = std::sin(seconds * 1.3f) * r.height * 0.012f;
    vec2 motif = wide ? vec2(r.x + r.width * 0.27f, r.y + r.height * 0.5f + bob)
                      : vec2(r.x + r.width * 0.5f, r.y + r.height * 0.3f + bob);
    // Limited by both dimensions so the picture stays clear of the words. On a 1600 by 900 card
    // the side is min(720, 704) = 704 around x = 432, ending at 784, while the text column starts
    // at 832.
    float side =
        wide ? std::min(r.height * 0.8f, r.width * 0.44f) : std::min(r.width * 0.72f, r.height * 0.42f);
    drawAdMotif(d, ad, motif, side, seconds);

    ImFont* large = w.uiFont(UiFont::Large);
    ImFont* bold = w.uiFont(UiFont::Bold);
    ImFont* regular = w.uiFont(UiFont::Regular);
    float x = wide ? r.x + r.width * 0.52f : r.x + r.width * 0.09f;
    float column = wide ? r.width * 0.42f : r.width * 0.82f;
    // The base for the text sizes. A wide card 300 high gives a name of 33, a line of 15 and a
    // button of 33; the clamps keep small cards legible and large ones from shouting.
    float unit = wide ? r.height : r.width * 0.9f;
    float nameSize = fitting(large, std::clamp(unit * 0.11f, 12.0f, 56.0f), ad.product, column);
    float lineSize = std::clamp(unit * 0.05f, 9.0f, 24.0f);
    float actionHeight = std::clamp(unit * 0.11f, 16.0f, 52.0f);
    float lineHeight = regular->CalcTextSizeA(lineSize, FLT_MAX, column, ad.line).y;
    // Adds up the same steps by which `y` advances below, so the two must be changed together.
    // With the sizes for a unit of 300 and a line of one row this is about 116, and a wide card
    // starts its words 92 from the top. A tall card starts at 56% of its height instead, just
    // under the picture.
    float block = nameSize * 1.15f + lineSize * 0.6f + lineHeight + lineSize * 1.4f + actionHeight;
    float y = wide ? r.y + (r.height - block) * 0.5f : r.y + r.height * 0.56f;
    // A faint black copy, slightly offset, keeps the white name readable on light gradients.
    text(large, nameSize, {x + 1, y + 2}, kBlack, ad.product, 0, 0.25f);
    text(large, nameSize, {x, y}, kWhite, ad.product);
    y += nameSize * 1.15f + lineSize * 0.6f;
    text(regular, lineSize, {x, y}, kWhite, ad.line, x + column, 0.9f);
    y += lineHeight + lineSize * 1.4f;
    action(bold, ad, {x, y}, actionHeight);

    // The small "Ad" badge a poster carries (a video has its label instead).
    if (!badged) {
        d->PopClipRect();
        return;
    }
    float badge = std::clamp(unit * 0.035f, 9.0f, 16.0f);
    UiRect b{r.x + badge, r.y + badge, textWidth(bold, badge, "Ad") + badge, badge * 1.5f};
    d->AddRectFilled(lo(b), hi(b), col(kBlack, 0.35f), badge * 0.35f);
    centred(bold, badge, b.center(), kWhite, "Ad");
    d->PopClipRect();
}

// Draws a ring that empties as `left` falls from `total` to 0, around the seconds still to wait.
void countdownDial(ImFont* f, const UiRect& r, float left, float total) {
    ImDrawList* d = list();
    vec2 c = r.center();
    float radius = r.width * 0.5f;
    d->AddCircleFilled({c.x, c.y}, radius, col(kBlack, 0.55f), 40);
    d->AddCircle({c.x, c.y}, radius - 2.5f, col(kWhite, 0.22f), 40, 3);
    // A zero total counts as finished instead of dividing by zero; the clamp holds the arc within
    // one turn.
    float part = total > 0 ? std::clamp(left / total, 0.0f, 1.0f) : 0.0f;
    if (part > 0) {
        // Straight up, as angles start at the right and grow clockwise with y pointing down. With
        // 3 of 5 seconds left the arc covers 0.6 of a turn, 216 degrees from the top.
        constexpr float kTop = -1.5707963f;
        d->PathArcTo({c.x, c.y}, radius - 2.5f, kTop, kTop + part * 6.2831853f, 40);
        d->PathStroke(col(kWhite, 0.9f), 0, 3);
    }
    // Rounded up, so the last fraction of a second still reads 1 and 0 appears only when the wait
    // is over.
    std::string n = std::to_string(static_cast<int>(std::ceil(left)));
    centred(f, r.height * 0.45f, c, kWhite, n.c_str());
}

void closeButton(const UiRect& r) {
    ImDrawList* d = list();
    vec2 c = r.center();
    bool hover = hovered(r);
    // Hovering enlarges the drawn disc by 4%; the rectangle tested for the pointer stays the same.
    float radius = r.width * (hover ? 0.52f : 0.5f);
    d->AddCircleFilled({c.x, c.y + 2}, radius, col(kBlack, 0.3f), 40);
    d->AddCircleFilled({c.x, c.y}, radius, col(kWhite, hover ? 1.0f : 0.92f), 40);
    float arm = r.width * 0.19f, thick = std::max(2.0f, r.width * 0.08f);
    d->AddLine({c.x - arm, c.y - arm}, {c.x + arm, c.y + arm}, col(kInk), thick);
    d->AddLine({c.x - arm, c.y + arm}, {c.x + arm, c.y - arm}, col(kInk), thick);
}

// Formats minutes and seconds, with negative times shown as 0:00. Rounding up happens before the
// split, so 59.2 becomes 60 and reads 1:00, not 0:60; 65 reads 1:05.
std::string clock(float seconds) {
    int s = static_cast<int>(std::ceil(std::max(seconds, 0.0f)));
    std::string out = std::to_string(s / 60) + ":";
    if (s % 60 < 10) out += "0";
    return out + std::to_string(s % 60);
}

} // namespace

void AdOverlayPainter::draw(const AdOverlay& overlay, vec2 screen) {
    // Text cannot be measured or drawn without a font, so the overlay is skipped while the regular
    // one is absent.
    if (overlay.empty() || !window_.uiFont(UiFont::Regular)) return;
    AdOverlayLayout layout = layoutAdOverlay(overlay, screen);
    // Layout entries refer to their advert by index, so the strip is looked up through `b.banner`
    // and not by position in the layout.
    for (const AdBannerLayout& b : layout.banners)
        banner(overlay.banners[b.banner], b.rect);
    for (const AdScreenLayout& s : layout.screens) {
        const FullScreenAd& ad = overlay.screens[s.screen];
        // Kinds other than Interstitial are painted as videos; video() itself tells the rewarded
        // one apart.
        if (ad.kind == FullScreenKind::Interstitial)
            interstitial(ad, s);
        else
            video(ad, s);
    }
}

void AdOverlayPainter::banner(const BannerStrip& strip, const UiRect& r) {
    // Below this size there is no room for anything readable.
    if (r.width < 4 || r.height < 4) return;
    const AdCreative& ad = adCreativeFor(strip.unitId);
    ImDrawList* d = list();
    ImFont* bold = window_.uiFont(UiFont::Bold);
    ImFont* regular = window_.uiFont(UiFont::Regular);
    float round = std::min(8.0f, r.height * 0.12f);
    // The shadow falls below the banner, so it has to be drawn before the clip is set.
    d->AddRectFilled({r.x, r.y + 2}, {r.x + r.width, r.y + r.height + 3}, col(kBlack, 0.25f), round);
    gradient(r, ad.top, ad.bottom, round);
    d->PushClipRect(lo(r), hi(r), true);
    float h = r.height;
    // Shape decides the arrangement: 320 by 50 has a ratio of 6.4 and becomes a strip, 300 by 250
    // has 1.2 and becomes the rectangle.
    if (r.width > r.height * 2.5f) {
        // The strip: picture, label, name and line, and the call to action on the right.
        drawAdMotif(d, ad, {r.x + h * 0.55f, r.y + h * 0.5f}, h * 0.86f, 0);
        float ctaHeight = h * 0.5f;
        // Same formula as action(), needed early because the button is placed from the right edge
        // and the words get what remains.
        float ctaWidth = textWidth(bold, ctaHeight * 0.46f, ad.action) + ctaHeight * 1.1f;
        float x = r.x + h * 1.12f;
        // Ends 0.06 of the height before the button. At 320 by 50 the words start 56 in and have
        // 254 minus the button's width. On a short strip this can turn negative, which fitting()
        // answers with size 1.
        float column = r.x + r.width - ctaWidth - h * 0.2f - x;
        text(regular, h * 0.19f, {x, r.y + h * 0.07f}, kWhite, "Advertisement", 0, 0.7f);
        text(bold, fitting(bold, h * 0.3f, ad.product, column), {x, r.y + h * 0.27f}, kWhite, ad.product);
        text(regular, fitting(regular, h * 0.21f, ad.line, column), {x, r.y + h * 0.62f}, kWhite, ad.line, 0,
             0.85f);
        action(bold, ad, {r.x + r.width - ctaWidth - h * 0.14f, r.y + (h - ctaHeight) * 0.5f}, ctaHeight);
    } else {
        // The medium rectangle: label, picture, then the words and the button centred below.
        float w = r.width, cx = r.x + w * 0.5f;
        text(regular, h * 0.05f, {r.x + h * 0.04f, r.y + h * 0.03f}, kWhite, "Advertisement", 0, 0.7f);
        d->AddCircleFilled({cx, r.y + h * 0.34f}, h * 0.25f, col(kWhite, 0.07f), 48);
        // Time 0 keeps a banner's picture still, unlike the posters, which pass their elapsed
        // time.
        drawAdMotif(d, ad, {cx, r.y + h * 0.34f}, h * 0.46f, 0);
        centred(bold, fitting(bold, h * 0.085f, ad.product, w * 0.9f), {cx, r.y + h * 0.64f}, kWhite,
                ad.product);
        centred(regular, fitting(regular, h * 0.052f, ad.line, w * 0.92f), {cx, r.y + h * 0.73f}, kWhite,
                ad.line, 0.85f);
        action(bold, ad, {cx, r.y + h * 0.8f}, h * 0.12f, true);
    }
    d->PopClipRect();
    d->AddRect(lo(r), hi(r), col(kWhite, 0.22f), round, 0, 1);
}

void AdOverlayPainter::interstitial(const FullScreenAd& ad, const AdScreenLayout& l) {
    ImDrawList* d = list();
    const AdCreative& creative = adCreativeFor(ad.id);
    d->AddRectFilled(lo(l.backdrop), hi(l.backdrop), col(kBackdrop, 0.94f));
    ImFont* regular = window_.uiFont(UiFont::Regular);
    ImFont* bold = window_.uiFont(UiFont::Bold);
    float labelSize = std::clamp(l.button.height * 0.42f, 11.0f, 18.0f);
    // Lines up with the card's left edge and, vertically, with the button.
    text(regular, labelSize, {l.card.x, l.button.center().y - labelSize * 0.55f}, kWhite, "Advertisement", 0,
         0.6f);

    const UiRect& c = l.card;
    float round = std::clamp(std::min(c.width, c.height) * 0.04f, 4.0f, 18.0f);
    d->AddRectFilled({c.x, c.y + 6}, {c.x + c.width, c.y + c.height + 6}, col(kBlack, 0.35f), round);
    poster(window_, c, creative, ad.elapsed, round, true);
    // One rectangle serves both states: the dial while waiting, the cross once the button is live.
    // The dial's total is elapsed plus countdown, so 2 seconds in with 3 to go gives 3 of 5.
    if (l.buttonLive)
        closeButton(l.button);
    else
        countdownDial(bold, l.button, ad.countdown, ad.elapsed + ad.countdown);
}

void AdOverlayPainter::video(const FullScreenAd& ad, const AdScreenLayout& l) {
    ImDrawList* d = list();
    const AdCreative& creative = adCreativeFor(ad.id);
    ImFont* regular = window_.uiFont(UiFont::Regular);
    ImFont* bold = window_.uiFont(UiFont::Bold);
    d->AddRectFilled(lo(l.backdrop), hi(l.backdrop), col(kBlack));
    // Square corners, and no badge because the label below already marks the advert.
    poster(window_, l.card, creative, ad.elapsed, 0, false);

    // What is playing, and for a rewarded video what watching it earns.
    const UiRect& b = l.button;
    float size = std::clamp(b.height * 0.44f, 10.0f, 18.0f);
    std::string label = "Advertisement";
    // A rewarded video adds the time until the reward, and switches to the earned text once
    // nothing remains.
    if (ad.kind == FullScreenKind::RewardedVideo)
        label += ad.remaining() > 0 ? "  \xC2\xB7  Reward in " + clock(ad.remaining())
                                    : "  \xC2\xB7  Reward earned";
    // The button's distance from the card's top is reused as the label's left margin, so the
    // corner looks even.
    float inset = b.y - l.card.y;
    UiRect tag{l.card.x + inset, b.y, textWidth(regular, size, label.c_str()) + size * 1.4f, b.height};
    d->AddRectFilled(lo(tag), hi(tag), col(kBlack, 0.5f), b.height * 0.5f);
    centred(regular, size, tag.center(), kWhite, label.c_str(), 0.9f);

    // Skip: a dim countdown, then a button.
    bool hover = l.buttonLive && hovered(b);
    d->AddRectFilled(lo(b), hi(b), col(kBlack, l.buttonLive ? (hover ? 0.8f : 0.65f) : 0.45f),
                     b.height * 0.5f);
    if (l.buttonLive) {
        d->AddRect(lo(b), hi(b), col(kWhite, 0.85f), b.height * 0.5f, 0, 1.5f);
        vec2 c = b.center();
        float tw = textWidth(bold, size, "Skip");
        text(bold, size, {c.x - (tw + size * 0.7f) * 0.5f, c.y - size * 0.55f}, kWhite, "Skip");
        // The word is shifted left to make room for a small arrowhead. At size 10 with a word 20
        // wide, the word starts 13.5 left of the centre and the arrowhead spans 12 to 14.8 right
        // of it.
        float ax = c.x + (tw - size * 0.3f) * 0.5f + size * 0.35f, ah = size * 0.28f;
        d->AddLine({ax, c.y - ah}, {ax + ah, c.y}, col(kWhite), 2);
        d->AddLine({ax + ah, c.y}, {ax, c.y + ah}, col(kWhite), 2);
    } else {
        std::string wait = "Skip in " + std::to_string(static_cast<int>(std::ceil(ad.countdown)));
        centred(regular, size, b.center(), kWhite, wait.c_str(), 0.75f);
    }

    // The bar: time left, then the part played.
    const UiRect& p = l.progress;
    // A layout without a progress bar ends here, so anything that must show regardless belongs
    // above this line.
    if (p.width <= 0) return;
    std::string left = clock(ad.remaining());
    float timeSize = std::clamp(p.height * 2.6f, 10.0f, 18.0f);
    // Right-aligned: the time ends 0.8 of its size before the bar, whatever its number of digits.
    text(regular, timeSize,
         {p.x - textWidth(regular, timeSize, left.c_str()) - timeSize * 0.8f,
          p.y + p.height * 0.5f - timeSize * 0.55f},
         kWhite, left.c_str(), 0, 0.85f);
    d->AddRectFilled(lo(p), hi(p), col(kWhite, 0.22f), p.height * 0.5f);
    // At 0 there is no fill to draw, but the knob still marks the start. On a bar 400 wide with
    // 0.25 played, the fill is 100 long and the knob sits at its end.
    if (l.played > 0)
        d->AddRectFilled(lo(p), {p.x + p.width * l.played, p.y + p.height}, col(kProgress), p.height * 0.5f);
    d->AddCircleFilled({p.x + p.width * l.played, p.y + p.height * 0.5f}, p.height * 1.1f, col(kProgress),
                       20);
}

} // namespace tf
