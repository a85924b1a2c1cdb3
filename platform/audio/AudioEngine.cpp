/*
 * Keeps the state of voices, one-shots and listeners, and runs its own clock for every sound,
 * while the backend is only told what to render. Clips are registered first; play and playOneShot
 * then start sounds through startSound, the setters pass changes on through updateSounds, and
 * advance moves the times on and ends what has run out. Because clip data and playing times live
 * here, setBackend can rebuild everything on another output. Voices and listeners are reached by
 * index and generation, and a call with a stale id changes nothing.
 */
#include "platform/audio/AudioEngine.h"

#include "platform/audio/SilentAudioBackend.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>

namespace tf {

// backend_ is filled from the start, so the other methods call it without a null check. The
// constructor below delegates here for the same reason.
AudioEngine::AudioEngine() : backend_(std::make_unique<SilentAudioBackend>()) {}

AudioEngine::AudioEngine(std::unique_ptr<AudioBackend> backend) : AudioEngine() {
    setBackend(std::move(backend));
}

AudioEngine::~AudioEngine() = default;

// ---------------------------------------------------------------------------------------
// Backend

bool AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    // The result is false only when the given backend failed to open and the silent one took its
    // place. A null backend asks for the silent one and is not in itself a failure.
    bool opened = true;
    std::string error;
    if (!backend) backend = std::make_unique<SilentAudioBackend>();
    if (!backend->open(error)) {
        log::warning("audio: ", backend->name(), " output unavailable (",
                     error.empty() ? "no reason given" : error, "); using the silent backend");
        backend = std::make_unique<SilentAudioBackend>();
        backend->open(error);
        opened = false;
    }
    // The old backend is destroyed here without a stopSound for its sounds. The clips must be
    // uploaded before the loop below starts any sound that uses them.
    backend_ = std::move(backend);
    for (size_t i = 0; i < clips_.size(); ++i)
        backend_->uploadClip(AudioClipId{uint32_t(i + 1)}, clips_[i]);
    pushListener();
    // Sounds carry on from where the clock has them on the new output.
    for (Voice& v : voices_) {
        if (!v.alive) continue;
        // startSound gives the sound a new key and passes its current time as the offset, so a
        // sound 1.5 seconds in resumes at 1.5 seconds.
        if (v.playing) startSound(v, v.main, v.loop);
        for (Sound& s : v.oneShots)
            startSound(v, s, false);
    }
    return opened;
}

void AudioEngine::useSilentBackend() {
    std::unique_ptr<AudioBackend> silent = std::make_unique<SilentAudioBackend>();
    setBackend(std::move(silent));
}

// ---------------------------------------------------------------------------------------
// Clips

AudioClipId AudioEngine::addClip(AudioClip clip) {
    // Names are unique: a second clip of the same name is discarded and the caller gets the first
    // one's id.
    if (auto it = clipsByName_.find(clip.name); it != clipsByName_.end()) {
        log::warning("audio: clip '", clip.name, "' is defined twice; keeping the first");
        return it->second;
    }
    clips_.push_back(std::move(clip));
    // Ids are positions plus one, taken after the push, so the first clip gets 1 and 0 stays free
    // to mean no clip.
    AudioClipId id{uint32_t(clips_.size())};
    // The name is read from the stored clip because the parameter has been moved from.
    clipsByName_.emplace(clips_.back().name, id);
    backend_->uploadClip(id, clips_.back());
    return id;
}

AudioClipId AudioEngine::findClip(std::string_view name) const {
    auto it = clipsByName_.find(std::string(name));
    return it == clipsByName_.end() ? AudioClipId{} : it->second;
}

const AudioClip* AudioEngine::clip(AudioClipId id) const {
    if (id.value == 0 || id.value > clips_.size()) return nullptr;
    return &clips_[id.value - 1];
}

// An unknown id counts as length 0, which play and playOneShot refuse just like an empty clip.
float AudioEngine::clipLength(AudioClipId id) const {
    const AudioClip* c = clip(id);
    return c ? c->length() : 0.0f;
}

// ---------------------------------------------------------------------------------------
// Voices

AudioEngine::Voice* AudioEngine::voice(AudioVoiceId v) {
    // The generation tells a slot's present owner from earlier ones: after slot 3 is destroyed and
    // reused, an id holding the old generation no longer matches and gives null.
    if (v.index >= voices_.size() || !voices_[v.index].alive || voices_[v.index].gen != v.gen) return nullptr;
    return &voices_[v.index];
}

const AudioEngine::Voice* AudioEngine::voice(AudioVoiceId v) const {
    return const_cast<AudioEngine*>(this)->voice(v);
}

