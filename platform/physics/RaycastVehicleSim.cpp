// The library's raycast vehicle, stepped as an action of the world, with wheel rays that see
// the world's layers the way the engine's own queries do.
#include "platform/physics/RaycastVehicleSim.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldImpl.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <cmath>

namespace tf {

namespace {

/// Wheel rays: the closest solid collider on the mask's layers, never the chassis.
class WheelRaycaster : public btVehicleRaycaster {
  public:
    WheelRaycaster(btDiscreteDynamicsWorld& world, const btCollisionObject* chassis, uint32_t mask)
        : world_(world), chassis_(chassis), mask_(mask) {}

    void setMask(uint32_t mask) { mask_ = mask; }

    // The vehicle calls this for a wheel's suspension ray. On a miss the result is left untouched,
    // so the null return is the only sign of it. The hit fraction runs from 0 at the start of the
    // ray to 1 at its end.
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        Closest ray(from, to, chassis_, mask_);
        world_.rayTest(from, to, ray);
        if (!ray.hasHit()) return nullptr;
        result.m_hitPointInWorld = ray.m_hitPointWorld;
        result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
        result.m_distFraction = ray.m_closestHitFraction;
        // The vehicle only asks whether something was hit: static colliders are plain
        // collision objects, and it treats every ground as fixed.
        return const_cast<btCollisionObject*>(ray.m_collisionObject);
    }

  private:
    struct Closest : btCollisionWorld::ClosestRayResultCallback {
        Closest(const btVector3& from, const btVector3& to, const btCollisionObject* self, uint32_t mask)
            : ClosestRayResultCallback(from, to), self_(self), mask_(mask) {}
        // Replaces Bullet's own group and mask test, since proxy groups here hold layer and slot
        // bits instead. A refused object is looked through, so ground behind it can still be hit.
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (o == self_) return false;
            const ObjectInfo* info = infoOf(o);
            // layerBits joins the layers of all the object's colliders, so a compound body counts
            // as ground when any one of them is on the mask.
            return info && !info->trigger && (info->layerBits & mask_) != 0;
        }
        const btCollisionObject* self_;
        uint32_t mask_;
    };

    btDiscreteDynamicsWorld& world_;
    const btCollisionObject* chassis_;
    uint32_t mask_;
};

} // namespace

struct RaycastVehicleSim::Impl : btActionInterface {
    PhysicsWorld::Impl& w;
    BodyId body;
    // Borrowed from the body's record, which may go away first; live() compares this pointer
    // without following it.
    btRigidBody* chassis = nullptr;
    // Declared before the vehicle, which keeps a bare pointer to it, so that it is destroyed after
    // the vehicle.
    std::unique_ptr<WheelRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    btRaycastVehicle::btVehicleTuning btTuning;
    VehicleTuning tuning;

    Impl(PhysicsWorld::Impl& world, BodyId id) : w(world), body(id) {}

    /// The chassis record while it is the body we were made on and it takes part.
    BodyRec* live() const {
        // Looks the id up afresh each time, so a removed body or a replaced btRigidBody is
        // noticed. A kinematic chassis is left out because forces do not move it.
        BodyRec* b = w.body(body);
        return b && b->rb.get() == chassis && b->inWorld && !b->kinematic ? b : nullptr;
    }
    // Needs a vehicle; updateAction checks for one first. A brake or a steering angle counts as
    // much as engine force: one wheel turned by 0.1 with no force is enough to wake the chassis.
    bool driven() const {
        for (int i = 0; i < vehicle->getNumWheels(); ++i) {
            const btWheelInfo& wi = vehicle->getWheelInfo(i);
            if (wi.m_engineForce != 0 || wi.m_brake != 0 || wi.m_steering != 0) return true;
        }
        return false;
    }

    // Bullet calls this in each internal step. Only this wrapper is registered with the world, not
    // the btRaycastVehicle, which would otherwise be stepped twice. While an undriven chassis
    // sleeps no rays are cast, so the wheels keep their last contact state.
    void updateAction(btCollisionWorld* world, btScalar dt) override {
        if (!vehicle || !live()) return;
        if (!chassis->isActive()) {
            if (!driven()) return;
            chassis->activate(true);
        }
        vehicle->updateAction(world, dt);
    }
    void debugDraw(btIDebugDraw*) override {}
};

RaycastVehicleSim::RaycastVehicleSim(PhysicsWorld& world, BodyId chassis, const VehicleTuning& tuning,
                                     uint32_t groundMask)
    : impl_(std::make_unique<Impl>(world.impl(), chassis)) {
    Impl& s = *impl_;
    s.tuning = tuning;
    s.btTuning.m_suspensionStiffness = tuning.suspensionStiffness;
    s.btTuning.m_suspensionCompression = tuning.suspensionCompression;
    s.btTuning.m_suspensionDamping = tuning.suspensionRelaxation;
    // Bullet takes the travel in centimetres: 0.3 becomes 30.
    s.btTuning.m_maxSuspensionTravelCm = tuning.maxSuspensionTravel * 100.f;
    s.btTuning.m_maxSuspensionForce = tuning.maxSuspensionForce;
    s.btTuning.m_frictionSlip = tuning.frictionSlip;
    BodyRec* b = s.w.body(chassis);
    if (!b) return; // no body: a vehicle that never drives
    s.chassis = b->rb.get();
    s.raycaster = std::make_unique<WheelRaycaster>(s.w.world, s.chassis, groundMask);
    s.vehicle = std::make_unique<btRaycastVehicle>(s.btTuning, s.chassis, s.raycaster.get());
    // Right is x, up is y and forward is z. The wheel directions in addWheel and the column read
    // in forwardSpeed rely on this choice.
    s.vehicle->setCoordinateSystem(0, 1, 2);
    // The world keeps a bare pointer to the Impl, which the destructor takes back, so the world
    // must outlive this object.
    s.w.world.addAction(&s);
}

