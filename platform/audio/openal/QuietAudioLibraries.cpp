#include "platform/audio/openal/QuietAudioLibraries.h"

#include <cstdlib>
#ifndef __EMSCRIPTEN__ // the browser's audio has no ALSA beneath it
#include <dlfcn.h>
#endif

namespace tf {
namespace {

// ALSA's error handler type: file, line, function, error code, then a printf format.
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);

[[maybe_unused]] void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

} // namespace

void quietAudioLibraries() {
    static bool done = false;
    if (done) return;
    done = true;
    setenv("ALSOFT_LOGLEVEL", "0", 0); // an explicit setting wins
#ifndef __EMSCRIPTEN__
    // OpenAL loads ALSA itself, by name; loading it first (and keeping it) lets us reach the
    // same library's handler before OpenAL probes for a card.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa) return;
    using SetHandler = int (*)(AlsaErrorHandler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&ignoreAlsaError);
#endif
}

} // namespace tf
