#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "characters/CharacterInventory.h"
#include "characters/LadderMove.h"
#include "content/GameContent.h"
#include "game/DataManager.h"
#include "game/DifficultyManager.h"
#include "outcome/FinishController.h"
#include "platform/core/Log.h"
#include "platform/device/Haptics.h"
#include "platform/scene/ResourceCatalogue.h"
#include "platform/scene/Scene.h"
#include "sim/PlayerAutopilot.h"
#include "sim/RaceSession.h"
#include "tests/support/SaveFolder.h"

// The shipped game booted headless in a fresh data folder, at a chosen difficulty, seeded.
class RaceFixture : public SaveFolderTest {
protected:
    void SetUp() override {
        SaveFolderTest::SetUp();
        RaceSession::ResetProcessState(7);
        ASSERT_TRUE(RegisterGameContent(RUNGWAY_ASSETS_DIR));
        haptics = std::make_shared<RecordingHapticsSink>();
        Haptics::SetSink(haptics);
    }
    void TearDown() override {
        session.reset();
        Haptics::Reset();
        RaceSession::ResetProcessState(7);
        SaveFolderTest::TearDown();
    }

    // The shipped configuration with changes, registered before the boot reads it.
    template <class Change>
    void Tune(Change change) {
        auto config = std::make_shared<DataConfigAsset>(*ResourceCatalogue::Load<DataConfigAsset>("Data"));
        change(*config);
        ResourceCatalogue::RegisterAsset<DataConfigAsset>("Data", config);
        DataManager::Reset();
    }

    // A small tower for whole races that must stay quick: 16 columns (3 bots) of 24 cells.
    void TuneSmallTower() {
        Tune([](DataConfigAsset& c) {
            c.BaseCylinderWidth = 16;
            c.CylinderWidthStep = 4;
            c.LadderWidthCap = {16, 40};
            c.BaseCylinderHeight = 24;
            c.CylinderHeightStep = 1;
            c.BaseCoinsCount = 10;
            // The classic payout and one bot speed: these races check the rules, not the balance.
            c.CoinsByPlace.clear();
            c.PointsByPlace.clear();
            c.FallCoinsAtTop = -1;
            c.BotClimbSpeed.clear();
            c.BotsNearPlayer.clear();
            c.BotReaction = {0, 0};
        });
    }

    // The record's difficulty is set before the boot reads it back from the save.
    void Boot(int difficulty) {
        DataManager::Init();
        Assets::Scripts::Manager::DifficultyManager::SetDifficultyLevel(difficulty);
        DataManager::Reset();
        session = std::make_unique<RaceSession>();
        ASSERT_TRUE(session->Boot());
        ASSERT_NE(session->Player(), nullptr);
    }

    // Frames until the player may climb (the countdown has ended).
    int StartAndRelease(int maxFrames = 600) {
        session->TapStart();
        for (int frame = 0; frame < maxFrames; ++frame) {
            if (LadderMove* player = session->Player(); player && player->IsCanMove) {
                return frame;
            }
            session->Step();
        }
        return -1;
    }

    template <class Done>
    int RunUntil(Done done, int maxFrames) {
        for (int frame = 0; frame < maxFrames; ++frame) {
            if (done()) {
                return frame;
            }
            session->Step();
        }
        return done() ? maxFrames : -1;
    }

    LogCapture log;
    std::shared_ptr<RecordingHapticsSink> haptics;
    std::unique_ptr<RaceSession> session;
};
