#pragma once
// Where the mixer's decisions go: a device (OpenAL, in the windowed build) or nowhere.
// The engine decides what plays and for how long; a backend only renders it, so a backend
// that cannot keep up or has no device never changes game state.
#include "platform/audio/AudioClip.h"
#include "platform/core/Math.h"

#include <cstdint>
#include <string>

namespace tf {

/// One playing sound (a voice's main clip or one of its one-shots), as the backend sees it.
struct AudioSoundParams {
    float gain = 1; // volume × mute × one-shot scale; distance and listener not included
    float pitch = 1;
    bool loop = false;
    bool spatial = false; // false: heard at the listener, unattenuated
    vec3 position{0};
    float minDistance = 1; // inverse-distance attenuation, clamped to [min, max]
    float maxDistance = 500;
    float offset = 0; // seconds into the clip to start from (used when starting only)
};

struct AudioListenerParams {
    float gain = 0; // global listener volume, 0 when no listener is enabled
    vec3 position{0};
    quat rotation{1, 0, 0, 0}; // forward is +z, up +y
};

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    /// Opens the output. False, with a reason in `error`, when it cannot; the engine then
    /// drops this backend for the silent one.
    virtual bool open(std::string& error) = 0;
    /// False once the output has gone away (for example an unplugged device).
    virtual bool connected() const { return true; }
    /// Sounds the output is rendering right now (diagnostics and tests; 0 when it renders none).
    virtual int playingSoundCount() const { return 0; }

    /// Called once per clip, before any sound uses it.
    virtual void uploadClip(AudioClipId id, const AudioClip& clip) = 0;
    /// `sound` keys are never reused while the backend lives.
    virtual void startSound(uint64_t sound, AudioClipId clip, const AudioSoundParams& params) = 0;
    virtual void updateSound(uint64_t sound, const AudioSoundParams& params) = 0;
    virtual void stopSound(uint64_t sound) = 0;
    virtual void setListener(const AudioListenerParams& params) = 0;
};

} // namespace tf
