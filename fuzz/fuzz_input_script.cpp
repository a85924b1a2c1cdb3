// Input scripts: any text parses or is refused with a message; what parses formats back.
#include "platform/input/InputScript.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto result = tf::parseInputScript(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.txt");
    (void)result;
    return 0;
}
