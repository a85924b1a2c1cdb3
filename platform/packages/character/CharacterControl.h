#pragma once
// What a character's driver asks of its body this frame: the player's input component, an
// enemy AI, a test or the bot fills one in; ThirdPersonController reads it. The body never
// reads devices itself, so one body serves every driver.
//
//   auto& c = body->control();
//   c.move = {0, 1};        // full speed ahead...
//   c.referenceYaw = 90;    // ...where "ahead" is world +x (a camera's or the AI's heading)
//   c.sprint = true;        // held flags stay until the driver clears them
//   c.jump = true;          // presses: the body clears them once it has acted on them
#include "platform/core/Math.h"

namespace tf {

struct CharacterControl {
    /// Movement input: x to the right, y ahead, each -1..1 (longer vectors count as length 1).
    vec2 move{0.0f};
    /// The heading, in degrees about world up (0 along +z, 90 along +x), that `move.y` points
    /// along: the camera's for the player, the target direction's for an AI. While strafing the
    /// body also faces it.
    float referenceYaw = 0;

    // Held while true.
    bool sprint = false;
    bool strafe = false;
    bool flyUp = false;
    bool flyDown = false;
    bool fire = false; // read by weapons, not by the body

    // Presses: set by the driver, cleared by the body when it reads them.
    bool jump = false;
    bool fly = false;    // toggles flight
    bool attack = false; // a melee blow: the body raises its attacking flag for a while

    /// Clears the movement, the held flags and pending presses.
    void clear() { *this = CharacterControl{}; }
};

} // namespace tf
