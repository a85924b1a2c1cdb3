// Project settings: any bytes are read or refused with a message, never a crash.
#include "platform/core/ContentFile.h"
#include "platform/core/ProjectSettings.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tf::JsonFile file = tf::parseJsonText(std::string(reinterpret_cast<const char*>(data), size), "project.json");
    if (!file.value) return 0;
    tf::ProjectLoad load = tf::parseProjectSettings(*file.value, "project.json", ".");
    if (load.settings)
        for (int a = 0; a < 32; ++a) (void)load.settings->layersCollide(a, 31 - a);
    return 0;
}
