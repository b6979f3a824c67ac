#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "bus/TARV.h"
#include "content/LevelTemplates.h"
#include "game/DataManager.h"
#include "level/CylinderScaler.h"
#include "level/Ladder.h"
#include "level/LevelGenerator.h"
#include "messages/FlowMessages.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/scene/Scene.h"
#include "tests/game/SaveTestSupport.h"

using Cell = LevelGenerator::LadderArrayElement::LadderCellEnum;

// A first run with the level objects of the game scene (body, cap, multiplier column, generator)
// and the level templates. Config is registered as the configuration asset at SetUp; change it
// before Build. Build sets the level size in the player record, as the difficulty recompute does,
// and runs loading stage 1 and loading complete over the bus.
class LevelTest : public SaveFolderTest {
protected:
    void SetUp() override {
        SaveFolderTest::SetUp();
        Random::InitState(1234);
        config->LadderWidthCap = {1, 1000};
        config->LadderTemplate = "LadderSegment";
        config->LadderParent = "LadderColumn";
        config->LadderItemTemplate = "LadderPickup";
        config->LadderSpineTemplate = "SpineLadder";
        ResourceCatalogue::RegisterAsset<DataConfigAsset>("Data", config);
        ResourceCatalogue::RegisterText("data",
                                        R"({"ResourceAvailableAtNewGame": [], "MaxTutorialLevel": 3})");
        DataManager::Init();
        RegisterLevelTemplates();
        generator = &BuildLevelObjects(scene.CreateObject("Level").GetTransform());
    }

    void Build(int columns, int cells, bool complete = true) {
        DataManager::PlayerData()->LadderCount = columns;
        DataManager::PlayerData()->LadderHeightSegments = cells;
        TARV::Emit(std::make_shared<LoadingStage_Message>(1));
        if (complete) {
            TARV::Emit(std::make_shared<LoadingComplete_Message>());
        }
    }

    Cell CellAt(int x, int y) const { return generator->GetElement({x, y}).Cell; }

    std::shared_ptr<DataConfigAsset> config = std::make_shared<DataConfigAsset>();
    LogCapture log;
    Scene scene;
    HeadlessLoop loop{scene};
    LevelGenerator* generator = nullptr;
};
