/*
 * Turns a back key press into a resume or pause call on the game manager, chosen by whether its
 * pause panel or pause button is showing.
 */
#include "progression/BackKeyPause.h"

#include "platform/core/Entity.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "progression/GameManager.h"

namespace tf {

TF_COMPONENT(BackKeyPause, Component) {
    t.field("gameManager", &BackKeyPause::gameManager);
}

void BackKeyPause::update() {
    Input* input = world().input();
    GameManager* gm = gameManager.get();
    if (!input || !gm || !input->backKeyDown()) return;
    Entity* pausePanel = gm->_levelPause.get();
    Entity* pauseButton = gm->PauseButton.get();
    // The panel is tested first, so with both showing the press resumes.
    if (pausePanel && pausePanel->activeInHierarchy())
        gm->onResume();
    else if (pauseButton && pauseButton->activeInHierarchy())
        // The pause button is up exactly while the level can be paused.
        gm->onPAuse();
}

} // namespace tf
