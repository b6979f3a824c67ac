/*
 * Simulates particles in world space: Update turns elapsed time into new particles through Emit,
 * then ages, moves and removes them. Live particles keep moving when the system is not playing.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Mathf.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/scene/SceneObject.h"

namespace {

// Effects draw from their own generator: a spark must not change what the game's dice say.
RandomGenerator& Sparks() {
    static RandomGenerator generator(0x5EED5u);
    return generator;
}

}  // namespace

void ParticleSystem::Awake() {
    if (PlayOnAwake) {
        Play();
    }
}

void ParticleSystem::Emit(int count) {
    const Transform& transform = GetTransform();
    const Vector3 origin = transform.Position();
    const Vector3 up = transform.Up();
    // The helper axis must not be nearly parallel to up, or the cross product would shrink towards
    // zero.
    const Vector3 side = Mathf::Abs(up.y) < 0.9f ? Vector3::Cross(up, Vector3::Up()).Normalized()
                                                 : Vector3::Cross(up, Vector3::Right()).Normalized();
    const Vector3 side2 = Vector3::Cross(up, side);
    // At MaxParticles the rest of the request is dropped, not postponed.
    for (int i = 0; i < count && static_cast<int>(_particles.size()) < MaxParticles; ++i) {
        // Uniform over the cone's cap.
        const float cosMax = Mathf::Cos(SpreadAngle * Mathf::Deg2Rad);
        // Equal steps in the cosine cover equal areas of a sphere; drawing the angle itself would
        // crowd particles around the axis.
        const float cosTheta = Sparks().Range(cosMax, 1.0f);
        // Rounding could push the difference just below zero, which would make the root NaN.
        const float sinTheta = std::sqrt(std::max(0.0f, 1 - cosTheta * cosTheta));
        const float phi = Sparks().Range(0.0f, 2 * Mathf::PI);
        const Vector3 direction =
            up * cosTheta + side * (sinTheta * Mathf::Cos(phi)) + side2 * (sinTheta * Mathf::Sin(phi));
        Particle particle;
        particle.Position = origin;
        particle.Velocity = direction * (StartSpeed * Sparks().Range(0.7f, 1.0f));
        particle.Lifetime = Lifetime * Sparks().Range(0.8f, 1.0f);
        particle.Size = StartSize;
        _particles.push_back(particle);
    }
}

void ParticleSystem::Update() {
    const float dt = Time::DeltaTime();
    if (_playing && RateOverTime > 0) {
        // Carries the fraction over between frames: at 30 per second a 0.05 s frame adds 1.5, so
        // one particle is emitted and 0.5 waits.
        _emitDebt += RateOverTime * dt;
        const int whole = static_cast<int>(_emitDebt);
        _emitDebt -= static_cast<float>(whole);
        Emit(whole);
    }
    for (Particle& particle : _particles) {
        particle.Age += dt;
        // Velocity changes before position, so the move already uses this frame's gravity.
        particle.Velocity += Gravity * dt;
        particle.Position += particle.Velocity * dt;
    }
    std::erase_if(_particles, [](const Particle& p) { return p.Age >= p.Lifetime; });
}
