/*
 * Plays a named controller on an entity. Binding looks the controller up and resolves its channel
 * paths to entity ids; parameters then live in one float array that setters write and transitions
 * read. Each advance goes layer by layer: it may start a transition, moves the state times on,
 * gathers root motion and writes the blended channels to the transforms. The summed root motion is
 * applied once, after all layers. Most entry points go through bound(), so binding happens on
 * first use and again when the controller name changes.
 */
#include "platform/anim/Animator.h"

#include "platform/anim/AnimationSystem.h"
#include "platform/core/Entity.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

#include <algorithm>
#include <cmath>

namespace tf {

TF_COMPONENT(Animator, Component) {
    t.field("controller", &Animator::controller)
        .field("applyRootMotion", &Animator::applyRootMotion)
        .field("speed", &Animator::speed);
}

namespace {

const char* typeName(AnimParamType t) {
    switch (t) {
    case AnimParamType::Bool:
        return "bool";
    case AnimParamType::Float:
        return "float";
    case AnimParamType::Int:
        return "int";
    case AnimParamType::Trigger:
        return "trigger";
    }
    return "?";
}

// The change of a root channel between two state times (seconds since the state was
// entered), looping through the cycle's end as often as the state did.
template <class V, class Delta, class Combine>
V rootDelta(const AnimState& s, double t0, double t1, Delta delta, Combine combine) {
    if (!s.loop) return delta(s.cycleTime(t0), s.cycleTime(t1));
    double len = s.length;
    // For a 2 s loop stepped from 1.5 to 6.5, c0 is 0 and c1 is 3. The result joins 1.5 to 2, two
    // whole cycles and 0 to 0.5, which is 5 s of motion. Sampling only the two ends would lose the
    // whole cycles and jump back at each wrap.
    double c0 = std::floor(t0 / len), c1 = std::floor(t1 / len);
    if (c0 == c1) return delta(float(t0 - c0 * len), float(t1 - c0 * len));
    V out = delta(float(t0 - c0 * len), s.length);
    V cycle = delta(0.0f, s.length);
    const double between = c1 - c0 - 1; // a huge step is not worth more than 64 cycles of work
    // The comparison comes before the cast, so a count too large for int is never converted.
    int full = between >= 64 ? 64 : between > 0 ? int(between) : 0;
    for (int k = 0; k < full; ++k)
        out = combine(out, cycle);
    return combine(out, delta(0.0f, float(t1 - c1 * len)));
}

// The root movement of one state over one step. any stays false when the state has no root
// channels, which lets advance skip the blend.
struct RootStep {
    vec3 position{0};
    quat rotation{1, 0, 0, 0};
    bool any = false;
};

RootStep rootStep(const AnimState& s, double t0, double t1) {
    RootStep r;
    for (const AnimChannel& ch : s.channels) {
        if (!ch.isRootMotion()) continue;
        r.any = true;
        if (ch.property == AnimProperty::Position)
            r.position += rootDelta<vec3>(
                s, t0, t1, [&](float a, float b) { return ch.sample(b) - ch.sample(a); },
                [](const vec3& x, const vec3& y) { return x + y; });
        else
            r.rotation = r.rotation * rootDelta<quat>(
                                          s, t0, t1,
                                          [&](float a, float b) {
                                              // The turn from a to b as seen from a, so that
                                              // successive turns chain by multiplying on the
                                              // right.
                                              return glm::inverse(quatFromEuler(ch.sample(a))) *
                                                     quatFromEuler(ch.sample(b));
                                          },
                                          [](const quat& x, const quat& y) { return x * y; });
    }
    return r;
}

} // namespace

// --- Binding ----------------------------------------------------------------------------------

void Animator::start() {
    bound();
}

// A failed lookup also counts as tried, so a wrong name is searched and logged once rather than
// every frame, until controller holds a different name.
bool Animator::bound() const {
    if (!tried_ || triedName_ != controller) bind();
    return ctrl_ != nullptr;
}

const AnimatorController* Animator::controllerData() const {
    return bound() ? ctrl_.get() : nullptr;
}

std::string Animator::describe() const {
    return "animator on " + entity().path();
}

void Animator::bind() const {
    tried_ = true;
    triedName_ = controller;
    // Everything from the earlier controller goes before the lookup. If that fails, ctrl_ stays
    // null and no old index or target is left behind.
    ctrl_.reset();
    values_.clear();
    layers_.clear();
    targets_.clear();
    stateBase_.clear();
    auto* system = world().system<AnimationSystem>();
    std::shared_ptr<const AnimatorController> c = system ? system->findController(controller) : nullptr;
    if (!c) {
        if (controller.empty())
            log::warning(describe(), ": no controller named; it does nothing");
        else if (!system)
            log::warning(describe(), ": no animation system to find controller \"", controller, "\"");
        else
            log::error(describe(), ": no controller \"", controller, "\"; it does nothing");
        return;
    }
    ctrl_ = c;
    // values_ runs parallel to the controller's parameters. Triggers start unset, whatever default
    // the controller gives.
    for (auto& p : c->parameters)
        values_.push_back(p.type == AnimParamType::Trigger ? 0.0f : p.defaultValue);
    for (auto& layer : c->layers) {
        LayerRuntime rt;
        rt.state = layer.defaultState;
        layers_.push_back(rt);
        // Targets of all layers sit in one list, one entry per state. If layer 0 has 3 states,
        // layer 1 starts at 3 and its state 1 is entry 4.
        stateBase_.push_back(targets_.size());
        for (auto& s : layer.states) {
            std::vector<EntityId> ids;
            for (auto& ch : s.channels) {
                Entity* e = ch.path.empty() ? &entity() : entity().transform().find(ch.path);
                if (!e)
                    log::warning(describe(), ": controller \"", c->name, "\", state \"", s.name,
                                 "\": no child \"", ch.path, "\"; that channel is skipped");
                // A missing child still adds an empty id, because target() finds the entity by the
                // channel's position in this list.
                ids.push_back(e ? e->id() : EntityId{});
            }
            targets_.push_back(std::move(ids));
        }
    }
}

// --- Parameters -------------------------------------------------------------------------------

void Animator::warnOnce(const std::string& key, const std::string& text) const {
    // insert reports whether the key is new, so each key is logged once for this animator, even
    // across a later rebind.
    if (warned_.insert(key).second) log::warning(describe(), ": ", text);
}

int Animator::checkType(int index, std::string_view name, AnimParamType want, bool reading) const {
    // The types must match exactly, except that a trigger may be read as a bool. Writing a trigger
    // through setBool is refused.
    AnimParamType have = ctrl_->parameters[size_t(index)].type;
    if (have == want || (reading && want == AnimParamType::Bool && have == AnimParamType::Trigger))
        return index;
    std::string label = "\"" + std::string(name) + "\"";
    // The wanted type is part of the key, so misuse as a float and as an int is reported
    // separately.
    warnOnce(label + "/" + typeName(want), "parameter " + label + " of controller \"" + ctrl_->name +
                                               "\" is a " + typeName(have) + ", not a " + typeName(want));
    return -1;
}

int Animator::param(std::string_view name, AnimParamType want, bool reading) const {
    if (!bound()) return -1;
    int i = ctrl_->findParameter(animatorHash(name));
    // Lookup goes by hash, so the name is compared too; otherwise a different name with the same
    // hash would reach the wrong parameter.
    if (i < 0 || ctrl_->parameters[size_t(i)].name != name) {
        // The label is built on this rare path only: lookups run every frame.
        std::string label = "\"" + std::string(name) + "\"";
        warnOnce(label, "no parameter " + label + " in controller \"" + ctrl_->name + "\"");
        return -1;
    }
    return checkType(i, name, want, reading);
}

// With an id there is no name to compare, so the hash alone decides which parameter is meant.
int Animator::param(int id, AnimParamType want, bool reading) const {
    if (!bound()) return -1;
    int i = ctrl_->findParameter(id);
    if (i < 0) {
        std::string label = "id " + std::to_string(id);
        warnOnce(label, "no parameter with " + label + " in controller \"" + ctrl_->name + "\"");
        return -1;
    }
    return checkType(i, ctrl_->parameters[size_t(i)].name, want, reading);
}

void Animator::setBool(std::string_view n, bool v) {
    set(param(n, AnimParamType::Bool, false), v ? 1.0f : 0.0f);
}
void Animator::setBool(int id, bool v) {
    set(param(id, AnimParamType::Bool, false), v ? 1.0f : 0.0f);
}
bool Animator::getBool(std::string_view n) const {
    return get(param(n, AnimParamType::Bool, true)) != 0;
}
bool Animator::getBool(int id) const {
    return get(param(id, AnimParamType::Bool, true)) != 0;
}
void Animator::setFloat(std::string_view n, float v) {
    // NaN and infinity are dropped and the earlier value stays. A stored NaN would fail every
    // comparison except NotEquals, which it would always meet.
    if (std::isfinite(v)) set(param(n, AnimParamType::Float, false), v);
}
void Animator::setFloat(int id, float v) {
    if (std::isfinite(v)) set(param(id, AnimParamType::Float, false), v);
}
float Animator::getFloat(std::string_view n) const {
    return get(param(n, AnimParamType::Float, true));
}
float Animator::getFloat(int id) const {
    return get(param(id, AnimParamType::Float, true));
}
// Whole numbers share the float array, which holds them exactly up to 16777216 in size.
void Animator::setInteger(std::string_view n, int v) {
    set(param(n, AnimParamType::Int, false), float(v));
}
void Animator::setInteger(int id, int v) {
    set(param(id, AnimParamType::Int, false), float(v));
}
int Animator::getInteger(std::string_view n) const {
    return int(get(param(n, AnimParamType::Int, true)));
}
int Animator::getInteger(int id) const {
    return int(get(param(id, AnimParamType::Int, true)));
}
// The trigger stays set across frames until a transition that tests it is taken, resetTrigger
// clears it or the animator binds again.
void Animator::setTrigger(std::string_view n) {
    set(param(n, AnimParamType::Trigger, false), 1);
}
void Animator::setTrigger(int id) {
    set(param(id, AnimParamType::Trigger, false), 1);
}
void Animator::resetTrigger(std::string_view n) {
    set(param(n, AnimParamType::Trigger, false), 0);
}
void Animator::resetTrigger(int id) {
    set(param(id, AnimParamType::Trigger, false), 0);
}

// --- States -----------------------------------------------------------------------------------

int Animator::layerCount() const {
    // Calls bound(), so a layer index that passes a check against this count also guarantees a
    // controller.
    return bound() ? int(layers_.size()) : 0;
}

int Animator::layerIndex(std::string_view name) const {
    return bound() ? ctrl_->findLayer(name) : -1;
}

bool Animator::isInTransition(int layer) const {
    return layer >= 0 && layer < layerCount() && layers_[size_t(layer)].next >= 0;
}

AnimatorStateInfo Animator::info(int layer, int state, double time, float weight) const {
    AnimatorStateInfo out;
    if (state < 0) return out;
    const AnimState& s = ctrl_->layers[size_t(layer)].states[size_t(state)];
    out.name = s.name;
    out.index = state;
    out.length = s.length;
    out.loop = s.loop;
    // Not wrapped for loops: 5 s into a 2 s state gives 2.5, meaning two full cycles and a half.
    out.normalizedTime = float(time / s.length);
    out.weight = weight;
    return out;
}

float Animator::transitionProgress(int layer) const {
    if (!isInTransition(layer)) return 0;
    const LayerRuntime& l = layers_[size_t(layer)];
    // 0.1 s into a 0.25 s transition gives 0.4. A zero duration counts as complete at once, which
    // also avoids the division.
    return l.duration > 0 ? std::min(l.elapsed / l.duration, 1.0f) : 1.0f;
}

AnimatorStateInfo Animator::currentState(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    const LayerRuntime& l = layers_[size_t(layer)];
    // The current state has what the next one has not gained yet, so the two weights add up to 1.
    return info(layer, l.state, l.time, 1 - transitionProgress(layer));
}

AnimatorStateInfo Animator::nextState(int layer) const {
    if (!isInTransition(layer)) return {};
    const LayerRuntime& l = layers_[size_t(layer)];
    return info(layer, l.next, l.nextTime, transitionProgress(layer));
}

std::vector<AnimatorStateInfo> Animator::activeStates(int layer) const {
    std::vector<AnimatorStateInfo> out;
    if (layer < 0 || layer >= layerCount()) return out;
    out.push_back(currentState(layer));
    if (isInTransition(layer)) out.push_back(nextState(layer));
    return out;
}

bool Animator::isInState(int layer, std::string_view state) const {
    return layer >= 0 && layer < layerCount() && currentState(layer).name == state;
}

void Animator::play(std::string_view state, int layer, float normalizedTime) {
    if (layer < 0 || layer >= layerCount()) {
        if (bound())
            warnOnce("layer " + std::to_string(layer), "no layer " + std::to_string(layer) + " to play in");
        return;
    }
    const AnimLayer& def = ctrl_->layers[size_t(layer)];
    int s = def.findState(state);
    if (s < 0) {
        warnOnce("state \"" + std::string(state) + "\"", "no state \"" + std::string(state) +
                                                             "\" in layer \"" + def.name +
                                                             "\" of controller \"" + ctrl_->name + "\"");
        return;
    }
    LayerRuntime& l = layers_[size_t(layer)];
    // Starting from a fresh record drops a transition under way, so the state takes over without a
    // blend.
    l = LayerRuntime{};
    l.state = s;
    // A start of 1.5 in a 2 s state is 3 s; negative starts become 0.
    l.time = double(std::max(normalizedTime, 0.0f)) * def.states[size_t(s)].length;
}

// --- Stepping ---------------------------------------------------------------------------------

bool Animator::conditionsHold(const AnimTransition& t) const {
    // All conditions must hold. With none the result is true, leaving the exit time as the only
    // thing that can delay the transition.
    for (const AnimCondition& c : t.conditions) {
        float v = values_[size_t(c.parameter)];
        bool ok = false;
        switch (c.op) {
        case AnimConditionOp::Set:
            ok = v != 0;
            break;
        case AnimConditionOp::Equals:
            ok = v == c.value;
            break;
        case AnimConditionOp::NotEquals:
            ok = v != c.value;
            break;
        case AnimConditionOp::Greater:
            ok = v > c.value;
            break;
        case AnimConditionOp::Less:
            ok = v < c.value;
            break;
        }
        if (!ok) return false;
    }
    return true;
}

void Animator::tryTransition(int layer) {
    const AnimLayer& def = ctrl_->layers[size_t(layer)];
    LayerRuntime& l = layers_[size_t(layer)];
    // Counts whole cycles too, so once a looping state has passed an exit time of 0.9, the test
    // stays met in later cycles.
    float normalized = float(l.time / def.states[size_t(l.state)].length);
    // Transitions from any state take precedence over the current state's own.
    for (int pass = 0; pass < 2; ++pass) {
        for (const AnimTransition& t : def.transitions) {
            // A negative from marks a transition from any state. Pass 0 takes only those and pass
            // 1 only the rest; within a pass, the first match in the controller's order wins.
            if ((pass == 0) != (t.from < 0)) continue;
            if (pass == 1 && t.from != l.state) continue;
            // Without this test, a condition that stays true would restart the state it has
            // already reached.
            if (t.from < 0 && t.to == l.state && !t.canTransitionToSelf) continue;
            if (t.hasExitTime && normalized < t.exitTime) continue;
            if (!conditionsHold(t)) continue;
            // Only the transition taken uses up its triggers. Layers share values_ and run in
            // order, so a trigger consumed in layer 0 is gone for layer 1 in the same step.
            for (const AnimCondition& c : t.conditions)
                if (ctrl_->parameters[size_t(c.parameter)].type == AnimParamType::Trigger)
                    values_[size_t(c.parameter)] = 0;
            l.next = t.to;
            l.nextTime = 0;
            l.elapsed = 0;
            l.duration = t.duration;
            return;
        }
    }
}

void Animator::advance(float dt) {
    // Cleared before the early return, so a refused step leaves no motion from the previous one.
    deltaPosition_ = vec3(0);
    deltaRotation_ = quat(1, 0, 0, 0);
    if (!bound() || !std::isfinite(dt) || dt < 0) return;
    // A negative speed stops the animator rather than running it backwards.
    float step = dt * std::max(speed, 0.0f);
    vec3 rootMove(0);
    quat rootTurn(1, 0, 0, 0);
    for (int i = 0; i < int(layers_.size()); ++i) {
        LayerRuntime& l = layers_[size_t(i)];
        const AnimLayer& def = ctrl_->layers[size_t(i)];
        // A running transition is never interrupted by another; only play() can cut it short. The
        // check comes before time moves on, so exit times are compared with the time reached in
        // the last step.
        if (l.next < 0) tryTransition(i);

        const AnimState& cur = def.states[size_t(l.state)];
        double t0 = l.time;
        l.time += double(step) * cur.speed;
        RootStep a = rootStep(cur, t0, l.time);
        RootStep b;
        float w = 0;
        if (l.next >= 0) {
            const AnimState& nxt = def.states[size_t(l.next)];
            double n0 = l.nextTime;
            l.nextTime += double(step) * nxt.speed;
            // The blend runs on the animator's step alone; the states' own speeds move their times
            // but do not shorten the transition.
            l.elapsed += step;
            w = transitionProgress(i);
            b = rootStep(nxt, n0, l.nextTime);
        }
        if (a.any || b.any) {
            // Movement is weighted like the poses: at w 0.25, a current state moving 1 and a next
            // state standing still give 0.75. Layers add to the same sum.
            rootMove += a.position * (1 - w) + b.position * w;
            rootTurn = rootTurn * glm::slerp(a.rotation, b.rotation, w);
        }
        // Must come before the switch below, which clears next: the last step of a transition
        // still has to write the next state's channels, at full weight.
        applyChannels(i);
        if (l.next >= 0 && l.elapsed >= l.duration) {
            l.state = l.next;
            // The next state keeps the time it gained while blending in, so it does not restart
            // when it becomes current.
            l.time = l.nextTime;
            l.next = -1;
        }
    }
    Transform& t = transform();
    // Root motion is authored in the entity's own axes, so it is turned into the parent's by the
    // rotation held before this step's turn. Both deltas are set even when applyRootMotion is off.
    deltaPosition_ = t.localRotation() * rootMove;
    deltaRotation_ = rootTurn;
    if (applyRootMotion) {
        t.setLocalPosition(t.localPosition() + deltaPosition_);
        // Normalising keeps rounding errors from building up over many small turns.
        t.setLocalRotation(glm::normalize(t.localRotation() * deltaRotation_));
    }
}

Entity* Animator::target(int layer, int state, size_t channel) const {
    EntityId id = targets_[stateBase_[size_t(layer)] + size_t(state)][channel];
    return id ? world().get(id) : nullptr;
}

void Animator::applyChannels(int layer) {
    using Pose = ChannelPose;
    std::vector<Pose>& poses = poses_;
    // Cleared but kept as a member, so its storage is reused between calls. Each layer is written
    // out on its own, so a later layer replaces an earlier one on the same entity and property.
    poses.clear();
    const LayerRuntime& l = layers_[size_t(layer)];
    const AnimLayer& def = ctrl_->layers[size_t(layer)];
    float w = transitionProgress(layer);
    auto gather = [&](int state, double time, float weight) {
        const AnimState& s = def.states[size_t(state)];
        float ct = s.cycleTime(time);
        for (size_t c = 0; c < s.channels.size(); ++c) {
            const AnimChannel& ch = s.channels[c];
            // Root channels are left out because advance applies them as movement, not as a pose.
            if (ch.isRootMotion()) continue;
            Entity* e = target(layer, state, c);
            if (!e) continue;
            vec3 v = ch.sample(ct);
            quat r = ch.property == AnimProperty::Rotation ? quatFromEuler(v) : quat(1, 0, 0, 0);
            // The states may list their channels in different orders, so they are matched by
            // entity and property, not by index.
            auto it = std::find_if(poses.begin(), poses.end(),
                                   [&](const Pose& p) { return p.e == e && p.property == ch.property; });
            if (it == poses.end()) {
                poses.push_back({e, ch.property, v, r, weight});
                continue;
            }
            // Blend into what the other state gave; a channel only one state has stays whole.
            float total = it->weight + weight;
            // Two zero weights would otherwise divide by zero in the next line.
            if (total <= 0) continue;
            // With 0.75 already gathered and 0.25 coming in, the factor is 0.25. At the end of a
            // transition the first weight is 0, so the factor is 1 and the new value replaces the
            // old.
            it->value = glm::mix(it->value, v, weight / total);
            it->rotation = glm::slerp(it->rotation, r, weight / total);
            it->weight = total;
        }
    };
    gather(l.state, l.time, 1 - w);
    if (l.next >= 0) gather(l.next, l.nextTime, w);
    // Transforms are written only after both states are gathered, so none ever holds a
    // half-blended value.
    for (const Pose& p : poses) {
        Transform& t = p.e->transform();
        if (p.property == AnimProperty::Rotation)
            t.setLocalRotation(p.rotation);
        else if (p.property == AnimProperty::Position)
            t.setLocalPosition(p.value);
        else
            t.setLocalScale(p.value);
    }
}

} // namespace tf
