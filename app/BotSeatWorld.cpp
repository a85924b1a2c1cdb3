/*
 * Gives a bot eyes and hands in a running World: what it sees is observed from the world and kept
 * for the frame, and its keys, axes, buttons, taps and mouse motion go into Input. scenery() goes
 * through look(), so both answer from the same frame's view.
 */
#include "app/BotSeatWorld.h"

#include "platform/core/World.h"
#include "platform/input/Input.h"

namespace tf {

BotSeatWorld::BotSeatWorld(World& world, Input& input, vec2 screen, double glanceEvery)
    : world_(world), input_(input), screen_(screen), glanceEvery_(glanceEvery) {}

const PlayerView& BotSeatWorld::look() {
    int64_t frame = world_.time().frameCount();
    if (frame == viewFrame_) return view_;
    viewFrame_ = frame;
    // A small margin keeps the glances at the fixed frame steps (a step is not a whole number
    // of seconds in binary).
    double now = clock();
    // lastGlance_ starts at -1e9, so the first call takes a full look and view_ is filled before
    // refreshOwnPlace() has to work on it.
    if (now - lastGlance_ >= glanceEvery_ - 1e-6) {
        view_ = observePlayerView(world_, screen_, sight_, &sightMemory_);
        lastGlance_ = now;
    } else {
        refreshOwnPlace(world_, view_);
    }
    return view_;
}

const std::vector<SeenSolid>& BotSeatWorld::scenery() {
    scenery_ = observeScenery(world_, look(), &sceneryBoxes_);
    return scenery_;
}

double BotSeatWorld::clock() const {
    return world_.time().unscaledTime();
}

void BotSeatWorld::key(Key key, bool down) {
    input_.keyEvent(key, down);
}

void BotSeatWorld::axis(std::string_view name, float value) {
    input_.setAxisFeed(name, value);
}

void BotSeatWorld::button(std::string_view name, bool down) {
    input_.setButtonFeed(name, down);
}

void BotSeatWorld::tap(vec2 point) {
    DeviceEvent e;
    e.type = DeviceEventType::ScriptClick;
    e.position = point;
    input_.deviceEvent(e, screen_);
}

void BotSeatWorld::look(vec2 motion) {
    input_.mouseMotion(motion.x, motion.y);
}

} // namespace tf
