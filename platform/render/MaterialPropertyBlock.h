#pragma once

#include <map>
#include <string>

#include "platform/core/Color.h"

// Per-renderer overrides of material properties, keyed by property id (Material::PropertyToID).
// A renderer draws with its material's values except where its block names the property, so many
// renderers can share one material and still differ. Textures are catalogue names, as in Material.
class MaterialPropertyBlock {
public:
    void SetColor(int id, const Color& value) { _colors[id] = value; }
    void SetFloat(int id, float value) { _floats[id] = value; }
    void SetTexture(int id, std::string textureName) { _textures[id] = std::move(textureName); }

    bool HasColor(int id) const { return _colors.contains(id); }
    bool HasFloat(int id) const { return _floats.contains(id); }
    bool HasTexture(int id) const { return _textures.contains(id); }
    // Transparent black / 0 / empty when the property is not set.
    Color GetColor(int id) const {
        const auto found = _colors.find(id);
        return found == _colors.end() ? Color() : found->second;
    }
    float GetFloat(int id) const {
        const auto found = _floats.find(id);
        return found == _floats.end() ? 0.0f : found->second;
    }
    const std::string& GetTexture(int id) const {
        static const std::string none;
        const auto found = _textures.find(id);
        return found == _textures.end() ? none : found->second;
    }

    bool IsEmpty() const { return _colors.empty() && _floats.empty() && _textures.empty(); }
    void Clear() {
        _colors.clear();
        _floats.clear();
        _textures.clear();
    }

    bool operator==(const MaterialPropertyBlock&) const = default;

private:
    std::map<int, Color> _colors;
    std::map<int, float> _floats;
    std::map<int, std::string> _textures;
};
