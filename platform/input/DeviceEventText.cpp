/*
 * Converts device events to script words and back, so that a recorded run can be replayed from
 * text. formatDeviceEvent writes one line per event, and parseDeviceEvent picks a parser by the
 * keyword and hands it the index of its own word, from which all its word counts are taken. The
 * parsers fill the caller's event and return an error text, empty on success. They expect a
 * freshly constructed event, since they set only the fields their words name, and after an error
 * it may be partly filled.
 */
#include "platform/input/DeviceEventText.h"

#include <charconv>
#include <cmath>

namespace tf {
namespace {

using Words = std::vector<std::string_view>;
using T = DeviceEventType;

std::string quoted(std::string_view s) {
    return quoteScriptWord(s);
}

// Accepts a word only when all of it is the number: "12px" fails because parsing stops at the "p".
// The result is written only on success. std::from_chars also reads "inf" and "nan", which the
// finite check turns away.
template <class N> bool number(std::string_view text, N& out) {
    N value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size()) return false;
    if constexpr (std::is_floating_point_v<N>)
        if (!std::isfinite(value)) return false;
    out = value;
    return true;
}

// Without a precision, std::to_chars writes the shortest form that reads back to the same value,
// whatever the locale: 0.1f becomes "0.1". This is what lets numbers survive a recording
// unchanged.
template <class N> std::string text(N value) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc{} ? std::string(buf, end) : std::string("0");
}

// Puts back together names that hold spaces, such as "Left Shift", which the script line had split
// into words. Gives an empty text when no words are left from `first` on.
std::string joined(const Words& w, std::size_t first) {
    std::string out;
    for (std::size_t i = first; i < w.size(); ++i) {
        if (i > first) out += ' ';
        out += w[i];
    }
    return out;
}

// Leaves `down` untouched for any other word, so callers can try it and go on to other keywords.
bool state(std::string_view word, bool& down) {
    if (word != "down" && word != "up") return false;
    down = word == "down";
    return true;
}

std::string point(const DeviceEvent& e) {
    return text(e.position.x) + " " + text(e.position.y);
}

// Reads X Y at w[i], w[i+1].
bool readPoint(const Words& w, std::size_t i, glm::vec2& p) {
    return i + 1 < w.size() && number(w[i], p.x) && number(w[i + 1], p.y);
}

// The "-" for no flags keeps the column filled, so the key name after it stays at a fixed place.
std::string flags(const DeviceEvent& e) {
    std::string f;
    if (e.repeat) f += 'r';
    if (e.shift) f += 's';
    if (e.ctrl) f += 'c';
    if (e.alt) f += 'a';
    return f.empty() ? "-" : f;
}

std::string parseKey(const Words& w, std::size_t at, DeviceEvent& e) {
    bool down = false;
    // Five words at least: key, state, scan code, flags and one word of the name. The count is
    // tested first, so the indexes after it are in range.
    if (w.size() < at + 5 || !state(w[at + 1], down) || !number(w[at + 2], e.scanCode))
        return "\"device key\" needs down or up, a scan code, flags and a key name";
    std::string_view f = w[at + 3];
    if (f != "-")
        for (char c : f) {
            if (c == 'r') e.repeat = true;
            else if (c == 's') e.shift = true;
            else if (c == 'c') e.ctrl = true;
            else if (c == 'a') e.alt = true;
            else return "unknown key flag " + quoted(std::string(1, c)) + ": expected r, s, c, a or -";
        }
    e.type = down ? T::KeyDown : T::KeyUp;
    e.key = joined(w, at + 4);
    return {};
}

std::string parseMouse(const Words& w, std::size_t at, DeviceEvent& e) {
    // At least 1, since w[at] is the keyword itself; this also makes w.back() valid below.
    std::size_t n = w.size() - at;
    std::string_view what = n > 1 ? w[at + 1] : std::string_view{};
    std::size_t last = w.size();
    if (w.back() == "touch") {
        e.fromTouch = true;
        --last;
    }
    // Counts from the "mouse" keyword and leaves out a trailing "touch": "mouse move 10 20 1 0
    // touch" gives 6, just as it does without the last word.
    std::size_t words = last - at;
    if (what == "move") {
        if (words != 6 || !readPoint(w, at + 2, e.position) || !number(w[at + 4], e.delta.x) ||
            !number(w[at + 5], e.delta.y))
            return "\"device mouse move\" needs X Y DX DY";
        e.type = T::MouseMove;
        return {};
    }
    bool down = false;
    if (words != 5 || !state(what, down) || !number(w[at + 2], e.button) || e.button < 1 || e.button > 3 ||
        !readPoint(w, at + 3, e.position))
        return "\"device mouse\" needs move X Y DX DY, or down or up, a button 1 to 3 and X Y";
    e.type = down ? T::MouseDown : T::MouseUp;
    return {};
}

std::string parseTouch(const Words& w, std::size_t at, DeviceEvent& e) {
    bool down = false;
    std::string_view what = w.size() > at + 1 ? w[at + 1] : std::string_view{};
    // "move" is tested before state(), so `down` stays false for it and the type below must check
    // for "move" first.
    if (w.size() != at + 5 || !(what == "move" || state(what, down)) || !number(w[at + 2], e.finger) ||
        !readPoint(w, at + 3, e.position))
        return "\"device touch\" needs down, up or move, a finger and X Y";
    e.type = what == "move" ? T::TouchMove : down ? T::TouchDown : T::TouchUp;
    return {};
}

