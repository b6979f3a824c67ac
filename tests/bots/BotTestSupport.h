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
#include "tests/support/LevelScene.h"
#include "utils/CommonUtils.h"

// A first run with the shipped configuration asset (assets/Data.json), the level templates and
// the level objects of the game scene; Build builds the tower over the bus.
class BotLevelTest : public LevelSceneTest {
protected:
    void SetUp() override {
        LevelSceneTest::SetUp();
        CommonUtils::SeedSelection(4321);
        const DataConfigLoadResult loaded =
            LoadDataConfigFile(std::string(RUNGWAY_ASSETS_DIR) + "/Data.json");
        ASSERT_TRUE(loaded.Ok) << loaded.Error;
        config = std::make_shared<DataConfigAsset>(*loaded.Asset);
        StartLevel();
    }

    void Build(int columns, int cells, bool complete = false) { BuildLevel(columns, cells, complete); }
    // The level goes at the end of the frame; the next Build may follow at once.
    void DestroyLevel() {
        TARV::Emit(std::make_shared<Assets::Scripts::Interfaces::GlobalDestroy_Message>());
        loop.Step();
    }

    bool IsLadder(int x, int y) const { return generator->GetElement({x, y}).Cell == Cell::Ladder; }
};

#include "bots/BotController.h"
#include "bots/BotPathSearcher.h"
#include "bots/BotPatterns.h"
#include "bots/BotSensor.h"
#include "characters/CharacterInventory.h"
#include "characters/LadderMove.h"
#include "content/BotContent.h"
#include "content/CharacterTemplates.h"
#include "platform/physics/Collider.h"
#include "platform/scene/SceneObject.h"

// Bots from the real "Bot" template on a level built from the shipped configuration. Grids are
// drawn by the configuration's ranges: AllLadders() makes every cell a ladder, Periodic() gives
// every column ladders on rows 0-2, 5-7, 10-12 ... and gaps on rows 3-4, 8-9, ...
class BotsTest : public BotLevelTest {
protected:
    void SetUp() override {
        BotLevelTest::SetUp();
        RegisterCharacterTemplates();
        ASSERT_TRUE(RegisterBotContent(RUNGWAY_ASSETS_DIR));
        spines = &scene.CreateObject("CarriedLadders");
        config->StartLadderSafeZone = 0;
        config->EndLadderSafeZone = 0;
    }

    void AllLadders() {
        config->LadderRange = {1000, 1001};
        config->EmptyLadderRange = {1, 2};
    }
    void Periodic() {
        config->LadderRange = {3, 4};
        config->EmptyLadderRange = {2, 3};
    }

    // A bot standing on cell, facing the tower, not yet released; its components have started.
    LadderMove& SpawnBot(Vector2Int cell, std::vector<BotPatternType> patterns,
                         const std::string& name = "Bot") {
        SceneObject* object = scene.Instantiate("Bot");
        EXPECT_NE(object, nullptr);
        object->Name = name;
        auto& move = *object->GetComponent<LadderMove>();
        move.Setup(cell, generator, spines);
        object->GetTransform().SetPosition(generator->GetCellWorldPosition(cell));
        const Ladder& column = *generator->LadderParentList[static_cast<std::size_t>(cell.x)].Get();
        object->GetTransform().SetForward(-column.GetTransform().Forward());
        object->GetComponent<BotController>()->BotPatternsTypes = std::move(patterns);
        return move;
    }
    static BotController& ControllerOf(LadderMove& move) { return *move.GetComponent<BotController>(); }
    static BotSensor& SensorOf(LadderMove& move) {
        return *move.GetObject().GetComponentInChildren<BotSensor>(true);
    }
    static Collider& BodyOf(LadderMove& move) { return *move.GetComponent<Collider>(); }
    static CharacterInventory& InventoryOf(LadderMove& move) { return *move.Inventory.Get(); }

    SceneObject* spines = nullptr;
};
