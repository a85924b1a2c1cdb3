#pragma once
// The settings keys the store must sync to the disk on every write: the player's money and
// the robots the player owns. The game declares them to the store at start-up.
#include "progression/Cash.h"

#include <string>
#include <vector>

namespace tf {

/// The settings key of the robot ownership record.
inline constexpr const char* kOwnershipKey = "PlayerData";

/// The keys whose writes must survive a power cut.
inline std::vector<std::string> durableKeys() {
    return {kCashKey, kOwnershipKey};
}

} // namespace tf
