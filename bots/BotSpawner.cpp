/*
 * Bus messages drive the life of a level's bots: loading or restart at stage 2 runs SpawnBots, and
 * the global destroy removes what was spawned. SpawnBots reads the player record and
 * configuration, chooses start columns, then instantiates, places and tunes one bot per column.
 * Static helpers do the choosing from their arguments, with DrawTraits also using the global
 * generator. The references given to Wire go into every Setup call, so wiring has to come before
 * the stage message.
 */
#include "bots/BotSpawner.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "bots/BotController.h"
#include "bus/TARV.h"
#include "characters/LadderMove.h"
#include "game/DataManager.h"
#include "game/DifficultyCurve.h"
#include "level/LevelGenerator.h"
#include "messages/FlowMessages.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "utils/CommonUtils.h"

using namespace Assets::Scripts::Interfaces;

namespace {

// FNV-1a: the same on every platform the game builds for.
std::uint64_t NameHash(const std::string& name) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : name) {
        // The unsigned cast keeps bytes above 127 from being sign-extended, which would make the
        // hash depend on whether char is signed. The multiplication wraps at 64 bits by design.
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    }
    return hash;
}

}  // namespace

void BotSpawner::Wire(LevelGenerator* levelGenerator, SceneObject* laddersSpineParent) {
    _levelGenerator = levelGenerator;
    _laddersSpineParent = laddersSpineParent;
}

void BotSpawner::Awake() {
    TARV::AddAllInterfaceListeners(*this);
}

void BotSpawner::OnDestroy() {
    TARV::RemoveAllInterfaceListeners(*this);
}

void BotSpawner::I_LoadingStage(const TARVPayload& data) {
    if (const auto* message = PayloadAs<LoadingStage_Message>(data); message && message->StageId == 2) {
        SpawnBots();
    }
}

void BotSpawner::I_RestartStage(const TARVPayload& data) {
    if (const auto* message = PayloadAs<RestartStage_Message>(data); message && message->StageId == 2) {
        SpawnBots();
    }
}

void BotSpawner::I_GlobalDestroy(const TARVPayload& data) {
    if (!PayloadAs<GlobalDestroy_Message>(data)) {
        return;
    }
    const auto& children = GetTransform().Children();
    // Goes through the children rather than the bots list, so bots that FixBotsList already
    // dropped as dead are destroyed too.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        GetScene().Destroy((*it)->GetObject());
    }
    bots.clear();
}

void BotSpawner::FixBotsList() {
    std::erase_if(bots, [](const Ref<LadderMove>& bot) {
        return !bot || bot->GetObject().IsPendingDestroy() || !bot->IsAlive();
    });
}

const PatternsChance* BotSpawner::PickEntry(const std::vector<PatternsChance>& table, int draw,
                                            int difficulty, int maxDifficulty) {
    for (const PatternsChance& entry : table) {
        // With chances 30 and 50, a draw of 45 becomes 15 and then -35, so the second entry is
        // taken. A draw of 85 ends at 5 and selects nothing.
        draw -= entry.ChanceAt(difficulty, maxDifficulty);
        if (draw < 0) {
            return &entry;
        }
    }
    return nullptr;
}

std::vector<int> BotSpawner::StartColumns(int columns, int count, int near) {
    std::vector<int> result;
    if (count <= 0) {
        return result;
    }
    // The inner max keeps the upper bound from going negative on narrow towers, as std::clamp
    // needs ordered bounds. With 10 columns the limit is 8 / 2 - 1 = 3 near bots, or count if that
    // is lower.
    near = std::clamp(near, 0, std::min(count, std::max(0, (columns - 2) / 2 - 1)));
    if (near == 0) {
        // Evenly spaced; column 0 gets none.
        const int spacing = columns / (count + 1);
        // 20 columns and 4 bots give a spacing of 4 and columns 4, 8, 12 and 16.
        for (int i = 0; i < count; ++i) {
            result.push_back(spacing * (i + 1));
        }
        return result;
    }
    // Even j goes to the low side and odd j wraps to the high side: with 20 columns, three near
    // bots get 2, 18 and 4.
    for (int j = 0; j < near; ++j) {
        const int distance = 2 * (j / 2 + 1);
        result.push_back(j % 2 == 0 ? distance : columns - distance);
    }
    // The others between the near ones' outermost columns, evenly.
    const int from = 2 * ((near + 1) / 2) + 2;
    // Continuing with 20 columns, 3 near and 5 in all: from is 6, to is 16, and the remaining two
    // land on 6 and 16. A single remaining bot takes from, where the max(1, ...) below prevents a
    // division by zero.
    const int to = columns - 2 * (near / 2) - 2;
    const int rest = count - near;
    const int span = std::max(0, to - from);
    for (int i = 0; i < rest; ++i) {
        result.push_back(from + span * i / std::max(1, rest - 1));
    }
    return result;
}

