/*
 * Emits particles over time, moves them under gravity and drops them when their lifetime is up.
 * Each simulate call first ages and moves the live particles and erases the expired ones, then
 * walks the emission clock through the step, handing each stretch of a cycle to emitSpan. The
 * rate, the bursts and direct emit calls all end in spawn, which enforces the cap and picks a
 * random start. Playing and stopping only switch emission, so live particles carry on either way.
 */
#include "platform/anim/ParticleSystem.h"

#include "platform/core/Transform.h"
#include "platform/core/World.h"

#include <algorithm>
#include <cmath>

void tf::StructFields<tf::ParticleBurst>::describe(tf::StructBuilder<tf::ParticleBurst>& s) {
    s.field("time", &tf::ParticleBurst::time).field("count", &tf::ParticleBurst::count);
}

namespace tf {

TF_COMPONENT(ParticleSystem, Component) {
    t.field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("loop", &ParticleSystem::loop)
        .field("ownRandom", &ParticleSystem::ownRandom)
        .field("duration", &ParticleSystem::duration)
        .field("emissionRate", &ParticleSystem::emissionRate)
        .field("bursts", &ParticleSystem::bursts)
        .field("startLifetime", &ParticleSystem::startLifetime)
        .field("startSpeed", &ParticleSystem::startSpeed)
        .field("startSize", &ParticleSystem::startSize)
        .field("startColor", &ParticleSystem::startColor)
        .field("gravityModifier", &ParticleSystem::gravityModifier)
        .field("shape", &ParticleSystem::shape)
        .field("shapeRadius", &ParticleSystem::shapeRadius)
        .field("shapeAngle", &ParticleSystem::shapeAngle)
        .field("maxParticles", &ParticleSystem::maxParticles)
        .field("simulationSpace", &ParticleSystem::simulationSpace);
    t.op("Play", &ParticleSystem::play).op("Stop", &ParticleSystem::stop).op("Clear", &ParticleSystem::clear);
}

namespace {
// A cycle shorter than this would make a looping system spin on one frame.
constexpr float kMinDuration = 0.01f;
// Room kept for at most this many live particles up front; a bigger cap grows as it fills.
constexpr int kRoomUpFront = 1024;
} // namespace

void ParticleSystem::onEnable() {
    // Taken as the system comes in, so emitting in play (a gun's muzzle flash) allocates nothing.
    particles_.reserve(size_t(std::clamp(maxParticles, 0, kRoomUpFront)));
    if (playOnAwake) play();
}

void ParticleSystem::play() {
    // A repeated call must not rewind the cycle or drop the fraction of a particle still owed.
    if (emitting_) return;
    emitting_ = true;
    time_ = 0;
    pending_ = 0;
}

void ParticleSystem::stop() {
    emitting_ = false;
}

void ParticleSystem::clear() {
    particles_.clear();
}

void ParticleSystem::emit(int count) {
    for (int i = 0; i < count; ++i)
        spawn();
}

vec3 ParticleSystem::worldPosition(const Particle& p) const {
    return simulationSpace == ParticleSpace::World ? p.position : transform().transformPoint(p.position);
}

void ParticleSystem::simulate(float dt) {
    if (!std::isfinite(dt) || dt <= 0) return;
    vec3 gravity(0, kGravity * gravityModifier, 0);
    // Gravity is given along world y, but local particles move in the entity's axes, so it is
    // turned into them first.
    if (simulationSpace == ParticleSpace::Local) gravity = transform().inverseTransformDirection(gravity);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    // Expired particles go before emission, which frees room under the cap within the same step;
    // new particles start at age 0.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    float cycle = std::max(duration, kMinDuration);
    float remaining = dt;
    // Splits the step at cycle ends. With a cycle of 5, time_ 4.9 and dt 0.3, it emits for 4.9 to
    // 5, wraps, then emits for 0 to 0.2.
    while (emitting_ && remaining > 0) {
        float chunk = std::min(remaining, cycle - time_);
        emitSpan(time_, time_ + chunk);
        time_ += chunk;
        remaining -= chunk;
        if (time_ >= cycle) {
            if (loop)
                time_ = 0;
            else
                emitting_ = false;
        }
    }
}

void ParticleSystem::emitSpan(float from, float to) {
    if (emissionRate > 0 && std::isfinite(emissionRate)) {
        pending_ += emissionRate * (to - from);
        // Emits whole particles and carries the rest: at 10 per second and steps of 0.016, the
        // seventh step reaches 1.12, emits one and keeps 0.12.
        int n = int(std::floor(pending_));
        pending_ -= float(n);
        emit(n);
    }
    for (const ParticleBurst& b : bursts)
        if (b.time >= from && b.time < to) emit(b.count);
}

void ParticleSystem::spawn() {
    // Checked before any random draw, so a refused particle does not advance the generator.
    if (int(particles_.size()) >= maxParticles) return;
    if (ownRandom && !ownSeeded_) {
        own_.setSeed(entity().id().packed() * 0x9e3779b97f4a7c15ull + 1);
        ownSeeded_ = true;
    }
    Random& rng = ownRandom ? own_ : world().random();
    vec3 pos(0), dir(0, 0, 1);
    if (shape == ParticleShape::Sphere) {
        // A uniform direction (rejection sampling), then a uniform depth inside the ball.
        vec3 v;
        float len2;
        int tries = 0;
        do {
            v = vec3(rng.range(-1.0f, 1.0f), rng.range(-1.0f, 1.0f), rng.range(-1.0f, 1.0f));
            len2 = glm::dot(v, v);
        } while ((len2 > 1 || len2 < 1e-6f) && ++tries < 16);
        dir = len2 > 1e-6f ? v / std::sqrt(len2) : vec3(0, 1, 0);
        // The cube root evens out density by volume: a draw of 0.125 lands at half the radius,
        // which encloses an eighth of the ball.
        pos = dir * (shapeRadius * std::cbrt(rng.value()));
    } else {
        // Points further out on the base lean further from the axis, up to the cone's angle.
        float reach = std::sqrt(rng.value());
        float around = rng.range(0.0f, 6.2831853f);
        // A draw of 0.25 gives reach 0.5: half the radius and, with shapeAngle 25, a tilt of 12.5
        // degrees.
        float tilt = glm::radians(std::clamp(shapeAngle, 0.0f, 90.0f)) * reach;
        vec3 radial(std::cos(around), std::sin(around), 0);
        pos = radial * (shapeRadius * reach);
        dir = radial * std::sin(tilt) + vec3(0, 0, std::cos(tilt));
    }
    Particle p;
    p.position = pos;
    p.velocity = dir * startSpeed;
    // World particles are converted once at birth, so later movement of the entity does not drag
    // them along.
    if (simulationSpace == ParticleSpace::World) {
        p.position = transform().transformPoint(pos);
        p.velocity = transform().transformDirection(p.velocity);
    }
    p.size = startSize;
    p.color = startColor;
    p.lifetime = startLifetime;
    particles_.push_back(p);
}

} // namespace tf
