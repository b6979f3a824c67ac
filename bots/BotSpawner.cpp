#include "bots/BotSpawner.h"

#include <string>

#include "bots/BotController.h"
#include "bus/TARV.h"
#include "characters/LadderMove.h"
#include "game/DataManager.h"
#include "level/LevelGenerator.h"
#include "messages/FlowMessages.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "utils/CommonUtils.h"

using namespace Assets::Scripts::Interfaces;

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

const PatternsChance* BotSpawner::PickEntry(const std::vector<PatternsChance>& table, int draw) {
    for (const PatternsChance& entry : table) {
        draw -= entry.chance;
        if (draw < 0) {
            return &entry;
        }
    }
    return nullptr;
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
    const int spacing = record->LadderCount / (count + 1);
    const std::vector<std::string> names = CommonUtils::SelectRandomElement(config->BotsNames, count);
    for (int i = 0; i < count; ++i) {
        SceneObject* bot = GetScene().Instantiate(config->BotTemplate, &GetTransform());
        LadderMove* move = bot ? bot->GetComponent<LadderMove>() : nullptr;
        if (!move) {
            Log::Error("BotSpawner: the template \"" + config->BotTemplate +
                       "\" does not make a character with movement; set BotTemplate to the bot template");
            if (bot) {
                GetScene().Destroy(*bot);
            }
            return;
        }
        move->Setup({spacing * (i + 1), 0}, _levelGenerator.Get(), _laddersSpineParent.Get());
        bots.emplace_back(move);

        if (const PatternsChance* entry = PickEntry(patterns, Random::Range(0, 100))) {
            if (BotController* controller = bot->GetComponent<BotController>()) {
                controller->BotPatternsTypes = entry->pattenrs;
            }
        }
        // Too few names is a content fault the loader refuses; the template's name stays then.
        if (static_cast<std::size_t>(i) < names.size()) {
            bot->Name = names[static_cast<std::size_t>(i)];
        }
    }
}
