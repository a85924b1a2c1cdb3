#pragma once
// The settings store's keys of the player's own settings (the Settings panel writes them),
// by the names their readers use; the keys themselves are rows of the table in SavedKeys.h:
//   "graphicsQuality" int:   -1 (the default) Auto, the level the device's memory picks;
//                            else the index of the project's quality level, kept as chosen
//   "lookSensitivity" float: the camera's mouse and stick speed, 1.0 by default
//   "invertLook"      int:   1 turns the vertical look round, 0 (the default) does not
//   "minimapNorthUp"  int:   1 keeps north at the top of the minimap, 0 (the default) the heading
#include "rules/SavedKeys.h"

namespace tf {

inline constexpr const char* kGraphicsQualityKey = keys::graphicsQuality.name;
inline constexpr const char* kLookSensitivityKey = keys::lookSensitivity.name;
inline constexpr const char* kInvertLookKey = keys::invertLook.name;
inline constexpr const char* kMinimapNorthUpKey = keys::minimapNorthUp.name;

inline constexpr int kGraphicsQualityAuto = keys::graphicsQuality.absent;
inline constexpr float kDefaultLookSensitivity = keys::lookSensitivity.absent;

} // namespace tf
