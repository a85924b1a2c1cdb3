/*
 * Turns command-line text and JSON into simulated-network settings, with one set of mode words and
 * number ranges behind both forms. Each parser works on a copy of the current settings and assigns
 * it back only after the whole input has passed, so an error return leaves the object as it was.
 * An empty returned string means success; otherwise it is the message to report. Later values
 * override earlier ones: text goes word by word, while JSON has a fixed order that starts with the
 * mode.
 */
#include "platform/packages/ads/AdSettings.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace tf {
namespace {

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char may hold for non-ASCII bytes.
std::string lower(std::string_view s) {
    std::string out(s);
    for (auto& c : out)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A mode word sets the fill rates and the outcome together; false for an unknown word.
bool applyMode(std::string_view word, AdSettings& s) {
    if (word == "fill") {
        s.primaryFillRate = s.videoFillRate = 1;
        // Only a failing outcome is replaced, since it would stop primary loads whatever the rate:
        // "fail,fill" ends as Complete, but "skip,fill" stays Skip.
        if (s.outcome == AdOutcome::Fail) s.outcome = AdOutcome::Complete;
    } else if (word == "empty") {
        // The outcome is left alone, so a later word that raises the rates brings the earlier
        // outcome back into play.
        s.primaryFillRate = s.videoFillRate = 0;
    } else if (word == "reward") {
        s.primaryFillRate = s.videoFillRate = 1;
        s.outcome = AdOutcome::Complete;
    } else if (word == "skip") {
        s.primaryFillRate = s.videoFillRate = 1;
        s.outcome = AdOutcome::Skip;
    } else if (word == "fail") {
        // The rates are full because this failure comes from the outcome, which decideLoad tests
        // before it looks at the rate.
        s.primaryFillRate = s.videoFillRate = 1;
        s.outcome = AdOutcome::Fail;
    } else {
        return false;
    }
    return true;
}

// Matches against adOutcomeName, so the accepted words and the logged words stay the same. The
// match is case-sensitive and callers lower the text first; on no match out is untouched.
bool parseOutcome(std::string_view text, AdOutcome& out) {
    for (AdOutcome o : {AdOutcome::Complete, AdOutcome::Skip, AdOutcome::Fail})
        if (text == adOutcomeName(o)) {
            out = o;
            return true;
        }
    return false;
}

// Both limits are inclusive. The what text opens the error message, so it has to read well before
// "must be between".
struct Range {
    float min, max;
    const char* what;
};

// Checks a number against its range; the error says what the number is and what it may be.
std::string checkRange(double v, const Range& r) {
    // The finite test is needed for NaN, which compares false with both limits and would otherwise
    // pass; from_chars can read "nan" and "inf" as numbers.
    if (!std::isfinite(v) || v < r.min || v > r.max) {
        std::ostringstream out;
        out << r.what << " must be between " << r.min << " and " << r.max;
        return out.str();
    }
    return {};
}

const Range kFill{0, 1, "a fill rate"};
const Range kSeconds{0, 3600, "a time in seconds"};
// The lower limit keeps a video's length above zero. As a float it widens to just under 0.01, so a
// typed 0.01 passes the double comparison.
const Range kVideo{0.01f, 3600, "a video length in seconds"};

} // namespace

const char* adOutcomeName(AdOutcome outcome) {
    switch (outcome) {
    case AdOutcome::Complete:
        return "complete";
    case AdOutcome::Skip:
        return "skip";
    case AdOutcome::Fail:
        return "fail";
    }
    // Reached only for a value outside the enum, so that callers always get a valid string.
    return "complete";
}

// For example, "skip,primaryfill=0.5" becomes two words: the first sets both rates to 1 and the
// outcome to Skip, the second lowers the primary rate to 0.5 and leaves the video rate at 1.
std::string AdSettings::applyText(std::string_view text) {
    AdSettings s = *this;
    std::string all(text);
    for (auto& c : all)
        if (c == ',') c = ' ';
    std::istringstream words(all);
    std::string word;
    bool any = false;
    while (words >> word) {
        any = true;
        // Matching ignores case, while most messages quote the word as it was typed.
        std::string w = lower(word);
        auto eq = w.find('=');
        // The equals sign alone tells a mode from a key, so "fill" and "fill=0.7" take different
        // paths.
        if (eq == std::string::npos) {
            if (!applyMode(w, s))
                return "ads: unknown word \"" + word +
                       "\" (one of fill, empty, reward, skip, fail, or key=value)";
            continue;
        }
        // Splits at the first equals sign; in "video=5=6" the value is "5=6", which the number
        // check then refuses.
        std::string key = w.substr(0, eq), value = w.substr(eq + 1);
        if (key == "seed") {
            uint64_t seed = 0;
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seed);
            // The end test refuses trailing text such as "12abc". Reading into an unsigned type
            // also refuses a minus sign, and a number too large for 64 bits sets ec.
            if (ec != std::errc() || end != value.data() + value.size() || value.empty())
                return "ads: \"" + word + "\": the seed must be a whole number";
            s.seed = seed;
            continue;
        }
        // Each key picks where the number goes and which range applies. Only "fill" has a second
        // target, and keys that name no range are checked as seconds.
        float* target = nullptr;
        float* second = nullptr;
        const Range* range = &kSeconds;
        if (key == "fill")
            target = &s.primaryFillRate, second = &s.videoFillRate, range = &kFill;
        else if (key == "primaryfill")
            target = &s.primaryFillRate, range = &kFill;
        else if (key == "videofill")
            target = &s.videoFillRate, range = &kFill;
        else if (key == "latency")
            target = &s.latency;
        else if (key == "video")
            target = &s.videoSeconds, range = &kVideo;
        else if (key == "skipafter")
            target = &s.skipAfterSeconds;
        else if (key == "close")
            target = &s.closeAfterSeconds;
        else
            return "ads: unknown key \"" + key +
                   "\" (one of fill, primaryfill, videofill, latency, video, skipafter, close, seed)";
        double v = 0;
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
        if (ec != std::errc() || end != value.data() + value.size() || value.empty())
            return "ads: \"" + word + "\": expected a number after '='";
        if (auto e = checkRange(v, *range); !e.empty()) return "ads: \"" + word + "\": " + e;
        *target = float(v);
        if (second) *second = float(v);
    }
    // Text of only commas and spaces yields no words and is an error, unlike an empty JSON object,
    // which changes nothing.
    if (!any) return "ads: empty settings text (one of fill, empty, reward, skip, fail, or key=value)";
    *this = s;
    return {};
}

