/*
 * Converts between script text and input events in both directions. Reading goes line by line: a
 * line is cut into words, replay and screen lines update state kept for the whole parse, and other
 * lines pass through a trigger parser and an action parser to become one event. The helpers return
 * a problem as a string, empty on success, and the main loop adds source and line number. Writing
 * uses the word order that reading expects, so the two sides must change together.
 */
#include "platform/input/InputScript.h"

#include "platform/input/DeviceEventText.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace tf {
namespace {

using Words = std::vector<std::string_view>;

// The words are views into the line, so they are valid only while the script text lives. Runs of
// separators yield no empty words, and a blank line gives an empty list.
Words split(std::string_view line) {
    Words words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

std::string join(const Words& words, std::size_t first, std::size_t end) {
    std::string out;
    for (std::size_t i = first; i < end; ++i) {
        if (i > first) out += ' ';
        out += words[i];
    }
    return out;
}

std::string inQuotes(std::string_view s) {
    return quoteScriptWord(s);
}

// from_chars ignores the locale and stops at the first character it can't use, so the end check
// refuses "5x", and "1.5" for a whole number. out is written only on success.
template <class T> bool parseNumber(std::string_view text, T& out) {
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size()) return false;
    // from_chars accepts "inf" and "nan" for floating-point types, hence the extra test.
    if constexpr (std::is_floating_point_v<T>)
        if (!std::isfinite(value)) return false;
    out = value;
    return true;
}

bool parseState(std::string_view word, bool& down) {
    if (word == "down")
        down = true;
    else if (word == "up")
        down = false;
    else
        return false;
    return true;
}

// Parses the action words (after the trigger) into `e`; returns what was wrong, or "".
std::string parseAction(const Words& w, std::size_t at, InputEvent& e) {
    if (at >= w.size()) return "missing the event after the trigger";
    std::string_view kind = w[at];
    std::size_t n = w.size() - at; // words of the action, its keyword included
    if (isDeviceKeyword(kind)) {
        e.kind = InputEvent::Kind::Device;
        return parseDeviceEvent(w, at, e.device);
    }
    if (kind == "key" || kind == "button") {
        // For "frame 10 key left shift down", at is 2 and n is 4: the last word is the state, and
        // words 3 and 4 join to "left shift".
        if (n < 3) return inQuotes(kind) + " needs a name and down or up";
        if (!parseState(w.back(), e.down)) return "expected down or up at the end, got " + inQuotes(w.back());
        e.name = join(w, at + 1, w.size() - 1);
        if (kind == "button") {
            e.kind = InputEvent::Kind::Button;
            return {};
        }
        auto key = parseKey(e.name);
        if (!key) return "unknown key name " + inQuotes(e.name);
        e.kind = InputEvent::Kind::Key;
        e.key = *key;
        // For a key the name was only a lookup buffer. Once cleared, the event equals one built
        // from the key alone, as operator== compares names too.
        e.name.clear();
        return {};
    }
    if (kind == "axis") {
        if (n < 3) return "\"axis\" needs a name and a value";
        if (!parseNumber(w.back(), e.x)) return "axis value must be a number, got " + inQuotes(w.back());
        e.kind = InputEvent::Kind::Axis;
        e.name = join(w, at + 1, w.size() - 1);
        return {};
    }
    if (kind != "mouse")
        return "unknown event " + inQuotes(kind) +
               ": expected key, mouse, axis, button, device, click, hover, focus or screen";
    std::string_view what = n > 1 ? w[at + 1] : std::string_view{};
    if (what == "button") {
        if (n != 4) return "\"mouse button\" needs left, right or middle and down or up";
        auto button = parseMouseButton(w[at + 2]);
        if (!button) return "unknown mouse button " + inQuotes(w[at + 2]);
        if (!parseState(w[at + 3], e.down))
            return "expected down or up at the end, got " + inQuotes(w[at + 3]);
        e.kind = InputEvent::Kind::MouseButton;
        e.mouseButton = *button;
        return {};
    }
    if (what == "move" || what == "pos") {
        std::string label = "\"mouse " + std::string(what) + "\"";
        if (n != 4) return label + " needs two numbers";
        for (int i = 0; i < 2; ++i)
            if (!parseNumber(w[at + 2 + i], i == 0 ? e.x : e.y))
                return label + " needs two numbers, got " + inQuotes(w[at + 2 + i]);
        e.kind = what == "move" ? InputEvent::Kind::MouseMove : InputEvent::Kind::MousePos;
        return {};
    }
    return "\"mouse\" must be followed by button, move or pos";
}

// Needs at least one word, which the caller ensures by skipping blank lines. The trigger takes two
// words, so the action starts at index 2; after a bare "frame 10" parseAction reports the missing
// event.
std::string parseLine(const Words& w, ScriptedInputEvent& out) {
    if (w[0] == "frame") {
        if (w.size() < 2 || !parseNumber(w[1], out.frame) || out.frame < 0)
            return "\"frame\" needs a whole number >= 0" + (w.size() < 2 ? "" : ", got " + inQuotes(w[1]));
    } else if (w[0] == "time") {
        out.atTime = true;
        if (w.size() < 2 || !parseNumber(w[1], out.time) || out.time < 0)
            return "\"time\" needs a number of seconds >= 0" +
                   (w.size() < 2 ? "" : ", got " + inQuotes(w[1]));
    } else {
        return "expected \"frame\" or \"time\" at the start, got " + inQuotes(w[0]);
    }
    return parseAction(w, 2, out.event);
}

} // namespace

