/*
 * Turns a recording's header into text lines and back. The two format functions write the "replay"
 * and "saved" lines; parseReplayWords takes one already split line per call and gathers the result
 * in a ReplayHeader. That header also carries the parsing state: its present flag and endFrame
 * decide which line may come next.
 */
#include "platform/input/ReplayHeader.h"

#include "platform/core/Base64.h"

#include <charconv>

namespace tf {

std::string ReplayHeader::option(std::string_view name) const {
    for (const auto& [n, v] : options)
        if (n == name) return v;
    return {};
}

std::string formatReplayLine(const std::vector<std::pair<std::string, std::string>>& options) {
    std::string line = "replay";
    // A "content-dir" option has to come last, as reading takes everything after it as its value.
    for (const auto& [name, value] : options) line += " " + name + " " + (value.empty() ? "-" : value);
    return line;
}

std::string formatSavedLine(const SavedValue& v) {
    std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(v.value.data()), v.value.size());
    return "saved " + v.key + " " + v.type + " " + (v.type == "text" ? base64Encode(bytes) : v.value);
}

bool isReplayWord(std::string_view first) {
    return first == "replay" || first == "saved" || first == "end";
}

// Needs at least one word, and a first word that isReplayWord accepts: whatever is neither
// "replay" nor "saved" is handled as "end". After an error the header may be partly filled.
std::string parseReplayWords(const std::vector<std::string_view>& w, bool eventsBefore, ReplayHeader& header) {
    if (w[0] == "replay") {
        if (header.present || eventsBefore) return "\"replay\" must be the first line, and only once";
        header.present = true;
        for (size_t i = 1; i < w.size(); i += 2) {
            if (i + 1 >= w.size()) return "\"replay\" needs option names and values in pairs";
            std::string value(w[i + 1]);
            if (w[i] == "content-dir")
                for (size_t j = i + 2; j < w.size(); ++j) value += " " + std::string(w[j]);
            header.options.push_back({std::string(w[i]), value == "-" ? "" : value});
            if (w[i] == "content-dir") break;
        }
        return {};
    }
    if (!header.present) return "\"" + std::string(w[0]) + "\" belongs after a \"replay\" line";
    if (header.endFrame) return "nothing may follow \"end frame\"";
    if (w[0] == "saved") {
        if (w.size() != 4 || (w[2] != "int" && w[2] != "float" && w[2] != "text"))
            return "\"saved\" needs a key, int, float or text, and a value";
        SavedValue v{std::string(w[1]), std::string(w[2]), std::string(w[3])};
        if (v.type == "text") {
            std::optional<std::vector<uint8_t>> text = base64Decode(v.value);
            if (!text) return "\"saved " + v.key + " text\" needs base64";
            v.value.assign(text->begin(), text->end());
        }
        header.saved.push_back(std::move(v));
        return {};
    }
    int64_t frame = -1;
    // "12x" fails because parsing stops before the x, short of the word's end. A number too large
    // for int64_t leaves frame at -1, so the sign test rejects it.
    if (w.size() != 3 || w[1] != "frame" ||
        std::from_chars(w[2].data(), w[2].data() + w[2].size(), frame).ptr != w[2].data() + w[2].size() || frame < 0)
        return "\"end\" needs \"frame\" and a whole number >= 0";
    header.endFrame = frame;
    return {};
}

} // namespace tf
