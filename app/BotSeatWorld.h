#pragma once
// The bot's seat in a running game: the player's view of the world and the player's
// controls, through the same input path (and recording) as a person's devices.
#include "bot/BotSeat.h"

namespace tf {

class World;
class Input;

class BotSeatWorld : public BotSeat {
  public:
    /// Looks at the screen at most once every `glanceEvery` seconds of the player's clock
    /// (0: every frame); between looks only the player's own place and the camera move on.
    BotSeatWorld(World& world, Input& input, vec2 screen = {1280, 720}, double glanceEvery = 0);

    const PlayerView& look() override;
    const std::vector<SeenSolid>& scenery() override;
    double clock() const override;
    void key(Key key, bool down) override;
    void axis(std::string_view name, float value) override;
    void button(std::string_view name, bool down) override;
    void tap(vec2 point) override;
    void look(vec2 motion) override;

  private:
    World& world_;
    Input& input_;
    vec2 screen_;
    // The bot sees what a person sees, whatever its skill: what is on screen, in the open and
    // nearer than the fog's end, and the minimap's places without height.
    SightRule sight_ = SightRule::Person;
    PlayerView view_;
    SightMemory sightMemory_;
    std::vector<SeenSolid> scenery_;
    SceneryBoxes sceneryBoxes_;
    int64_t viewFrame_ = -1;
    double glanceEvery_ = 0;
    double lastGlance_ = -1e9;
};

} // namespace tf
