#include "platform/audio/ClipSynth.h"

#include "platform/core/Random.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace tf {
namespace {

constexpr float kTwoPi = 6.28318530718f;

uint64_t nameSeed(std::string_view name) {
    uint64_t h = 14695981039346656037ull; // FNV-1a
    for (unsigned char c : name)
        h = (h ^ c) * 1099511628211ull;
    return h;
}

// Band-limits the jumps of the square and saw waves so high notes do not alias badly.
float polyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

float wrap(float p) {
    return p >= 1.0f ? p - 1.0f : p;
}

float waveAt(ClipWave wave, float phase, float dt) {
    switch (wave) {
    case ClipWave::Sine:
        return std::sin(kTwoPi * phase);
    case ClipWave::Square:
        return (phase < 0.5f ? 1.0f : -1.0f) + polyBlep(phase, dt) - polyBlep(wrap(phase + 0.5f), dt);
    case ClipWave::Saw: {
        float p = wrap(phase + 0.5f); // starts at zero, like the sine
        return 2.0f * p - 1.0f - polyBlep(p, dt);
    }
    case ClipWave::Triangle:
        if (phase < 0.25f) return 4.0f * phase;
        if (phase < 0.75f) return 2.0f - 4.0f * phase;
        return 4.0f * phase - 4.0f;
    }
    return 0.0f;
}

float sweep(float from, float to, float x, bool exponential) {
    if (to <= 0 || to == from) return from;
    return exponential ? from * std::pow(to / from, x) : from + (to - from) * x;
}

float fall(float x, bool exponential) {
    if (!exponential) return 1.0f - x;
    static const float kEnd = std::exp(-5.0f);
    return (std::exp(-5.0f * x) - kEnd) / (1.0f - kEnd); // reaches exactly zero at x = 1
}

float envelopeAt(const ClipEnvelope& e, float t, float duration) {
    if (e.none) return 1.0f;
    float level;
    if (t < e.attack) {
        level = t / e.attack;
    } else {
        float u = t - e.attack;
        if (e.sustain < 0) {
            float d = e.decay >= 0 ? e.decay : std::max(duration - e.attack, 0.0f);
            level = (d > 0 && u < d) ? fall(u / d, e.exponential) : 0.0f;
        } else {
            float d = std::max(e.decay, 0.0f);
            level =
                (d > 0 && u < d) ? e.sustain + (1.0f - e.sustain) * fall(u / d, e.exponential) : e.sustain;
        }
    }
    if (e.release > 0 && t > duration - e.release) level *= std::max(0.0f, (duration - t) / e.release);
    return level;
}

struct NoteSpan {
    float start, duration, fromHz, toHz;
};

// Where a span's samples go. Without looping, whatever runs past the end is cut. In a loop
// it wraps onto the start (a release tail rings into the next pass), and a drone (a span
// without an envelope that reaches the end) runs on for a seam's length and is crossfaded
// over its own start, so neither the waveform nor a filter's warm-up clicks at the seam.
struct Placement {
    bool loop = false;
    long seam = 0; // samples
};

void renderSpan(std::vector<float>& mix, int sampleRate, const ClipLayer& layer, const NoteSpan& span,
                const Placement& place, Random& rng) {
    const float sr = float(sampleRate);
    const long n = long(mix.size());
    const long first = std::lround(span.start * sr);
    const long count = std::lround(span.duration * sr);
    const bool noise = layer.kind == ClipLayerKind::Noise;
    const bool drone = place.loop && layer.envelope.none && place.seam > 0 && first + count >= n;
    const long total = drone ? n - first + place.seam : count;
    float phase = 0, stage1 = 0, stage2 = 0;
    for (long j = 0; j < total; ++j) {
        long i = first + j;
        if (i >= n && !place.loop) break;
        float t = float(j) / sr;
        float x = std::min(t / span.duration, 1.0f);
        float s;
        if (noise) {
            s = rng.range(-1.0f, 1.0f);
        } else {
            float dt = sweep(span.fromHz, span.toHz, x, layer.exponentialSweep) / sr;
            s = waveAt(layer.wave, phase, dt);
            phase = wrap(phase + dt);
        }
        if (layer.lowpass > 0) {
            // Two one-pole stages: a 12 dB/octave slope makes rumble out of noise, one stage barely does.
            float cutoff = sweep(layer.lowpass, layer.lowpassEnd, x, layer.exponentialSweep);
            float a = 1.0f - std::exp(-kTwoPi * cutoff / sr);
            stage1 += a * (s - stage1);
            stage2 += a * (stage1 - stage2);
            s = stage2;
        }
        s *= layer.gain * envelopeAt(layer.envelope, t, span.duration);
        if (drone) {
            // Fade the own start in and the run-on out: equal gain for a tone (the two
            // match), equal power for noise (they do not).
            long k = i < n ? i : i - n;
            float w = k < place.seam ? float(k) / float(place.seam) : 1.0f;
            if (i >= n)
                w = 1.0f - w;
            else if (first > 0)
                w = 1.0f;
            s *= noise ? std::sqrt(w) : w;
        }
        mix[size_t(i % n)] += s;
    }
}

} // namespace

AudioClip renderClip(const ClipDescription& d, std::string_view name) {
    AudioClip clip;
    clip.name = std::string(name);
    clip.sampleRate = d.sampleRate;
    clip.loopHint = d.loop;
    std::vector<float> mix(size_t(std::lround(d.length() * float(d.sampleRate))), 0.0f);
    const uint64_t seed = d.hasSeed ? d.seed : nameSeed(name);
    Placement place;
    place.loop = d.loop && !mix.empty();
    place.seam = std::min(std::lround(0.05f * float(d.sampleRate)), long(mix.size() / 4));
    for (size_t li = 0; li < d.layers.size(); ++li) {
        const ClipLayer& layer = d.layers[li];
        // A stream per layer: editing one layer leaves the noise of the others alone.
        Random rng(seed + 0x9E3779B97F4A7C15ull * (li + 1));
        for (int rep = 0; rep < layer.repeatCount; ++rep) {
            float start = layer.start + float(rep) * layer.repeatInterval;
            if (layer.kind != ClipLayerKind::Sequence) {
                renderSpan(mix, d.sampleRate, layer,
                           {start, layer.duration, layer.frequency, layer.endFrequency}, place, rng);
                continue;
            }
            for (size_t k = 0; k < layer.notes.size(); ++k) {
                if (layer.notes[k] <= 0) continue; // a rest
                float hz = layer.notes[k];
                renderSpan(mix, d.sampleRate, layer, {start + float(k) * layer.step, layer.step, hz, hz},
                           place, rng);
            }
        }
    }
    clip.samples.resize(mix.size());
    for (size_t i = 0; i < mix.size(); ++i) {
        float v = std::clamp(mix[i] * d.gain, -1.0f, 1.0f);
        clip.samples[i] = int16_t(std::lround(v * 32767.0f));
    }
    return clip;
}

AudioClipResult synthesizeClip(const nlohmann::json& description, std::string_view name) {
    AudioClipResult result;
    ClipDescription d;
    std::string error;
    if (!parseClipDescription(description, d, error)) {
        result.error = "clip '" + std::string(name) + "': " + error;
        return result;
    }
    result.clip = renderClip(d, name);
    return result;
}

} // namespace tf
