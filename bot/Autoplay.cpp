#include "bot/Autoplay.h"

#include <cstdio>
#include <cstdlib>
#include <ostream>

namespace tf {
namespace {

constexpr double kTapPause = 0.5;     // a player's pace between taps on menus
constexpr double kMenuPatience = 30;  // s on one menu before the bot gives up
constexpr double kOverTime = 20;      // s past a level's clock before the bot gives up

// atoi stops at the first character that is not a digit, so the clock has to show plain seconds:
// "37" gives 37, but "1:30" would give 1.
int seconds(const std::string& clock) {
    return clock.empty() ? 0 : std::atoi(clock.c_str());
}

} // namespace

Autoplay::Autoplay(BotSeat& seat, AutoplayPlan plan, std::ostream& out)
    : seat_(seat), plan_(plan), out_(out), level_(plan.firstLevel) {}

Autoplay::~Autoplay() = default;

// True means a tap went out in this call. Too soon, not on screen and disabled all give false, so
// callers change their state only on true and otherwise try again on the next step.
bool Autoplay::tapButton(const PlayerView& v, std::string_view label) {
    if (seat_.clock() - lastTap_ < kTapPause) return false;
    const UiDrawItem* b = v.button(label);
    if (!b || !b->interactable) return false;
    seat_.tap(b->rect.min() + b->rect.size() * 0.5f);
    lastTap_ = seat_.clock();
    return true;
}

// Restarts the phase's time, from which step() measures its patience and the handlers their short
// waits.
void Autoplay::enter(Phase p) {
    phase_ = p;
    phaseSince_ = seat_.clock();
}

// Files a report only while a level is open. From a menu, or from a result already filed,
// current_.level is 0 and only gaveUp_ records the failure.
void Autoplay::giveUp(const char* why) {
    if (player_) player_->release();
    out_ << "autoplay: level " << level_ << ": " << why << "; giving up\n";
    gaveUp_ = true;
    if (current_.level) {
        current_.stuck = true;
        if (player_) current_.shots = player_->shots();
        reports_.push_back(current_);
        current_.level = 0;
    }
    enter(Phase::Done);
}

void Autoplay::step() {
    const PlayerView& v = seat_.look();
    // The HUD is read off the screen once a look: between looks the screen seen is the same.
    if (v.seenFrame < 0 || v.seenFrame != hudSeen_) hud_ = readHud(v);
    hudSeen_ = v.seenFrame;
    double now = seat_.clock(), dt = lastStep_ < 0 ? 0 : now - lastStep_;
    lastStep_ = now;
    if (!v.adverts.empty()) {
        // An advert covers the game: close it once it can be closed, as a player does.
        if (player_) player_->release();
        const SeenAdvert& top = v.adverts.back();
        if (top.canClose && seat_.clock() - lastTap_ >= kTapPause) {
            seat_.tap(top.button.min() + top.button.size() * 0.5f);
            lastTap_ = seat_.clock();
        }
        phaseSince_ += dt; // the time under an advert is not the game's fault
        return;
    }
    double inPhase = now - phaseSince_;
    switch (phase_) {
    case Phase::Menu:
        if (inPhase > kMenuPatience) return giveUp("no way from the menu to the levels");
        return menu(v);
    case Phase::Garage:
        if (inPhase > kMenuPatience) return giveUp("no way out of the garage");
        return garage(v);
    case Phase::LevelSelect:
        if (inPhase > kMenuPatience) return giveUp("the level does not start");
        return levelSelect(v);
    case Phase::Playing:
        if (inPhase > current_.clockAtStart + kOverTime) return giveUp("the level did not end with its clock");
        return play(v);
    case Phase::Result:
        if (inPhase > kMenuPatience) return giveUp("no way on from the result");
        return result(v);
    case Phase::Done:
        return;
    }
}

void Autoplay::startLevel() {
    enter(Phase::Playing);
    current_ = {};
    current_.level = level_;
    lastTargets_ = -1;
    lastProgress_ = -1e9;
    player_ = std::make_unique<LevelPlayer>(seat_, plan_.skill, plan_.seed + uint64_t(level_));
    out_ << "autoplay: level " << level_ << " started\n";
}

void Autoplay::menu(const PlayerView& v) {
    if (hud_.inLevel) {
        // The run started in a level; or the level just left still shows its result.
        if (!hud_.won && !hud_.lost) startLevel();
        return;
    }
    std::string shown = textUnder(v, "CASH");
    // When no cash text is found the bot keeps its own running figure, which result() and the
    // garage also update.
    if (!shown.empty()) cash_ = std::atoi(shown.c_str());
    if (seat_.clock() - phaseSince_ < kTapPause) return; // a look round the menu first
    if (wantsGarage(cash_)) {
        if (tapButton(v, "Garage")) {
            garageStep_ = GarageStep::Show;
            garageRobot_ = 1;
            enter(Phase::Garage);
        }
        return;
    }
    if (tapButton(v, "Play")) enter(Phase::LevelSelect);
}

// Cash equal to that of the last visit means nothing has changed since, so the bot stays out. Once
// allOwned_ is set, the garage is not visited again.
bool Autoplay::wantsGarage(int cash) const {
    // A first look once there is cash at all; after that only with more than the cheapest
    // locked robot costs (a price must be beaten, not met).
    if (allOwned_ || cash <= 0 || cash == cashAtGarage_) return false;
    // A negative cheapestLocked_ means no price is known yet. With a cheapest price of 500, cash
    // of 500 stays out and 501 goes in.
    return cheapestLocked_ < 0 || cash > cheapestLocked_;
}

// Walks the robots by number: Show taps one, Read takes its price at least half a second later,
// then the walk moves on, or first passes through Buy and Select. A number without a button ends
// it. The whole visit is one phase, so it has to fit into kMenuPatience.
void Autoplay::garage(const PlayerView& v) {
    if (seat_.clock() - lastTap_ < kTapPause) return; // let the garage show what was tapped
    if (v.button("Close") && v.shows("Not enough cash")) {
        tapButton(v, "Close");
        garageStep_ = GarageStep::Leave;
        return;
    }
    const UiDrawItem* buy = v.button("Buy");
    switch (garageStep_) {
    case GarageStep::Show: // the robot buttons are numbered from 1
        if (!v.button(std::to_string(garageRobot_))) {
            garageStep_ = GarageStep::Leave;
        } else if (tapButton(v, std::to_string(garageRobot_))) {
            garageStep_ = GarageStep::Read;
            // The walk starts over at robot 1, so the cheapest price is gathered afresh from this
            // visit.
            if (garageRobot_ == 1) cheapestLocked_ = -1;
        }
        return;
    case GarageStep::Read: {
        garagePrice_ = std::atoi(textUnder(v, "PRICE").c_str());
        std::string cash = textUnder(v, "YOUR CASH");
        if (!cash.empty()) cash_ = std::atoi(cash.c_str());
        garageStep_ = GarageStep::Show;
        // Moves on in advance, for robots that are owned or too dear. A purchase takes this back
        // below, so that Buy and Select still mean the robot just read: 3 becomes 4, then 3 again.
        ++garageRobot_;
        if (!buy) return; // owned
        if (garagePrice_ < cash_) {
            --garageRobot_;
            garageStep_ = GarageStep::Buy;
        } else if (cheapestLocked_ < 0 || garagePrice_ < cheapestLocked_) {
            cheapestLocked_ = garagePrice_;
        }
        return;
    }
    case GarageStep::Buy:
        if (tapButton(v, "Buy")) garageStep_ = GarageStep::Select;
        return;
    case GarageStep::Select: // the select button lies under the buy button until the robot is ours
        // While the Buy button still shows, the purchase has not gone through and nothing is
        // tapped. The price is subtracted here so that cash_ is right even before the next
        // reading.
        if (!buy && tapButton(v, "Select")) {
            out_ << "autoplay: bought robot " << garageRobot_ << " for " << garagePrice_ << " and chose it\n";
            cash_ -= garagePrice_;
            ++garageRobot_;
            garageStep_ = GarageStep::Show;
        }
        return;
    case GarageStep::Leave:
        if (tapButton(v, "Back")) {
            allOwned_ = cheapestLocked_ < 0;
            cashAtGarage_ = cash_;
            enter(Phase::Menu);
        }
        return;
    }
}

void Autoplay::levelSelect(const PlayerView& v) {
    // After "Next" or "Restart" the old level shows until the scene reloads.
    if (hud_.inLevel && !hud_.won && !hud_.lost) return startLevel();
    if (hud_.inLevel) return;
    const std::string label = std::to_string(level_);
    const UiDrawItem* button = v.button(label);
    // A disabled button is believed only after half a second, and a missing one below only after 2
    // s with the heading on screen, so a page still being built does not end the run.
    if (button && !button->interactable && seat_.clock() - phaseSince_ > kTapPause)
        return giveUp("the level is locked: win the levels before it first");
    if (!button && v.shows("CHOOSE A LEVEL") && seat_.clock() - phaseSince_ > 4 * kTapPause)
        return giveUp("the level selection has no such level");
    // The result is ignored because the phase changes only when the HUD shows a running level;
    // until then the tap is repeated every half second at most.
    tapButton(v, label);
}

void Autoplay::play(const PlayerView& v) {
    if (hud_.won || hud_.lost) {
        player_->release();
        current_.won = hud_.won;
        current_.shots = player_->shots();
        enter(Phase::Result);
        return;
    }
    // The briefing's time takes precedence over the first clock reading, which may come after some
    // seconds have already run off.
    if (hud_.briefedTime > 0) current_.clockAtStart = hud_.briefedTime;
    if (!hud_.clock.empty()) {
        current_.timeLeft = seconds(hud_.clock);
        if (!current_.clockAtStart) current_.clockAtStart = current_.timeLeft;
    } else if (current_.timeLeft > 0 && current_.timeLeft <= 1) {
        current_.timeLeft = 0; // the clock shows nothing under half a second
    }
    int left = hud_.left.known ? hud_.left.enemies() : -1;
    // Only a falling count adds kills: 5 to 3 adds 2, while 3 to 4 just moves the baseline. An
    // unreadable count leaves the baseline as it was.
    if (left >= 0 && lastTargets_ > left) current_.kills += lastTargets_ - left;
    if (left >= 0) lastTargets_ = left;
    progress(hud_);
    player_->step(v, hud_);
}

void Autoplay::result(const PlayerView& v) {
    if (seat_.clock() - phaseSince_ < 1.0) return; // read the panel first
    // Runs once per level, as clearing the level at the end keeps later calls, still waiting to
    // tap a button, from filing the report or adding the cash again.
    if (current_.level) {
        current_.cash = textUnder(v, "Cash earned");
        cash_ += std::atoi(current_.cash.c_str());
        reports_.push_back(current_);
        const LevelReport& r = current_;
        out_ << "autoplay: level " << r.level << (r.won ? " won" : " lost") << ", time left " << r.timeLeft
             << " s of " << r.clockAtStart << ", kills " << r.kills << ", shots " << r.shots << ", cash "
             << (r.cash.empty() ? "0" : r.cash) << "\n";
        current_.level = 0;
    }
    // The last level ends the run whether won or lost; an earlier one that is lost is restarted,
    // and each try files its own report.
    if (level_ >= plan_.lastLevel) return enter(Phase::Done);
    bool won = reports_.back().won;
    if (won && wantsGarage(cash_)) {
        // Home first, to buy the robot the cash now pays for; the next level from there.
        if (tapButton(v, "Home")) {
            // Raised only once the tap has gone out, or each waiting step would skip a level.
            ++level_;
            enter(Phase::Menu);
        }
        return;
    }
    if (tapButton(v, won ? "Next" : "Restart")) {
        if (won) ++level_;
        enter(Phase::LevelSelect); // the next level starts by itself; LevelSelect notices it
    }
}

void Autoplay::progress(const HudReading& h) {
    if (seat_.clock() - lastProgress_ < plan_.progressEvery) return;
    lastProgress_ = seat_.clock();
    out_ << "autoplay: level " << level_ << " | time left " << (h.clock.empty() ? "0" : h.clock) << " | left: robots "
         << h.left.robots << ", vehicles " << h.left.vehicles << ", flyers " << h.left.flyers << " | form "
         << formName(h.form) << " | health " << (h.health < 0 ? std::string("-") : std::to_string(h.health) + "%")
         << " | " << player_->doing() << "\n";
}

// One lost try is enough, even if a later try at the same level was won.
bool Autoplay::failed() const {
    if (gaveUp_) return true;
    for (const LevelReport& r : reports_)
        if (!r.won) return true;
    return false;
}

void Autoplay::printSummary() const {
    int won = 0;
    out_ << "autoplay summary: skill: " << plan_.skill.name << "\n";
    for (const LevelReport& r : reports_) {
        won += r.won;
        char line[200];
        std::snprintf(line, sizeof line, "  level %2d  %-5s  time left %3d s of %3d  kills %2d  shots %3d  cash %s\n", r.level,
                      r.stuck ? "stuck" : r.won ? "won" : "lost", r.timeLeft, r.clockAtStart, r.kills, r.shots,
                      r.cash.empty() ? "0" : r.cash.c_str());
        out_ << line;
    }
    out_ << "autoplay: " << won << " of " << reports_.size() << " levels won\n";
}

} // namespace tf
