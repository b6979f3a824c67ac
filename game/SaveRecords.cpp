#include "game/SaveRecords.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

// Reading is strict: every key of the record must be present with its exact JSON type (ints as
// integer numbers within 32 bits, bools as true/false, Resources as an array of {"Type", "Count"}
// objects with an int Type and Count). A missing key or a wrong type means the text is not a record,
// so the caller treats the file as damaged. A Type the enumeration does not name is kept as it is:
// the purse carries it along. Keys the record does not have are ignored and key order is free.
// Error texts name keys and positions only, never values: the player file's plaintext must not
// reach the log.

namespace {

using Json = nlohmann::ordered_json;

struct RecordError {
    std::string Message;
};

[[noreturn]] void Fail(std::string message) {
    throw RecordError{std::move(message)};
}

// No record nests deeper than three levels; deeper text is refused while it is read, since
// copying such a value recurses once per level.
constexpr int MaxDepth = 16;

Json ParseObject(std::string_view text) {
    Json json;
    try {
        json = Json::parse(text.begin(), text.end(), [](int depth, Json::parse_event_t, Json&) {
            if (depth > MaxDepth) {
                Fail("nested more than " + std::to_string(MaxDepth) + " levels deep");
            }
            return true;
        });
    } catch (const Json::parse_error& e) {
        Fail("not JSON (syntax error at byte " + std::to_string(e.byte) + ")");
    } catch (const Json::out_of_range&) {
        // A number too large for a double (1e400).
        Fail("not JSON the game can read (a number is out of range)");
    } catch (const Json::exception&) {
        Fail("not JSON the game can read");
    }
    if (!json.is_object()) {
        Fail("not a JSON object");
    }
    return json;
}

const Json& Member(const Json& object, const char* key, const std::string& where) {
    const auto it = object.find(key);
    if (it == object.end()) {
        Fail(where + "key \"" + key + "\" is missing");
    }
    return *it;
}

int ReadInt(const Json& object, const char* key, const std::string& where = {}) {
    const Json& value = Member(object, key, where);
    if (!value.is_number_integer()) {
        Fail(where + "\"" + key + "\" is not a whole number");
    }
    // Unsigned JSON numbers above INT64_MAX read back wrapped as int64, so range-check both forms.
    if (value.is_number_unsigned() && value.get<uint64_t>() > static_cast<uint64_t>(INT32_MAX)) {
        Fail(where + "\"" + key + "\" is out of the 32-bit range");
    }
    const int64_t number = value.get<int64_t>();
    if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max()) {
        Fail(where + "\"" + key + "\" is out of the 32-bit range");
    }
    return static_cast<int>(number);
}

bool ReadBool(const Json& object, const char* key) {
    const Json& value = Member(object, key, {});
    if (!value.is_boolean()) {
        Fail("\"" + std::string(key) + "\" is not true or false");
    }
    return value.get<bool>();
}

// A key added after files were written: missing means the default; present it must be a bool.
bool ReadBoolOr(const Json& object, const char* key, bool fallback) {
    if (!object.contains(key)) {
        return fallback;
    }
    return ReadBool(object, key);
}

// A language code ("ru", "pt_BR") or empty for the system's choice: at most 16 letters, digits,
// '_' and '-'.
std::string ReadLanguageOr(const Json& object, const char* key, const std::string& fallback) {
    if (!object.contains(key)) {
        return fallback;
    }
    const Json& value = object.at(key);
    if (!value.is_string()) {
        Fail("\"" + std::string(key) + "\" is not a string");
    }
    const std::string code = value.get<std::string>();
    const bool plain = code.size() <= 16 && std::all_of(code.begin(), code.end(), [](char c) {
                           return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
                       });
    if (!plain) {
        Fail("\"" + std::string(key) + "\" is not a language code");
    }
    return code;
}

// A window side added after files were written: missing or out of range means none is known;
// present it must be a whole number.
int ReadSideOr(const Json& object, const char* key) {
    if (!object.contains(key)) {
        return 0;
    }
    const Json& value = object.at(key);
    if (!value.is_number_integer()) {
        Fail("\"" + std::string(key) + "\" is not a whole number");
    }
    const bool inRange =
        !value.is_number_unsigned() || value.get<std::uint64_t>() <= GameSettingsDataObject::MaxWindowSide;
    const std::int64_t side = inRange ? value.get<std::int64_t>() : 0;
    return side >= GameSettingsDataObject::MinWindowSide && side <= GameSettingsDataObject::MaxWindowSide
               ? static_cast<int>(side)
               : 0;
}

