/*
 * Runs the countdown only while showTimer is set: GameOver sets it, update clears it as the life
 * returns, and saving or restoring leaves it alone.
 */
#include "progression/logical.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/store/Store.h"
#include "rules/SavedKeys.h"

namespace tf {

TF_COMPONENT(logical, Component) {
    t.field("timer", &logical::timer)
        .field("lives", &logical::lives)
        .field("showTimer", &logical::showTimer)
        .op("GameOver", &logical::GameOver)
        .op("OnGameClose", &logical::OnGameClose)
        .op("OnGameStartorResume", &logical::OnGameStartorResume);
}

void logical::start() {
    showTimer = false;
}

void logical::update() {
    if (!showTimer) return;
    timer -= world().time().deltaTime();
    // From the default 15 this takes about 14 seconds of accumulated frame time.
    if (timer < 1) {
        showTimer = false;
        lives += 1;
    }
}

void logical::GameOver() {
    // The last life is not taken: 2 drops to 1 and starts the countdown, 1 only logs.
    if (lives < 2) {
        log::info("Game Over");
        return;
    }
    lives -= 1;
    showTimer = true;
}

void logical::OnGameClose() {
    Store* store = world().store();
    if (!store) return;
    writeKey(store, keys::timer, timer);
    writeKey(store, keys::lives, lives);
}

void logical::OnGameStartorResume() {
    Store* store = world().store();
    lives = readKey(store, keys::lives);
    timer = readKey(store, keys::timer);
}

} // namespace tf
