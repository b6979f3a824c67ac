#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "game/PlayerResourceType.h"

// The player record, kept between runs in the encrypted player file. Field order is the key order
// of its JSON form. Other code reads and changes the one record in place through
// DataManager::PlayerData(); nothing is saved until DataManager::SavePlayerData().
struct PlayerSaveDataObject {
    using PlayerResourceType = ::PlayerResourceType;

    int TutorialLevel = 0;
    int TutorialStage = 0;
    int CurrentLevel = 1;
    int CurrentMaxLadders = 0;
    int CurrentPoints = 0;
    int CurrentRating = 0;
    int LadderCount = 0;
    int LadderHeightSegments = 0;
    int BotsCount = 1;
    int DifficultyLevel = 0;
    bool IsPreviewGameLose = false;
    std::vector<PlayerResourceType> Resources;

    // The JSON form: indented, keys in field order, enumerations as numbers.
    std::string ToJson() const;
    // Accepts any JSON object with these keys, in any order, other keys ignored. A missing key, a
    // value of the wrong JSON type or an int outside 32 bits is not a record: false, with the
    // cause in error (keys only, never values), and record untouched. Never throws.
    static bool Parse(std::string_view json, PlayerSaveDataObject& record, std::string& error);

    // Largest points, ladder capacity, level or currency amount a record keeps: far past anything
    // played, far enough below the 32-bit edge that a race's earnings cannot reach it.
    static constexpr int MaxAmount = 1'000'000'000;

    // Brings values the game never produces back into range, keeping the rest: negative tutorial
    // values, points, ladder capacity and amounts become 0 and values above MaxAmount become
    // MaxAmount (the rating is held to -MaxAmount..MaxAmount), a level below 1 becomes 1, the difficulty is
    // held to 0..maxDifficultyLevel, and a second amount of one currency is dropped. Returns one entry per
    // change, naming the field (empty when nothing changed).
    std::vector<std::string> BringIntoRange(int maxDifficultyLevel);

    bool operator==(const PlayerSaveDataObject&) const = default;
};

// The keys and gamepad buttons a player chose for one action ("Up", "Down", "Left", "Right",
// "Confirm", "Pause"), by the backend's names.
struct BoundControl {
    std::string Action;
    std::vector<std::string> Keys;
    std::vector<std::string> Buttons;

    bool operator==(const BoundControl&) const = default;
};

// The music, sound and vibration switches and the comfort options, kept as plain JSON in the
// settings file. A file written before a switch existed lacks its key: it reads as the default.
struct GameSettingsDataObject {
    bool EnableMusic = true;
    bool EnableSounds = true;
    bool EnableVibration = true;
    // The HUD's stick and direction buttons change sides.
    bool LeftHanded = false;
    // No pulsing widgets, camera glides or finish orbit.
    bool ReducedMotion = false;
    // Labels drawn larger (the text-size setting: normal or large).
    bool LargeText = false;
    // A translucent figure of the player's best run climbs beside him in a level already played.
    bool Ghost = true;
    // The language of the texts ("en", "ru", ...); empty follows the system's preference.
    std::string Language;
    // The window's last size in screen coordinates, kept when it closes; 0 when none is known
    // (a size outside 200..8192 reads as none).
    int WindowWidth = 0;
    int WindowHeight = 0;
    // Only the actions the player remapped; the others keep their default keys.
    std::vector<BoundControl> Controls;
    static constexpr int MinWindowSide = 200;
    static constexpr int MaxWindowSide = 8192;

    std::string ToJson() const;
    // False with the cause in error when json is not this record. Never throws.
    static bool Parse(std::string_view json, GameSettingsDataObject& record, std::string& error);

    bool operator==(const GameSettingsDataObject&) const = default;
};

// Read-only base data, parsed from the text asset "data" of the resource catalogue.
struct BaseDataObject {
    std::vector<PlayerResourceType> ResourceAvailableAtNewGame;
    int MaxTutorialLevel = 0;

    // False with the cause in error when json is not this record. Never throws.
    static bool Parse(std::string_view json, BaseDataObject& record, std::string& error);
};
