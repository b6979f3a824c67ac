#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "bus/TarvWrapper.h"
#include "content/GameContent.h"
#include "game/GameManager.h"
#include "game/RacePause.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Time.h"
#include "platform/device/Notifications.h"
#include "platform/device/Progression.h"
#include "platform/scene/Scene.h"
#include "services/AudioData.h"
#include "utils/CommonUtils.h"
#include "tests/support/SaveFolder.h"

// A first run in a fresh data folder with the game's process-wide services (clock, pauses, bus
// wrapper, audio settings, reminders, progression) as a new process has them, before and after.
class GameServicesTest : public SaveFolderTest {
protected:
    void SetUp() override {
        SaveFolderTest::SetUp();
        ResetGameServices();
    }
    void TearDown() override {
        ResetGameServices();
        SaveFolderTest::TearDown();
    }

    static void ResetGameServices() {
        Time::Reset();
        GameManager::GamePause = false;
        RacePause::Reset();
        // The list picks (names, shuffles) draw from their own generator, seeded from the clock in
        // a new process; a fixed seed keeps a seeded test's race the same from run to run.
        CommonUtils::SeedSelection(1);
        Assets::Scripts::Utils::TarvWrapper::Reset();
        AudioData::Reset();
        Notifications::Reset();
        Progression::Reset();
    }
};

// The whole game booted headless from the shipped content, as `rungway --headless` runs it.
// BeforeBuild runs once the content is registered and before the game scene is built.
class BootedGameTest : public GameServicesTest {
protected:
    void SetUp() override {
        GameServicesTest::SetUp();
        ASSERT_TRUE(RegisterGameContent(RUNGWAY_ASSETS_DIR));
        BeforeBuild();
        scene = std::make_unique<Scene>();
        loop = std::make_unique<HeadlessLoop>(*scene);
        BuildGameScene(*scene);
    }
    void TearDown() override {
        loop.reset();
        scene.reset();
        GameServicesTest::TearDown();
    }

    virtual void BeforeBuild() {}

    std::unique_ptr<Scene> scene;
    std::unique_ptr<HeadlessLoop> loop;
};
