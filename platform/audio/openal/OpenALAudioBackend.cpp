/*
 * Plays clips through OpenAL: open creates the device and context, uploadClip turns samples into
 * one buffer per clip id, and startSound ties a buffer to a source borrowed from a pool. A sound
 * holds its source until stopSound, a restart under the same number or the destructor takes it
 * back, even if it has already played to its end. Until open succeeds there is no context, and
 * uploads, starts and listener changes do nothing. So the order is open, then upload, then start.
 */
#include "platform/audio/openal/OpenALAudioBackend.h"
#include "platform/audio/openal/QuietAudioLibraries.h"

#include "platform/audio/AudioBackendFactory.h"
#include "platform/core/Log.h"

#include <AL/al.h>
#include <AL/alc.h>
#ifdef __EMSCRIPTEN__ // the browser's OpenAL has no extension header; the one constant it needs
#ifndef ALC_CONNECTED
#define ALC_CONNECTED 0x313
#endif
#else
#include <AL/alext.h>
#endif

#include <cstdlib>
#include <unordered_map>
#include <vector>

namespace tf {
namespace {

// OpenAL Soft's default limit; asking for more only produces errors.
constexpr int kMaxSources = 256;

// The game's world is left-handed (+z forward); OpenAL's is right-handed (-z forward).
void toAL(const vec3& v, ALfloat out[3]) {
    // Mirroring one axis switches handedness: (1, 2, 3) becomes (1, 2, -3). Positions and listener
    // directions must both pass through here, or they would disagree about which way is forward.
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

} // namespace

struct OpenALAudioBackend::Impl {
    std::string wantedDevice;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool canTellDisconnect = false;
    std::unordered_map<uint32_t, ALuint> buffers; // by clip id
    std::unordered_map<uint64_t, ALuint> sounds;  // playing sound -> source
    // Stopped sources with no buffer, ready for reuse. Between calls a generated source is either
    // here or in sounds, so sourceCount equals the two sizes added together.
    std::vector<ALuint> freeSources;
    int sourceCount = 0;
    bool warnedFull = false;

    // Returns 0 when no source can be had, which is not a valid source name in OpenAL. Sources are
    // reused before new ones are generated.
    ALuint takeSource() {
        if (!freeSources.empty()) {
            ALuint s = freeSources.back();
            freeSources.pop_back();
            return s;
        }
        if (sourceCount < kMaxSources) {
            // Clears any older error, so the check below sees only the result of alGenSources. The
            // device may refuse before 256 is reached; sourceCount then stays as it is and the
            // next call tries again.
            alGetError();
            ALuint s = 0;
            alGenSources(1, &s);
            if (alGetError() == AL_NO_ERROR) {
                ++sourceCount;
                return s;
            }
        }
        // Logged once per backend, or a full pool would log for each dropped sound.
        if (!warnedFull) {
            log::warning("audio: OpenAL has no free source (", sourceCount,
                         " in use); extra sounds are dropped");
            warnedFull = true;
        }
        return 0;
    }