// Short printable names ("W", "Keypad Enter", "dpup"), at most 4 of them.
std::vector<std::string> ReadNames(const Json& object, const char* key, const std::string& where) {
    if (!object.contains(key)) {
        return {};
    }
    const Json& list = object.at(key);
    if (!list.is_array() || list.size() > 4) {
        Fail(where + "\"" + key + "\" is not a list of at most 4 names");
    }
    std::vector<std::string> names;
    for (const Json& entry : list) {
        const std::string name = entry.is_string() ? entry.get<std::string>() : std::string();
        const bool plain =
            !name.empty() && name.size() <= 32 &&
            std::all_of(name.begin(), name.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
        if (!plain) {
            Fail(where + "\"" + key + "\" holds something that is not a key name");
        }
        names.push_back(name);
    }
    return names;
}

std::vector<BoundControl> ReadControls(const Json& object, const char* key) {
    if (!object.contains(key)) {
        return {};
    }
    const Json& list = object.at(key);
    if (!list.is_array() || list.size() > 16) {
        Fail("\"" + std::string(key) + "\" is not a list of at most 16 controls");
    }
    std::vector<BoundControl> controls;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string where = std::string(key) + "[" + std::to_string(i) + "].";
        const Json& entry = list[i];
        if (!entry.is_object() || !entry.contains("Action") || !entry.at("Action").is_string()) {
            Fail(where + "Action is missing or not a string");
        }
        BoundControl control;
        control.Action = entry.at("Action").get<std::string>();
        if (control.Action.size() > 16) {
            Fail(where + "Action is too long");
        }
        control.Keys = ReadNames(entry, "Keys", where);
        control.Buttons = ReadNames(entry, "Buttons", where);
        controls.push_back(std::move(control));
    }
    return controls;
}

std::vector<PlayerResourceType> ReadResources(const Json& object, const char* key) {
    const Json& list = Member(object, key, {});
    if (!list.is_array()) {
        Fail("\"" + std::string(key) + "\" is not an array");
    }
    std::vector<PlayerResourceType> resources;
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string where = std::string(key) + "[" + std::to_string(i) + "]: ";
        if (!list[i].is_object()) {
            Fail(where + "not an object");
        }
        const int type = ReadInt(list[i], "Type", where);
        resources.push_back({static_cast<ResourceType>(type), ReadInt(list[i], "Count", where)});
    }
    return resources;
}

Json ResourcesJson(const std::vector<PlayerResourceType>& resources) {
    Json list = Json::array();
    for (const PlayerResourceType& resource : resources) {
        Json entry = Json::object();
        entry["Type"] = static_cast<int32_t>(resource.Type);
        entry["Count"] = resource.Count;
        list.push_back(std::move(entry));
    }
    return list;
}

// Runs read on the parsed object; turns the first problem into the error text.
template <class Record, class Read>
bool ParseWith(std::string_view text, Record& record, std::string& error, Read read) {
    try {
        const Json json = ParseObject(text);
        Record parsed;
        read(json, parsed);
        record = std::move(parsed);
        error.clear();
        return true;
    } catch (const RecordError& e) {
        error = e.Message;
        return false;
    } catch (const Json::exception&) {
        // The checks above leave nlohmann nothing to refuse; this keeps a slip from escaping.
        error = "a value could not be read";
        return false;
    }
}

// Sets value to bound when outside it, noting the field.
void Clamp(int& value, int low, int high, const char* field, std::vector<std::string>& changed) {
    if (value < low || value > high) {
        value = value < low ? low : high;
        changed.push_back(std::string(field) + " (set to " + std::to_string(value) + ")");
    }
}

constexpr int Indent = 4;

}  // namespace

std::string PlayerSaveDataObject::ToJson() const {
    Json json = Json::object();
    json["TutorialLevel"] = TutorialLevel;
    json["TutorialStage"] = TutorialStage;
    json["CurrentLevel"] = CurrentLevel;
    json["CurrentMaxLadders"] = CurrentMaxLadders;
    json["CurrentPoints"] = CurrentPoints;
    json["CurrentRating"] = CurrentRating;
    json["LadderCount"] = LadderCount;
    json["LadderHeightSegments"] = LadderHeightSegments;
    json["BotsCount"] = BotsCount;
    json["DifficultyLevel"] = DifficultyLevel;
    json["IsPreviewGameLose"] = IsPreviewGameLose;
    json["Resources"] = ResourcesJson(Resources);
    return json.dump(Indent);
}

bool PlayerSaveDataObject::Parse(std::string_view json, PlayerSaveDataObject& record, std::string& error) {
    return ParseWith(json, record, error, [](const Json& in, PlayerSaveDataObject& out) {
        out.TutorialLevel = ReadInt(in, "TutorialLevel");
        out.TutorialStage = ReadInt(in, "TutorialStage");
        out.CurrentLevel = ReadInt(in, "CurrentLevel");
        out.CurrentMaxLadders = ReadInt(in, "CurrentMaxLadders");
        out.CurrentPoints = ReadInt(in, "CurrentPoints");
        out.CurrentRating = ReadInt(in, "CurrentRating");
        out.LadderCount = ReadInt(in, "LadderCount");
        out.LadderHeightSegments = ReadInt(in, "LadderHeightSegments");
        out.BotsCount = ReadInt(in, "BotsCount");
        out.DifficultyLevel = ReadInt(in, "DifficultyLevel");
        out.IsPreviewGameLose = ReadBool(in, "IsPreviewGameLose");
        out.Resources = ReadResources(in, "Resources");
    });
}

