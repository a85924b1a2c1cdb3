/*
 * Samples keyframe channels, folds the time since a state was entered into one cycle, and finds
 * layers, states and controllers by name. The seconds cycleTime returns are the scale sample reads
 * keys on, and the two find methods return -1 for an unknown name.
 */
#include "platform/anim/AnimatorController.h"

#include <cmath>

namespace tf {

vec3 AnimChannel::sample(float t) const {
    if (keys.empty()) return vec3(0);
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        const AnimKey& b = keys[i];
        // With inner keys at 0, 1, 1 and 2, t = 1 gives the first key at 1, and any later t starts
        // from the second: a jump.
        if (t > b.time) continue;
        const AnimKey& a = keys[i - 1];
        float span = b.time - a.time;
        float f = span > 0 ? (t - a.time) / span : 1.0f;
        return a.value + (b.value - a.value) * f;
    }
    return keys.back().value;
}

float AnimState::cycleTime(double t) const {
    if (length <= 0) return 0;
    if (!loop) return t < length ? (t > 0 ? float(t) : 0.0f) : length;
    // fmod keeps the sign: with length 2, 5 gives 1, while -0.5 stays negative and is lifted to
    // 1.5.
    double c = std::fmod(t, double(length));
    return float(c < 0 ? c + length : c);
}

int AnimLayer::findState(std::string_view n) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return int(i);
    return -1;
}

int AnimatorController::findLayer(std::string_view n) const {
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].name == n) return int(i);
    return -1;
}

void AnimatorControllerLibrary::add(AnimatorController controller) {
    std::string key = controller.name;
    controllers_[key] = std::make_shared<const AnimatorController>(std::move(controller));
}

std::shared_ptr<const AnimatorController> AnimatorControllerLibrary::find(std::string_view name) const {
    auto it = controllers_.find(name);
    return it == controllers_.end() ? nullptr : it->second;
}

std::vector<std::string> AnimatorControllerLibrary::names() const {
    std::vector<std::string> out;
    for (auto& [n, c] : controllers_)
        out.push_back(n);
    return out;
}

} // namespace tf
