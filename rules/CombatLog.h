#pragma once
// What the fight's feedback needs to know about the blows of this frame: what was struck,
// where, from where, and whether it died. Whatever lands a blow (a punch, a round, a shell, a
// missile) reports it; the HUD's combat overlays read the notes after the frame's updates.
// Without a log in the scene a report does nothing.
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

namespace tf {

class World;
class Entity;

struct CombatNote {
    uint64_t seq = 0;    // counts every note of the log, from 1
    int64_t frame = 0;   // the frame it was reported in
    EntityId target;     // the struck thing's root entity
    std::string tag;     // that root's tag ("Enemy", "EnemyCar", "Player", ...)
    std::string name;    // and its name
    vec3 point{0.0f};    // where the blow landed
    std::optional<vec3> from; // where it came from, when known
    bool killed = false; // this blow (or this report) ended it
    bool player = false; // the player's own robot or vehicle was struck
};

class CombatLog : public Component {
  public:
    int keep = 64; // notes kept for late readers

    /// A blow landed on `struck` (a part or the root) at `point`.
    static void hit(World& world, const Entity& struck, vec3 point, std::optional<vec3> from, bool killed);
    /// `struck` died without a blow of its own (a homing missile's arrival, a wreck).
    static void kill(World& world, const Entity& struck);

    const std::deque<CombatNote>& notes() const { return notes_; }
    uint64_t lastSeq() const { return seq_; }

  private:
    void add(CombatNote note);
    std::deque<CombatNote> notes_;
    uint64_t seq_ = 0;
    EntityId lastKilled_; // one death reported once, whichever way it came
};

} // namespace tf
