#pragma once
// Silences and restores every sound of the scene for the pause and result screens. The lists
// are rebuilt every frame, so sounds created after the level started are always included.
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Reflection.h"

#include <vector>

namespace tf {

class SoundManager : public Component {
  public:
    std::vector<Ref<AudioSource>> audioSources;
    std::vector<Ref<AudioListener>> audioListener;

    /// Always null: the slot is never assigned (nothing uses the accessor).
    static SoundManager* Instance() { return _instance; }

    void MuteAll();
    void UnMuteAll();

    void start() override;
    void update() override;

  private:
    void refresh();
    static SoundManager* _instance;
    std::vector<AudioSource*> foundSources_;
    std::vector<AudioListener*> foundListeners_;
};

} // namespace tf
