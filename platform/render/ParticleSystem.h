#pragma once

#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"

// Simple CPU particles drawn as camera-facing quads: a burst with Emit, or a steady stream at
// RateOverTime while playing. Particles live in world space (they stay behind a moving emitter),
// fly from the object's position in a random direction within a cone around its up, fall with
// Gravity and fade from StartColor to EndColor over their life.
class ParticleSystem : public Component {
public:
    struct Particle {
        Vector3 Position;
        Vector3 Velocity;
        float Age = 0;
        float Lifetime = 1;
        float Size = 0.1f;
    };

    float Lifetime = 0.8f;
    float StartSpeed = 2.0f;
    float StartSize = 0.12f;
    // Degrees from the object's up; 180 sprays every way.
    float SpreadAngle = 40.0f;
    Vector3 Gravity{0, -6, 0};
    Color StartColor{1, 0.9f, 0.3f, 1};
    Color EndColor{1, 0.5f, 0.1f, 0};
    // Particles per second while playing.
    float RateOverTime = 0;
    bool PlayOnAwake = false;
    int MaxParticles = 512;
    std::string Texture;

    void Play() { _playing = true; }
    void Stop() { _playing = false; }
    bool IsPlaying() const { return _playing; }
    void Emit(int count);
    void Clear() { _particles.clear(); }
    const std::vector<Particle>& Particles() const { return _particles; }

protected:
    void Awake() override;
    void Update() override;

private:
    bool _playing = false;
    float _emitDebt = 0;
    std::vector<Particle> _particles;
};
