#pragma once
// A sound emitter on an entity: one engine voice with a clip (by name), volume, pitch, mute,
// loop and a 2D / 3D blend, plus one-shots played alongside it.
//
// The voice lives in the world's AudioSystem: it is made when the source is first enabled on
// an active entity (or on the first play), follows the entity's position each frame, and is
// freed when the component is destroyed. Disabling the source or deactivating its entity
// stops everything it plays; a source that is not active and enabled does not play. With
// play on awake, every enable plays the clip (when one is named).
//
// Without an AudioSystem (headless tests without audio) a source keeps its settings and does
// nothing else: it never plays and isPlaying() is false.
//
// Content fields: "clip", "volume", "pitch", "mute", "loop", "playOnAwake", "spatialBlend",
// "minDistance", "maxDistance". Set them through the setters for an immediate effect; values
// written by reflection (content, bindings) reach the voice by the next frame.
#include "platform/audio/AudioEngine.h"
#include "platform/core/Reflection.h"

#include <string>
#include <unordered_set>

namespace tf {

class AudioSystem;

class AudioSource : public Component {
  public:
    /// Plays the clip from the start (restarting it if it plays). Nothing when the source is
    /// not active and enabled, names no clip or names an unknown one.
    void play();
    /// Stops the clip and every one-shot of this source.
    void stop();
    /// Plays `clipName` once at volume × volumeScale alongside the clip, with this source's
    /// pitch, mute and position. Never loops; an unknown name warns once.
    void playOneShot(const std::string& clipName, float volumeScale = 1.0f);
    /// Whether the clip is playing (one-shots are not counted), on the engine's clock.
    bool isPlaying() const;
    /// Seconds into the clip (0 when it is not playing).
    float time() const;

    const std::string& clip() const { return clip_; }
    /// A different clip stops the one playing (one-shots carry on).
    void setClip(const std::string& clipName);
    float volume() const { return volume_; }
    /// Clamped to [0, 1]; non-finite values are ignored.
    void setVolume(float volume);
    float pitch() const { return pitch_; }
    /// Playback speed (a clip lasts length / pitch). Clamped to the engine's range.
    void setPitch(float pitch);
    /// A muted source keeps playing (and its clock running), unheard.
    bool mute() const { return mute_; }
    void setMute(bool mute);
    bool loop() const { return loop_; }
    void setLoop(bool loop);
    bool playOnAwake() const { return playOnAwake_; }
    void setPlayOnAwake(bool on) { playOnAwake_ = on; }
    /// 0 is heard as it is (music, interface), 1 is placed in the world and fades with
    /// distance. The engine renders one or the other: from 0.5 up the source is 3D.
    float spatialBlend() const { return spatialBlend_; }
    void setSpatialBlend(float blend);
    float minDistance() const { return minDistance_; }
    float maxDistance() const { return maxDistance_; }
    void setDistanceRange(float minDistance, float maxDistance);

    /// The engine voice (null until one is made, and without an AudioSystem).
    AudioVoiceId voice() const { return voice_; }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    /// Registers the content fields and operations (used by the type registration only).
    static void describe(TypeBuilder<AudioSource>& t);

  private:
    friend class AudioSystem;
    struct Pushed {
        std::string clip;
        AudioClipId clipId;
        int clipCount = -1; // the engine's clip count when the name last failed to resolve
        float volume = -1, pitch = -1, spatialBlend = -1, minDistance = -1, maxDistance = -1;
        int mute = -1, loop = -1;
    };
    AudioSystem* system() const;
    /// The voice, made on first need; null without a system.
    AudioEngine* ensureVoice();
    /// Sends the settings that changed since the last push to the voice.
    void push(AudioEngine& engine);
    /// The frame's sync from the AudioSystem: settings and the entity's position.
    void sync(AudioEngine& engine);
    AudioClipId resolve(AudioEngine& engine, const std::string& name);
    void sanitize();

    std::string clip_;
    float volume_ = 1;
    float pitch_ = 1;
    bool mute_ = false;
    bool loop_ = false;
    bool playOnAwake_ = true;
    float spatialBlend_ = 0;
    float minDistance_ = 1;
    float maxDistance_ = 500;

    AudioVoiceId voice_;
    Pushed pushed_;
    std::unordered_set<std::string> warned_; // unknown clip names already reported
};

} // namespace tf
