#pragma once
// Every key the game saves in the settings store, in one table: its name, its type, the value
// it reads as when absent, and whether it is durable (its writes are synced to the disk before
// they return, so that a power cut loses no money or robot). The game declares the durable
// ones to the store at start-up.
#include "platform/store/Store.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tf {

/// A saved key of type T (int32_t, float or std::string_view for a text).
template <class T> struct SavedKey {
    const char* name;
    T absent; // the value read when the key is not saved (or there is no store)
    bool durable;
};

namespace keys {
inline constexpr SavedKey<int32_t> Cash{"Cash", 0, true};                  // the player's money
inline constexpr SavedKey<std::string_view> PlayerData{"PlayerData", "", true}; // robots owned
inline constexpr SavedKey<int32_t> currentLevel{"currentLevel", 0, false};  // the level chosen to play
inline constexpr SavedKey<int32_t> levelComplete{"levelComplete", 0, false}; // the highest level opened
inline constexpr SavedKey<int32_t> myRobot{"myRobot", 0, false};            // the robot chosen
inline constexpr SavedKey<int32_t> Music{"Music", 0, false};                // 1: sound muted
inline constexpr SavedKey<float> timer{"timer", 0.0f, false};
inline constexpr SavedKey<int32_t> lives{"lives", 0, false};
inline constexpr SavedKey<float> lookSensitivity{"lookSensitivity", 1.0f, false}; // look speed factor
inline constexpr SavedKey<int32_t> invertLook{"invertLook", 0, false};           // 1: vertical look inverted
inline constexpr SavedKey<int32_t> minimapNorthUp{"minimapNorthUp", 0, false};   // 1: the map keeps north up
inline constexpr SavedKey<int32_t> graphicsQuality{"graphicsQuality", -1, false}; // quality level; -1 Auto
} // namespace keys

/// The settings key of the robot ownership record.
inline constexpr const char* kOwnershipKey = keys::PlayerData.name;

/// One row of the table, for listing and checks.
struct SavedKeyRow {
    std::string_view name;
    StoreType type;
    std::string absent; // as the store lists values
    bool durable;
};

/// The whole table, in the order above.
const std::vector<SavedKeyRow>& savedKeys();

/// The keys whose writes must survive a power cut.
std::vector<std::string> durableKeys();

/// The saved value, or the key's absent value when there is no store, the key is not saved,
/// or it is saved with another type (the store warns of that once).
int32_t readKey(const Store* store, const SavedKey<int32_t>& key);
float readKey(const Store* store, const SavedKey<float>& key);
std::string readKey(const Store* store, const SavedKey<std::string_view>& key);

/// Writes the value; false when there is no store or the write failed.
bool writeKey(Store* store, const SavedKey<int32_t>& key, int32_t value);
bool writeKey(Store* store, const SavedKey<float>& key, float value);
bool writeKey(Store* store, const SavedKey<std::string_view>& key, std::string_view value);

} // namespace tf
