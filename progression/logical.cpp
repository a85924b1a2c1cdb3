/*
 * GameOver spends a life and sets showTimer, which lets update run timer down by frame time until
 * it returns the life. OnGameClose and OnGameStartorResume carry both numbers through the store.
 */
#include "progression/logical.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/store/Store.h"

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
    if (timer < 1) {
        showTimer = false;
        lives += 1;
    }
}

void logical::GameOver() {
    // The last life is not spent: with lives at 1 only the log line appears.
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
    store->setFloat("timer", timer);
    store->setInt("lives", lives);
}

void logical::OnGameStartorResume() {
    Store* store = world().store();
    // Without a store both values become 0, not the defaults 5 and 15.
    lives = store ? store->getInt("lives") : 0;
    timer = store ? store->getFloat("timer") : 0.0f;
}

} // namespace tf
