#pragma once
// The settings store's keys of the player's own settings (the Settings panel writes them):
//   "graphicsQuality" int:   -1 (the default) Auto, the level the device's memory picks;
//                            else the index of the project's quality level, kept as chosen
//   "lookSensitivity" float: the camera's mouse and stick speed, 1.0 by default
//   "invertLook"      int:   1 turns the vertical look round, 0 (the default) does not
//   "minimapNorthUp"  int:   1 keeps north at the top of the minimap, 0 (the default) the heading
namespace tf {

inline constexpr const char* kGraphicsQualityKey = "graphicsQuality";
inline constexpr const char* kLookSensitivityKey = "lookSensitivity";
inline constexpr const char* kInvertLookKey = "invertLook";
inline constexpr const char* kMinimapNorthUpKey = "minimapNorthUp";

inline constexpr int kGraphicsQualityAuto = -1;
inline constexpr float kDefaultLookSensitivity = 1.0f;

} // namespace tf
