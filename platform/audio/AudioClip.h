#pragma once
// A sound ready to play: mono 16-bit PCM synthesised from a content description.
#include <cstdint>
#include <string>
#include <vector>

namespace tf {

struct AudioClip {
    std::string name;
    int sampleRate = 22050;
    std::vector<int16_t> samples;
    /// The description's loop hint; voices loop only when their own flag says so.
    bool loopHint = false;

    /// Length in seconds.
    float length() const { return sampleRate > 0 ? float(samples.size()) / float(sampleRate) : 0.0f; }
};

/// A clip registered with the audio engine; 0 names no clip.
struct AudioClipId {
    uint32_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const AudioClipId&) const = default;
};

} // namespace tf
