/*
 * Keeps a body's settings and passes its motion calls on to the world's PhysicsSystem. These calls
 * go through live(), which finds the system and has the backend body made on first need. Without a
 * body, velocities are held in the component, poses come from the entity's transform and forces
 * are dropped. Setters store their value before they push the settings, so a value set early is
 * not lost. The rest registers the content fields and turns constraint bits into lists of names
 * and back.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsSystem.h"

#include <cmath>

namespace tf {

TF_COMPONENT(Rigidbody, Component) {
    Rigidbody::describe(t);
}

void Rigidbody::describe(TypeBuilder<Rigidbody>& t) {
    // The fields bind to the members themselves, so a value written by name skips the checks in
    // the setters; sanitize() repairs bad numbers.
    t.field("mass", &Rigidbody::mass_)
        .field("drag", &Rigidbody::drag_)
        .field("angularDrag", &Rigidbody::angularDrag_)
        .field("useGravity", &Rigidbody::useGravity_)
        .field("isKinematic", &Rigidbody::isKinematic_)
        .field("constraints", &Rigidbody::constraints_)
        .field("collisionDetection", &Rigidbody::collisionDetection_)
        .field("rollingFriction", &Rigidbody::rollingFriction_)
        .field("sleepSpeed", &Rigidbody::sleepSpeed_)
        .field("sleepAngularSpeed", &Rigidbody::sleepAngularSpeed_);
    t.op("WakeUp", &Rigidbody::wakeUp).op("SetKinematic", &Rigidbody::setKinematic);
}

// --- Constraints in content ------------------------------------------------------------------

namespace {

struct ConstraintName {
    const char* name;
    BodyConstraints flags;
};
// The order matters: write() takes entries 1 to 6 as the six single axes, so a new name belongs
// after them.
constexpr ConstraintName kConstraintNames[] = {
    {"None", BodyConstraints::None},
    {"FreezePositionX", BodyConstraints::FreezePositionX},
    {"FreezePositionY", BodyConstraints::FreezePositionY},
    {"FreezePositionZ", BodyConstraints::FreezePositionZ},
    {"FreezeRotationX", BodyConstraints::FreezeRotationX},
    {"FreezeRotationY", BodyConstraints::FreezeRotationY},
    {"FreezeRotationZ", BodyConstraints::FreezeRotationZ},
    {"FreezePosition", BodyConstraints::FreezePosition},
    {"FreezeRotation", BodyConstraints::FreezeRotation},
    {"FreezeAll", BodyConstraints::FreezeAll},
};

// Adds the named flags to those already in bits and returns an empty string, or returns the error
// text and leaves bits as they were.
std::string readConstraintName(const Json& j, uint32_t& bits) {
    if (!j.is_string()) return std::string("expected a constraint name, got ") + jsonTypeName(j);
    const std::string s = j.get<std::string>();
    for (const auto& n : kConstraintNames)
        if (s == n.name) {
            bits |= uint32_t(n.flags);
            return {};
        }
    std::string all;
    for (const auto& n : kConstraintNames)
        all += (all.empty() ? "" : ", ") + std::string(n.name);
    return "unknown constraint \"" + s + "\" (one of: " + all + ")";
}

} // namespace

// Accepts the bit number, one name or a list of names. v is assigned only on success, so a failed
// read leaves the old constraints; an empty list gives None.
std::string Codec<BodyConstraints>::read(const Json& j, BodyConstraints& v, ReadContext&) {
    uint32_t bits = 0;
    if (j.is_number_integer()) {
        const long long x = j.get<long long>();
        // Checked before narrowing to 32 bits: 4294967296 would otherwise wrap to 0 and pass as
        // None.
        if (x < 0 || x > static_cast<long long>(BodyConstraints::FreezeAll))
            return "constraint bits out of range 0..63";
        v = BodyConstraints(uint32_t(x));
        return {};
    }
    if (j.is_string()) {
        std::string e = readConstraintName(j, bits);
        if (!e.empty()) return e;
    } else if (j.is_array()) {
        for (size_t i = 0; i < j.size(); ++i) {
            std::string e = readConstraintName(j[i], bits);
            // The index counts from 0: a number as the second entry is reported as "element 1".
            if (!e.empty()) return "element " + std::to_string(i) + ": " + e;
        }
    } else {
        return std::string("expected a list of constraint names, got ") + jsonTypeName(j);
    }
    v = BodyConstraints(bits);
    return {};
}

// Writes the shortest list that read() turns back into the same bits. All three position axes plus
// rotation about Y give "FreezePosition" and "FreezeRotationY".
Json Codec<BodyConstraints>::write(BodyConstraints v) {
    const uint32_t bits = uint32_t(v);
    Json out = Json::array();
    if (bits == 0) return Json::array({"None"});
    if (bits == uint32_t(BodyConstraints::FreezeAll)) return Json::array({"FreezeAll"});
    const uint32_t pos = uint32_t(BodyConstraints::FreezePosition),
                   rot = uint32_t(BodyConstraints::FreezeRotation);
    if ((bits & pos) == pos) out.push_back("FreezePosition");
    if ((bits & rot) == rot) out.push_back("FreezeRotation");
    for (int i = 1; i <= 6; ++i) {
        const uint32_t b = uint32_t(kConstraintNames[i].flags);
        // The group this axis belongs to. A group with all three axes set was written above under
        // its one name, so its axes are skipped here.
        const uint32_t group = b & pos ? pos : rot;
        if ((bits & b) && (bits & group) != group) out.push_back(kConstraintNames[i].name);
    }
    return out;
}

// --- Plumbing --------------------------------------------------------------------------------

PhysicsSystem* Rigidbody::system() const {
    // Only a system that was found is cached; while there is none, each call looks again.
    if (!system_) system_ = world().system<PhysicsSystem>();
    return system_;
}

PhysicsSystem* Rigidbody::live() const {
    PhysicsSystem* s = system();
    if (!s) return nullptr;
    // Getters are const but may be the first to need the body, hence the const_cast. When no body
    // can be made the result is null, and callers use their fallback.
    if (!body_ && !s->ensureBody(const_cast<Rigidbody&>(*this))) return nullptr;
    return s;
}

void Rigidbody::sanitize() {
    // Written as !(x > 0) so that NaN fails too, since every comparison with NaN is false;
    // isfinite then catches infinity.
    if (!(mass_ > 0) || !std::isfinite(mass_)) {
        log::warning("rigid body of ", entity().path(), ": mass ", mass_, " must be above 0; using 1");
        mass_ = 1;
    }
    if (!(drag_ >= 0) || !std::isfinite(drag_)) drag_ = 0;
    if (!(angularDrag_ >= 0) || !std::isfinite(angularDrag_)) angularDrag_ = 0.05f;
    auto atLeastZero = [&](float& v, float fallback, const char* what) {
        if (v >= 0 && std::isfinite(v)) return;
        log::warning("rigid body of ", entity().path(), ": ", what, " ", v, " must be 0 or more; using ",
                     fallback);
        v = fallback;
    };
    atLeastZero(rollingFriction_, 0, "rolling friction");
    atLeastZero(sleepSpeed_, 0.1f, "sleep speed");
    atLeastZero(sleepAngularSpeed_, 0.1f, "sleep angular speed");
}

void Rigidbody::onEnable() {
    if (PhysicsSystem* s = system()) s->bodyEnabled(*this, true);
}

void Rigidbody::onDisable() {
    if (PhysicsSystem* s = system()) s->bodyEnabled(*this, false);
}

void Rigidbody::onDestroy() {
    if (PhysicsSystem* s = system()) s->removeBody(*this);
}

// --- Motion ----------------------------------------------------------------------------------

vec3 Rigidbody::velocity() const {
    // Once there is a body the backend holds the true velocity; velocity_ is not kept in step with
    // it.
    if (PhysicsSystem* s = live()) return s->backend().velocity(body_);
    return velocity_;
}

void Rigidbody::setVelocity(const vec3& v) {
    if (PhysicsSystem* s = live())
        s->backend().setVelocity(body_, v);
    else
        velocity_ = v;
}

vec3 Rigidbody::angularVelocity() const {
    if (PhysicsSystem* s = live()) return s->backend().angularVelocity(body_);
    return angularVelocity_;
}

void Rigidbody::setAngularVelocity(const vec3& w) {
    if (PhysicsSystem* s = live())
        s->backend().setAngularVelocity(body_, w);
    else
        angularVelocity_ = w;
}

void Rigidbody::addForce(const vec3& force, ForceMode mode) {
    // Unlike a velocity, a force is not stored for later: without a body it is lost.
    if (PhysicsSystem* s = live()) s->backend().addForce(body_, force, mode);
}

void Rigidbody::addRelativeForce(const vec3& force, ForceMode mode) {
    if (PhysicsSystem* s = live()) s->backend().addRelativeForce(body_, force, mode);
}

void Rigidbody::addTorque(const vec3& torque, ForceMode mode) {
    if (PhysicsSystem* s = live()) s->backend().addTorque(body_, torque, mode);
}

void Rigidbody::addRelativeTorque(const vec3& torque, ForceMode mode) {
    if (PhysicsSystem* s = live()) s->backend().addRelativeTorque(body_, torque, mode);
}

vec3 Rigidbody::position() const {
    if (PhysicsSystem* s = live()) return s->backend().bodyPose(body_).position;
    return transform().position();
}

quat Rigidbody::rotation() const {
    if (PhysicsSystem* s = live()) return s->backend().bodyPose(body_).rotation;
    return transform().rotation();
}

void Rigidbody::setPosition(const vec3& p) {
    // The entity moves now; the body follows it in the next push (steps and queries).
    transform().setPosition(p);
    // placeBody is given no pose, so the transform has to be set before this call.
    if (PhysicsSystem* s = live()) s->placeBody(*this);
}

void Rigidbody::setRotation(const quat& r) {
    transform().setRotation(r);
    if (PhysicsSystem* s = live()) s->placeBody(*this);
}

void Rigidbody::movePosition(const vec3& p) {
    PhysicsSystem* s = live();
    if (!s) {
        transform().setPosition(p);
        return;
    }
    // A move is started once and then only its target changes. movePosition followed by
    // moveRotation fills both halves of one target, and of two positions given before the step the
    // later one wins.
    if (!moving_) s->startMove(*this);
    moveTarget_.position = p;
}

void Rigidbody::moveRotation(const quat& r) {
    PhysicsSystem* s = live();
    if (!s) {
        transform().setRotation(r);
        return;
    }
    if (!moving_) s->startMove(*this);
    moveTarget_.rotation = r;
}

void Rigidbody::fieldWritten() {
    // Tests the members instead of calling live(), so writing a field never creates a body.
    if (body_ && system_) system_->markDirty(*this);
}

bool Rigidbody::isSleeping() const {
    PhysicsSystem* s = live();
    return s && s->backend().isSleeping(body_);
}

void Rigidbody::wakeUp() {
    PhysicsSystem* s = live();
    if (!s) return;
    // A parked body is out of the simulation, so it has to be brought back before it can be woken.
    if (parked_) s->unpark(*this);
    s->backend().wakeUp(body_);
}

// --- Settings --------------------------------------------------------------------------------

void Rigidbody::setMass(float mass) {
    // A bad mass is refused and the old one stays, whereas sanitize() has to replace it because
    // the field already holds it.
    if (!(mass > 0) || !std::isfinite(mass)) {
        log::warning("rigid body of ", entity().path(), ": mass ", mass, " must be above 0; kept ", mass_);
        return;
    }
    mass_ = mass;
    if (PhysicsSystem* s = live()) s->pushBodySettings(*this);
}

void Rigidbody::setDrag(float drag) {
    // Negative, NaN and infinite values all become 0 without a warning: -2 gives 0.
    drag_ = std::isfinite(drag) && drag > 0 ? drag : 0;
    if (PhysicsSystem* s = live()) s->pushBodySettings(*this);
}

void Rigidbody::setAngularDrag(float drag) {
    angularDrag_ = std::isfinite(drag) && drag > 0 ? drag : 0;
    if (PhysicsSystem* s = live()) s->pushBodySettings(*this);
}

void Rigidbody::setUseGravity(bool on) {
    useGravity_ = on;
    if (PhysicsSystem* s = live()) s->pushBodySettings(*this);
}

void Rigidbody::setKinematic(bool kinematic) {
    isKinematic_ = kinematic;
    if (PhysicsSystem* s = live()) s->pushBodySettings(*this);
}

void Rigidbody::setConstraints(BodyConstraints constraints) {
    // Drops bits outside the six axes, so write() can name everything that is stored.
    constraints_ = constraints & BodyConstraints::FreezeAll;
    if (PhysicsSystem* s = live()) s->pushBodySettings(*this);
}

void Rigidbody::setCollisionDetection(CollisionDetection mode) {
    collisionDetection_ = mode;
    if (PhysicsSystem* s = live()) s->pushBodySettings(*this);
}

void Rigidbody::setRollingFriction(float friction) {
    rollingFriction_ = std::isfinite(friction) && friction > 0 ? friction : 0;
    if (PhysicsSystem* s = live()) s->pushBodySettings(*this);
}

void Rigidbody::setSleepThresholds(float speed, float angularSpeed) {
    // Both speeds are checked before either is stored, so the pair changes together: 0.2 with -1
    // leaves both old values in place.
    if (!(speed >= 0) || !std::isfinite(speed) || !(angularSpeed >= 0) || !std::isfinite(angularSpeed)) {
        log::warning("rigid body of ", entity().path(), ": sleep speeds ", speed, " and ", angularSpeed,
                     " must be 0 or more; kept ", sleepSpeed_, " and ", sleepAngularSpeed_);
        return;
    }
    sleepSpeed_ = speed;
    sleepAngularSpeed_ = angularSpeed;
    if (PhysicsSystem* s = live()) s->pushBodySettings(*this);
}

} // namespace tf