std::string formatScreenLine(int64_t frame, glm::vec2 screen) {
    auto n = [](float v) {
        char buf[32];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
        return ec == std::errc{} ? std::string(buf, end) : std::string("0");
    };
    return "frame " + std::to_string(frame) + " screen " + n(screen.x) + " " + n(screen.y);
}

namespace {

// Gives the shortest digits that read back as the same value, so 0.1f is written as "0.1" and
// replays unchanged.
template <class T> std::string number(T value) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc{} ? std::string(buf, end) : std::string("0");
}

} // namespace

namespace {

std::string tooLarge(std::string_view sourceName, uintmax_t bytes) {
    return std::string(sourceName) + ": the input script is " + std::to_string(bytes) +
           " bytes, more than the limit of " + std::to_string(kMaxInputScriptBytes) + " bytes (64 MB)";
}

} // namespace

InputScriptResult parseInputScript(std::string_view text, std::string_view sourceName) {
    InputScriptResult result;
    result.script.sourceName = std::string(sourceName);
    if (text.size() > kMaxInputScriptBytes) {
        result.error = tooLarge(sourceName, text.size());
        return result;
    }
    int lineNo = 0;
    glm::vec2 screen = kDefaultScriptScreen; // of the device events that follow
    while (!text.empty()) {
        ++lineNo;
        // The last line may lack a newline: eol is then npos, substr takes the rest, and the text
        // becomes empty, which ends the loop.
        std::size_t eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
        if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        // With CRLF line ends, split would keep the '\r' as part of the last word and "down" would
        // not be recognised. If a comment was cut above, the '\r' went with it.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        Words words = split(line);
        if (words.empty()) continue;
        // Comes before the endFrame test, so a replay line after the end is judged by
        // parseReplayWords instead. The second argument says whether an event has been read yet.
        if (isReplayWord(words[0])) {
            if (auto err = parseReplayWords(words, !result.script.events.empty(), result.script.replay); !err.empty()) {
                result.error = std::string(sourceName) + ":" + std::to_string(lineNo) + ": " + err;
                // Events read so far are dropped, so a failed result carries no part of a script.
                result.script.events.clear();
                return result;
            }
            continue;
        }
        if (result.script.replay.endFrame) {
            result.error = std::string(sourceName) + ":" + std::to_string(lineNo) + ": nothing may follow \"end frame\"";
            result.script.events.clear();
            return result;
        }
        ScriptedInputEvent event;
        event.line = lineNo;
        // A screen line adds no event and takes effect by its place in the file: device events on
        // later lines get this size, earlier ones keep theirs. It has exactly five words, as in
        // "frame 5 screen 1920 1080".
        if (words.size() >= 3 && words[2] == "screen") {
            glm::vec2 size;
            if (words.size() != 5 || !parseNumber(words[3], size.x) || !parseNumber(words[4], size.y) ||
                size.x <= 0 || size.y <= 0) {
                result.error = std::string(sourceName) + ":" + std::to_string(lineNo) +
                               ": \"screen\" needs a width and a height above 0";
                result.script.events.clear();
                return result;
            }
            screen = size;
            continue;
        }
        if (auto err = parseLine(words, event); !err.empty()) {
            result.error = std::string(sourceName) + ":" + std::to_string(lineNo) + ": " + err;
            result.script.events.clear();
            return result;
        }
        // Other kinds get zero, the member's default, so they compare equal to events made without
        // a screen.
        event.event.screen = event.event.kind == InputEvent::Kind::Device ? screen : glm::vec2(0.0f);
        // Tested before the push, so a script of exactly the limit passes and one more event
        // fails.
        if (result.script.events.size() == kMaxInputScriptEvents) {
            result.error = std::string(sourceName) + ":" + std::to_string(lineNo) + ": more than " +
                           std::to_string(kMaxInputScriptEvents) + " events, the limit of an input script";
            result.script.events = {};
            return result;
        }
        result.script.events.push_back(std::move(event));
    }
    return result;
}

