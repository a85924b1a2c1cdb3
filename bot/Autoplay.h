#pragma once
// The automatic player: from the menu it opens the level selection, plays levels to their
// result panel and goes on to the next; in a level it reads the briefing and the HUD, picks
// the nearest target it can see on screen or on the minimap, turns and drives towards it and
// fires. It knows the game only through its seat (BotSeat.h) and prints its progress.
#include "bot/BotSeat.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace tf {

struct AutoplayPlan {
    int firstLevel = 1; // levels to play, by their number on the level selection
    int lastLevel = 1;
    double progressEvery = 5; // seconds of the player's clock between progress lines
};

struct LevelReport {
    int level = 0;
    bool won = false;
    std::string timeLeft; // as the HUD showed it last
    int shots = 0;
    int kills = 0; // targets that left the HUD's counts while the bot played
    std::string cash;
};

class Autoplay {
  public:
    Autoplay(BotSeat& seat, AutoplayPlan plan, std::ostream& out);

    /// Looks at the screen and acts; once per frame, before the frame runs.
    void step();
    bool finished() const { return phase_ == Phase::Done; }
    const std::vector<LevelReport>& reports() const { return reports_; }
    /// Prints one line per level played and the totals.
    void printSummary() const;

  private:
    enum class Phase { Menu, LevelSelect, Playing, Result, Done };

    void menu(const PlayerView& v);
    void levelSelect(const PlayerView& v);
    void play(const PlayerView& v);
    void result(const PlayerView& v);
    void steerTowards(const PlayerView& v, vec3 target);
    void releaseControls();
    bool tapButton(const PlayerView& v, std::string_view label);
    struct Counts {
        bool known = false;
        int robots = -1, cars = -1, flyers = -1;
    };
    int targetsLeft(const PlayerView& v) const;
    Counts countsLeft(const PlayerView& v) const;
    std::string form(const PlayerView& v) const;
    std::string health(const PlayerView& v) const;
    std::string hudValue(const PlayerView& v, std::string_view prefix) const;
    void progress(const PlayerView& v);

    BotSeat& seat_;
    AutoplayPlan plan_;
    std::ostream& out_;
    Phase phase_ = Phase::Menu;
    int level_ = 0;
    double phaseSince_ = 0, lastProgress_ = -1e9, lastTap_ = -1e9;
    int lastTargets_ = -1;
    bool firing_ = false;
    LevelReport current_;
    Counts counts_;
    std::vector<LevelReport> reports_;
};

} // namespace tf
