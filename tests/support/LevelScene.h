#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "bus/TARV.h"
#include "content/LevelTemplates.h"
#include "game/DataManager.h"
#include "level/LevelGenerator.h"
#include "messages/FlowMessages.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/scene/Scene.h"
#include "tests/support/BaseData.h"
#include "tests/support/SaveFolder.h"

using Cell = LevelGenerator::LadderArrayElement::LadderCellEnum;

// A first run with the level objects of the game scene (body, cap, multiplier column, generator)
// and the level templates, on a headless loop. SetUp seeds the random stream; StartLevel registers
// config, loads the first-run record and builds the level objects. BuildLevel sets the level size
// in the player record, as the difficulty recompute does, and runs loading stage 1 (and loading
// complete) over the bus.
class LevelSceneTest : public SaveFolderTest {
protected:
    void SetUp() override {
        SaveFolderTest::SetUp();
        Random::InitState(1234);
    }

    void StartLevel() {
        test_data::RegisterGameData(3, config);
        DataManager::Init();
        RegisterLevelTemplates();
        generator = &BuildLevelObjects(scene.CreateObject("Level").GetTransform());
    }

    void BuildLevel(int columns, int cells, bool complete) {
        DataManager::PlayerData()->LadderCount = columns;
        DataManager::PlayerData()->LadderHeightSegments = cells;
        TARV::Emit(std::make_shared<Assets::Scripts::Interfaces::LoadingStage_Message>(1));
        if (complete) {
            TARV::Emit(std::make_shared<Assets::Scripts::Interfaces::LoadingComplete_Message>());
        }
    }

    std::shared_ptr<DataConfigAsset> config = std::make_shared<DataConfigAsset>();
    LogCapture log;
    Scene scene;
    HeadlessLoop loop{scene};
    LevelGenerator* generator = nullptr;
};
