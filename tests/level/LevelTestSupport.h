/*
 * Gives the level tests a common fixture that fills in the configuration, starts the level, and
 * offers short calls to build a grid and read a cell.
 */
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
#include "tests/support/LevelScene.h"

// The level objects with config (the built-in defaults but for the templates) as the configuration
// asset; change config before Build.
class LevelTest : public LevelSceneTest {
protected:
    void SetUp() override {
        LevelSceneTest::SetUp();
        config->LadderWidthCap = {1, 1000};
        config->LadderTemplate = "LadderSegment";
        config->LadderParent = "LadderColumn";
        config->LadderItemTemplate = "LadderPickup";
        config->LadderSpineTemplate = "SpineLadder";
        StartLevel();
    }

    // Tests that look at pickups or at the tower's size after a build leave complete at true;
    // false is enough for cells and columns.
    void Build(int columns, int cells, bool complete = true) { BuildLevel(columns, cells, complete); }

    // Outside the grid this returns Empty and logs an error.
    Cell CellAt(int x, int y) const { return generator->GetElement({x, y}).Cell; }
};
