#include "rules/Cash.h"

#include "platform/store/Store.h"

#include <algorithm>

namespace tf {

int32_t addCash(int32_t balance, int64_t amount) {
    // Past 2^32 either way every balance ends at a limit, and the 64-bit sum stays exact.
    constexpr int64_t kSpan = int64_t(1) << 32;
    amount = std::clamp(amount, -kSpan, kSpan);
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t(balance) + amount, INT32_MIN, INT32_MAX));
}

int32_t readCash(const Store* store) {
    return readKey(store, keys::Cash);
}

bool payCash(Store* store, int64_t amount) {
    if (!store) return false;
    return writeKey(store, keys::Cash, addCash(readCash(store), amount));
}

} // namespace tf
