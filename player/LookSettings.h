#pragma once
// The player's look settings, read from the settings store and handed to every camera rig of
// the player's forms: "lookSensitivity" (float, a multiplier, 1 when absent) and "invertLook"
// (int, 1 flips up and down, 0 when absent). While the look button is held the window keeps
// the pointer (relative mouse mode), so a long drag never stops at the screen's edge. Also
// "minimapNorthUp" (int, 1 keeps the minimap's north up, 0 turns it with the player's heading).
#include "platform/core/Reflection.h"
#include "rules/PlayerSettingsKeys.h"

namespace tf {

class LookSettings : public Component {
  public:
    float sensitivity = 1; // as last read
    bool invert = false;
    bool northUp = false; // the minimap keeps north up instead of turning with the player

    /// Reads the store again (the settings panel may have changed it).
    void Refresh();

    void start() override;
    void update() override;
    void onDisable() override;

  private:
    double nextRead_ = 0;
};

} // namespace tf
