#pragma once
// Chooses the audio backend without making headless code link a sound library: the
// windowed build registers its device backend here from a static registrar in its own
// library; everything else gets the silent backend.
#include "platform/audio/AudioBackend.h"

#include <memory>

namespace tf {

using AudioBackendFactory = std::unique_ptr<AudioBackend> (*)();

/// Installs the factory used for device output (null removes it).
void setAudioBackendFactory(AudioBackendFactory factory);
bool hasAudioBackendFactory();

/// The registered device backend when `wantDevice` and one is registered, else the silent
/// one. The result is not opened yet: AudioEngine::setBackend opens it and falls back.
std::unique_ptr<AudioBackend> makeAudioBackend(bool wantDevice);

} // namespace tf
