#pragma once
// The content description of a synthesised clip, checked field by field so that a typo in
// content names the clip, the layer and the field instead of playing the wrong sound.
//
// A clip: { "sampleRate": 22050, "gain": 1, "loop": false, "duration": <seconds, optional>,
//           "seed": <integer, optional>, "layers": [ ... ] }
// A layer: "type" is "tone", "noise" or "sequence";
//   every layer: "start", "duration", "gain", "envelope", "lowpass" (Hz), "lowpassEnd" (Hz),
//                "sweep" ("linear" | "exponential"), "repeat": { "count", "interval" };
//   tone:     "wave" (sine | square | saw | triangle), "frequency", "endFrequency";
//   noise:    white noise, usually with a low-pass;
//   sequence: "wave", "step" (seconds per note), "notes" (["A3", "C#4", "-" for a rest, ...]);
//             its duration is the notes times the step and the envelope shapes every note.
// An envelope: "none", or { "attack", "decay", "sustain", "release", "curve" }. Without
// "sustain" it is attack/decay (up, then down to zero over "decay", by default the rest of
// the note); with it, ADSR. A short release ends every enveloped note at zero.
// In a clip with "loop": true, sound running past the end wraps onto the start, and a layer
// without an envelope that reaches the end is joined to its own start without a click.
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace tf {

enum class ClipWave { Sine, Square, Saw, Triangle };
enum class ClipLayerKind { Tone, Noise, Sequence };

struct ClipEnvelope {
    bool none = false;
    float attack = 0.005f;
    float decay = -1;   // below zero: the rest of the note (attack/decay form)
    float sustain = -1; // below zero: attack/decay form, which falls to zero
    float release = 0.005f;
    bool exponential = false;
};

struct ClipLayer {
    ClipLayerKind kind = ClipLayerKind::Tone;
    ClipWave wave = ClipWave::Sine;
    float frequency = 0;
    float endFrequency = 0; // 0: no sweep
    bool exponentialSweep = false;
    float start = 0;
    float duration = 0; // of one repetition
    float gain = 1;
    float lowpass = 0;    // 0: unfiltered
    float lowpassEnd = 0; // 0: fixed cutoff
    int repeatCount = 1;
    float repeatInterval = 0;
    float step = 0;
    std::vector<float> notes; // frequencies in Hz; 0 is a rest
    ClipEnvelope envelope;

    /// When the last repetition ends, in seconds from the start of the clip.
    float end() const { return start + float(repeatCount - 1) * repeatInterval + duration; }
};

struct ClipDescription {
    static constexpr float kMaxLength = 60.0f;
    /// Synthesis work is bounded: samples computed for one clip (every layer, note and
    /// repetition; one full-length layer at the highest rate fits). A whole file has its own
    /// bound (see synthesizeClips).
    static constexpr double kMaxSynthesisSamples = 6'000'000;

    int sampleRate = 22050;
    float gain = 1;
    bool loop = false;
    float duration = 0; // 0: until the last layer ends
    bool hasSeed = false;
    uint64_t seed = 0;
    std::vector<ClipLayer> layers;

    float length() const;
    /// Samples the synthesiser computes for this clip (rests count as notes).
    double synthesisSamples() const;
};

/// Reads a description. On failure returns false with `error` naming the layer (counted
/// from 1) and the field, e.g. "layer 2: unknown wave 'sqare' (sine, square, saw, triangle)".
bool parseClipDescription(const nlohmann::json& doc, ClipDescription& out, std::string& error);

/// Frequency of a note name such as "A4" (440 Hz), "C#3" or "Bb2"; 0 when it is not one.
float noteFrequency(const std::string& name);

} // namespace tf
