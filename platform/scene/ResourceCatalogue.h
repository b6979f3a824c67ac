#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

class SceneObject;

// Builds a template's content into root (an object already named after the template): adds
// components, sets their fields, creates children. Components wake only after it returns.
using TemplateBuilder = std::function<void(SceneObject& root)>;

// Process-wide catalogue of everything loaded by name: templates, text assets and typed assets
// (sprites, clips, the mixer...). Registering a name again replaces the entry.
class ResourceCatalogue {
public:
    static void RegisterTemplate(std::string name, TemplateBuilder builder);
    // nullptr when there is no such template.
    static const TemplateBuilder* FindTemplate(std::string_view name);
    static bool HasTemplate(std::string_view name) { return FindTemplate(name) != nullptr; }

    static void RegisterText(std::string name, std::string text);
    // nullptr when there is no such text asset.
    static const std::string* LoadText(std::string_view name);

    template <class T>
    static void RegisterAsset(std::string name, std::shared_ptr<T> asset) {
        RegisterErased(std::move(name), std::type_index(typeid(T)), std::move(asset));
    }
    // nullptr when the name is missing or holds an asset of another type.
    template <class T>
    static std::shared_ptr<T> Load(std::string_view name) {
        return std::static_pointer_cast<T>(FindErased(name, std::type_index(typeid(T))));
    }

    // Forgets everything (tests).
    static void Reset();

private:
    static void RegisterErased(std::string name, std::type_index type, std::shared_ptr<void> asset);
    static std::shared_ptr<void> FindErased(std::string_view name, std::type_index type);
};
