#pragma once
// The Settings panel's player settings, each saved at once under its key (PlayerSettingsKeys.h):
// the graphics quality (Auto, then the project's levels by name; `NextQuality` steps through
// them and applies the choice), the look speed (`LookSpeedUp`, `LookSpeedDown`, in steps of
// 0.25 from 0.25 to 3), the inverted vertical look and the minimap's north-up orientation
// (the two toggles).
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"

#include <string>

namespace tf {

class Text;
class Toggle;

class PlayerSettings : public Component {
  public:
    Ref<Text> qualityLabel;
    Ref<Text> lookSpeedLabel;
    Ref<Toggle> invertLook;
    Ref<Toggle> minimapNorthUp;

    /// Auto, then each level of the quality table, then Auto again.
    void NextQuality();
    void LookSpeedUp();
    void LookSpeedDown();

    /// "Graphics: Auto (" and the level the device's memory picks ")", or "Graphics: " and the
    /// chosen level.
    std::string qualityWords() const;

    void start() override;

  private:
    void stepLookSpeed(float by);
    void show();
};

} // namespace tf
