/*
 * Keeps three separate name tables behind the static functions, so a template, a text and an asset
 * may share one name. Lookups take a string_view and hand back a pointer into the table, or shared
 * ownership in the case of assets.
 */
#include "platform/scene/ResourceCatalogue.h"

#include <map>

namespace {

// Type records what the void pointer has lost. Load casts back without a check of its own and
// relies on this match.
struct Asset {
    std::type_index Type;
    std::shared_ptr<void> Value;
};

struct Catalogue {
    // std::less<> lets find compare a string_view directly, without building a std::string.
    std::map<std::string, TemplateBuilder, std::less<>> Templates;
    std::map<std::string, std::string, std::less<>> Texts;
    std::map<std::string, Asset, std::less<>> Assets;
};

// Allocated on first use and not destroyed, so static objects can still use it while the program
// exits.
Catalogue& Entries() {
    static Catalogue* catalogue = new Catalogue();
    return *catalogue;
}

}  // namespace

void ResourceCatalogue::RegisterTemplate(std::string name, TemplateBuilder builder) {
    Entries().Templates.insert_or_assign(std::move(name), std::move(builder));
}

const TemplateBuilder* ResourceCatalogue::FindTemplate(std::string_view name) {
    const auto& templates = Entries().Templates;
    auto found = templates.find(name);
    // The pointer survives registrations under other names, since map nodes do not move.
    // Registering the same name changes the builder in place, and Reset leaves the pointer
    // dangling.
    return found == templates.end() ? nullptr : &found->second;
}

void ResourceCatalogue::RegisterText(std::string name, std::string text) {
    Entries().Texts.insert_or_assign(std::move(name), std::move(text));
}

const std::string* ResourceCatalogue::LoadText(std::string_view name) {
    const auto& texts = Entries().Texts;
    auto found = texts.find(name);
    return found == texts.end() ? nullptr : &found->second;
}

void ResourceCatalogue::RegisterErased(std::string name, std::type_index type, std::shared_ptr<void> asset) {
    Entries().Assets.insert_or_assign(std::move(name), Asset{type, std::move(asset)});
}

std::shared_ptr<void> ResourceCatalogue::FindErased(std::string_view name, std::type_index type) {
    const auto& assets = Entries().Assets;
    auto found = assets.find(name);
    // The type must be exactly the registered one: an asset stored as a derived class is not found
    // under its base.
    if (found == assets.end() || found->second.Type != type) {
        return nullptr;
    }
    return found->second.Value;
}

void ResourceCatalogue::Reset() {
    Catalogue& catalogue = Entries();
    catalogue.Templates.clear();
    catalogue.Texts.clear();
    catalogue.Assets.clear();
}
