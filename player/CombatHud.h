#pragma once
// The fight made readable on the HUD. Every blow the combat log reports shows at once: a
// player's hit puts sparks and a short sound at the hit point and a marker at the screen's
// centre; a kill shows a short confirmation ("Robot destroyed", "Tank destroyed", ...) and
// pulses the HUD's counters of that kind; a blow on the player's robot flashes the screen's
// edges red with an arrow pointing to where it came from. Sits on an entity under the HUD
// canvas and makes its widgets there when it starts; works in the frame's late step, after
// every blow of the frame has landed.
#include "platform/core/Ref.h"
#include "platform/core/Reflection.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tf {

class Image;
class Text;
struct CombatNote;

class CombatHud : public Component {
  public:
    EntityRef spark;           // effect copied at each hit point of the player's blows
    std::string hitSound;      // played on each of them
    std::string killSound;     // played with a kill's confirmation
    std::string hurtSound;     // played when the player's robot is struck
    float markerTime = 0.25f;  // s the hit marker shows
    float flashTime = 0.6f;    // s the damage flash fades over
    float killTime = 1.8f;     // s a kill's confirmation shows
    float pulseTime = 0.5f;    // s a counter pulses
    float pulseScale = 1.45f;  // how much bigger a pulsing counter grows

    // Read by tests and the bot's eyes alike: what shows this frame.
    bool markerShown = false;
    bool flashShown = false;
    std::string killText;
    int sparks = 0; // effects spawned so far

    /// Degrees clockwise from straight up of the last damage arrow.
    float arrowAngle() const { return arrowAngle_; }

    void start() override;
    void lateUpdate() override;

  private:
    struct Pulse {
        Ref<Text> label;
        int baseSize = 0;
        Color baseColor;
        double until = 0;
    };
    void take(const CombatNote& n, double now);
    void pulse(const std::string& tag, double now);
    void show(double now);

    uint64_t seen_ = 0;
    Ref<Image> marker_;
    std::vector<Ref<Image>> edges_;
    Ref<Image> arrow_;
    Ref<Text> kill_;
    double markerUntil_ = -1, flashFrom_ = -1e9, killUntil_ = -1;
    bool markerKill_ = false;
    vec3 attacker_{0.0f};
    bool hasAttacker_ = false;
    float arrowAngle_ = 0;
    std::vector<Pulse> pulses_;
};

/// What the HUD calls a kind of target in its confirmations: "Robot", "Tank", "Plane", ...
std::string targetKindName(const std::string& tag, const std::string& name);

} // namespace tf