AudioVoiceId AudioEngine::createVoice() {
    uint32_t index;
    if (!freeVoices_.empty()) {
        index = freeVoices_.back();
        freeVoices_.pop_back();
    } else {
        index = uint32_t(voices_.size());
        voices_.emplace_back();
    }
    Voice& v = voices_[index];
    // The generation must outlive the reset below; going back to the default could make an old id
    // valid again.
    uint32_t gen = v.gen;
    // Room for every one-shot a voice may hold, kept when the slot is reused: firing in play
    // allocates nothing.
    std::vector<Sound> shots = std::move(v.oneShots);
    shots.clear();
    shots.reserve(kMaxOneShotsPerVoice);
    v = Voice{};
    v.oneShots = std::move(shots);
    v.gen = gen;
    v.alive = true;
    ++liveVoices_;
    return {index, gen};
}

void AudioEngine::destroyVoice(AudioVoiceId id) {
    Voice* v = voice(id);
    if (!v) return;
    // This must come before alive is cleared: stop looks the voice up by id and would otherwise
    // return early, leaving its sounds running in the backend.
    stop(id);
    v->alive = false;
    // The new generation makes every copy of the old id stale at once. On overflow it wraps to 1,
    // skipping 0.
    v->gen = v->gen == UINT32_MAX ? 1 : v->gen + 1;
    freeVoices_.push_back(id.index);
    --liveVoices_;
}

// Builds the full set of values for one sound from its voice. The main clip has a volumeScale of
// 1; a one-shot scales the voice's volume, so 0.5 with a scale of 0.5 gives a gain of 0.25.
// Listener volume is left out because it travels separately through pushListener.
AudioSoundParams AudioEngine::params(const Voice& v, const Sound& s, bool loop) const {
    AudioSoundParams p;
    p.gain = v.mute ? 0.0f : v.volume * s.volumeScale;
    p.pitch = v.pitch;
    p.loop = loop;
    p.spatial = v.spatial;
    p.position = v.position;
    p.minDistance = v.minDistance;
    p.maxDistance = v.maxDistance;
    p.offset = s.time;
    return p;
}

void AudioEngine::startSound(Voice& v, Sound& s, bool loop) {
    // The counter only goes up, even when a sound is restarted on a new backend, which keeps the
    // backend's rule that keys are not reused.
    s.key = nextSoundKey_++;
    backend_->startSound(s.key, s.clip, params(v, s, loop));
}

// Volume, pitch, mute and position belong to the voice, so a change reaches its one-shots as well
// as its main clip; looping reaches the main clip alone.
void AudioEngine::updateSounds(const Voice& v) {
    if (v.playing) backend_->updateSound(v.main.key, params(v, v.main, v.loop));
    for (const Sound& s : v.oneShots)
        backend_->updateSound(s.key, params(v, s, false));
}

void AudioEngine::stopMain(Voice& v) {
    if (!v.playing) return;
    backend_->stopSound(v.main.key);
    v.playing = false;
    v.main = Sound{};
}

void AudioEngine::setClip(AudioVoiceId id, AudioClipId clip) {
    Voice* v = voice(id);
    // Setting the same clip again lets it play on. A different clip stops the main sound but not
    // the one-shots, which carry their own clip ids.
    if (!v || v->clip == clip) return;
    stopMain(*v);
    v->clip = clip;
}

AudioClipId AudioEngine::clipOf(AudioVoiceId id) const {
    const Voice* v = voice(id);
    return v ? v->clip : AudioClipId{};
}

void AudioEngine::setVolume(AudioVoiceId id, float volume) {
    Voice* v = voice(id);
    // std::clamp would let a NaN through, so non-finite values are turned away and the old volume
    // stays.
    if (!v || !std::isfinite(volume)) return;
    v->volume = std::clamp(volume, 0.0f, 1.0f);
    updateSounds(*v);
}

float AudioEngine::volume(AudioVoiceId id) const {
    const Voice* v = voice(id);
    return v ? v->volume : 0.0f;
}

void AudioEngine::setPitch(AudioVoiceId id, float pitch) {
    Voice* v = voice(id);
    if (!v || !std::isfinite(pitch)) return;
    // Pitch also sets the speed of the clock in advance, so a change alters when the sound ends,
    // not just how it is heard.
    v->pitch = std::clamp(pitch, kMinPitch, kMaxPitch);
    updateSounds(*v);
}

float AudioEngine::pitch(AudioVoiceId id) const {
    const Voice* v = voice(id);
    return v ? v->pitch : 1.0f;
}

void AudioEngine::setMute(AudioVoiceId id, bool mute) {
    Voice* v = voice(id);
    if (!v) return;
    v->mute = mute;
    updateSounds(*v);
}

bool AudioEngine::mute(AudioVoiceId id) const {
    const Voice* v = voice(id);
    return v && v->mute;
}