BotTraits BotSpawner::DrawTraits(const DataConfigAsset& config, int difficulty, const PatternsChance* entry) {
    BotTraits traits;
    // An empty speed table leaves ClimbSpeed at its default and takes no draw.
    if (!config.BotClimbSpeed.empty()) {
        const CommonUtils::MinMaxFloat speed = RangeAtDifficulty(config.BotClimbSpeed, difficulty, {0, 0});
        traits.ClimbSpeed = Random::Range(speed.Min, speed.Max);
    }
    // An empty or reversed range gives Min as a fixed reaction, again without a draw.
    if (config.BotReaction.Max > config.BotReaction.Min) {
        traits.Reaction = Random::Range(config.BotReaction.Min, config.BotReaction.Max);
    } else {
        traits.Reaction = config.BotReaction.Min;
    }
    if (entry) {
        traits.HesitationsPerSecond = entry->hesitationsPerMinute / 60.0f;
        traits.Hesitation = {entry->hesitationMin, entry->hesitationMax};
        traits.WrongTurnsPerSecond = entry->wrongTurnsPerMinute / 60.0f;
        // Scaling needs a real speed to work on, so the configured vertical speed stands in when
        // none was drawn. A drawn 3 with a scale of 0.5 gives 1.5. At a scale of exactly 1 the
        // drawn or default value is left alone.
        if (entry->speedScale != 1.0f) {
            traits.ClimbSpeed =
                (traits.ClimbSpeed > 0 ? traits.ClimbSpeed : config.BotVerticalMoveSpeed) * entry->speedScale;
        }
    }
    return traits;
}

void BotSpawner::SpawnBots() {
    const PlayerSaveDataObject* record = DataManager::PlayerData();
    const DataConfigAsset* config = DataManager::BaseDataSO();
    if (!record || !config) {
        Log::Warning("BotSpawner: no player record or configuration asset; no bots spawned");
        return;
    }
    const int count = record->BotsCount;
    if (count <= 0) {
        return;
    }
    const int difficulty = record->DifficultyLevel;
    const CommonUtils::MinMaxFloat nearRange = RangeAtDifficulty(config->BotsNearPlayer, difficulty, {0, 0});
    // Rounded down to whole bots, so a draw of 2.7 asks for 2. StartColumns then limits the number
    // to what fits.
    const int near = config->BotsNearPlayer.empty()
                         ? 0
                         : static_cast<int>(std::floor(Random::Range(nearRange.Min, nearRange.Max)));
    const std::vector<int> columns = StartColumns(record->LadderCount, count, near);
    const std::vector<std::string> names = CommonUtils::SelectRandomElement(config->BotsNames, count);
    for (int i = 0; i < count; ++i) {
        SceneObject* bot = GetScene().Instantiate(config->BotTemplate, &GetTransform());
        LadderMove* move = bot ? bot->GetComponent<LadderMove>() : nullptr;
        // A template without movement would fail the same way for every bot, so the object just
        // made is destroyed and the whole spawn stops.
        if (!move) {
            Log::Error("BotSpawner: the template \"" + config->BotTemplate +
                       "\" does not make a character with movement; set BotTemplate to the bot template");
            if (bot) {
                GetScene().Destroy(*bot);
            }
            return;
        }
        move->Setup({columns[static_cast<std::size_t>(i)], 0}, _levelGenerator.Get(),
                    _laddersSpineParent.Get());
        bots.emplace_back(move);

        BotController* controller = bot->GetComponent<BotController>();
        const PatternsChance* entry =
            PickEntry(patterns, Random::Range(0, 100), difficulty, config->MaxDifficultyLevel);
        // Without an entry the controller keeps the pattern list that came with the template.
        if (entry && controller) {
            controller->BotPatternsTypes = entry->pattenrs;
        }
        if (controller) {
            // Replaces the whole traits value, so the seed has to be written after this.
            controller->Traits = DrawTraits(*config, difficulty, entry);
            // The bot's own generator, from what tells it apart: its mistakes never shift the
            // draws of the level or of another bot.
            const std::string& name =
                static_cast<std::size_t>(i) < names.size() ? names[static_cast<std::size_t>(i)] : bot->Name;
            // Adding the index separates bots that share a name, while the same name in the same
            // slot yields the same seed on every spawn.
            controller->Traits.Seed =
                NameHash(name) * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(i) + 1;
            move->VerticalMoveSpeedOverride = controller->Traits.ClimbSpeed;
        }
        // Too few names is a content fault the loader refuses; the template's name stays then.
        if (static_cast<std::size_t>(i) < names.size()) {
            bot->Name = names[static_cast<std::size_t>(i)];
        }
    }
}
