#pragma once
// Scripted input for tests, replays and the bot, and the format recordings are written in.
//
// One event per line; `#` starts a comment that runs to the end of the line; blank lines
// are allowed; words are separated by spaces or tabs; keywords are lower case.
//
//   line    := [ trigger action ] [ "#" comment ]
//   trigger := "frame" N          at the first frame whose number is >= N (N a whole number >= 0)
//            | "time" T           at the first frame whose unscaled time is >= T seconds (T >= 0)
//   action  := "key" KEY STATE                 e.g. key left shift down
//            | "mouse" "button" BUTTON STATE   BUTTON: left | right | middle
//            | "mouse" "move" DX DY            motion in pixels, y grows downwards
//            | "mouse" "pos" X Y               position in window pixels
//            | "axis" NAME VALUE               axis feed, holds until changed
//            | "button" NAME STATE             virtual button feed
//            | device actions                  raw device events, clicks, hovers and focus
//                                              (see DeviceEventText.h)
//   STATE   := "down" | "up"
//
// KEY and NAME may hold spaces ("left shift", "Mouse X"): they are every word between the
// keyword and the last word of the line, joined by single spaces. Key names are those of
// Key.h, any case. Numbers are decimal ("5", "-3", "0.25", "1e-3"); non-finite ones are
// refused. Events due in the same frame apply in the order of their lines. A script holds at
// most kMaxInputScriptEvents events in at most kMaxInputScriptBytes bytes; an error quotes
// at most 40 bytes of the word it refuses.
//
// Example:
//   frame 10 key space down
//   frame 12 key space up
//   time 1.5 key a down      # held until the next line
//   time 2.0 key a up
//   frame 30 axis Hori 0.5
#include "platform/input/InputEvent.h"
#include "platform/input/ReplayHeader.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tf {

/// The largest input script read (64 MB) and the most events it may hold.
inline constexpr uintmax_t kMaxInputScriptBytes = uintmax_t(64) << 20;
inline constexpr std::size_t kMaxInputScriptEvents = 1'000'000;

struct ScriptedInputEvent {
    bool atTime = false; // when set, `time` triggers the event, else `frame`
    int64_t frame = 0;
    double time = 0;
    InputEvent event;
    int line = 0; // 1-based line in the source
};

struct InputScript {
    std::string sourceName;
    std::vector<ScriptedInputEvent> events; // in line order
    ReplayHeader replay;                    // a recording's header (ReplayHeader.h)
};

struct InputScriptResult {
    InputScript script;
    std::string error; // "source:line: what was wrong"; empty on success
    bool ok() const { return error.empty(); }
};

/// Parses a script; the first bad line stops the parse with an error naming it.
InputScriptResult parseInputScript(std::string_view text, std::string_view sourceName);
/// Reads and parses a script file; an unreadable file is an error naming the path.
InputScriptResult loadInputScript(const std::filesystem::path& path);

/// One script line (no newline) that replays `event` at `frame`; numbers round-trip exactly.
std::string formatInputEvent(int64_t frame, const InputEvent& event);
/// The window size that device events are scripted on until a "screen" line changes it.
inline constexpr glm::vec2 kDefaultScriptScreen{1280.0f, 720.0f};
/// The line that sets the screen of the device events after it.
std::string formatScreenLine(int64_t frame, glm::vec2 screen);

} // namespace tf
