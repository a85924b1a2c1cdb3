/*
 * Turns a JSON description of a synthesised clip into a ClipDescription, or into one message
 * naming the first problem. parseClipDescription() checks the clip's own fields, then parseLayer()
 * reads each layer with the help of parseEnvelope() and parseNotes(). All of them read optional
 * fields through Fields, which leaves defaults alone when a key is absent and rejects keys it was
 * not told about. The sample rate has to be read before the layers, because it sets the highest
 * frequency they may use. Limits on length and total work are checked once the values they depend
 * on are known.
 */
#include "platform/audio/ClipDescription.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <initializer_list>
#include <sstream>
#include <string_view>

namespace tf {
namespace {

using nlohmann::json;

// Keeps error messages short: text over 40 characters is cut to 37 plus three dots, 40 in all.
std::string shown(const json& value) {
    std::string text = value.dump();
    return text.size() > 40 ? text.substr(0, 37) + "..." : text;
}

// Stream formatting drops trailing zeros, so a limit reads as 0.001 where std::to_string would
// give 0.001000.
std::string number(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// Reads the optional fields of one JSON object, remembering the first problem.
class Fields {
  public:
    // Holds references only, so the object and the error string must outlive it. The error should
    // start empty, because fail() does not replace text already there.
    Fields(const json& obj, std::string& error) : obj_(obj), error_(error) {}

    bool has(const char* key) const { return obj_.contains(key); }

    // Absent fields silently keep their defaults, so without this check a misspelt key would have
    // no effect and give no message.
    bool onlyKnown(std::initializer_list<std::string_view> keys) {
        for (const auto& [key, value] : obj_.items()) {
            if (std::find(keys.begin(), keys.end(), key) == keys.end())
                return fail("unknown field '" + key + "'");
        }
        return true;
    }

    /// A number in [min, max]; absent keeps `out` unless the field is required.
    bool real(const char* key, float& out, double min, double max, bool required = false) {
        if (!obj_.contains(key)) return required ? fail(std::string("'") + key + "' is missing") : true;
        const json& v = obj_[key];
        if (!v.is_number()) return fail(std::string("'") + key + "' must be a number (got " + shown(v) + ")");
        double d = v.get<double>();
        // The range is checked as a double before narrowing, so a value such as 1e300 is refused
        // and never converted to float.
        if (!std::isfinite(d) || d < min || d > max)
            return fail(std::string("'") + key + "' must be between " + number(min) + " and " + number(max) +
                        " (got " + number(d) + ")");
        out = float(d);
        return true;
    }

    bool integer(const char* key, int& out, int min, int max) {
        if (!obj_.contains(key)) return true;
        const json& v = obj_[key];
        // A number written as 2.0 is stored as floating point and refused. Comparing as 64-bit
        // keeps 4294967297 from wrapping to 1 in the conversion to int.
        if (!v.is_number_integer() || v.get<int64_t>() < min || v.get<int64_t>() > max)
            return fail(std::string("'") + key + "' must be a whole number from " + std::to_string(min) +
                        " to " + std::to_string(max) + " (got " + shown(v) + ")");
        out = int(v.get<int64_t>());
        return true;
    }

    bool boolean(const char* key, bool& out) {
        if (!obj_.contains(key)) return true;
        if (!obj_[key].is_boolean())
            return fail(std::string("'") + key + "' must be true or false (got " + shown(obj_[key]) + ")");
        out = obj_[key].get<bool>();
        return true;
    }

    /// One of `names` (its index in `out`); `what` names the kind of value in the error.
    bool choice(const char* key, int& out, std::initializer_list<std::string_view> names, const char* what) {
        if (!obj_.contains(key)) return true;
        const json& v = obj_[key];
        std::string list;
        for (auto n : names)
            list += (list.empty() ? "" : ", ") + std::string(n);
        if (!v.is_string()) return fail(std::string("'") + key + "' must be one of " + list);
        const std::string& s = v.get_ref<const std::string&>();
        auto it = std::find(names.begin(), names.end(), s);
        if (it == names.end()) return fail(std::string("unknown ") + what + " '" + s + "' (" + list + ")");
        // Callers cast or compare this index, so the order of `names` carries meaning. An absent
        // key returns earlier and leaves the caller's default index.
        out = int(it - names.begin());
        return true;
    }

    // Keeps the first message and returns false, so callers can write `return fail(...)` or stop
    // an && chain with it.
    bool fail(const std::string& message) {
        if (error_.empty()) error_ = message;
        return false;
    }

  private:
    const json& obj_;
    std::string& error_;
};

// Accepts the string "none" or an object. Fields left out of the object keep the values `env` came
// with.
bool parseEnvelope(const json& v, ClipEnvelope& env, std::string& error) {
    if (v.is_string() && v.get_ref<const std::string&>() == "none") {
        env.none = true;
        return true;
    }
    if (!v.is_object()) {
        error = "'envelope' must be \"none\" or an object with attack, decay, sustain, release";
        return false;
    }
    Fields f(v, error);
    int curve = 0;
    bool ok = f.onlyKnown({"attack", "decay", "sustain", "release", "curve"}) &&
              f.real("attack", env.attack, 0, ClipDescription::kMaxLength) &&
              f.real("decay", env.decay, 0, ClipDescription::kMaxLength) &&
              f.real("sustain", env.sustain, 0, 1) &&
              f.real("release", env.release, 0, ClipDescription::kMaxLength) &&
              f.choice("curve", curve, {"linear", "exponential"}, "envelope curve");
    // An absent curve leaves the index at 0, which is linear.
    env.exponential = curve == 1;
    if (!ok) error = "envelope: " + error;
    return ok;
}

// Appends one frequency per entry, with 0 Hz standing for a rest: ["A4", "-"] gives 440 and 0.
// Rests keep their place, so they take up a step like a note does.
bool parseNotes(const json& v, ClipLayer& layer, std::string& error) {
    if (!v.is_array() || v.empty()) {
        error = "'notes' must be a non-empty list of note names such as \"A4\" (\"-\" for a rest)";
        return false;
    }
    for (size_t i = 0; i < v.size(); ++i) {
        const json& n = v[i];
        bool rest = n.is_null() || (n.is_string() && n.get_ref<const std::string&>() == "-");
        float hz = rest ? 0.0f : n.is_string() ? noteFrequency(n.get_ref<const std::string&>()) : 0.0f;
        // noteFrequency() returns 0 for a bad name, the same value as a rest, so `rest` is needed
        // to tell the two apart.
        if (!rest && hz <= 0) {
            error = "note " + std::to_string(i + 1) + ": " + shown(n) + " is not a note name such as \"C#4\"";
            return false;
        }
        layer.notes.push_back(hz);
    }
    return true;
}

// Reads the type first, since it decides which fields are allowed and required, then the fields
// the types share, then the envelope and repeat. Expects a checked sampleRate and an empty
// `error`; on failure `layer` may be partly filled.
bool parseLayer(const json& v, int sampleRate, ClipLayer& layer, std::string& error) {
    if (!v.is_object()) {
        error = "must be an object";
        return false;
    }
    Fields f(v, error);
    if (!f.has("type")) return f.fail("'type' is missing (tone, noise or sequence)");
    int kind = 0;
    if (!f.choice("type", kind, {"tone", "noise", "sequence"}, "layer type")) return false;
    // The index is cast straight to the enum, so the names above must stay in the order of
    // ClipLayerKind. The same holds for the wave names and ClipWave.
    layer.kind = ClipLayerKind(kind);

    // Half the sample rate is the highest frequency the samples can represent: 22050 Hz at 44100.
    // It bounds tones, notes and lowpass cutoffs alike.
    const double nyquist = sampleRate / 2.0;
    int wave = 0, sweep = 0;
    bool ok = true;
    switch (layer.kind) {
    case ClipLayerKind::Tone:
        ok = f.onlyKnown({"type", "wave", "frequency", "endFrequency", "sweep", "start", "duration", "gain",
                          "envelope", "lowpass", "lowpassEnd", "repeat"}) &&
             f.real("frequency", layer.frequency, 1, nyquist, true) &&
             f.real("endFrequency", layer.endFrequency, 1, nyquist) &&
             f.real("duration", layer.duration, 0.001, ClipDescription::kMaxLength, true);
        break;
    case ClipLayerKind::Noise:
        ok = f.onlyKnown({"type", "sweep", "start", "duration", "gain", "envelope", "lowpass", "lowpassEnd",
                          "repeat"}) &&
             f.real("duration", layer.duration, 0.001, ClipDescription::kMaxLength, true);
        break;
    case ClipLayerKind::Sequence:
        ok = f.onlyKnown({"type", "wave", "step", "notes", "start", "gain", "envelope", "lowpass",
                          "lowpassEnd", "sweep", "repeat"}) &&
             f.real("step", layer.step, 0.001, 10, true);
        if (ok && !f.has("notes")) ok = f.fail("'notes' is missing");
        // Only reached once the key is known to exist, because operator[] on a const json object
        // must not be given a missing key.
        if (ok) ok = parseNotes(v["notes"], layer, error);
        if (ok) {
            for (float hz : layer.notes)
                if (hz > nyquist)
                    ok = f.fail("a note is above " + number(nyquist) + " Hz at this sample rate");
        }
        // A sequence has no duration field of its own: four notes at a step of 0.25 s last 1 s. It
        // is set here because the work estimate reads it.
        layer.duration = layer.step * float(layer.notes.size());
        break;
    }
    ok = ok && f.choice("wave", wave, {"sine", "square", "saw", "triangle"}, "wave") &&
         f.choice("sweep", sweep, {"linear", "exponential"}, "sweep") &&
         f.real("start", layer.start, 0, ClipDescription::kMaxLength) && f.real("gain", layer.gain, 0, 8) &&
         f.real("lowpass", layer.lowpass, 1, nyquist) && f.real("lowpassEnd", layer.lowpassEnd, 1, nyquist);
    if (!ok) return false;
    layer.wave = ClipWave(wave);
    layer.exponentialSweep = sweep == 1;
    if (f.has("lowpassEnd") && !f.has("lowpass")) return f.fail("'lowpassEnd' needs 'lowpass' to sweep from");

    if (f.has("envelope") && !parseEnvelope(v["envelope"], layer.envelope, error)) return false;

    if (f.has("repeat")) {
        const json& r = v["repeat"];
        if (!r.is_object()) return f.fail("'repeat' must be an object with count and interval");
        // A separate string collects the inner message so that it can be prefixed before it goes
        // into `error`.
        std::string sub;
        Fields rf(r, sub);
        bool rok = rf.onlyKnown({"count", "interval"}) && rf.integer("count", layer.repeatCount, 1, 256) &&
                   rf.real("interval", layer.repeatInterval, 0.001, ClipDescription::kMaxLength, true);
        if (!rok) return f.fail("repeat: " + sub);
    }
    // Checked last, when the start, duration and repeat fields have been read.
    if (layer.end() > ClipDescription::kMaxLength)
        return f.fail("ends after " + number(layer.end()) + " s (clips are at most " +
                      number(ClipDescription::kMaxLength) + " s)");
    return true;
}

} // namespace

// A given duration wins even when layers run past it; otherwise the clip lasts until its latest
// layer ends, or 0 with no layers.
float ClipDescription::length() const {
    if (duration > 0) return duration;
    float end = 0;
    for (const ClipLayer& layer : layers)
        end = std::max(end, layer.end());
    return end;
}

// Estimates the work, not the clip length, so overlapping layers add up: 4 repeats of 0.5 s at
// 44100 Hz count as 88200 samples. Doubles keep the product from overflowing an integer.
double ClipDescription::synthesisSamples() const {
    double total = 0;
    for (const ClipLayer& layer : layers)
        total += double(layer.repeatCount) * double(layer.duration) * double(sampleRate);
    return total;
}

// Reads a letter in either case, an optional # or b, and a one-digit octave that may be negative.
// Anything else returns 0, which no valid name produces.
float noteFrequency(const std::string& name) {
    static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (name.size() < 2) return 0;
    char letter = char(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G') return 0;
    int semitone = kSemitone[letter - 'A'];
    size_t i = 1;
    if (name[i] == '#')
        semitone++, i++;
    else if (name[i] == 'b')
        semitone--, i++;
    std::string_view octaveText = std::string_view(name).substr(i);
    if (octaveText.empty() || octaveText.size() > 2) return 0;
    bool negative = octaveText[0] == '-';
    if (negative) octaveText.remove_prefix(1);
    // After the sign exactly one digit must remain, so "A10" and "A-" are both refused.
    if (octaveText.size() != 1 || !std::isdigit(static_cast<unsigned char>(octaveText[0]))) return 0;
    int octave = (octaveText[0] - '0') * (negative ? -1 : 1);
    // MIDI numbering, where A4 is 12 * 5 + 9 = 69 and so gives 440 Hz, and C4 is 60, about 261.6
    // Hz. Accidentals may cross the octave: B#4 is 72, the same as C5.
    int midi = 12 * (octave + 1) + semitone;
    return 440.0f * std::pow(2.0f, float(midi - 69) / 12.0f);
}

// Resets `out` and `error` before reading, so both can be reused between calls. After a failure
// `out` may hold the part read so far and should not be used.
bool parseClipDescription(const json& doc, ClipDescription& out, std::string& error) {
    error.clear();
    out = ClipDescription{};
    if (!doc.is_object()) {
        error = "must be an object with 'layers'";
        return false;
    }
    Fields f(doc, error);
    bool ok = f.onlyKnown({"sampleRate", "gain", "loop", "duration", "seed", "layers"}) &&
              f.integer("sampleRate", out.sampleRate, 8000, 96000) && f.real("gain", out.gain, 0, 8) &&
              f.boolean("loop", out.loop) &&
              f.real("duration", out.duration, 0.001, ClipDescription::kMaxLength);
    if (!ok) return false;
    if (f.has("seed")) {
        const json& seed = doc["seed"];
        // JSON values built in code can hold a non-negative number as a signed integer, so that
        // form is accepted beside the unsigned one.
        if (!seed.is_number_unsigned() && !(seed.is_number_integer() && seed.get<int64_t>() >= 0))
            return f.fail("'seed' must be a whole number of zero or more (got " + shown(seed) + ")");
        out.seed = doc["seed"].get<uint64_t>();
        out.hasSeed = true;
    }
    if (!f.has("layers")) return f.fail("'layers' is missing");
    const json& layers = doc["layers"];
    if (!layers.is_array() || layers.empty()) return f.fail("'layers' must be a non-empty list");
    for (size_t i = 0; i < layers.size(); ++i) {
        ClipLayer layer;
        std::string layerError;
        if (!parseLayer(layers[i], out.sampleRate, layer, layerError)) {
            // Layers are counted from 1 in messages, so a fault in layers[0] is reported as layer
            // 1.
            error = "layer " + std::to_string(i + 1) + ": " + layerError;
            return false;
        }
        out.layers.push_back(std::move(layer));
    }
    // Each layer may be within its own limits and the sum still be too much, so the total is
    // tested after all are read.
    if (double work = out.synthesisSamples(); work > ClipDescription::kMaxSynthesisSamples)
        return f.fail("needs " + std::to_string(static_cast<long long>(work)) +
                      " samples of synthesis, more than the " +
                      std::to_string(static_cast<long long>(ClipDescription::kMaxSynthesisSamples)) +
                      " a clip may take (use fewer repeats, shorter layers or a lower sample rate)");
    return true;
}

} // namespace tf
