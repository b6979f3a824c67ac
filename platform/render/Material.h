#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Color.h"

// A shader name and named properties: floats, colours and texture names. Property names map to
// process-wide ids (PropertyToID), so lookups by id skip the string work.
class Material {
public:
    explicit Material(std::string shader = "Standard", std::string name = {})
        : Name(std::move(name)), Shader(std::move(shader)) {}

    std::string Name;
    std::string Shader;

    // The same id for the same name for the life of the process; never 0.
    static int PropertyToID(std::string_view name);

    void SetFloat(int id, float value);
    void SetFloat(std::string_view name, float value) { SetFloat(PropertyToID(name), value); }
    // 0 when the property is not set.
    float GetFloat(int id) const;
    float GetFloat(std::string_view name) const { return GetFloat(PropertyToID(name)); }

    void SetColor(int id, const Color& value);
    void SetColor(std::string_view name, const Color& value) { SetColor(PropertyToID(name), value); }
    // White when the property is not set.
    Color GetColor(int id) const;
    Color GetColor(std::string_view name) const { return GetColor(PropertyToID(name)); }

    void SetTexture(int id, std::string textureName);
    void SetTexture(std::string_view name, std::string textureName) {
        SetTexture(PropertyToID(name), std::move(textureName));
    }
    // Empty when the property is not set.
    const std::string& GetTexture(int id) const;
    const std::string& GetTexture(std::string_view name) const { return GetTexture(PropertyToID(name)); }

    // Whether a value of any kind is set under the name.
    bool HasProperty(int id) const;
    bool HasProperty(std::string_view name) const { return HasProperty(PropertyToID(name)); }

    // The base colour, "_Color".
    Color GetMainColor() const { return GetColor(MainColorId()); }
    void SetMainColor(const Color& value) { SetColor(MainColorId(), value); }
    static int MainColorId();

private:
    template <class T>
    struct Slot {
        int Id;
        T Value;
    };
    template <class T>
    static const T* FindSlot(const std::vector<Slot<T>>& slots, int id);
    template <class T>
    static void SetSlot(std::vector<Slot<T>>& slots, int id, T value);

    std::vector<Slot<float>> _floats;
    std::vector<Slot<Color>> _colors;
    std::vector<Slot<std::string>> _textures;
};
