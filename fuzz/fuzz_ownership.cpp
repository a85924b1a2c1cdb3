// The robot ownership record: decoding any text either fails with a reason or gives a value
// that encodes back to the same text.
#include "progression/BinaryFormatterExtensions.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    tf::BinaryFormatter f;
    auto decoded = tf::BinaryFormatterExtensions::DeserializeFromString(f, text);
    if (decoded.ok() == !decoded.error.empty()) std::abort(); // exactly one of value and reason
    if (decoded.ok()) {
        auto again = tf::BinaryFormatterExtensions::DeserializeFromString(
            f, tf::BinaryFormatterExtensions::SerializeToString(f, *decoded.value));
        if (!again.ok() || *again.value != *decoded.value) std::abort();
    }
    return 0;
}