void AudioEngine::setLoop(AudioVoiceId id, bool loop) {
    Voice* v = voice(id);
    if (!v) return;
    // This works on a sound in progress: with looping switched off, advance ends it the next time
    // it reaches the clip's end.
    v->loop = loop;
    updateSounds(*v);
}

bool AudioEngine::loop(AudioVoiceId id) const {
    const Voice* v = voice(id);
    return v && v->loop;
}

void AudioEngine::setSpatial(AudioVoiceId id, bool spatial) {
    Voice* v = voice(id);
    if (!v) return;
    v->spatial = spatial;
    updateSounds(*v);
}

bool AudioEngine::spatial(AudioVoiceId id) const {
    const Voice* v = voice(id);
    return v && v->spatial;
}

void AudioEngine::setPosition(AudioVoiceId id, const vec3& position) {
    Voice* v = voice(id);
    if (!v || !std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) return;
    v->position = position;
    // A non-spatial voice only stores the position; setSpatial sends it along when it is switched
    // on later.
    if (v->spatial) updateSounds(*v);
}

vec3 AudioEngine::position(AudioVoiceId id) const {
    const Voice* v = voice(id);
    return v ? v->position : vec3(0);
}

void AudioEngine::setDistanceRange(AudioVoiceId id, float minDistance, float maxDistance) {
    Voice* v = voice(id);
    if (!v || !std::isfinite(minDistance) || !std::isfinite(maxDistance)) return;
    // The floor of 0.01 keeps the division in effectiveGain away from zero, and the next line
    // keeps the maximum from falling below the minimum, which std::clamp requires.
    v->minDistance = std::max(minDistance, 0.01f);
    v->maxDistance = std::max(maxDistance, v->minDistance);
    updateSounds(*v);
}

bool AudioEngine::play(AudioVoiceId id) {
    Voice* v = voice(id);
    if (!v || clipLength(v->clip) <= 0) return false;
    // Playing again restarts the main clip from 0 rather than layering it; overlapping sounds need
    // playOneShot.
    stopMain(*v);
    // The key of 0 is a placeholder that startSound replaces.
    v->main = Sound{0, v->clip, 0.0f, 1.0f};
    v->playing = true;
    startSound(*v, v->main, v->loop);
    return true;
}

void AudioEngine::stop(AudioVoiceId id) {
    Voice* v = voice(id);
    if (!v) return;
    stopMain(*v);
    for (const Sound& s : v->oneShots)
        backend_->stopSound(s.key);
    v->oneShots.clear();
}

bool AudioEngine::playOneShot(AudioVoiceId id, AudioClipId clip, float volumeScale) {
    Voice* v = voice(id);
    if (!v || clipLength(clip) <= 0 || !std::isfinite(volumeScale)) return false;
    // When the voice is full, the oldest one-shot makes way for the new one. New ones are added at
    // the back, so the front is the oldest.
    if (int(v->oneShots.size()) >= kMaxOneShotsPerVoice) {
        backend_->stopSound(v->oneShots.front().key);
        v->oneShots.erase(v->oneShots.begin());
    }
    v->oneShots.push_back(Sound{0, clip, 0.0f, std::max(volumeScale, 0.0f)});
    startSound(*v, v->oneShots.back(), false);
    return true;
}

bool AudioEngine::isPlaying(AudioVoiceId id) const {
    const Voice* v = voice(id);
    return v && v->playing;
}

int AudioEngine::oneShotCount(AudioVoiceId id) const {
    const Voice* v = voice(id);
    return v ? int(v->oneShots.size()) : 0;
}

std::vector<AudioClipId> AudioEngine::oneShotClips(AudioVoiceId id) const {
    std::vector<AudioClipId> out;
    if (const Voice* v = voice(id))
        for (const Sound& s : v->oneShots)
            out.push_back(s.clip);
    return out;
}

float AudioEngine::time(AudioVoiceId id) const {
    const Voice* v = voice(id);
    return v && v->playing ? v->main.time : 0.0f;
}

// Works out here what a listener should hear, without asking the backend; with no enabled listener
// the result is 0.
float AudioEngine::effectiveGain(AudioVoiceId id) const {
    const Voice* v = voice(id);
    const Listener* l = activeListener();
    if (!v || !l || v->mute) return 0.0f;
    float gain = listenerVolume_ * v->volume;
    if (v->spatial) {
        // The clamped inverse-distance model OpenAL applies with a rolloff of 1.
        float d = std::clamp(glm::length(v->position - l->position), v->minDistance, v->maxDistance);
        // With a minimum distance of 1, a voice 4 units away is heard at a quarter of its gain.
        // Anything nearer than the minimum gets the full gain, and beyond the maximum it falls no
        // further.
        gain *= v->minDistance / d;
    }
    return gain;
}

