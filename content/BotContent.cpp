/*
 * Turns the plain character template into a bot and hands the spawner its pattern table.
 * Registration reads and checks the table file, then leaves its text in the resource catalogue;
 * the spawner's builder parses that same text again, so registration has to run first. Each bot
 * built from the template gets its parts added and wired to one another on the spot.
 */
#include "content/BotContent.h"

#include <memory>

#include "bots/BotController.h"
#include "bots/BotPathSearcher.h"
#include "bots/BotPatterns.h"
#include "bots/BotSensor.h"
#include "bots/BotSpawner.h"
#include "characters/LadderMove.h"
#include "level/LevelGenerator.h"
#include "platform/core/Log.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/ResourceCatalogue.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/storage/AssetFile.h"

namespace {

void BuildBotParts(SceneObject& root) {
    Scene& scene = root.GetScene();
    auto* move = root.GetComponent<LadderMove>();

    // The sensor is a child, so its volume never counts as the bot's own body.
    SceneObject& sensorObject = scene.CreateObject("Sensor", &root.GetTransform());
    auto& volume = sensorObject.AddComponent<SphereCollider>();
    volume.IsTrigger = true;
    volume.Radius = BotSensorRadius;
    auto& sensor = sensorObject.AddComponent<BotSensor>();
    sensor.LadderMove = move;

    auto& searcher = root.AddComponent<BotPathSearcher>();
    searcher.SetLadderMove(move);
    auto& patterns = root.AddComponent<BotPatterns>();
    // A root without a LadderMove passes null for both the move and its inventory, because the
    // inventory is reached through the move.
    patterns.Wire(&sensor, move, &searcher, move ? move->Inventory.Get() : nullptr);
    auto& controller = root.AddComponent<BotController>();
    controller.Wire(&patterns, move);
    controller.BotPatternsTypes = DefaultBotPatterns();
}

}  // namespace

const std::vector<BotPatternType>& DefaultBotPatterns() {
    static const std::vector<BotPatternType> patterns = {BotPatternType::MoveUpOnStart,
                                                         BotPatternType::winerNoLadders};
    return patterns;
}

// The catalogue is changed only after the template, the file and the table have all passed, so a
// failed call registers nothing.
bool RegisterBotContent(const std::string& assetsDir) {
    const TemplateBuilder* base = ResourceCatalogue::FindTemplate("Bot");
    if (!base) {
        Log::Error("Content: the \"Bot\" template is missing; register the character templates first");
        return false;
    }
    const std::string path = assetsDir + "/BotPatterns.json";
    const ReadResult text = AssetFile::Read(path, AssetFile::JsonLimit);
    if (text.Status != ReadResult::Status::Ok) {
        Log::Error("Content: " + text.Error);
        return false;
    }
    const BotPatternTableResult table = ParseBotPatternTable(text.Text, path);
    if (!table.Ok) {
        Log::Error("Content: " + table.Error);
        return false;
    }
    ResourceCatalogue::RegisterText("BotPatterns", text.Text);
    // The base builder is copied into the lambda because the new template takes the same name, and
    // a pointer into the catalogue could then lead to the replaced entry.
    ResourceCatalogue::RegisterTemplate("Bot", [character = *base](SceneObject& root) {
        character(root);
        BuildBotParts(root);
    });
    return true;
}

BotSpawner& BuildBotSpawner(Transform& parent, LevelGenerator& generator) {
    Scene& scene = parent.GetObject().GetScene();
    SceneObject& ladders = scene.CreateObject("CarriedLadders", &parent);
    SceneObject& object = scene.CreateObject("BotSpawner", &parent);
    auto& spawner = object.AddComponent<BotSpawner>();
    spawner.Wire(&generator, &ladders);
    // A table that fails to parse comes back with no patterns, which leaves the spawner an empty
    // list.
    if (const std::string* text = ResourceCatalogue::LoadText("BotPatterns")) {
        BotPatternTableResult table = ParseBotPatternTable(*text, "BotPatterns");
        spawner.patterns = std::move(table.Patterns);
    }
    return spawner;
}
