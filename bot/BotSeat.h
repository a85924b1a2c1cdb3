#pragma once
// The automatic player's seat: what it may see and what it may touch. It sees the screen as
// a player does (the things in view and on the minimap, the HUD's texts and buttons) and it
// acts only through a player's controls: keys, the named axes and buttons a controller or
// the touch controls feed, and taps on the screen. It never reaches into the game.
#include "platform/input/Key.h"
#include "platform/packages/observation/PlayerView.h"

#include <string_view>
#include <vector>

namespace tf {

class BotSeat {
  public:
    virtual ~BotSeat() = default;
    /// The screen as it is now.
    virtual const PlayerView& look() = 0;
    /// The scenery on screen and in the minimap's picture now (dearer to look at than the rest).
    virtual const std::vector<SeenSolid>& scenery() = 0;
    /// Seconds of the player's own clock (wall time as the game steps it), for pacing.
    virtual double clock() const = 0;
    virtual void key(Key key, bool down) = 0;
    /// A stick or touch joystick axis ("Horizontal", "Vertical", ...), held until changed.
    virtual void axis(std::string_view name, float value) = 0;
    /// A controller or on-screen button ("Jump", "Fire1", ...), held until released.
    virtual void button(std::string_view name, bool down) = 0;
    /// A tap (or click) at a point of the screen, in pixels.
    virtual void tap(vec2 point) = 0;
    /// Mouse motion in pixels (looking around).
    virtual void look(vec2 motion) = 0;
};

} // namespace tf
