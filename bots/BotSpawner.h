#pragma once

#include <vector>

#include "bots/BotController.h"
#include "bots/BotPatternType.h"
#include "bus/Interfaces.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

struct DataConfigAsset;
class LadderMove;
class LevelGenerator;
class SceneObject;

// Creates the bots of a level at loading and restart stage 2, as children of its own object: the
// player record's BotsCount copies of the configuration's bot template, evenly spaced on row 0 (the
// spacing is LadderCount / (BotsCount + 1), so column 0 gets none), each named from BotsNames and
// given a pattern list drawn from the table. The global destroy removes them. Registers on the
// bus when created and leaves it when destroyed.
class BotSpawner : public Component,
                   public TARVListener,
                   public Assets::Scripts::Interfaces::ILoadingStage,
                   public Assets::Scripts::Interfaces::IRestartStage,
                   public Assets::Scripts::Interfaces::IGlobalDestroy {
public:
    // The designer's pattern table: a draw in [0, 100) walks it subtracting each chance and takes
    // the first entry that brings it below 0; past the end the bot keeps the template's list.
    std::vector<PatternsChance> patterns;
    // The living bot characters of this level in spawn order; see Bots().
    std::vector<Ref<LadderMove>> bots;

    // Where the bots are placed and the carried ladders hang.
    void Wire(LevelGenerator* levelGenerator, SceneObject* laddersSpineParent);
    SceneObject* LaddersSpineParent() const { return _laddersSpineParent.Get(); }

    void SpawnBots();
    // A bot's own speed, reaction and mistakes at difficulty, from the configuration and its
    // pattern entry (none: no mistakes). Draws from the global generator.
    static BotTraits DrawTraits(const DataConfigAsset& config, int difficulty, const PatternsChance* entry);
    // The entry a draw in [0, 100) selects: subtracting each chance in order, the first after which
    // the draw is below 0; null past the end (the bot keeps the template's list).
    // Each entry's chance is taken at difficulty, in a game whose top is maxDifficulty.
    static const PatternsChance* PickEntry(const std::vector<PatternsChance>& table, int draw,
                                           int difficulty = 0, int maxDifficulty = 0);
    // Start columns of count bots on a tower of columns, the player in column 0: near of them in
    // the columns two, four, ... either side of him, the rest spread evenly over the others.
    static std::vector<int> StartColumns(int columns, int count, int near);
    // Drops bots that were destroyed or died.
    void FixBotsList();
    // bots after FixBotsList.
    const std::vector<Ref<LadderMove>>& Bots() {
        FixBotsList();
        return bots;
    }

    void I_LoadingStage(const TARVPayload& data) override;
    void I_RestartStage(const TARVPayload& data) override;
    void I_GlobalDestroy(const TARVPayload& data) override;

    void GetInterfaceListeners(TARVListenerTable& table) override {
        table.Add<Assets::Scripts::Interfaces::ILoadingStage, Assets::Scripts::Interfaces::IRestartStage,
                  Assets::Scripts::Interfaces::IGlobalDestroy>(this);
    }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Ref<LevelGenerator> _levelGenerator;
    Ref<SceneObject> _laddersSpineParent;
};