std::string AdSettings::applyJson(const Json& json) {
    if (!json.is_object()) return std::string("ads: expected an object, got ") + jsonTypeName(json);
    AdSettings s = *this;
    // Read first because a mode writes both rates and often the outcome, which would overwrite the
    // specific fields below. With mode "skip" and outcome "complete", videos fill and are watched
    // to the end.
    if (json.contains("mode")) {
        const Json& m = json["mode"];
        if (!m.is_string() || !applyMode(lower(m.get<std::string>()), s))
            return "ads: field 'mode': expected one of \"fill\", \"empty\", \"reward\", \"skip\", \"fail\"";
    }
    struct NumberField {
        const char* name;
        float* target;
        const Range* range;
    };
    // Specific rates after the shared one, so both can be given.
    const NumberField numbers[] = {
        {"fillRate", &s.primaryFillRate, &kFill},
        {"fillRate", &s.videoFillRate, &kFill},
        {"primaryFillRate", &s.primaryFillRate, &kFill},
        {"videoFillRate", &s.videoFillRate, &kFill},
        {"latency", &s.latency, &kSeconds},
        {"videoSeconds", &s.videoSeconds, &kVideo},
        {"skipAfterSeconds", &s.skipAfterSeconds, &kSeconds},
        {"closeAfterSeconds", &s.closeAfterSeconds, &kSeconds},
    };
    // Table order is the order of application: fillRate 1 with videoFillRate 0.3 gives 1 for
    // primary and 0.3 for video, wherever the keys stand in the object.
    for (const auto& f : numbers) {
        if (!json.contains(f.name)) continue;
        const Json& v = json[f.name];
        if (!v.is_number())
            return std::string("ads: field '") + f.name + "': expected a number, got " + jsonTypeName(v);
        if (auto e = checkRange(v.get<double>(), *f.range); !e.empty())
            return std::string("ads: field '") + f.name + "': " + e;
        *f.target = v.get<float>();
    }
    if (json.contains("outcome")) {
        const Json& o = json["outcome"];
        if (!o.is_string() || !parseOutcome(lower(o.get<std::string>()), s.outcome))
            return "ads: field 'outcome': expected \"complete\", \"skip\" or \"fail\"";
    }
    if (json.contains("seed")) {
        const Json& v = json["seed"];
        if (!v.is_number_integer() || v.get<long long>() < 0)
            return "ads: field 'seed': expected a whole number of 0 or more";
        s.seed = v.get<uint64_t>();
    }
    if (json.contains("videoPlacements")) {
        const Json& p = json["videoPlacements"];
        if (!p.is_array() || p.empty())
            return "ads: field 'videoPlacements': expected a list of placement ids";
        // The given list replaces the current placements rather than adding to them. Its order
        // matters, because the first id is the default placement.
        std::vector<std::string> ids;
        for (const auto& e : p) {
            if (!e.is_string() || e.get<std::string>().empty())
                return "ads: field 'videoPlacements': every placement id must be a non-empty text";
            ids.push_back(e.get<std::string>());
        }
        s.videoPlacements = std::move(ids);
    }
    *this = s;
    return {};
}

// The primary fill rate comes before the slash and the video rate after it.
std::string AdSettings::describe() const {
    std::ostringstream out;
    out << "fill " << primaryFillRate << "/" << videoFillRate << ", latency " << latency << " s, outcome "
        << adOutcomeName(outcome);
    return out.str();
}

} // namespace tf
