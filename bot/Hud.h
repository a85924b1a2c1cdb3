#pragma once
// What the bot reads off the screen in a level: the clock, the targets still left, the form in
// play, the health bar, the lock light, and the result panels.
#include "platform/packages/observation/PlayerView.h"

#include <string>
#include <string_view>

namespace tf {

enum class Form { Unknown, Robot, Car, Flyer };

const char* formName(Form f);

struct TargetsLeft {
    bool known = false;
    int robots = 0, vehicles = 0, flyers = 0;
    int enemies() const { return robots + vehicles + flyers; }
};

struct HudReading {
    bool inLevel = false; // the clock is on screen
    std::string clock;    // as shown ("" when it shows nothing)
    TargetsLeft left;
    Form form = Form::Unknown;
    int health = -1;      // percent of the bar, -1 when no bar is shown
    int briefedTime = -1; // the level's time as the briefing states it (-1 when not shown)
    bool locked = false;  // the lock light is lit
    bool airborne = false; // the robot's land button shows: it is off the ground
    bool won = false, lost = false;
};

HudReading readHud(const PlayerView& v);

/// The text drawn right under the text `label`, about in line with it ("" if none).
std::string textUnder(const PlayerView& v, std::string_view label);

/// The first button on screen whose label starts with `prefix` (the labels carry their keys).
const UiDrawItem* buttonStartingWith(const PlayerView& v, std::string_view prefix);

} // namespace tf
