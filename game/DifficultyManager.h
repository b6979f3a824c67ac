#pragma once

#include "bus/Interfaces.h"
#include "platform/scene/Component.h"

namespace Assets::Scripts::Manager {

// Moves the persisted difficulty level with the race results: a win raises it, a loss right after
// a loss lowers it (never below 0, never above the configuration's MaxDifficultyLevel). The level size of the
// next level follows from it. Registers on the bus when created and leaves it when destroyed. The player
// record must be loaded (DataManager::Init); without it the level reads 0 and writes are dropped.
class DifficultyManager : public Component,
                          public TARVListener,
                          public Assets::Scripts::Interfaces::ILevelResult {
public:
    // The record's level, held to 0..MaxDifficultyLevel().
    static int DifficultyLevel();
    // Stores the level, held to 0..MaxDifficultyLevel(), and saves the player record at once.
    static void SetDifficultyLevel(int value);
    // MaxDifficultyLevel of the configuration asset (its default when none is registered).
    static int MaxDifficultyLevel();

    // Writes the size of the next level into the player record, in memory only: the column count
    // (clamped to LadderWidthCap), the cells per column and the bot count (columns / 4 - 1).
    // Called before the stages of every loading and restart.
    static void RecalculateGameDifficulty();

    // Applies the result rule to a LevelResult_Message; any other payload is ignored.
    void I_LevelResult(const TARVPayload& data) override;

    void GetInterfaceListeners(TARVListenerTable& table) override {
        table.Add<Assets::Scripts::Interfaces::ILevelResult>(this);
    }

protected:
    void Awake() override { TARV::AddAllInterfaceListeners(*this); }
    void OnDestroy() override { TARV::RemoveAllInterfaceListeners(*this); }

private:
    // The last race result that counted was a loss. Writing saves the player record at once.
    static bool IsPreviewGameLose();
    static void SetIsPreviewGameLose(bool value);
};

}  // namespace Assets::Scripts::Manager
