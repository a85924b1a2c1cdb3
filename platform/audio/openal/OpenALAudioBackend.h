#pragma once
// Sound output through OpenAL Soft, for the windowed build only (headless code never links
// it). Clips become buffers once; each playing sound borrows a source from a pool. Linking
// this file registers it as the device backend (see AudioBackendFactory.h); the device is
// the default one, or the one named by the TRIFORM_AUDIO_DEVICE environment variable.
// OpenAL has one current context per process, so keep one of these open at a time.
#include "platform/audio/AudioBackend.h"

#include <memory>
#include <string>

namespace tf {

class OpenALAudioBackend final : public AudioBackend {
  public:
    /// An empty name opens the default device.
    explicit OpenALAudioBackend(std::string deviceName = {});
    ~OpenALAudioBackend() override;

    const char* name() const override { return "openal"; }
    bool open(std::string& error) override;
    bool connected() const override;
    void uploadClip(AudioClipId id, const AudioClip& clip) override;
    void startSound(uint64_t sound, AudioClipId clip, const AudioSoundParams& params) override;
    void updateSound(uint64_t sound, const AudioSoundParams& params) override;
    void stopSound(uint64_t sound) override;
    void setListener(const AudioListenerParams& params) override;

    /// Sources the device reports as playing.
    int playingSoundCount() const override;
    /// The name the device reports, once open.
    std::string openedDeviceName() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace tf
