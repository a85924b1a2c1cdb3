#pragma once
// What a recording says of the run it was made in, so that it replays on its own: the
// game's version, the options that change the game, the saved values the run started from,
// and how many frames it ran. In the script format (see InputScript.h) these are lines of
// their own, before and after the events:
//
//   replay version 0.1.0 seed 5 frame-dt 0.02 scene 1 ads - device-memory-mb 2048
//   saved Cash int 500                # one line per saved value at the start
//   saved PlayerData text dHJ1ZQ==    # texts in base64
//   frame 12 axis Horizontal 1
//   ...
//   end frame 1234
//
// The "replay" line comes first (comments aside) and once; its words are option names and
// values in pairs, "-" for an option the run was not given; a "content-dir" value runs to the
// end of the line. "end frame N" is the last line.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tf {

struct SavedValue {
    std::string key;
    std::string type;  // "int", "float" or "text"
    std::string value; // as text; a text value decoded
};

struct ReplayHeader {
    bool present = false;
    std::vector<std::pair<std::string, std::string>> options; // in the order written
    std::vector<SavedValue> saved;
    std::optional<int64_t> endFrame;

    /// The value of an option ("" when the header does not name it).
    std::string option(std::string_view name) const;
};

/// The header's first line.
std::string formatReplayLine(const std::vector<std::pair<std::string, std::string>>& options);
/// One saved value's line.
std::string formatSavedLine(const SavedValue& value);

/// Reads a "replay", "saved" or "end" line (`words` split at blanks) into `header`; returns
/// what was wrong, or "" . `eventsBefore` says whether events came before this line.
std::string parseReplayWords(const std::vector<std::string_view>& words, bool eventsBefore, ReplayHeader& header);
/// Whether a line's first word starts a header line.
bool isReplayWord(std::string_view first);

} // namespace tf