    // Used for both starting and updating. Relative mode, position and rolloff are set in both
    // branches because a pooled source may still carry the values of a sound of the other kind.
    void apply(ALuint s, const AudioSoundParams& p) {
        alSourcef(s, AL_GAIN, p.gain);
        alSourcef(s, AL_PITCH, p.pitch);
        alSourcei(s, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
        if (p.spatial) {
            ALfloat pos[3];
            toAL(p.position, pos);
            alSourcei(s, AL_SOURCE_RELATIVE, AL_FALSE);
            alSourcefv(s, AL_POSITION, pos);
            // With the distance model chosen in open and a rolloff of 1, the gain is min /
            // distance between the two limits: min 2 at distance 8 gives 2 / (2 + 6) = 0.25. Past
            // maxDistance it stops falling but is not silent: with max 50 it stays at 2 / 50 =
            // 0.04.
            alSourcef(s, AL_REFERENCE_DISTANCE, p.minDistance);
            alSourcef(s, AL_MAX_DISTANCE, p.maxDistance);
            alSourcef(s, AL_ROLLOFF_FACTOR, 1.0f);
        } else {
            // At the listener and never attenuated.
            alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(s, AL_POSITION, 0, 0, 0);
            alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
        }
    }

    void release(ALuint s) {
        // Stopping comes first, because OpenAL refuses to change the buffer of a playing source.
        // Detaching lets the destructor delete the buffer later. The entry in sounds is left to
        // the caller.
        alSourceRewind(s);
        alSourcei(s, AL_BUFFER, 0);
        freeSources.push_back(s);
    }
};

OpenALAudioBackend::OpenALAudioBackend(std::string deviceName) : impl_(std::make_unique<Impl>()) {
    impl_->wantedDevice = std::move(deviceName);
}

OpenALAudioBackend::~OpenALAudioBackend() {
    Impl& m = *impl_;
    if (!m.context) {
        if (m.device) alcCloseDevice(m.device);
        return;
    }
    // A backend replacing this one may already have made its own context current.
    ALCcontext* previous = alcGetCurrentContext();
    // Source and buffer calls act on the current context, so this one must be current during the
    // clean-up.
    alcMakeContextCurrent(m.context);
    // Moves the sources still in use to freeSources, so the next loop deletes them all. Buffers go
    // after that, once no source refers to them.
    for (auto& [sound, source] : m.sounds)
        m.release(source);
    for (ALuint s : m.freeSources)
        alDeleteSources(1, &s);
    for (auto& [clip, buffer] : m.buffers)
        alDeleteBuffers(1, &buffer);
    // A context must not be current when it is destroyed. Another backend's context is made
    // current again instead of being cleared.
    alcMakeContextCurrent(previous == m.context ? nullptr : previous);
    alcDestroyContext(m.context);
    alcCloseDevice(m.device);
}

bool OpenALAudioBackend::open(std::string& error) {
    Impl& m = *impl_;
    if (m.context) return true;
    const char* wanted = m.wantedDevice.empty() ? nullptr : m.wantedDevice.c_str();
    quietAudioLibraries();
    m.device = alcOpenDevice(wanted);
    if (!m.device) {
        error = wanted ? "cannot open the sound device '" + m.wantedDevice + "'"
                       : "no sound device could be opened";
        return false;
    }
    m.context = alcCreateContext(m.device, nullptr);
    // On failure both handles return to null, so open can be tried again and the destructor finds
    // nothing to free.
    if (!m.context || !alcMakeContextCurrent(m.context)) {
        error = "the sound device opened but refused a context";
        if (m.context) alcDestroyContext(m.context);
        m.context = nullptr;
        alcCloseDevice(m.device);
        m.device = nullptr;
        return false;
    }
    m.canTellDisconnect = alcIsExtensionPresent(m.device, "ALC_EXT_disconnect") == ALC_TRUE;
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    log::info("audio: OpenAL output on '", openedDeviceName(), "'");
    return true;
}

bool OpenALAudioBackend::connected() const {
    const Impl& m = *impl_;
    // Without the disconnect extension a loss cannot be noticed, so an opened device counts as
    // connected.
    if (!m.device || !m.canTellDisconnect) return m.device != nullptr;
    ALCint on = ALC_TRUE;
    alcGetIntegerv(m.device, ALC_CONNECTED, 1, &on);
    return on == ALC_TRUE;
}

void OpenALAudioBackend::uploadClip(AudioClipId id, const AudioClip& clip) {
    Impl& m = *impl_;
    // The first upload of an id wins; a repeat is ignored, so sounds using that buffer are not
    // disturbed.
    if (!m.context || clip.samples.empty() || m.buffers.count(id.value)) return;
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    // The size is in bytes: 22050 samples make 44100. OpenAL copies the data, so the clip need not
    // outlive this call.
    alBufferData(buffer, AL_FORMAT_MONO16, clip.samples.data(),
                 ALsizei(clip.samples.size() * sizeof(int16_t)), clip.sampleRate);
    if (ALenum e = alGetError(); e != AL_NO_ERROR) {
        log::warning("audio: OpenAL refused clip '", clip.name, "' (OpenAL error ", e, ")");
        alDeleteBuffers(1, &buffer);
        return;
    }
    m.buffers.emplace(id.value, buffer);
}

void OpenALAudioBackend::startSound(uint64_t sound, AudioClipId clip, const AudioSoundParams& params) {
    Impl& m = *impl_;
    auto buffer = m.buffers.find(clip.value);
    if (!m.context || buffer == m.buffers.end()) return;
    // Frees the old source first, so a restart works even with a full pool. An unknown clip has
    // returned above and leaves the old sound playing.
    stopSound(sound);
    ALuint s = m.takeSource();
    if (!s) return;
    alSourcei(s, AL_BUFFER, ALint(buffer->second));
    m.apply(s, params);
    // A pooled source was rewound on release, so an offset of zero needs no call.
    if (params.offset > 0) alSourcef(s, AL_SEC_OFFSET, params.offset);
    alSourcePlay(s);
    m.sounds.emplace(sound, s);
}

void OpenALAudioBackend::updateSound(uint64_t sound, const AudioSoundParams& params) {
    Impl& m = *impl_;
    if (auto it = m.sounds.find(sound); it != m.sounds.end()) m.apply(it->second, params);
}

void OpenALAudioBackend::stopSound(uint64_t sound) {
    Impl& m = *impl_;
    auto it = m.sounds.find(sound);
    if (it == m.sounds.end()) return;
    m.release(it->second);
    m.sounds.erase(it);
}

void OpenALAudioBackend::setListener(const AudioListenerParams& params) {
    if (!impl_->context) return;
    ALfloat pos[3], orientation[6];
    toAL(params.position, pos);
    // The orientation is forward then up, three floats each. With no rotation, forward (0, 0, 1)
    // becomes (0, 0, -1).
    toAL(params.rotation * vec3(0, 0, 1), orientation);
    toAL(params.rotation * vec3(0, 1, 0), orientation + 3);
    alListenerf(AL_GAIN, params.gain);
    alListenerfv(AL_POSITION, pos);
    alListenerfv(AL_ORIENTATION, orientation);
}

int OpenALAudioBackend::playingSoundCount() const {
    int playing = 0;
    for (const auto& [sound, source] : impl_->sounds) {
        // Asks OpenAL, since sounds also holds those that have ended but were not stopped.
        ALint state = AL_STOPPED;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        playing += state == AL_PLAYING;
    }
    return playing;
}

std::string OpenALAudioBackend::openedDeviceName() const {
    if (!impl_->device) return {};
    const ALCchar* name = alcGetString(impl_->device, ALC_DEVICE_SPECIFIER);
    return name ? name : "";
}

namespace {
std::unique_ptr<AudioBackend> makeOpenALBackend() {
    // Read when the backend is created; if unset, the empty name selects the default device.
    const char* device = std::getenv("TRIFORM_AUDIO_DEVICE");
    return std::make_unique<OpenALAudioBackend>(device ? device : "");
}
// Linking this file into the windowed build is what gives it sound.
[[maybe_unused]] const bool kRegistered = (setAudioBackendFactory(&makeOpenALBackend), true);
} // namespace

} // namespace tf
