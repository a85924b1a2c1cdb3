// Clip descriptions: every clip is read or refused; small ones are also synthesised (the
// size bound itself is checked by the description reader).
#include "platform/audio/ClipDescription.h"
#include "platform/audio/ClipSynth.h"
#include "platform/core/ContentFile.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tf::JsonFile file = tf::parseJsonText(std::string(reinterpret_cast<const char*>(data), size), "clips.json");
    if (!file.value || !file.value->is_object()) return 0;
    for (auto it = file.value->begin(); it != file.value->end(); ++it) {
        tf::ClipDescription d;
        std::string error;
        if (!tf::parseClipDescription(nlohmann::json(it.value()), d, error)) continue;
        if (d.synthesisSamples() <= 200000) (void)tf::renderClip(d, it.key());
    }
    return 0;
}
