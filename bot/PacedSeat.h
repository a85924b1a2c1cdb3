#pragma once
// A person's hands on the bot's seat: the controls the bot sets are held back and passed on
// together, at most `movesPerSecond` times a second (a move may push the stick and press a
// button at once, as a thumb and a finger do). What the bot sees is passed straight through.
#include "bot/BotSeat.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tf {

class PacedSeat : public BotSeat {
  public:
    PacedSeat(BotSeat& seat, double movesPerSecond);

    /// Passes on what is held back once a move is due, then looks.
    const PlayerView& look() override;
    const std::vector<SeenSolid>& scenery() override { return seat_.scenery(); }
    double clock() const override { return seat_.clock(); }
    void key(Key key, bool down) override { hold(keys_, keysDone_, keysLater_, key, down); }
    void axis(std::string_view name, float value) override { axes_[std::string(name)] = value; }
    void button(std::string_view name, bool down) override {
        hold(buttons_, buttonsDone_, buttonsLater_, std::string(name), down);
    }
    void tap(vec2 point) override { tap_ = point; }
    void look(vec2 motion) override { motion_ += motion; }

    /// Moves made so far.
    int moves() const { return moves_; }

  private:
    bool pending() const;
    /// A press let go of before the hands passed it on is still made: the release follows
    /// with the next move.
    template <class K>
    static void hold(std::map<K, bool>& wanted, const std::map<K, bool>& done, std::map<K, bool>& later, const K& k,
                     bool down) {
        bool& want = wanted[k];
        auto it = done.find(k);
        bool made = it != done.end() && it->second;
        if (!down && want && !made) {
            later[k] = true;
            return;
        }
        later.erase(k);
        want = down;
    }

    BotSeat& seat_;
    double every_;
    double lastMove_ = -1e9;
    int moves_ = 0;
    // What the bot asks for, and what the hands last did.
    std::map<Key, bool> keys_, keysDone_, keysLater_; // later: released with the next move
    std::map<std::string, float> axes_, axesDone_;
    std::map<std::string, bool> buttons_, buttonsDone_, buttonsLater_;
    std::optional<vec2> tap_;
    vec2 motion_{0.0f};
};

} // namespace tf
