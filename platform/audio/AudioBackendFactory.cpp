#include "platform/audio/AudioBackendFactory.h"

#include "platform/audio/SilentAudioBackend.h"

namespace tf {
namespace {
// Constant-initialised, so a registrar running during static initialisation finds it ready.
AudioBackendFactory g_factory = nullptr;
} // namespace

void setAudioBackendFactory(AudioBackendFactory factory) {
    g_factory = factory;
}
bool hasAudioBackendFactory() {
    return g_factory != nullptr;
}

std::unique_ptr<AudioBackend> makeAudioBackend(bool wantDevice) {
    if (wantDevice && g_factory) {
        if (auto backend = g_factory()) return backend;
    }
    return std::make_unique<SilentAudioBackend>();
}

} // namespace tf
