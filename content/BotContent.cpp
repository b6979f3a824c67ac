/*
 * Prepares bots in two steps: RegisterBotContent checks the pattern table and extends the "Bot"
 * template at start-up, and BuildBotSpawner later creates the spawner and gives it the parsed
 * table. The two share the resource catalogue, where the table is kept as text under "BotPatterns"
 * and parsed again for each spawner. Parsing reports the first problem with its place in the table
 * and returns no patterns. The character's own template has to be registered beforehand, because
 * the bot parts are added on top of it.
 */
#include "content/BotContent.h"

#include <nlohmann/json.hpp>

#include <array>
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
#include "platform/storage/FileIO.h"

namespace {

using Json = nlohmann::json;

// The index of a name is cast straight to BotPatternType, so the order must match the enum's
// values. The spellings are the ones the JSON has to use, letter for letter.
constexpr std::array<const char*, 9> kPatternNames = {"agressive",     "passive",       "collector",
                                                      "builder",       "slow",          "winerNoLadders",
                                                      "winnerLadders", "MoveUpOnStart", "NONE"};

// Accepts a pattern by exact name or by index, so "MoveUpOnStart" and 7 mean the same. An index of
// 9 or -1, a fraction such as 7.0 or an unknown name is refused, and out is then left untouched.
bool ReadPattern(const Json& value, BotPatternType& out) {
    if (value.is_string()) {
        for (std::size_t i = 0; i < kPatternNames.size(); ++i) {
            if (value.get<std::string>() == kPatternNames[i]) {
                out = static_cast<BotPatternType>(i);
                return true;
            }
        }
        return false;
    }
    if (value.is_number_integer()) {
        const auto number = value.get<long long>();
        if (number >= 0 && number < static_cast<long long>(kPatternNames.size())) {
            out = static_cast<BotPatternType>(number);
            return true;
        }
    }
    return false;
}

void BuildBotParts(SceneObject& root) {
    Scene& scene = root.GetScene();
    // The character template must already have run on root, since it is expected to have added the
    // LadderMove that the parts below are wired to.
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
    // Wiring comes after the sensor and the searcher exist, as it passes their addresses. The
    // inventory is read from the LadderMove at this moment, so it has to be assigned by then.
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

BotPatternTableResult ParseBotPatternTable(std::string_view jsonText, std::string_view sourceName) {
    BotPatternTableResult result;
    const std::string source(sourceName);
    // Drops entries already collected, so a failed result never carries half a table.
    auto fail = [&](const std::string& what) {
        result.Error = source + ": " + what;
        result.Patterns.clear();
        return result;
    };
    // The false turns exceptions off: malformed text comes back as a discarded value, tested next.
    const Json root = Json::parse(jsonText, nullptr, false);
    if (root.is_discarded()) {
        return fail("not valid JSON");
    }
    if (!root.is_object() || !root.contains("patterns") || !root["patterns"].is_array()) {
        return fail("patterns is missing; it must be a list of {\"chance\", \"pattenrs\"} entries");
    }
    int total = 0;
    int index = 0;
    for (const Json& entry : root["patterns"]) {
        const std::string at = "patterns[" + std::to_string(index++) + "]";
        if (!entry.is_object() || !entry.contains("chance") || !entry["chance"].is_number_integer()) {
            return fail(at + ".chance is missing or not a whole number");
        }
        PatternsChance chance;
        const auto value = entry["chance"].get<long long>();
        // Checked while still a long long, before the cast, so a huge number cannot be cut down
        // into the valid range.
        if (value < 0 || value > 100) {
            return fail(at + ".chance is " + std::to_string(value) + "; it must be 0 to 100 (percent)");
        }
        chance.chance = static_cast<int>(value);
        total += chance.chance;
        if (!entry.contains("pattenrs") || !entry["pattenrs"].is_array() || entry["pattenrs"].empty()) {
            return fail(at + ".pattenrs is missing or empty; it must list pattern names");
        }
        int patternIndex = 0;
        for (const Json& name : entry["pattenrs"]) {
            BotPatternType type;
            // The variable type has no value until ReadPattern succeeds, so it must not be used on
            // the failure path.
            if (!ReadPattern(name, type)) {
                return fail(at + ".pattenrs[" + std::to_string(patternIndex) + "] is " + name.dump() +
                            "; it must name a pattern (agressive, passive, collector, builder, slow, "
                            "winerNoLadders, winnerLadders, MoveUpOnStart, NONE)");
            }
            chance.pattenrs.push_back(type);
            ++patternIndex;
        }
        result.Patterns.push_back(std::move(chance));
    }
    // Entries are each within 0 to 100 by now, but their sum may not be: 60 and 50 make 110 and
    // are refused, while 60 and 30 make 90 and pass.
    if (total > 100) {
        return fail("the chances add up to " + std::to_string(total) +
                    "; they are percentages of one draw and must add up to at most 100");
    }
    result.Ok = true;
    return result;
}

bool RegisterBotContent(const std::string& assetsDir) {
    const TemplateBuilder* base = ResourceCatalogue::FindTemplate("Bot");
    if (!base) {
        Log::Error("Content: the \"Bot\" template is missing; register the character templates first");
        return false;
    }
    const std::string path = assetsDir + "/BotPatterns.json";
    const ReadResult text = FileIO::ReadAllText(path);
    if (text.Status != ReadResult::Status::Ok) {
        Log::Error("Content: " + path + " cannot be read: " + text.Error);
        return false;
    }
    const BotPatternTableResult table = ParseBotPatternTable(text.Text, path);
    if (!table.Ok) {
        Log::Error("Content: " + table.Error);
        return false;
    }
    // Registration waits until the file has been read and parsed, so after a failure the catalogue
    // is as it was before the call.
    ResourceCatalogue::RegisterText("BotPatterns", text.Text);
    // The old builder is copied into the new one because the same name is registered again. A
    // captured pointer would depend on the entry being replaced. The copy runs first, then the bot
    // parts are added to what it built.
    ResourceCatalogue::RegisterTemplate("Bot", [character = *base](SceneObject& root) {
        character(root);
        BuildBotParts(root);
    });
    return true;
}

BotSpawner& BuildBotSpawner(Transform& parent, LevelGenerator& generator) {
    Scene& scene = parent.GetObject().GetScene();
    // This object is created only to be the parent for the ladders that bots carry, and is handed
    // to the spawner through Wire.
    SceneObject& ladders = scene.CreateObject("CarriedLadders", &parent);
    SceneObject& object = scene.CreateObject("BotSpawner", &parent);
    auto& spawner = object.AddComponent<BotSpawner>();
    spawner.Wire(&generator, &ladders);
    if (const std::string* text = ResourceCatalogue::LoadText("BotPatterns")) {
        // The Ok flag is not consulted: a table that fails to parse has no patterns, so the
        // spawner receives an empty list. If the text was not registered, the spawner's list stays
        // as constructed.
        BotPatternTableResult table = ParseBotPatternTable(*text, "BotPatterns");
        spawner.patterns = std::move(table.Patterns);
    }
    return spawner;
}
