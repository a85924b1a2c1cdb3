#pragma once
// The backend of headless runs and of machines without a sound device: accepts everything
// and plays nothing.
#include "platform/audio/AudioBackend.h"

namespace tf {

class SilentAudioBackend final : public AudioBackend {
  public:
    const char* name() const override { return "silent"; }
    bool open(std::string&) override { return true; }
    void uploadClip(AudioClipId, const AudioClip&) override {}
    void startSound(uint64_t, AudioClipId, const AudioSoundParams&) override {}
    void updateSound(uint64_t, const AudioSoundParams&) override {}
    void stopSound(uint64_t) override {}
    void setListener(const AudioListenerParams&) override {}
};

} // namespace tf
