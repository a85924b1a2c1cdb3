#include "airdefence/TimeManager.h"

#include "platform/core/World.h"
#include "platform/input/Input.h"

#include <algorithm>

namespace tf {

TF_COMPONENT(TimeManager, Component) {
    t.field("slowdownFactor", &TimeManager::slowdownFactor)
        .field("slowdownLength", &TimeManager::slowdownLength)
        .field("_isSlowMo", &TimeManager::_isSlowMo);
}

void TimeManager::update() {
    if (const Input* input = world().input(); input && input->getKeyDown(Key::Q)) _isSlowMo = !_isSlowMo;
    if (_isSlowMo)
        DoSlowMotion();
    else
        Reset();
}

void TimeManager::DoSlowMotion() {
    world().time().setTimeScale(slowdownFactor);
    matchPhysicsStep();
}

void TimeManager::Reset() {
    Time& time = world().time();
    const float length = slowdownLength > 0 ? slowdownLength : 1e-6f;
    const float scale = time.timeScale() + (1.f / length) * time.unscaledDeltaTime();
    time.setTimeScale(std::clamp(scale, 0.f, 1.f));
    // Only while returning: a scale held at 1 leaves the step as it is.
    if (time.fixedDeltaTime() != kBaseStep * time.timeScale()) matchPhysicsStep();
}

void TimeManager::matchPhysicsStep() {
    Time& time = world().time();
    // A scale of 0 would ask for no step at all; the step keeps its last length then.
    if (time.timeScale() > 0) time.setFixedDeltaTime(kBaseStep * time.timeScale());
}

} // namespace tf
