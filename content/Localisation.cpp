/*
 * Finds the string tables in the assets folder, offers their codes and puts one into use.
 * RegisterTables comes first: it checks each file and stores its text and the list of codes in the
 * resource catalogue, where the other functions look them up. Sync compares the language setting
 * and the string table's generation with the last choice and calls Apply when either differs.
 * Apply resolves the setting to a code, parses that table and hands it to StringTable.
 */
#include "content/Localisation.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <sstream>

#include "game/DataManager.h"
#include "platform/core/Log.h"
#include "platform/device/SystemLocale.h"
#include "platform/scene/ResourceCatalogue.h"
#include "platform/storage/AssetFile.h"
#include "platform/storage/Text.h"
#include "utils/StringTable.h"

namespace Localisation {

namespace {

constexpr const char* ListName = "Strings";

// A code becomes a line of the list and part of an asset name, so line breaks and slashes must
// stay out: "pt-BR" passes, "pt/BR" does not.
bool PlainCode(const std::string& code) {
    if (code.empty() || code.size() > 16) {
        return false;
    }
    for (const char c : code) {
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // may hold.
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') {
            return false;
        }
    }
    return true;
}

// The setting the table was last chosen for, and the table's generation after that choice (a
// table changed by anyone else since is chosen again); none before the first choice.
struct Choice {
    std::string Setting;
    int Generation = 0;
};
std::optional<Choice>& Applied() {
    static std::optional<Choice> applied;
    return applied;
}

}  // namespace

void RegisterTables(const std::string& assetsDir) {
    const std::filesystem::path folder = std::filesystem::path(assetsDir) / "strings";
    std::error_code error;
    std::vector<std::string> codes;
    // With the error code nothing is thrown here: a missing folder just ends the loop, and an
    // error midway keeps the codes read so far.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::filesystem::path& path = it->path();
        const std::string code = path.stem().string();
        if (path.extension() != ".json" || code == StringTable::EnglishCode) {
            continue;
        }
        if (!PlainCode(code)) {
            Log::Warning("Content: " + EscapedForLog(path.string()) +
                         " is not named as a language code (letters, digits, '_', '-'); it is left out");
            continue;
        }
        const ReadResult read = AssetFile::Read(path.string(), AssetFile::JsonLimit);
        StringTable::Entries entries;
        std::string why;
        if (read.Status != ReadResult::Status::Ok) {
            Log::Warning("Content: " + read.Error + "; the \"" + code + "\" texts are not offered");
            continue;
        }
        // Parsed only as a check. The entries are dropped and the raw text is stored, to be parsed
        // again by TableOf when the language is wanted.
        if (!StringTable::Parse(read.Text, entries, why)) {
            Log::Warning("Content: " + EscapedForLog(path.string()) + " is not a string table (" + why +
                         "); the \"" + code + "\" texts are not offered");
            continue;
        }
        ResourceCatalogue::RegisterText(std::string(ListName) + "/" + code, read.Text);
        codes.push_back(code);
    }
    // Directory order is unspecified; sorting gives the same list on every run.
    std::sort(codes.begin(), codes.end());
    std::string list;
    for (const std::string& code : codes) {
        list += code + "\n";
    }
    ResourceCatalogue::RegisterText(ListName, list);
    // Forgets the last choice, so the next Sync chooses again from the new tables.
    Applied().reset();
}

std::vector<std::string> Available() {
    std::vector<std::string> codes{StringTable::EnglishCode};
    if (const std::string* list = ResourceCatalogue::LoadText(ListName)) {
        std::istringstream lines(*list);
        for (std::string code; std::getline(lines, code);) {
            // Drops blank lines and a second English, which already stands first.
            if (PlainCode(code) && code != StringTable::EnglishCode) {
                codes.push_back(code);
            }
        }
    }
    return codes;
}

namespace {

// Gives nullopt both for a text that is not there and for one that does not parse; callers then
// fall back to the code or to English.
std::optional<StringTable::Entries> TableOf(const std::string& code) {
    const std::string* text = ResourceCatalogue::LoadText(std::string(ListName) + "/" + code);
    StringTable::Entries entries;
    std::string why;
    if (!text || !StringTable::Parse(*text, entries, why)) {
        return std::nullopt;
    }
    return entries;
}

}  // namespace

std::string DisplayName(const std::string& code) {
    if (code == StringTable::EnglishCode) {
        return StringTable::English().count("LanguageName") ? StringTable::English().at("LanguageName")
                                                            : code;
    }
    // Parses the whole table for one name, so this is too costly to call every frame.
    const std::optional<StringTable::Entries> table = TableOf(code);
    if (table) {
        if (const auto it = table->find("LanguageName"); it != table->end()) {
            return it->second;
        }
    }
    return code;
}

std::string Resolve(const std::string& setting) {
    const std::vector<std::string> available = Available();
    // A set language goes in as the only preference, so the system's languages are not consulted
    // when it has no table.
    return StringTable::Choose(
        setting.empty() ? SystemLocale::Preferred() : std::vector<std::string>{setting}, available);
}

void Apply(const std::string& setting) {
    const std::string code = Resolve(setting);
    if (!setting.empty() && code != setting) {
        Log::Warning("Settings: there are no texts in the language \"" + EscapedForLog(setting) +
                     "\"; they show in " + DisplayName(code));
    }
    if (code != StringTable::Code()) {
        // For English this holds an empty table, which is not the same as no value: only a failed
        // TableOf gives none, and then English is used in place of the code.
        std::optional<StringTable::Entries> table =
            code == StringTable::EnglishCode ? StringTable::Entries{} : TableOf(code);
        StringTable::Use(table ? code : std::string(StringTable::EnglishCode),
                         table ? std::move(*table) : StringTable::Entries{});
    }
    // The generation is read after Use, so the change made here does not look like someone else's
    // to the next Sync. The setting is stored as written, not the resolved code, so a language
    // without texts is warned about once and not on every Sync.
    Applied() = Choice{setting, StringTable::Generation()};
}

void Sync() {
    if (!DataManager::BaseData()) {
        return;
    }
    const GameSettingsDataObject* settings = DataManager::GameSettings();
    if (!settings || (Applied() && Applied()->Setting == settings->Language &&
                      Applied()->Generation == StringTable::Generation())) {
        return;
    }
    Apply(settings->Language);
}

}  // namespace Localisation
