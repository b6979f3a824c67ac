/*
 * Gives the camera tests a fresh bus, log and clock and steps their scene frame by frame.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "bus/LogSystem.h"
#include "bus/TARV.h"
#include "platform/core/Time.h"
#include "platform/scene/Scene.h"

// A clean bus and clock, one scene, and frames of a fixed time.
class CameraFixture : public ::testing::Test {
protected:
    CameraFixture() {
        TARV::Reset();
        LogSystem::Reset();
        Time::Reset();
    }
    // Runs before the scene member is destroyed, so the bus is emptied while the listeners in the
    // scene still exist.
    ~CameraFixture() override { TARV::Reset(); }

    void Frames(int count, float dt = 0.02f) {
        for (int i = 0; i < count; ++i) {
            scene.RunFrame(dt);
        }
    }

    static bool Finite(const Quaternion& q) {
        return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
    }

    Scene scene;
};