std::string parsePad(const Words& w, std::size_t at, DeviceEvent& e) {
    std::string_view what = w.size() > at + 1 ? w[at + 1] : std::string_view{};
    if (w.size() < at + 3 || !number(w[at + 2], e.controller))
        return "\"device pad\" needs added, removed, down, up or axis and a controller id";
    // Each form below is taken only when its word count fits too; whatever matches none of them
    // ends in the shared error at the bottom. Only the name after "added" may have several words
    // or be absent.
    bool down = false;
    if (what == "added") {
        e.type = T::ControllerAdded;
        e.text = joined(w, at + 3);
        return {};
    }
    if (what == "removed" && w.size() == at + 3) {
        e.type = T::ControllerRemoved;
        return {};
    }
    if (what == "axis" && w.size() == at + 5 && number(w[at + 4], e.value)) {
        e.type = T::ControllerAxis;
        e.control = std::string(w[at + 3]);
        return {};
    }
    if (state(what, down) && w.size() == at + 4) {
        e.type = down ? T::ControllerButtonDown : T::ControllerButtonUp;
        e.control = std::string(w[at + 3]);
        // The text carries no value for a button, so it is set here to the 1 or 0 that DeviceEvent
        // defines for pressed and released.
        e.value = down ? 1.0f : 0.0f;
        return {};
    }
    return "\"device pad " + std::string(what) + "\" has the wrong words";
}

} // namespace

bool isDeviceKeyword(std::string_view word) {
    return word == "device" || word == "click" || word == "hover" || word == "focus";
}

// Writes the same word order that the parsers read, so both must change together. A KeyDown with
// scan code 44, shift held and key "Space" becomes "device key down 44 s Space".
std::string formatDeviceEvent(const DeviceEvent& e) {
    auto st = [](bool down) { return std::string(down ? "down" : "up"); };
    // A widget path wins over the position when an event has both.
    auto target = [&](const char* verb) {
        return std::string(verb) + " " + (e.text.empty() ? point(e) : e.text);
    };
    std::string touch = e.fromTouch ? " touch" : "";
    switch (e.type) {
    case T::KeyDown:
    case T::KeyUp:
        return "device key " + st(e.type == T::KeyDown) + " " + text(e.scanCode) + " " + flags(e) + " " + e.key;
    case T::MouseMove:
        return "device mouse move " + point(e) + " " + text(e.delta.x) + " " + text(e.delta.y) + touch;
    case T::MouseDown:
    case T::MouseUp:
        return "device mouse " + st(e.type == T::MouseDown) + " " + text(e.button) + " " + point(e) + touch;
    case T::TouchDown:
    case T::TouchUp:
    case T::TouchMove:
        return "device touch " + (e.type == T::TouchMove ? std::string("move") : st(e.type == T::TouchDown)) +
               " " + text(e.finger) + " " + point(e);
    case T::ControllerAdded:
        return "device pad added " + text(e.controller) + (e.text.empty() ? "" : " " + e.text);
    case T::ControllerRemoved:
        return "device pad removed " + text(e.controller);
    case T::ControllerButtonDown:
    case T::ControllerButtonUp:
        return "device pad " + st(e.type == T::ControllerButtonDown) + " " + text(e.controller) + " " + e.control;
    case T::ControllerAxis:
        return "device pad axis " + text(e.controller) + " " + e.control + " " + text(e.value);
    case T::FocusLost:
        return "device focus lost";
    case T::ScriptClick:
        return target("click");
    case T::ScriptHover:
        return target("hover");
    case T::ScriptFocus:
        return "focus " + e.text;
    default:
        return {};
    }
}

std::string parseDeviceEvent(const Words& w, std::size_t at, DeviceEvent& e) {
    std::string_view kind = w[at];
    if (kind == "click" || kind == "hover") {
        e.type = kind == "click" ? T::ScriptClick : T::ScriptHover;
        // Exactly two finite numbers make a point; everything else is a path. "click 10 20" is a
        // point, while "click Main Menu" fails as numbers and becomes the path "Main Menu".
        if (w.size() == at + 3 && readPoint(w, at + 1, e.position)) return {};
        if (w.size() < at + 2) return quoted(kind) + " needs a point X Y or a widget's entity path";
        e.text = joined(w, at + 1);
        return {};
    }
    if (kind == "focus") {
        if (w.size() < at + 2) return "\"focus\" needs a widget's entity path";
        e.type = T::ScriptFocus;
        e.text = joined(w, at + 1);
        return {};
    }
    std::string_view what = w.size() > at + 1 ? w[at + 1] : std::string_view{};
    if (what == "key") return parseKey(w, at + 1, e);
    if (what == "mouse") return parseMouse(w, at + 1, e);
    if (what == "touch") return parseTouch(w, at + 1, e);
    if (what == "pad") return parsePad(w, at + 1, e);
    if (what == "focus" && w.size() == at + 3 && w[at + 2] == "lost") {
        e.type = T::FocusLost;
        return {};
    }
    return "\"device\" must be followed by key, mouse, touch, pad or focus lost";
}

std::string quoteScriptWord(std::string_view word) {
    constexpr size_t kShown = 40;
    if (word.size() <= kShown) return "\"" + std::string(word) + "\"";
    // word[cut] is the first byte left out. If it continues a character, the cut moves back to
    // that character's first byte and drops it whole: with a two-byte character at bytes 39 and
    // 40, 39 bytes are kept.
    size_t cut = kShown;
    while (cut > 0 && (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80) --cut; // a UTF-8 continuation
    return "\"" + std::string(word.substr(0, cut)) + "...\"";
}

} // namespace tf
