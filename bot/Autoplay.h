#pragma once
// The automatic player: from the menu it opens the level selection, plays levels to their
// result panel and goes on to the next; in a level it plays through LevelPlayer. With cash
// enough for a robot it still lacks, it goes home and buys it in the garage. It knows the
// game only through its seat (BotSeat.h) and prints its progress. A level that has not ended
// well after its clock ran out, or a menu that leads nowhere, ends the run.
#include "bot/BotSeat.h"
#include "bot/LevelPlayer.h"

#include <cstdint>

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace tf {

struct AutoplayPlan {
    int firstLevel = 1; // levels to play, by their number on the level selection
    int lastLevel = 1;
    double progressEvery = 5; // seconds of the player's clock between progress lines
    BotSkill skill = BotSkill::person();
    uint64_t seed = 1; // of the bot's own aim errors
};

struct LevelReport {
    int level = 0;
    bool won = false;
    bool stuck = false;   // the bot gave up: the level never ended
    int clockAtStart = 0; // seconds, as the HUD showed them first
    int timeLeft = -1;    // as the HUD showed it last (-1 unknown)
    int shots = 0;
    int kills = 0; // targets that left the HUD's counts while the bot played
    std::string cash; // what the win panel says was earned
};

class Autoplay {
  public:
    Autoplay(BotSeat& seat, AutoplayPlan plan, std::ostream& out);
    ~Autoplay();

    /// Looks at the screen and acts; once per frame, before the frame runs.
    void step();
    bool finished() const { return phase_ == Phase::Done; }
    /// The bot gave up, or lost a level it played.
    bool failed() const;
    const std::vector<LevelReport>& reports() const { return reports_; }
    /// Prints one line per level played and the totals.
    void printSummary() const;

  private:
    enum class Phase { Menu, Garage, LevelSelect, Playing, Result, Done };
    enum class GarageStep { Show, Read, Buy, Select, Leave };

    void menu(const PlayerView& v);
    void garage(const PlayerView& v);
    bool wantsGarage(int cash) const;
    void levelSelect(const PlayerView& v);
    void play(const PlayerView& v);
    void result(const PlayerView& v);
    void enter(Phase p);
    void startLevel();
    void giveUp(const char* why);
    bool tapButton(const PlayerView& v, std::string_view label);
    void progress(const HudReading& h);

    BotSeat& seat_;
    AutoplayPlan plan_;
    std::ostream& out_;
    Phase phase_ = Phase::Menu;
    int level_ = 0;
    double phaseSince_ = 0, lastProgress_ = -1e9, lastTap_ = -1e9, lastStep_ = -1;
    int lastTargets_ = -1;
    // What the bot knows of its cash and the garage: the cash it last saw (plus what it won
    // since), the cheapest robot it saw locked (-1 before its first look), the cash it had then.
    int cash_ = 0, cheapestLocked_ = -1, cashAtGarage_ = -1;
    bool allOwned_ = false;
    bool gaveUp_ = false;
    GarageStep garageStep_ = GarageStep::Show;
    int garageRobot_ = 1, garagePrice_ = 0;
    LevelReport current_;
    std::unique_ptr<LevelPlayer> player_;
    std::vector<LevelReport> reports_;
    HudReading hud_;
    int64_t hudSeen_ = -1; // the look hud_ was read from
};

} // namespace tf
