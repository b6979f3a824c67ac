#pragma once

#include "platform/core/Color.h"
#include "platform/core/Vector3.h"

// The lighting of the world: one directional sun, a sky/ground ambient, distance fog and the sky
// gradient behind everything. Process-wide, like the scene's lighting settings; Reset restores the
// defaults (tests).
struct RenderSettings {
    // The direction the light travels, towards the ground.
    static inline Vector3 SunDirection{-0.4f, -0.75f, -0.55f};
    static inline Color SunColor{1.0f, 0.95f, 0.85f, 1.0f};
    static inline Color AmbientSky{0.55f, 0.62f, 0.78f, 1.0f};
    static inline Color AmbientGround{0.35f, 0.3f, 0.28f, 1.0f};
    static inline Color FogColor{0.72f, 0.82f, 0.95f, 1.0f};
    // World distances from the camera where fog begins and where it is total.
    static inline float FogStart = 12.0f;
    static inline float FogEnd = 90.0f;
    static inline Color SkyTop{0.33f, 0.55f, 0.92f, 1.0f};
    static inline Color SkyHorizon{0.8f, 0.88f, 0.98f, 1.0f};

    static void Reset() {
        SunDirection = {-0.4f, -0.75f, -0.55f};
        SunColor = {1.0f, 0.95f, 0.85f, 1.0f};
        AmbientSky = {0.55f, 0.62f, 0.78f, 1.0f};
        AmbientGround = {0.35f, 0.3f, 0.28f, 1.0f};
        FogColor = {0.72f, 0.82f, 0.95f, 1.0f};
        FogStart = 12.0f;
        FogEnd = 90.0f;
        SkyTop = {0.33f, 0.55f, 0.92f, 1.0f};
        SkyHorizon = {0.8f, 0.88f, 0.98f, 1.0f};
    }
};
