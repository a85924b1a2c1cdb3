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
    // The bot does not yet see only what a person sees: its ground map cannot yet find the way
    // through the mountain pass, where what it must collect lies beyond walls and fog, so
    // there it would lose. It still acts and moves as a person does (BotSkill).
    SightRule sight_ = SightRule::Frustum;
    PlayerView view_;
    std::vector<SeenSolid> scenery_;
    int64_t viewFrame_ = -1;
};

} // namespace tf
