#pragma once
// An animator controller: the parameters, layers, states and transitions an animator runs,
// as read from content (see AnimatorControllerFile.h for the file format). Immutable once
// loaded; animators share it.
#include "platform/core/Math.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tf {

/// FNV-1a (32 bit) of the name's bytes: the same id on every run and platform.
constexpr int animatorHash(std::string_view name) {
    uint32_t h = 2166136261u;
    for (char c : name) {
        h ^= uint8_t(c);
        h *= 16777619u;
    }
    return int(h);
}

enum class AnimParamType { Bool, Float, Int, Trigger };

struct AnimParameter {
    std::string name;
    int id = 0; // animatorHash(name)
    AnimParamType type = AnimParamType::Bool;
    float defaultValue = 0; // bools and triggers: 0 or 1; ints: whole numbers
};

enum class AnimConditionOp { Set, Equals, NotEquals, Greater, Less };

struct AnimCondition {
    int parameter = 0; // index into AnimatorController::parameters
    AnimConditionOp op = AnimConditionOp::Set;
    float value = 0;
};

enum class AnimProperty { Position, Rotation, Scale };

struct AnimKey {
    float time = 0; // seconds into the state
    vec3 value{0};  // rotations in Euler degrees, interpolated as angles (so 0 -> 360 spins)
};

/// Keyframes that drive one property of an entity below the animator. The path "" names
/// the animator's own entity: its position and rotation channels are root motion.
struct AnimChannel {
    std::string path;
    AnimProperty property = AnimProperty::Position;
    std::vector<AnimKey> keys; // ascending times, at least one

    /// Linear between keys, held before the first and after the last.
    vec3 sample(float t) const;
    bool isRootMotion() const { return path.empty() && property != AnimProperty::Scale; }
};

struct AnimState {
    std::string name;
    float length = 1; // seconds at speed 1
    bool loop = true;
    float speed = 1;
    std::vector<AnimChannel> channels;

    /// Seconds into one cycle of the state for a time since it was entered.
    float cycleTime(double t) const;
};

struct AnimTransition {
    int from = -1; // state index; -1: from any state
    int to = 0;
    std::vector<AnimCondition> conditions;
    float duration = 0; // seconds of blending
    bool hasExitTime = false;
    float exitTime = 0;               // normalized time of the source state
    bool canTransitionToSelf = false; // any-state transitions only
};

struct AnimLayer {
    std::string name;
    std::vector<AnimState> states;
    int defaultState = 0;
    std::vector<AnimTransition> transitions; // in content order; any-state ones are tried first

    int findState(std::string_view name) const;
};

struct AnimatorController {
    std::string name;
    std::vector<AnimParameter> parameters;
    std::vector<AnimLayer> layers;
    std::unordered_map<int, int> parameterById; // hash -> index

    int findParameter(int id) const {
        auto it = parameterById.find(id);
        return it == parameterById.end() ? -1 : it->second;
    }
    int findLayer(std::string_view name) const;
};

/// Controllers by name.
class AnimatorControllerLibrary {
  public:
    void add(AnimatorController controller);
    std::shared_ptr<const AnimatorController> find(std::string_view name) const;
    size_t size() const { return controllers_.size(); }
    std::vector<std::string> names() const;

  private:
    std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> controllers_;
};

} // namespace tf
