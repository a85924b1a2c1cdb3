#pragma once
// Runs a controller's state graph for one entity: parameters set by game code, transitions
// that blend between states over their duration, keyframe channels on child transforms and
// root motion. The animation system advances it once a frame while it is enabled on an
// active entity; a disabled animator keeps its state and parameters but does not move.
//
// The controller is looked up by name in the animation system's library when the animator
// starts (or first needs it, or after `controller` changes). A missing controller is logged
// once and the animator then does nothing: its parameter calls are silently ignored.
#include "platform/anim/AnimatorController.h"
#include "platform/core/Reflection.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace tf {

struct AnimatorStateInfo {
    std::string name; // empty when there is no such state
    int index = -1;
    float normalizedTime = 0; // time / length, counting loops (2.5: half way through the third)
    float length = 0;
    bool loop = false;
    float weight = 0; // share in the pose: 1 - transition progress for the current state
};

class Animator : public Component {
  public:
    // Content fields.
    std::string controller;       // name in the controller library
    bool applyRootMotion = false; // move the entity by its root channels
    float speed = 1;              // playback speed of every layer

    /// The parameter id of a name (stable across runs and platforms).
    static int stringToHash(std::string_view name) { return animatorHash(name); }

    // Parameters, by name or by id. Unknown names (and wrong types) warn once each and
    // change nothing; getters then return false / 0.
    void setBool(std::string_view name, bool value);
    void setBool(int id, bool value);
    bool getBool(std::string_view name) const; // also reads whether a trigger is set
    bool getBool(int id) const;
    void setFloat(std::string_view name, float value);
    void setFloat(int id, float value);
    float getFloat(std::string_view name) const;
    float getFloat(int id) const;
    void setInteger(std::string_view name, int value);
    void setInteger(int id, int value);
    int getInteger(std::string_view name) const;
    int getInteger(int id) const;
    /// A trigger stays set until a transition uses it (or it is reset).
    void setTrigger(std::string_view name);
    void setTrigger(int id);
    void resetTrigger(std::string_view name);
    void resetTrigger(int id);

    // States, per layer (0 is the first layer of the controller).
    int layerCount() const;
    int layerIndex(std::string_view name) const; // -1 when unknown
    bool isInTransition(int layer) const;
    AnimatorStateInfo currentState(int layer) const;
    /// The state being blended to (empty name when not in a transition).
    AnimatorStateInfo nextState(int layer) const;
    /// How far the transition has gone, 0..1 (0 when not in one).
    float transitionProgress(int layer) const;
    /// The states that make up the pose, with their weights (one, or two during a blend).
    std::vector<AnimatorStateInfo> activeStates(int layer) const;
    bool isInState(int layer, std::string_view state) const;
    /// Jumps to a state at once (no blend), cancelling any transition. Unknown: a warning.
    void play(std::string_view state, int layer = 0, float normalizedTime = 0);

    /// The root motion of the last step, in the parent's space and in the entity's own axes;
    /// reported whether or not it is applied.
    vec3 deltaPosition() const { return deltaPosition_; }
    quat deltaRotation() const { return deltaRotation_; }

    /// Null until a controller is found.
    const AnimatorController* controllerData() const;
    /// Moves the animator on by dt seconds (the animation system calls this).
    void advance(float dt);

    void start() override;

  private:
    struct LayerRuntime {
        int state = 0;
        double time = 0; // seconds of state time since the state was entered
        int next = -1;   // state being blended to, or -1
        double nextTime = 0;
        float elapsed = 0, duration = 0;
    };
    /// One animated property of one entity, blended over a layer's states.
    struct ChannelPose {
        Entity* e;
        AnimProperty property;
        vec3 value; // positions and scales: the weighted mean so far
        quat rotation;
        float weight;
    };
    bool bound() const;
    void bind() const;
    int param(std::string_view name, AnimParamType want, bool reading) const;
    int param(int id, AnimParamType want, bool reading) const;
    int checkType(int index, std::string_view name, AnimParamType want, bool reading) const;
    void warnOnce(const std::string& key, const std::string& text) const;
    void set(int index, float value) {
        if (index >= 0) values_[size_t(index)] = value;
    }
    float get(int index) const { return index >= 0 ? values_[size_t(index)] : 0.0f; }
    AnimatorStateInfo info(int layer, int state, double time, float weight) const;
    bool conditionsHold(const AnimTransition& t) const;
    void tryTransition(int layer);
    void applyChannels(int layer);
    Entity* target(int layer, int state, size_t channel) const;
    std::string describe() const;

    mutable std::shared_ptr<const AnimatorController> ctrl_;
    mutable std::string triedName_;
    mutable bool tried_ = false;
    mutable std::vector<float> values_;
    mutable std::vector<LayerRuntime> layers_;
    // Child entities of each state's channels: targets_[stateBase_[layer] + state][channel].
    mutable std::vector<std::vector<EntityId>> targets_;
    mutable std::vector<size_t> stateBase_;
    mutable std::unordered_set<std::string> warned_;
    std::vector<ChannelPose> poses_; // applyChannels' list, kept so that frames allocate nothing
    vec3 deltaPosition_{0};
    quat deltaRotation_{1, 0, 0, 0};
};

} // namespace tf
