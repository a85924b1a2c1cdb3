#pragma once
// The ears of the scene, usually on the camera. Its engine listener hears while the
// component is enabled on an active entity (Component::setEnabled switches it) and follows
// the entity's pose each frame. With several, the earliest enabled one hears; with none
// enabled the game is silent. Without an AudioSystem it only keeps its enabled flag.
#include "platform/audio/AudioEngine.h"
#include "platform/core/Reflection.h"

namespace tf {

class AudioSystem;

class AudioListener : public Component {
  public:
    /// Whether the engine listener of this component is enabled (false without a system).
    bool listening() const;
    /// The engine listener (null until first enabled, and without an AudioSystem).
    AudioListenerId listenerId() const { return listener_; }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

  private:
    friend class AudioSystem;
    AudioSystem* system() const;
    void sync(AudioEngine& engine);

    AudioListenerId listener_;
};

} // namespace tf
