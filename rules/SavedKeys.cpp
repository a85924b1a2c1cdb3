/*
 * Lists the saved keys as one table and reads and writes them by type. The typed reads share
 * readWith, which falls back to the key's absent value; writes go straight to the store, and a
 * null store counts as a failed write. durableKeys is filtered from the same table, so it needs no
 * list of its own.
 */
#include "rules/SavedKeys.h"

#include <sstream>

namespace tf {

namespace {

template <class T> SavedKeyRow row(const SavedKey<T>& k) {
    SavedKeyRow r{k.name, StoreType::Int, {}, k.durable};
    if constexpr (std::is_same_v<T, int32_t>) {
        r.absent = std::to_string(k.absent);
    } else if constexpr (std::is_same_v<T, float>) {
        r.type = StoreType::Float;
        // A stream prints 1.0f as "1", where std::to_string would give "1.000000".
        std::ostringstream s;
        s << k.absent;
        r.absent = s.str();
    } else {
        r.type = StoreType::Text;
        r.absent = std::string(k.absent);
    }
    return r;
}

// The saved value, or the key's absent value. A key saved with another type is read all the
// same, so that the store's warning names it.
template <class T, class Get> auto readWith(const Store* store, const SavedKey<T>& key, StoreType type, Get get) {
    using R = decltype(get(*store));
    // Converting to R, the getter's return type, lets the returns agree for the deduced auto.
    if (!store) return R(key.absent);
    const auto saved = store->typeOf(key.name);
    if (!saved) return R(key.absent);
    R value = get(*store);
    return *saved == type ? value : R(key.absent);
}

} // namespace

const std::vector<SavedKeyRow>& savedKeys() {
    using namespace keys;
    // Built on the first call and shared afterwards. A key declared in SavedKeys.h must be added
    // here too, or it is missing from both the listing and durableKeys.
    static const std::vector<SavedKeyRow> table = {
        row(Cash),  row(PlayerData),      row(currentLevel), row(levelComplete),  row(myRobot),
        row(Music), row(timer),           row(lives),        row(lookSensitivity), row(invertLook),
        row(minimapNorthUp), row(graphicsQuality),
    };
    return table;
}

std::vector<std::string> durableKeys() {
    std::vector<std::string> out;
    for (const SavedKeyRow& r : savedKeys())
        if (r.durable) out.emplace_back(r.name);
    return out;
}

int32_t readKey(const Store* store, const SavedKey<int32_t>& key) {
    return readWith(store, key, StoreType::Int, [&](const Store& s) { return s.getInt(key.name); });
}

float readKey(const Store* store, const SavedKey<float>& key) {
    return readWith(store, key, StoreType::Float, [&](const Store& s) { return s.getFloat(key.name); });
}

std::string readKey(const Store* store, const SavedKey<std::string_view>& key) {
    return readWith(store, key, StoreType::Text, [&](const Store& s) { return s.getString(key.name); });
}

bool writeKey(Store* store, const SavedKey<int32_t>& key, int32_t value) {
    return store && store->setInt(key.name, value);
}

bool writeKey(Store* store, const SavedKey<float>& key, float value) {
    return store && store->setFloat(key.name, value);
}

bool writeKey(Store* store, const SavedKey<std::string_view>& key, std::string_view value) {
    return store && store->setString(key.name, value);
}

} // namespace tf