InputScriptResult loadInputScript(const std::filesystem::path& path) {
    std::error_code ec;
    std::ifstream in;
    // A missing path or a directory leaves the stream closed and ends in the read error below. If
    // the size lookup fails, ec skips the limit here, and parseInputScript still tests the text
    // length.
    if (std::filesystem::is_regular_file(path, ec)) {
        // Refused before a byte is read: a huge file must not fill the memory first.
        if (uintmax_t bytes = std::filesystem::file_size(path, ec); !ec && bytes > kMaxInputScriptBytes) {
            InputScriptResult result;
            result.error = tooLarge(path.string(), bytes);
            return result;
        }
        in.open(path, std::ios::binary);
    }
    std::ostringstream text;
    // An empty file is no error: it gives empty text and so a script without events.
    if (in.is_open()) text << in.rdbuf();
    if (!in.is_open() || in.bad()) {
        InputScriptResult result;
        result.error = path.string() + ": cannot read the input script";
        return result;
    }
    return parseInputScript(text.str(), path.string());
}

// The inverse of parseAction, with frame triggers only. An empty result means the device event has
// no script form, and the recorder then skips it. Names go in as they are, so the caller must
// refuse those that split and join would alter.
std::string formatInputEvent(int64_t frame, const InputEvent& e) {
    std::string out = "frame " + std::to_string(frame) + " ";
    switch (e.kind) {
    case InputEvent::Kind::Key:
        return out + "key " + std::string(keyName(e.key)) + (e.down ? " down" : " up");
    case InputEvent::Kind::MouseButton:
        return out + "mouse button " + std::string(mouseButtonName(e.mouseButton)) +
               (e.down ? " down" : " up");
    case InputEvent::Kind::MouseMove:
        return out + "mouse move " + number(e.x) + " " + number(e.y);
    case InputEvent::Kind::MousePos:
        return out + "mouse pos " + number(e.x) + " " + number(e.y);
    case InputEvent::Kind::Axis:
        return out + "axis " + e.name + " " + number(e.x);
    case InputEvent::Kind::Button:
        return out + "button " + e.name + (e.down ? " down" : " up");
    case InputEvent::Kind::Device: {
        std::string words = formatDeviceEvent(e.device);
        return words.empty() ? std::string() : out + words;
    }
    }
    return out;
}

} // namespace tf
