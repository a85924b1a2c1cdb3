#include "bot/LevelPlayer.h"

#include <algorithm>
#include <cmath>

namespace tf {
namespace {

constexpr const char* kRobotTag = "Enemy";
constexpr const char* kVehicleTag = "EnemyCar";
constexpr const char* kFlyerTag = "EnemyFly";
constexpr double kSceneryEvery = 0.5; // s between looks at the scenery
constexpr double kSwitchPatience = 6; // s to wait for a change of form before asking again
constexpr double kTap = 0.08;          // s a tapped button stays down, as a finger's tap
constexpr float kPunchReach = 2.4f;
constexpr float kMissileRange = 110;   // inside the launchers' lock ranges
constexpr double kCoolDown = 10.2;     // s from a missile to the next lock
constexpr float kTakeOffRoom = 14;     // m of open sky round a take-off
constexpr float kTakeOffTop = 15;      // m: what stands taller is in the way
constexpr float kCarRoom = 2.5f;       // m of open ground round the robot where the car comes down
constexpr float kCarTop = 1.0f;
constexpr double kRoomPatience = 8;    // s to look for room before changing all the same
constexpr float kFlyerHeight = 30;     // m: where flyers are looked for when only the map shows them
constexpr float kMapSure = 55;         // m round the player in which the minimap shows every target
constexpr float kOverhead = 2.4f;      // m above the robot's feet: a pickup out of reach on foot
constexpr float kPatch = 20;           // m: the grid of places to look round
constexpr float kEdge = 25;            // m inside the play area's edges that the grid keeps
constexpr float kUnseenWorth = 4;      // m of a detour worth one more place brought into sight
constexpr float kAreaMargin = 12;      // m inside the play area's edge where the flying car comes down
constexpr float kDriveFar = 40;        // m to a place to look round beyond which the robot takes the car
constexpr double kExplorePatience = 30; // s to get near a place to look round before giving it up

vec2 flat(vec3 p) {
    return {p.x, p.z};
}

float lengthOf(vec2 d) {
    return std::sqrt(d.x * d.x + d.y * d.y);
}

/// Degrees to turn from heading `forward` to face `to` (both on the ground), positive to the right.
float turnTo(vec2 forward, vec2 to) {
    float a = std::atan2(to.x, to.y) - std::atan2(forward.x, forward.y);
    while (a > float(M_PI)) a -= 2 * float(M_PI);
    while (a < -float(M_PI)) a += 2 * float(M_PI);
    return a * 180.0f / float(M_PI);
}

vec2 headingDir(float degrees) {
    float r = degrees * float(M_PI) / 180.0f;
    return {std::sin(r), std::cos(r)};
}

float quantized(float v) {
    return std::round(std::clamp(v, -1.0f, 1.0f) * 32.0f) / 32.0f;
}

} // namespace

LevelPlayer::LevelPlayer(BotSeat& seat, BotSkill skill, uint64_t seed)
    : seat_(seat), skill_(skill), rng_(seed * 0x9E3779B97F4A7C15ull + 1) {}

float LevelPlayer::aimError() {
    if (skill_.aimSpread <= 0) return 0;
    // A hand's aim is off at first, up to the spread either way, and the eye corrects it
    // within a second or so; every 4 s the hand slips anew.
    if (now_ - aimDrawn_ >= 4.0) {
        aimDrawn_ = now_;
        rng_ ^= rng_ << 13, rng_ ^= rng_ >> 7, rng_ ^= rng_ << 17;
        float u = float(rng_ >> 40) / float(1ull << 24); // 0..1
        aimError_ = (u * 2 - 1) * skill_.aimSpread;
    }
    return aimError_ * float(std::exp(-(now_ - aimDrawn_) / 0.8));
}

void LevelPlayer::axis(const char* name, float value) {
    value = quantized(value);
    auto it = axes_.find(name);
    if (it != axes_.end() && it->second == value) return;
    axes_[name] = value;
    seat_.axis(name, value);
}

void LevelPlayer::hold(const char* name, bool down) {
    auto it = held_.find(name);
    if (it == held_.end() ? !down : it->second == down) return;
    held_[name] = down;
    seat_.button(name, down);
}

void LevelPlayer::pulse(const char* name) {
    hold(name, true);
    releaseAt_[name] = now_ + kTap;
}

void LevelPlayer::release() {
    for (auto& [name, value] : axes_)
        if (value != 0) {
            value = 0;
            seat_.axis(name, 0);
        }
    for (auto& [name, down] : held_)
        if (down) {
            down = false;
            seat_.button(name, false);
        }
    releaseAt_.clear();
    punching_ = gunning_ = false;
}

std::string LevelPlayer::doing() const {
    switch (goal_.aim) {
    case Aim::Robot: return "going for a robot";
    case Aim::Vehicle: return "hunting a vehicle";
    case Aim::Flyer: return "hunting a flyer";
    case Aim::Pickup: return std::string("picking up a ") + (std::string(goal_.tag) == "Key" ? "key" : "box");
    case Aim::Explore: return "looking round";
    default: return "waiting";
    }
}

void LevelPlayer::remember(const PlayerView& v, vec3 me) {
    for (const char* tag : {kRobotTag, kVehicleTag, kFlyerTag, "Key", "Box"}) {
        std::vector<Sighting> now;
        for (const SeenThing& t : v.things) {
            if (t.tag != tag) continue;
            vec3 at = t.position;
            bool known = t.heightKnown;
            // Only the minimap shows it: the height is the last one seen nearby, else a guess.
            if (!known) {
                std::optional<float> y = heightNear(tag, at);
                known = y.has_value();
                at.y = y ? *y : tag == std::string(kFlyerTag) ? kFlyerHeight : at.y;
            }
            // What was in sight already keeps the moment it came into sight.
            double first = now_;
            for (const Sighting& s : sightings_)
                if (s.tag == tag && lengthOf(flat(s.at - at)) < 8) first = std::min(first, s.firstSeen);
            now.push_back({tag, at, now_, known, first});
        }
        if (!now.empty()) {
            std::erase_if(sightings_, [&](const Sighting& s) { return s.tag == tag; });
            sightings_.insert(sightings_.end(), now.begin(), now.end());
            continue;
        }
        // Nothing of the kind in sight: forget the places the minimap shows to be empty, and
        // old news.
        std::erase_if(sightings_, [&](const Sighting& s) {
            return s.tag == tag && (now_ - s.seen > 45 || lengthOf(flat(s.at - me)) < kMapSure);
        });
    }
    // Follow the targets the lock passed over as they move.
    for (Sighting& p : passedOver_)
        for (const SeenThing& t : v.things)
            if (t.tag == p.tag && lengthOf(flat(t.position - p.at)) < 6) p.at = t.position;
    std::erase_if(passedOver_, [&](const Sighting& p) { return now_ > p.seen; });
}

std::optional<float> LevelPlayer::heightNear(const std::string& tag, vec3 at) const {
    for (const Sighting& s : sightings_)
        if (s.tag == tag && s.heightKnown && lengthOf(flat(s.at - at)) < 12) return s.at.y;
    return std::nullopt;
}

bool LevelPlayer::nearest(const char* tag, vec3 me, Goal& out, Aim aim) const {
    float best = 1e30f;
    bool found = false;
    for (const Sighting& s : sightings_) {
        if (s.tag != tag || now_ - s.firstSeen < skill_.reaction) continue;
        if (std::any_of(passedOver_.begin(), passedOver_.end(),
                        [&](const Sighting& p) { return p.tag == tag && lengthOf(flat(p.at - s.at)) < 6; }))
            continue;
        float d = lengthOf(flat(s.at - me));
        if (d < best) best = d, out = {aim, s.at, tag, s.heightKnown}, found = true;
    }
    return found;
}

LevelPlayer::Goal LevelPlayer::choose(const HudReading& hud, vec3 me, Form form) const {
    Goal g;
    const TargetsLeft& left = hud.left;
    bool robots = left.robots > 0, vehicles = left.vehicles > 0, flyers = left.flyers > 0;
    // Stay with what the form in play does best, then go on in the order robot, car, flyer.
    std::vector<Aim> order;
    if (form == Form::Car) order = {Aim::Vehicle, Aim::Robot, Aim::Flyer};
    else if (form == Form::Flyer) order = {Aim::Flyer, Aim::Vehicle, Aim::Robot};
    else order = {Aim::Robot, Aim::Vehicle, Aim::Flyer};
    for (Aim a : order) {
        if (a == Aim::Robot && robots && nearest(kRobotTag, me, g, a)) return g;
        if (a == Aim::Vehicle && vehicles && nearest(kVehicleTag, me, g, a)) return g;
        if (a == Aim::Flyer && flyers && nearest(kFlyerTag, me, g, a)) return g;
    }
    // Keys and boxes show once the enemies are down.
    if (!left.known || left.enemies() == 0) {
        if (nearest("Key", me, g, Aim::Pickup) || nearest("Box", me, g, Aim::Pickup)) return g;
    }
    if (exploring_ >= 0) {
        g.aim = Aim::Explore;
        vec2 p = explore_[size_t(exploring_)];
        g.at = {p.x, 0, p.y};
        // Look round in the form the targets left call for: far off, the car finds robots and
        // vehicles the quickest; flyers are found from the air.
        bool far = lengthOf(p - flat(me)) > kDriveFar || form == Form::Car;
        g.tag = robots && !far ? "" : robots || vehicles ? kVehicleTag : flyers ? kFlyerTag : "";
    }
    return g;
}

Form LevelPlayer::formFor(const Goal& g) const {
    switch (g.aim) {
    case Aim::Vehicle: return Form::Car;
    case Aim::Flyer: return Form::Flyer;
    case Aim::Explore: {
        std::string tag = g.tag;
        return tag == kFlyerTag ? Form::Flyer : tag == kVehicleTag ? Form::Car : Form::Robot;
    }
    default: return Form::Robot;
    }
}

void LevelPlayer::changeForm(const PlayerView& v, Form now, Form want) {
    if (switchingTo_ == want && now_ - switchSince_ < kSwitchPatience) return; // the change is under way
    const char* button = nullptr;
    if (now == Form::Robot) button = "TO CAR"; // the flying car is reached through the car
    else if (now == Form::Car) button = want == Form::Robot ? "TO ROBOT" : "TAKE OFF";
    // Out of the air the robot goes back to where it took off, on the ground.
    else if (now == Form::Flyer) button = want == Form::Car ? "TO CAR" : "BACK TO ROBOT";
    if (!button) return;
    const UiDrawItem* b = buttonStartingWith(v, button);
    if (!b) return; // not shown now (the robot is in the air, say)
    release();
    seat_.tap(b->rect.min() + b->rect.size() * 0.5f);
    switchingTo_ = want;
    switchSince_ = now_;
    flying_ = false;
}

vec2 LevelPlayer::waypoint(vec3 me, vec3 to) {
    // A route holds while the goal stays put and the map shows nothing new; now and then it
    // is found afresh all the same, in case the mover was pushed off it.
    bool moved = lengthOf(flat(to - routeGoal_)) > 3;
    if (moved || map_.revision() != routeRevision_ || now_ - routeAt_ > 2.0 || route_.empty()) {
        map_.route(flat(me), flat(to), route_);
        routeGoal_ = to;
        routeAt_ = now_;
        routeRevision_ = map_.revision();
    }
    while (route_.size() > 1 && lengthOf(route_.front() - flat(me)) < 1.5f) route_.erase(route_.begin());
    return route_.empty() ? flat(to) : route_.front();
}

vec2 LevelPlayer::openSpot(vec2 me, float room, float top) const {
    // The nearest spot round about with nothing taller than `top` within `room` of it.
    vec2 best = me;
    float lowest = 1e9f;
    for (float r : {room * 0.8f + 3, room * 1.6f + 6, room * 2.5f + 10})
        for (int i = 0; i < 12; ++i) {
            vec2 p = me + headingDir(float(i) * 30) * r;
            float high = map_.highestAlong(p, p, room) + (map_.blocked(p) ? 50.0f : 0.0f);
            if (high <= top) return p;
            if (high < lowest) lowest = high, best = p;
        }
    return best;
}

void LevelPlayer::noLock(const Goal& g, bool aimed) {
    if (!aimed || now_ - lastMissile_ < kCoolDown) {
        aimedSince_ = -1;
        return;
    }
    if (aimedSince_ < 0) aimedSince_ = now_;
    if (now_ - aimedSince_ < 2.5) return;
    // The lock keeps to one target of its own choosing: try another one for a while.
    passedOver_.push_back({g.tag, g.at, now_ + 20});
    aimedSince_ = -1;
}

void LevelPlayer::explore(const HudReading& hud, vec3 me) {
    if (explore_.empty()) {
        vec2 lo, hi;
        if (map_.playArea(flat(me), lo, hi)) {
            hasArea_ = true, areaLo_ = lo, areaHi_ = hi;
            map_.keepWithin(lo, hi);
            // Places to look round: a grid over the ground the level is played on, well inside
            // its edges (the minimap shows past them, and a car going flat out there would
            // run off the ground).
            vec2 from = glm::min(lo + kEdge, (lo + hi) * 0.5f), to = glm::max(hi - kEdge, (lo + hi) * 0.5f);
            int nx = 1 + int(std::ceil((to.x - from.x) / kPatch)), nz = 1 + int(std::ceil((to.y - from.y) / kPatch));
            for (int k = 0; k < nz; ++k)
                for (int i = 0; i < nx; ++i)
                    explore_.push_back({nx > 1 ? from.x + (to.x - from.x) * float(i) / float(nx - 1) : from.x,
                                        nz > 1 ? from.y + (to.y - from.y) * float(k) / float(nz - 1) : from.y});
        } else if (now_ - startedAt_ > 3) {
            // No ground in sight to go by: rings round the start, the inner one first.
            for (float r : {35.0f, 70.0f, 100.0f})
                for (int i = 0; i < 8; ++i) {
                    float a = float(i) * float(M_PI) / 4;
                    explore_.push_back({start_.x + r * std::sin(a), start_.z + r * std::cos(a)});
                }
        }
        looked_.assign(explore_.size(), false);
        if (explore_.empty()) return;
    }
    // Keys and boxes show once the enemies are down: what was looked at before shows anew.
    int enemies = hud.left.known ? hud.left.enemies() : -1;
    if (enemies == 0 && enemiesLeft_ != 0) std::fill(looked_.begin(), looked_.end(), false), exploring_ = -1;
    enemiesLeft_ = enemies;
    // The minimap shows every target round the player: the places it has shown are looked at.
    const float seen = kMapSure - kPatch * 0.5f;
    for (size_t i = 0; i < explore_.size(); ++i)
        if (lengthOf(explore_[i] - flat(me)) < seen) looked_[i] = true;
    // A place it cannot get near in a good while (beyond water, behind a wall) is given up, and
    // one inside the scenery (a hill, a building) is looked at from round about.
    if (exploring_ >= 0 && now_ - exploringSince_ > kExplorePatience) looked_[size_t(exploring_)] = true;
    auto inside = [&] {
        for (size_t i = 0; i < explore_.size(); ++i)
            if (map_.blocked(explore_[i])) looked_[i] = true;
    };
    if (exploring_ >= 0 && map_.blocked(explore_[size_t(exploring_)])) inside();
    if (exploring_ >= 0 && !looked_[size_t(exploring_)]) return;
    inside();
    if (std::find(looked_.begin(), looked_.end(), false) == looked_.end()) {
        std::fill(looked_.begin(), looked_.end(), false); // all looked at: round again
        inside();
    }
    // The place not looked at yet that is near and shows the most of what is still unseen.
    float best = 1e30f;
    exploring_ = -1;
    for (size_t i = 0; i < explore_.size(); ++i) {
        if (looked_[i]) continue;
        int unseen = 0;
        for (size_t j = 0; j < explore_.size(); ++j)
            if (!looked_[j] && lengthOf(explore_[j] - explore_[i]) < seen) ++unseen;
        float score = lengthOf(explore_[i] - flat(me)) - kUnseenWorth * float(unseen);
        if (score < best) best = score, exploring_ = int(i);
    }
    exploringSince_ = now_;
}

bool LevelPlayer::stuck(vec2 me, vec2 to, bool trying) {
    // Stuck: no nearer to where it is going for a while.
    float d = lengthOf(to - me);
    if (!trying || now_ < unstickUntil_ || lengthOf(to - stuckTarget_) > 3 || d < stuckBest_ - 1.0f) {
        stuckTarget_ = to;
        stuckBest_ = d;
        stuckSince_ = now_;
        return false;
    }
    if (now_ - stuckSince_ < 2.0) return false;
    stuckBest_ = d;
    stuckSince_ = now_;
    unstickUntil_ = now_ + 1.2;
    unstickSide_ = -unstickSide_;
    return true;
}

void LevelPlayer::step(const PlayerView& v, const HudReading& hud) {
    now_ = seat_.clock();
    for (auto it = releaseAt_.begin(); it != releaseAt_.end();) {
        if (now_ < it->second) {
            ++it;
            continue;
        }
        hold(it->first.c_str(), false);
        it = releaseAt_.erase(it);
    }
    if (!v.mapCentre) return;
    vec3 me = *v.mapCentre;
    if (!started_) {
        started_ = true;
        start_ = me;
        map_.clear(flat(me)); // the map covers the district round the start
        startedAt_ = now_;
    }
    if (now_ - lastScenery_ >= kSceneryEvery) {
        map_.look(seat_.scenery(), now_);
        lastScenery_ = now_;
    }
    // What it saw changes only when it looks again; its own place moves on every frame.
    if (v.seenFrame < 0 || v.seenFrame != lastLook_) {
        lastLook_ = v.seenFrame;
        remember(v, me);
        explore(hud, me);
    }

    Form form = hud.form;
    if (form != form_) {
        form_ = form;
        flying_ = false;
        lastPos_ = me;
        climb_ = climbRate_ = 0;
    }
    if (switchingTo_ != Form::Unknown && form == switchingTo_) switchingTo_ = Form::Unknown;
    if (form != Form::Robot) airborneSince_ = now_; // the robot's own time in the air counts
    // How fast it climbs, and how that changes, from its own place frame to frame.
    double dt = lastFrame_ >= 0 ? now_ - lastFrame_ : 0;
    lastFrame_ = now_;
    if (dt > 1e-4) {
        float c = float((me.y - lastPos_.y) / dt);
        climbRate_ += (float((c - climb_) / dt) - climbRate_) * 0.3f;
        climb_ = c;
    }
    lastPos_ = me;
    goal_ = choose(hud, me, form);
    Form want = formFor(goal_);
    // A car stuck where it fell (on a container, say) goes back to the robot for a while.
    if (form == Form::Car && now_ < robotUntil_) want = Form::Robot;
    // The car appears above the robot and the flying car high above the car: change only
    // where there is room.
    float room = 0, top = 0;
    if (form == Form::Robot && (want == Form::Car || want == Form::Flyer)) room = kCarRoom, top = kCarTop;
    if ((form == Form::Car || form == Form::Robot) && want == Form::Flyer &&
        map_.highestAlong(flat(me), flat(me), kTakeOffRoom) > kTakeOffTop)
        room = kTakeOffRoom, top = kTakeOffTop;
    if (room == 0 || map_.highestAlong(flat(me), flat(me), room) <= top) roomSince_ = -1;
    else if (roomSince_ < 0) roomSince_ = now_;
    if (roomSince_ >= 0 && now_ - roomSince_ < kRoomPatience) {
        Goal open{Aim::Explore, {0, 0, 0}, ""};
        vec2 spot = openSpot(flat(me), room, top);
        open.at = {spot.x, 0, spot.y};
        if (form == Form::Car) drive(v, hud, open, me);
        else walk(v, hud, open, me);
        return;
    }
    // Out of the air it comes down where it is: over the ground the level is played on, not
    // over the water or the land beyond it.
    if (form == Form::Flyer && want != Form::Flyer && hasArea_) {
        vec2 in = glm::clamp(flat(me), areaLo_ + kAreaMargin, areaHi_ - kAreaMargin);
        if (lengthOf(in - flat(me)) > 1) return fly(v, hud, {Aim::Explore, {in.x, 0, in.y}, ""}, me);
    }
    if (form != Form::Unknown && want != form) {
        changeForm(v, form, want);
        return;
    }
    switch (form) {
    case Form::Robot: return walk(v, hud, goal_, me);
    case Form::Car: return drive(v, hud, goal_, me);
    case Form::Flyer: return fly(v, hud, goal_, me);
    default: return;
    }
}

void LevelPlayer::walk(const PlayerView& v, const HudReading& hud, Goal g, vec3 me) {
    if (g.aim == Aim::None) {
        release();
        return;
    }
    float d = lengthOf(flat(g.at - me));
    if (g.aim == Aim::Pickup && !g.heightKnown) {
        // Only the minimap shows it: it lies up on the scenery there, as far as the bot has seen
        // it, or somewhere out of sight above; close by, it goes up to look.
        float top = map_.top(flat(g.at));
        if (top > 1.0f) g.at.y = std::max(g.at.y, top + 0.6f);
        else if (d < 6) g.at.y = me.y + 3.0f;
    }
    float up = g.at.y - me.y;
    bool fight = g.aim == Aim::Robot && d < kPunchReach + 0.6f;
    if (fight != punching_) {
        hold("Fire1", fight);
        if (fight) ++shots_;
        punching_ = fight;
    }
    // Pickups up on the scenery: jump, fly up above them, over and down onto them.
    // (A key floats at 1.6 m over its ground: that one is taken walking through it.)
    bool high = g.aim == Aim::Pickup && up > kOverhead && (d < 10 || (d < 25 && map_.blocked(flat(g.at))));
    bool airborne = hud.airborne;
    if (!high && flying_) {
        pulse("Alpha9");
        flying_ = toggled_ = false;
    } else if (high && !flying_) {
        if (!airborne && !toggled_ && now_ - lastHop_ > 0.8) {
            pulse("Jump");
            lastHop_ = now_;
        } else if (airborne && !toggled_ && now_ - lastHop_ > 0.2) {
            pulse("Alpha9");
            toggled_ = true;
            toggledAt_ = now_;
        } else if (toggled_ && now_ - toggledAt_ > 0.5) {
            // Flying, it climbs on the climb button; else it falls back from the jump.
            flying_ = climb_ > -1.0f && airborne;
            toggled_ = false;
        }
    } else if (flying_ && !airborne) {
        flying_ = false; // landed (or the flight ran out)
    } else if (!high && !flying_ && !toggled_ && airborne && now_ - airborneSince_ > 1.0 && climb_ > -0.5f &&
               now_ - lastLanding_ > 1.0) {
        // A jump carries into flight: hanging in the air it does not mean to be in, it lets go.
        pulse("Alpha9");
        lastLanding_ = now_;
    }
    if (!airborne) airborneSince_ = now_;
    float clearance = flying_ || toggled_ ? std::max(map_.highestAlong(flat(me), flat(g.at), 1.0f), g.at.y) : 0.0f;
    hold("Alpha8", (flying_ || toggled_) && me.y < clearance + 0.8f);
    hold("Alpha7", flying_ && d < 1.0f && me.y > g.at.y - 1.2f);

    vec2 to = fight || flying_ || d < 4 ? flat(g.at) : waypoint(me, g.at);
    vec2 dir = to - flat(me);
    if (fight) { // face the enemy as a hand aims: a little off
        float a = glm::radians(aimError()), c = std::cos(a), s = std::sin(a);
        dir = {dir.x * c + dir.y * s, -dir.x * s + dir.y * c};
    }
    float dl = lengthOf(dir);
    bool trying = d > 1.5f && !fight;
    if (stuck(flat(me), to, trying)) pulse("Jump");
    if (now_ < unstickUntil_) dir = vec2(dir.y, -dir.x) * unstickSide_ + dir * 0.3f, dl = lengthOf(dir);
    float speed = fight ? 0.3f : 1.0f;
    if (flying_) speed = me.y < clearance + 0.3f ? 0.0f : (d < 3 ? 0.35f : 0.8f);
    hold("Sprint", !fight && d > 8);
    vec2 f = flat(v.cameraForward);
    float fl = lengthOf(f);
    if (dl < 1e-3f || fl < 1e-3f) {
        axis("Horizontal", 0);
        axis("Vertical", 0);
        axis("Look X", 0);
        return;
    }
    f /= fl;
    dir /= dl;
    // Turn the view the way it goes, to see what is ahead.
    axis("Look X", std::clamp(turnTo(f, dir) / 40.0f, -1.0f, 1.0f));
    vec2 right{f.y, -f.x};
    axis("Horizontal", (dir.x * right.x + dir.y * right.y) * speed);
    axis("Vertical", (dir.x * f.x + dir.y * f.y) * speed);
}

void LevelPlayer::drive(const PlayerView& v, const HudReading& hud, const Goal& g, vec3 me) {
    vec2 heading = headingDir(v.mapHeading);
    float d = lengthOf(flat(g.at - me));
    // It aims from where nothing it has seen stands in the way (the lock needs to see the
    // target); else it drives round first.
    vec2 short4 = d > 4 ? flat(g.at) - flat(g.at - me) * (4 / d) : flat(me);
    bool aiming = g.aim == Aim::Vehicle && d < kMissileRange && map_.clearLine(flat(me), short4);
    vec2 to = aiming ? flat(g.at) : waypoint(me, g.at);
    float turn = turnTo(heading, to - flat(me)) + (aiming ? aimError() : 0.0f);
    if (hud.locked && now_ - lastMissile_ > 1) {
        pulse("Fire2");
        ++shots_;
        lastMissile_ = now_;
    }
    noLock(g, aiming && std::fabs(turn) < 5);
    float steer = std::clamp(turn / 25.0f, -1.0f, 1.0f);
    float throttle = std::fabs(turn) < 45 ? 0.8f : 0.45f;
    if (aiming) {
        // Face it: stop once it is dead ahead, and turn by backing up when it is close.
        if (std::fabs(turn) < 4) throttle = 0;
        else if (d < 18) throttle = -0.5f, steer = -steer;
        else throttle = 0.4f;
    }
    stuck(flat(me), to, throttle > 0.2f && g.aim != Aim::None && !aiming);
    // Against a wall (or a container) it does not move at all, turning or not.
    if (std::fabs(throttle) > 0.2f && g.aim != Aim::None && lengthOf(flat(me) - parkedAt_) < 0.5f) {
        if (now_ - parkedSince_ > 1.5 && now_ >= unstickUntil_) {
            unstickUntil_ = now_ + 1.5;
            if (++backOffs_ >= 3) robotUntil_ = now_ + 8; // it does not move at all: get out
        }
    } else if (lengthOf(flat(me) - parkedAt_) >= 0.5f) {
        parkedAt_ = flat(me);
        parkedSince_ = now_;
        backOffs_ = 0;
    }
    if (now_ < unstickUntil_) {
        throttle = -0.8f;
        steer = -steer;
    }
    if (g.aim == Aim::None) throttle = steer = 0;
    axis("Horizontal", steer);
    axis("Vertical", throttle);
}

void LevelPlayer::fly(const PlayerView& v, const HudReading& hud, const Goal& g, vec3 me) {
    vec2 heading = headingDir(v.mapHeading);
    vec2 ahead = flat(me) + heading * 45.0f;
    float d = lengthOf(flat(g.at - me));
    // Height: the target's, but well above whatever stands ahead (the masts are deadly).
    float want = g.aim == Aim::Flyer ? std::clamp(g.at.y, 20.0f, 40.0f) : (g.aim == Aim::None ? g.at.y : 34.0f);
    float obstacle = std::max(map_.highestAlong(flat(me), ahead, 8), map_.top(flat(me)));
    want = std::max(want, obstacle + 7);
    float climbWanted = std::clamp((want - me.y) * 0.6f, -6.0f, 6.0f);
    float rateWanted = std::clamp((climbWanted - climb_) * 1.5f, -4.0f, 4.0f);
    axis("Vert", std::clamp((climbRate_ - rateWanted) * 0.3f, -1.0f, 1.0f));

    vec2 to = flat(g.at) - flat(me);
    float turn = lengthOf(to) > 1 ? turnTo(heading, to) + (g.aim == Aim::Flyer ? aimError() : 0.0f) : 0;
    // Keep off what stands too tall to climb over in time: in danger, turn the least way that
    // is clear; else go the clear way nearest the wanted one. The way round is chosen at each
    // look at the screen and held until the next.
    auto clear = [&](float degrees) {
        vec2 dir = headingDir(degrees);
        return map_.highestAlong(flat(me) + dir * 2.0f, flat(me) + dir * 32.0f, 7) <= me.y - 5;
    };
    if (v.seenFrame < 0 || v.seenFrame != wayLook_) {
        wayLook_ = v.seenFrame;
        wayRound_.reset();
        float base = clear(v.mapHeading) ? v.mapHeading + turn : v.mapHeading;
        for (int k = 0; k <= 9; ++k) {
            float h = base + float(k) * 20;
            if (clear(h) || (k > 0 && clear(h = base - float(k) * 20))) {
                if (k > 0 || base != v.mapHeading + turn) wayRound_ = h; // else the wanted way is clear
                break;
            }
        }
    }
    if (wayRound_) turn = turnTo(heading, headingDir(*wayRound_));
    axis("Hori", std::clamp(turn / 30.0f, -1.0f, 1.0f));
    axis("Jump", d > 60 && std::fabs(turn) < 30 ? 1.0f : -1.0f);
    if (hud.locked && now_ - lastMissile_ > 1) {
        pulse("Fire2");
        ++shots_;
        lastMissile_ = now_;
    }
    bool level = std::fabs(g.at.y - me.y) < d * 0.15f;
    noLock(g, g.aim == Aim::Flyer && d < kMissileRange && std::fabs(turn) < 5 && level);
    bool guns = g.aim == Aim::Flyer && std::fabs(turn) < 6 && d < 120 && level;
    if (guns != gunning_) {
        hold("Fire1", guns);
        if (guns) ++shots_;
        gunning_ = guns;
    }
}

} // namespace tf
