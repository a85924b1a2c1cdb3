#pragma once
// The player's robot carries one of three tags, one per form: who counts as "the player".
#include "platform/core/Entity.h"

#include <array>
#include <string_view>

namespace tf {

inline constexpr std::string_view kPlayerTag = "Player";           // walking robot
inline constexpr std::string_view kPlayerCarTag = "PlayerCar";     // car
inline constexpr std::string_view kPlayerCarFlyTag = "PlayerCarFly"; // flying car
inline constexpr std::array<std::string_view, 3> kPlayerTags = {kPlayerTag, kPlayerCarTag, kPlayerCarFlyTag};

/// Whether the entity is the player in any of its three forms.
inline bool isPlayer(const Entity& e) {
    for (std::string_view tag : kPlayerTags)
        if (e.compareTag(tag)) return true;
    return false;
}

} // namespace tf