std::vector<std::string> PlayerSaveDataObject::BringIntoRange(int maxDifficultyLevel) {
    constexpr int most = std::numeric_limits<int>::max();
    std::vector<std::string> changed;
    Clamp(TutorialLevel, 0, most, "TutorialLevel", changed);
    Clamp(TutorialStage, 0, most, "TutorialStage", changed);
    Clamp(CurrentLevel, 1, MaxAmount, "CurrentLevel", changed);
    Clamp(CurrentMaxLadders, 0, MaxAmount, "CurrentMaxLadders", changed);
    Clamp(CurrentPoints, 0, MaxAmount, "CurrentPoints", changed);
    Clamp(CurrentRating, -MaxAmount, MaxAmount, "CurrentRating", changed);
    Clamp(DifficultyLevel, 0, maxDifficultyLevel < 0 ? 0 : maxDifficultyLevel, "DifficultyLevel", changed);
    std::vector<PlayerResourceType> kept;
    for (size_t i = 0; i < Resources.size(); ++i) {
        PlayerResourceType resource = Resources[i];
        const std::string where = "Resources[" + std::to_string(i) + "]";
        bool repeated = false;
        for (const PlayerResourceType& earlier : kept) {
            repeated = repeated || earlier.Type == resource.Type;
        }
        if (repeated) {
            changed.push_back(where + " (a second amount of one currency, dropped)");
            continue;
        }
        if (resource.Count < 0) {
            resource.Count = 0;
            changed.push_back(where + ".Count (set to 0)");
        } else if (resource.Count > MaxAmount) {
            resource.Count = MaxAmount;
            changed.push_back(where + ".Count (set to " + std::to_string(MaxAmount) + ")");
        }
        kept.push_back(resource);
    }
    Resources = std::move(kept);
    return changed;
}

std::string GameSettingsDataObject::ToJson() const {
    Json json = Json::object();
    json["EnableMusic"] = EnableMusic;
    json["EnableSounds"] = EnableSounds;
    json["EnableVibration"] = EnableVibration;
    json["LeftHanded"] = LeftHanded;
    json["ReducedMotion"] = ReducedMotion;
    json["LargeText"] = LargeText;
    json["Ghost"] = Ghost;
    json["Language"] = Language;
    json["WindowWidth"] = WindowWidth;
    json["WindowHeight"] = WindowHeight;
    Json controls = Json::array();
    for (const BoundControl& control : Controls) {
        controls.push_back(
            {{"Action", control.Action}, {"Keys", control.Keys}, {"Buttons", control.Buttons}});
    }
    json["Controls"] = controls;
    return json.dump(Indent);
}

bool GameSettingsDataObject::Parse(std::string_view json, GameSettingsDataObject& record,
                                   std::string& error) {
    return ParseWith(json, record, error, [](const Json& in, GameSettingsDataObject& out) {
        out.EnableMusic = ReadBool(in, "EnableMusic");
        out.EnableSounds = ReadBool(in, "EnableSounds");
        out.EnableVibration = ReadBool(in, "EnableVibration");
        const GameSettingsDataObject defaults;
        out.LeftHanded = ReadBoolOr(in, "LeftHanded", defaults.LeftHanded);
        out.ReducedMotion = ReadBoolOr(in, "ReducedMotion", defaults.ReducedMotion);
        out.LargeText = ReadBoolOr(in, "LargeText", defaults.LargeText);
        out.Ghost = ReadBoolOr(in, "Ghost", defaults.Ghost);
        out.Language = ReadLanguageOr(in, "Language", defaults.Language);
        out.WindowWidth = ReadSideOr(in, "WindowWidth");
        out.WindowHeight = ReadSideOr(in, "WindowHeight");
        out.Controls = ReadControls(in, "Controls");
        if (out.WindowWidth == 0 || out.WindowHeight == 0) {
            out.WindowWidth = out.WindowHeight = 0;
        }
    });
}

bool BaseDataObject::Parse(std::string_view json, BaseDataObject& record, std::string& error) {
    return ParseWith(json, record, error, [](const Json& in, BaseDataObject& out) {
        out.ResourceAvailableAtNewGame = ReadResources(in, "ResourceAvailableAtNewGame");
        out.MaxTutorialLevel = ReadInt(in, "MaxTutorialLevel");
    });
}
