#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bus/TARV.h"
#include "content/DataConfigLoader.h"
#include "content/LevelTemplates.h"
#include "game/DataManager.h"
#include "level/Ladder.h"
#include "level/LevelGenerator.h"
#include "messages/FlowMessages.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/scene/Scene.h"
#include "tests/game/SaveTestSupport.h"
#include "utils/CommonUtils.h"

using Cell = LevelGenerator::LadderArrayElement::LadderCellEnum;

// A first run with the shipped configuration asset (assets/Data.json), the level templates and
// the level objects of the game scene. Build sets the level size in the player record, as the
// difficulty recompute does, and builds the tower over the bus.
class BotLevelTest : public SaveFolderTest {
protected:
    void SetUp() override {
        SaveFolderTest::SetUp();
        Random::InitState(1234);
        CommonUtils::SeedSelection(4321);
        const DataConfigLoadResult loaded =
            LoadDataConfigFile(std::string(RUNGWAY_ASSETS_DIR) + "/Data.json");
        ASSERT_TRUE(loaded.Ok) << loaded.Error;
        config = std::make_shared<DataConfigAsset>(*loaded.Asset);
        ResourceCatalogue::RegisterAsset<DataConfigAsset>("Data", config);
        ResourceCatalogue::RegisterText("data",
                                        R"({"ResourceAvailableAtNewGame": [], "MaxTutorialLevel": 3})");
        DataManager::Init();
        RegisterLevelTemplates();
        generator = &BuildLevelObjects(scene.CreateObject("Level").GetTransform());
    }

    void Build(int columns, int cells, bool complete = false) {
        DataManager::PlayerData()->LadderCount = columns;
        DataManager::PlayerData()->LadderHeightSegments = cells;
        TARV::Emit(std::make_shared<LoadingStage_Message>(1));
        if (complete) {
            TARV::Emit(std::make_shared<LoadingComplete_Message>());
        }
    }
    // The level goes at the end of the frame; the next Build may follow at once.
    void DestroyLevel() {
        TARV::Emit(std::make_shared<GlobalDestroy_Message>());
        loop.Step();
    }

    bool IsLadder(int x, int y) const { return generator->GetElement({x, y}).Cell == Cell::Ladder; }

    std::shared_ptr<DataConfigAsset> config;
    LogCapture log;
    Scene scene;
    HeadlessLoop loop{scene};
    LevelGenerator* generator = nullptr;
};
