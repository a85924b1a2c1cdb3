#pragma once
// The bot's seat in a running game: the player's view of the world and the player's
// controls, through the same input path (and recording) as a person's devices.
#include "bot/BotSeat.h"

namespace tf {

class World;
class Input;

class BotSeatWorld : public BotSeat {
  public:
    BotSeatWorld(World& world, Input& input, vec2 screen = {1280, 720});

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
    int64_t viewFrame_ = -1;
};

} // namespace tf