RaycastVehicleSim::~RaycastVehicleSim() {
    if (impl_->vehicle) impl_->w.world.removeAction(impl_.get());
}

// Wheels are numbered from 0 in the order added. Without a vehicle the result is -1, which the
// other wheel methods ignore as out of range.
int RaycastVehicleSim::addWheel(const WheelDesc& d) {
    Impl& s = *impl_;
    if (!s.vehicle) return -1;
    btWheelInfo& wi = s.vehicle->addWheel(toBt(d.connection), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                          d.suspensionRestLength, d.radius, s.btTuning, d.front);
    // Bullet's tuning struct has no roll influence, so it is set on the wheel itself.
    wi.m_rollInfluence = s.tuning.rollInfluence;
    wi.m_wheelsDampingRelaxation = s.tuning.suspensionRelaxation;
    wi.m_wheelsDampingCompression = s.tuning.suspensionCompression;
    // Gives the wheel a world transform at once, before any step has run.
    s.vehicle->updateWheelTransform(s.vehicle->getNumWheels() - 1, false);
    return s.vehicle->getNumWheels() - 1;
}

int RaycastVehicleSim::wheelCount() const {
    return impl_->vehicle ? impl_->vehicle->getNumWheels() : 0;
}

namespace {
// Also covers a vehicle that was not made, so callers need no null check of their own.
bool inRange(const btRaycastVehicle* v, int wheel) {
    return v && wheel >= 0 && wheel < v->getNumWheels();
}
float finiteOr0(float v) {
    return std::isfinite(v) ? v : 0.f;
}
} // namespace

// The force stays on the wheel until it is set again. Setting it does not wake the chassis
// directly; the next step finds it through driven(). NaN or infinity is taken as 0, which releases
// the wheel.
void RaycastVehicleSim::setEngineForce(int wheel, float force) {
    if (inRange(impl_->vehicle.get(), wheel)) impl_->vehicle->applyEngineForce(finiteOr0(force), wheel);
}

void RaycastVehicleSim::setBrake(int wheel, float brake) {
    // The sign is dropped, so -50 brakes as hard as 50.
    if (inRange(impl_->vehicle.get(), wheel)) impl_->vehicle->setBrake(std::abs(finiteOr0(brake)), wheel);
}

void RaycastVehicleSim::setSteering(int wheel, float radians) {
    if (inRange(impl_->vehicle.get(), wheel)) impl_->vehicle->setSteeringValue(finiteOr0(radians), wheel);
}

float RaycastVehicleSim::steering(int wheel) const {
    return inRange(impl_->vehicle.get(), wheel) ? float(impl_->vehicle->getSteeringValue(wheel)) : 0.f;
}

// Takes effect with the next step's rays; contacts already found stand until then.
void RaycastVehicleSim::setGroundMask(uint32_t mask) {
    if (impl_->raycaster) impl_->raycaster->setMask(mask);
}

Pose RaycastVehicleSim::wheelPose(int wheel) const {
    btRaycastVehicle* v = impl_->vehicle.get();
    if (!inRange(v, wheel)) return {};
    // Placed on the chassis where the step left it (the vehicle placed it before the step);
    // placing clears the contact flag, which the step's rays set.
    btWheelInfo& wi = v->getWheelInfo(wheel);
    const bool touching = wi.m_raycastInfo.m_isInContact;
    // False places the wheel from the body's current transform rather than the motion state's
    // interpolated one. Though the method is const, this rewrites the transform stored in the
    // vehicle.
    v->updateWheelTransform(wheel, false);
    wi.m_raycastInfo.m_isInContact = touching;
    return toPose(wi.m_worldTransform);
}

bool RaycastVehicleSim::wheelTouching(int wheel) const {
    return inRange(impl_->vehicle.get(), wheel) && impl_->vehicle->getWheelInfo(wheel).m_raycastInfo.m_isInContact;
}

float RaycastVehicleSim::forwardSpeed() const {
    const Impl& s = *impl_;
    if (!s.live()) return 0.f;
    // Column 2 is the chassis's z axis in the world, so sideways sliding adds nothing and
    // reversing gives a negative speed.
    btVector3 fwd = s.chassis->getWorldTransform().getBasis().getColumn(2);
    return float(s.chassis->getLinearVelocity().dot(fwd));
}

// A sleeping chassis still counts as active; one that is out of the world or kinematic does not.
bool RaycastVehicleSim::active() const {
    return impl_->vehicle && impl_->live();
}

BodyId RaycastVehicleSim::chassis() const {
    return impl_->body;
}

} // namespace tf
