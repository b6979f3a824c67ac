/*
 * Stores material properties in small per-type lists searched by integer id. PropertyToID hands
 * out the ids from one process-wide table, and each getter falls back to a default when FindSlot
 * returns null.
 */
#include "platform/render/Material.h"

#include <string>
#include <unordered_map>

namespace {

// Together with std::equal_to<> this lets the table be searched by string_view without building a
// std::string for each lookup.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

}  // namespace

int Material::PropertyToID(std::string_view name) {
    static std::unordered_map<std::string, int, NameHash, std::equal_to<>> ids;
    if (const auto found = ids.find(name); found != ids.end()) {
        return found->second;
    }
    // Names are not removed from the table, so size + 1 is always unused; the first name gets 1.
    const int id = static_cast<int>(ids.size()) + 1;
    ids.emplace(std::string(name), id);
    return id;
}

int Material::MainColorId() {
    static const int id = PropertyToID("_Color");
    return id;
}

template <class T>
const T* Material::FindSlot(const std::vector<Slot<T>>& slots, int id) {
    for (const Slot<T>& slot : slots) {
        if (slot.Id == id) {
            return &slot.Value;
        }
    }
    return nullptr;
}

template <class T>
void Material::SetSlot(std::vector<Slot<T>>& slots, int id, T value) {
    for (Slot<T>& slot : slots) {
        if (slot.Id == id) {
            slot.Value = std::move(value);
            return;
        }
    }
    // Reached only when no slot has the id, which keeps ids unique within a list.
    slots.push_back({id, std::move(value)});
}

void Material::SetFloat(int id, float value) {
    SetSlot(_floats, id, value);
}

float Material::GetFloat(int id) const {
    const float* value = FindSlot(_floats, id);
    return value ? *value : 0.0f;
}

void Material::SetColor(int id, const Color& value) {
    SetSlot(_colors, id, value);
}

Color Material::GetColor(int id) const {
    const Color* value = FindSlot(_colors, id);
    return value ? *value : Color::White();
}

void Material::SetTexture(int id, std::string textureName) {
    SetSlot(_textures, id, std::move(textureName));
}

// The reference points into the texture list, so a later SetTexture can change the text or
// invalidate it.
const std::string& Material::GetTexture(int id) const {
    static const std::string none;
    const std::string* value = FindSlot(_textures, id);
    return value ? *value : none;
}

bool Material::HasProperty(int id) const {
    return FindSlot(_floats, id) || FindSlot(_colors, id) || FindSlot(_textures, id);
}
