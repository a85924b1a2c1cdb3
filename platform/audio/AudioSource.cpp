/*
 * Keeps a component's sound settings and passes them to one engine voice. Settings the voice uses
 * reach it through push(), which setters, play calls and the per-frame sync() lead to; it brings
 * the fields into range and sends just what differs from the pushed_ copy. ensureVoice() makes the
 * voice when there is none and must run before anything is played, while stop and query calls work
 * on whatever voice exists. Without an AudioSystem the fields still change but reach no engine.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

#include <algorithm>
#include <cmath>

namespace tf {

TF_COMPONENT(AudioSource, Component) {
    AudioSource::describe(t);
}

// A static member, so it can take pointers to private fields. Reflection then writes them without
// going through the setters, which is why push() sanitizes first.
void AudioSource::describe(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip_)
        .field("volume", &AudioSource::volume_)
        .field("pitch", &AudioSource::pitch_)
        .field("mute", &AudioSource::mute_)
        .field("loop", &AudioSource::loop_)
        .field("playOnAwake", &AudioSource::playOnAwake_)
        .field("spatialBlend", &AudioSource::spatialBlend_)
        .field("minDistance", &AudioSource::minDistance_)
        .field("maxDistance", &AudioSource::maxDistance_);
    t.op("Play", &AudioSource::play).op("Stop", &AudioSource::stop);
}

namespace {
// From this blend up a source is rendered in 3D; the engine has no in-between.
constexpr float kSpatialFrom = 0.5f;

// Non-finite input takes the fallback, since std::clamp would hand a NaN back unchanged.
void keepIn(float& v, float lo, float hi, float fallback) {
    v = std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}
} // namespace

// --- Playback --------------------------------------------------------------------------------

void AudioSource::play() {
    if (!isActiveAndEnabled()) return;
    // ensureVoice() also pushes pending field changes, so a clip or pitch written by reflection
    // this frame applies before playback starts.
    if (AudioEngine* engine = ensureVoice()) engine->play(voice_); // no clip: nothing to play
}

void AudioSource::stop() {
    if (AudioSystem* s = system()) s->engine().stop(voice_);
}

void AudioSource::playOneShot(const std::string& clipName, float volumeScale) {
    if (!isActiveAndEnabled()) return;
    AudioEngine* engine = ensureVoice();
    if (!engine) return;
    if (clipName.empty()) {
        // Shares warned_ with the unknown names, so this message too is logged once per source.
        if (warned_.insert("").second)
            log::warning("audio source ", entity().path(), ": one-shot without a clip");
        return;
    }
    if (AudioClipId clip = resolve(*engine, clipName)) engine->playOneShot(voice_, clip, volumeScale);
}

bool AudioSource::isPlaying() const {
    AudioSystem* s = system();
    return s && s->engine().isPlaying(voice_);
}

float AudioSource::time() const {
    AudioSystem* s = system();
    return s ? s->engine().time(voice_) : 0.0f;
}

// --- Settings --------------------------------------------------------------------------------

void AudioSource::setClip(const std::string& clipName) {
    clip_ = clipName;
    if (AudioSystem* s = system(); s && s->engine().isValid(voice_)) push(s->engine());
}

void AudioSource::setVolume(float volume) {
    if (!std::isfinite(volume)) return;
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (AudioSystem* s = system(); s && s->engine().isValid(voice_)) push(s->engine());
}

void AudioSource::setPitch(float pitch) {
    if (!std::isfinite(pitch)) return;
    pitch_ = std::clamp(pitch, AudioEngine::kMinPitch, AudioEngine::kMaxPitch);
    if (AudioSystem* s = system(); s && s->engine().isValid(voice_)) push(s->engine());
}

void AudioSource::setMute(bool mute) {
    mute_ = mute;
    if (AudioSystem* s = system(); s && s->engine().isValid(voice_)) push(s->engine());
}

void AudioSource::setLoop(bool loop) {
    loop_ = loop;
    if (AudioSystem* s = system(); s && s->engine().isValid(voice_)) push(s->engine());
}

void AudioSource::setSpatialBlend(float blend) {
    if (!std::isfinite(blend)) return;
    spatialBlend_ = std::clamp(blend, 0.0f, 1.0f);
    if (AudioSystem* s = system(); s && s->engine().isValid(voice_)) push(s->engine());
}

void AudioSource::setDistanceRange(float minDistance, float maxDistance) {
    if (!std::isfinite(minDistance) || !std::isfinite(maxDistance)) return;
    // Stored as given; push() puts the pair in order, so a minimum of 600 with a maximum of 100
    // ends as 600 and 600.
    minDistance_ = minDistance;
    maxDistance_ = maxDistance;
    if (AudioSystem* s = system(); s && s->engine().isValid(voice_)) push(s->engine());
}

// --- Lifecycle -------------------------------------------------------------------------------

void AudioSource::onEnable() {
    ensureVoice();
    if (playOnAwake_ && !clip_.empty()) play();
}

// The voice itself is kept for the next enable; only its sounds end.
void AudioSource::onDisable() {
    stop();
}

void AudioSource::onDestroy() {
    if (AudioSystem* s = system(); s && voice_) s->releaseVoice(voice_);
    voice_ = {};
}

// --- Engine side -----------------------------------------------------------------------------

AudioSystem* AudioSource::system() const {
    return world().system<AudioSystem>();
}

AudioEngine* AudioSource::ensureVoice() {
    AudioSystem* s = system();
    if (!s) return nullptr;
    AudioEngine& engine = s->engine();
    if (!engine.isValid(voice_)) {
        voice_ = s->createVoice(id());
        // The -1 entries of a fresh Pushed match no sanitized value, so the push below sends every
        // numeric setting and flag to the new voice.
        pushed_ = Pushed{};
    }
    push(engine);
    engine.setPosition(voice_, transform().position()); // a 3D sound starts where the entity is
    return &engine;
}

void AudioSource::sanitize() {
    // Content and reflection write the fields directly; the setters' rules apply here.
    keepIn(volume_, 0.0f, 1.0f, 1.0f);
    keepIn(pitch_, AudioEngine::kMinPitch, AudioEngine::kMaxPitch, 1.0f);
    keepIn(spatialBlend_, 0.0f, 1.0f, 0.0f);
    // The minimum goes first because it is the lower bound of the maximum; its cap of 1e9 keeps
    // the bounds of the next clamp in order.
    keepIn(minDistance_, 0.01f, 1e9f, 1.0f);
    keepIn(maxDistance_, minDistance_, 1e9f, std::max(500.0f, minDistance_));
}

// Gives a null id for an empty or unknown name. An unknown one is logged once per source, however
// often push() and playOneShot() look it up.
AudioClipId AudioSource::resolve(AudioEngine& engine, const std::string& name) {
    if (name.empty()) return {};
    AudioClipId clip = engine.findClip(name);
    if (!clip && warned_.insert(name).second)
        log::warning("audio source ", entity().path(), ": no clip named \"", name, "\"");
    return clip;
}

// Expects voice_ to be valid. Sanitizing comes first: a NaN compares unequal to itself, so it
// would be sent again on every call.
void AudioSource::push(AudioEngine& engine) {
    sanitize();
    Pushed& p = pushed_;
    // An unknown name is looked up again only once more clips have been loaded.
    const bool retry = !p.clipId && !clip_.empty() && p.clipCount != engine.clipCount();
    if (clip_ != p.clip || retry) {
        p.clip = clip_;
        p.clipId = resolve(engine, clip_);
        // An unresolved name now waits for the count to change: if it failed with 12 clips loaded,
        // later pushes skip the lookup while there are still 12.
        p.clipCount = engine.clipCount();
        engine.setClip(voice_, p.clipId);
    }
    if (volume_ != p.volume) engine.setVolume(voice_, p.volume = volume_);
    if (pitch_ != p.pitch) engine.setPitch(voice_, p.pitch = pitch_);
    if (int(mute_) != p.mute) engine.setMute(voice_, (p.mute = mute_) != 0);
    if (int(loop_) != p.loop) engine.setLoop(voice_, (p.loop = loop_) != 0);
    if (spatialBlend_ != p.spatialBlend)
        engine.setSpatial(voice_, (p.spatialBlend = spatialBlend_) >= kSpatialFrom);
    if (minDistance_ != p.minDistance || maxDistance_ != p.maxDistance)
        engine.setDistanceRange(voice_, p.minDistance = minDistance_, p.maxDistance = maxDistance_);
}

void AudioSource::sync(AudioEngine& engine) {
    push(engine);
    engine.setPosition(voice_, transform().position());
}

} // namespace tf
