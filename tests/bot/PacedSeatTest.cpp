// A person's hands on the bot's seat: the controls change at most ten times a second, and a
// press let go of at once is still made.
#include "bot/PacedSeat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tf {
namespace {

/// A seat that notes every control change with the time it was made.
class NotingSeat : public BotSeat {
  public:
    double now = 0;
    std::vector<std::pair<double, std::string>> changes;
    PlayerView view;
    std::vector<SeenSolid> solids;

    const PlayerView& look() override { return view; }
    const std::vector<SeenSolid>& scenery() override { return solids; }
    double clock() const override { return now; }
    void key(Key, bool down) override { note(std::string("key ") + (down ? "down" : "up")); }
    void axis(std::string_view name, float value) override { note(std::string(name) + " " + std::to_string(value)); }
    void button(std::string_view name, bool down) override { note(std::string(name) + (down ? " down" : " up")); }
    void tap(vec2) override { note("tap"); }
    void look(vec2) override { note("look"); }

  private:
    void note(std::string what) { changes.push_back({now, std::move(what)}); }
};

TEST(PacedSeat, TheControlsChangeAtMostTenTimesASecond) {
    NotingSeat hands;
    PacedSeat seat(hands, 10);
    // A restless driver: a new stick position and a button every frame of 1/50 s.
    for (int frame = 0; frame < 200; ++frame) {
        hands.now = frame * 0.02;
        seat.look();
        seat.axis("Horizontal", float(frame % 7) / 7.0f);
        seat.button("Fire1", frame % 2 == 0);
    }
    ASSERT_FALSE(hands.changes.empty());
    std::vector<double> moments;
    for (const auto& [at, what] : hands.changes)
        if (moments.empty() || moments.back() != at) moments.push_back(at);
    EXPECT_LE(moments.size(), 41u); // four seconds
    for (size_t i = 1; i < moments.size(); ++i) EXPECT_GE(moments[i] - moments[i - 1], 0.1 - 1e-6) << i;
    EXPECT_EQ(seat.moves(), int(moments.size()));
}

TEST(PacedSeat, APressLetGoOfBeforeTheHandsMovedIsStillMade) {
    NotingSeat hands;
    PacedSeat seat(hands, 10);
    seat.axis("Vertical", 1);
    seat.look(); // a move at 0 s
    hands.now = 0.02;
    seat.button("Jump", true);
    hands.now = 0.04;
    seat.look();
    seat.button("Jump", false); // a quick tap, all within the first tenth of a second
    for (double t : {0.06, 0.1, 0.2, 0.3}) {
        hands.now = t;
        seat.look();
    }
    std::vector<std::pair<double, std::string>> expected = {
        {0, "Vertical 1.000000"}, {0.1, "Jump down"}, {0.2, "Jump up"}};
    EXPECT_EQ(hands.changes, expected);
}

} // namespace
} // namespace tf