// ---------------------------------------------------------------------------------------
// Listeners

AudioEngine::Listener* AudioEngine::listener(AudioListenerId l) {
    if (l.index >= listeners_.size() || !listeners_[l.index].alive || listeners_[l.index].gen != l.gen)
        return nullptr;
    return &listeners_[l.index];
}

const AudioEngine::Listener* AudioEngine::listener(AudioListenerId l) const {
    return const_cast<AudioEngine*>(this)->listener(l);
}

// The enabled listener created first wins. Slots are reused, so creation order is kept in order
// and not read from the index.
const AudioEngine::Listener* AudioEngine::activeListener() const {
    const Listener* best = nullptr;
    for (const Listener& l : listeners_)
        if (l.alive && l.enabled && (!best || l.order < best->order)) best = &l;
    return best;
}

AudioListenerId AudioEngine::createListener() {
    uint32_t index;
    if (!freeListeners_.empty()) {
        index = freeListeners_.back();
        freeListeners_.pop_back();
    } else {
        index = uint32_t(listeners_.size());
        listeners_.emplace_back();
    }
    Listener& l = listeners_[index];
    uint32_t gen = l.gen;
    l = Listener{};
    l.gen = gen;
    l.alive = true;
    l.order = nextListenerOrder_++;
    // The new listener may be the one now heard, so the choice is made again and sent.
    pushListener();
    return {index, gen};
}

void AudioEngine::destroyListener(AudioListenerId id) {
    Listener* l = listener(id);
    if (!l) return;
    l->alive = false;
    l->gen = l->gen == UINT32_MAX ? 1 : l->gen + 1;
    freeListeners_.push_back(id.index);
    // Hearing passes to the next enabled listener in creation order, or falls silent when there is
    // none.
    pushListener();
}

void AudioEngine::setListenerEnabled(AudioListenerId id, bool enabled) {
    Listener* l = listener(id);
    if (!l || l->enabled == enabled) return;
    l->enabled = enabled;
    pushListener();
}

bool AudioEngine::listenerEnabled(AudioListenerId id) const {
    const Listener* l = listener(id);
    return l && l->enabled;
}

void AudioEngine::setListenerPose(AudioListenerId id, const vec3& position, const quat& rotation) {
    Listener* l = listener(id);
    if (!l) return;
    l->position = position;
    l->rotation = rotation;
    // Poses of the other listeners are only stored; pushListener sends them if one of those
    // becomes active.
    if (l == activeListener()) pushListener();
}

void AudioEngine::setListenerVolume(float volume) {
    if (!std::isfinite(volume)) return;
    listenerVolume_ = std::clamp(volume, 0.0f, 1.0f);
    pushListener();
}

// With no active listener the defaults go out, whose gain of 0 silences the output while the
// voices' clocks run on.
void AudioEngine::pushListener() {
    AudioListenerParams p;
    if (const Listener* l = activeListener()) {
        p.gain = listenerVolume_;
        p.position = l->position;
        p.rotation = l->rotation;
    }
    backend_->setListener(p);
}

// ---------------------------------------------------------------------------------------
// Clock

void AudioEngine::advance(float dt) {
    // Checked before dt, so a lost output is replaced even on a step of zero length. The switch
    // restarts the sounds at their current times before this step is added.
    if (!backend_->connected()) {
        log::warning("audio: ", backend_->name(), " output lost; using the silent backend");
        useSilentBackend();
    }
    // Written as a negation so that NaN is refused along with zero and negative steps.
    if (!(dt > 0) || !std::isfinite(dt)) return;
    for (Voice& v : voices_) {
        if (!v.alive) continue;
        const float step = dt * v.pitch;
        if (v.playing) {
            float length = clipLength(v.main.clip);
            v.main.time += step;
            // A looping sound keeps its overshoot: a 2 second clip at 1.9, with dt 0.1 and pitch
            // 2, reaches 2.1 and wraps to about 0.1. A sound that does not loop is stopped and its
            // time returns to 0.
            if (v.main.time >= length) {
                if (v.loop && length > 0)
                    v.main.time = std::fmod(v.main.time, length);
                else
                    stopMain(v);
            }
        }
        // Moves a one-shot on and reports whether it has finished, stopping it in the backend
        // first because its key is lost once it is erased.
        auto ended = [&](Sound& s) {
            s.time += step;
            if (s.time < clipLength(s.clip)) return false;
            backend_->stopSound(s.key);
            return true;
        };
        // remove_if keeps the survivors in order, which playOneShot relies on to find the oldest
        // at the front.
        v.oneShots.erase(std::remove_if(v.oneShots.begin(), v.oneShots.end(), ended), v.oneShots.end());
    }
}

} // namespace tf
