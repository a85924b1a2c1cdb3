#pragma once
// The bot's play inside a level: it remembers where it saw the targets, picks the next one,
// changes into the form that suits it (the robot for enemy robots and pickups, the car for
// enemy vehicles, the flying car for flyers) and goes for it: on foot round the scenery it
// has seen, punching when close; by car, turning until the lock light comes on and firing
// the missile; in the air, holding its height above the masts and towers, locking, firing
// the missile and the guns.
#include "bot/BotSeat.h"
#include "bot/Hud.h"
#include "bot/SceneryMap.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tf {

/// How close the bot's play is held to a person's.
struct BotSkill {
    const char* name = "person";
    double reaction = 0.25;     // s from first seeing a thing to acting on it
    float aimSpread = 2.0f;     // degrees: how far off its aim may be, drawn afresh now and then
    double movesPerSecond = 10; // how often its hands may change the controls (0: every frame)
    /// s between its looks at the screen (0: every frame): a person glances at the screen about
    /// as often as the hands move, not every frame; what it knows without looking (its own
    /// place and heading, the camera's) is always fresh.
    double glanceEvery = 0.1;

    /// Held to a person's limits. The view turns only with the look stick, whose full push
    /// turns it at the camera's stick speed (140 degrees a second, below the 360 of a quick
    /// mouse hand).
    static BotSkill person() { return {}; }
    /// The bot's own reflexes: it acts on what it sees at once, aims true, moves and looks every
    /// frame.
    static BotSkill perfect() { return {"perfect", 0, 0, 0, 0}; }
};

class LevelPlayer {
  public:
    LevelPlayer(BotSeat& seat, BotSkill skill = BotSkill::person(), uint64_t seed = 1);

    /// Looks and acts; once per frame while the level is in play.
    void step(const PlayerView& v, const HudReading& hud);
    /// Lets go of every control.
    void release();
    int shots() const { return shots_; }
    /// What it is about, for the progress lines.
    std::string doing() const;

  private:
    enum class Aim { None, Robot, Vehicle, Flyer, Pickup, Explore };
    struct Goal {
        Aim aim = Aim::None;
        vec3 at{0.0f};
        const char* tag = "";
        bool heightKnown = true;
    };
    struct Sighting {
        std::string tag;
        vec3 at{0.0f};
        double seen = 0; // when it was seen there (for a vehicle passed over: until when)
        bool heightKnown = true;
        double firstSeen = 0; // when it came into sight
    };

    void remember(const PlayerView& v, vec3 me);
    /// The height of the last sighting of the kind near `at` that was seen on screen.
    std::optional<float> heightNear(const std::string& tag, vec3 at) const;
    Goal choose(const HudReading& hud, vec3 me, Form form) const;
    bool nearest(const char* tag, vec3 me, Goal& out, Aim aim) const;
    Form formFor(const Goal& g) const;
    void changeForm(const PlayerView& v, Form now, Form want);
    void walk(const PlayerView& v, const HudReading& hud, Goal g, vec3 me);
    void drive(const PlayerView& v, const HudReading& hud, const Goal& g, vec3 me);
    void fly(const PlayerView& v, const HudReading& hud, const Goal& g, vec3 me);
    vec2 waypoint(vec3 me, vec3 to);
    /// Keeps track of the places looked round and picks the next one.
    void explore(const HudReading& hud, vec3 me);
    bool stuck(vec2 me, vec2 to, bool trying);
    vec2 openSpot(vec2 me, float room, float top) const;
    /// Counts how long the target has been aimed at without a lock, and passes it over when
    /// that lasts (the launchers lock on to one target of their own choosing).
    void noLock(const Goal& g, bool aimed);

    void axis(const char* name, float value);
    void hold(const char* name, bool down);
    void pulse(const char* name);

    /// Degrees its aim is off by now.
    float aimError();

    BotSeat& seat_;
    BotSkill skill_;
    uint64_t rng_;
    float aimError_ = 0;
    double aimDrawn_ = -1e9;
    double now_ = 0, lastFrame_ = -1;
    int64_t lastLook_ = -1; // the look last made sense of (PlayerView::seenFrame)
    SceneryMap map_;
    double lastScenery_ = -1e9;
    std::vector<Sighting> sightings_;
    // Looking round: the play area (the ground under the start), places over it, which of
    // them the minimap has shown since the last fresh start, and the one it heads for.
    bool hasArea_ = false;
    vec2 areaLo_{0.0f}, areaHi_{0.0f};
    std::vector<vec2> explore_;
    std::vector<bool> looked_;
    int exploring_ = -1;
    double exploringSince_ = 0;
    int enemiesLeft_ = -1;
    bool started_ = false;
    double startedAt_ = 0;
    vec3 start_{0.0f};
    Goal goal_;
    Form form_ = Form::Unknown;
    // Changing form.
    Form switchingTo_ = Form::Unknown;
    double switchSince_ = -1e9;
    // Routes.
    std::vector<vec2> route_;
    vec3 routeGoal_{1e9f};
    double routeAt_ = -1e9;
    uint64_t routeRevision_ = 0;
    // Getting unstuck.
    vec2 stuckTarget_{0.0f};
    float stuckBest_ = 0;
    vec2 parkedAt_{0.0f};
    double parkedSince_ = 0, robotUntil_ = -1e9, roomSince_ = -1;
    int backOffs_ = 0;
    double stuckSince_ = 0, unstickUntil_ = -1e9;
    float unstickSide_ = 1;
    // Fighting.
    double lastMissile_ = -1e9, aimedSince_ = -1e9;
    std::vector<Sighting> passedOver_; // targets the lock never took, followed as they move
    int shots_ = 0;
    bool punching_ = false, gunning_ = false, flying_ = false;
    bool toggled_ = false; // flight asked for, not yet seen
    double lastHop_ = -1e9, toggledAt_ = -1e9;
    double airborneSince_ = 0, lastLanding_ = -1e9;
    // The flying car's way round what stands in its way (a heading), as chosen at a look.
    std::optional<float> wayRound_;
    int64_t wayLook_ = -1;
    // The flying car's climb, from how its place changes.
    vec3 lastPos_{0.0f};
    float climb_ = 0, climbRate_ = 0;
    // Controls as last set, so that only changes go to the seat.
    std::map<std::string, float> axes_;
    std::map<std::string, bool> held_;
    std::map<std::string, double> releaseAt_; // tapped buttons, let go at these times
};

} // namespace tf
