/*
 * Polls the world's input every frame; in a world without input the key does nothing.
 */
#include "progression/Quit.h"

#include "platform/core/World.h"
#include "platform/input/Input.h"

namespace tf {

TF_COMPONENT(Quit, Component) {}

void Quit::update() {
    Input* input = world().input();
    if (input && input->getKeyDown(Key::Escape)) world().app().quit();
}

} // namespace tf
