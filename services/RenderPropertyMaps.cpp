/*
 * Collects the renderers below an object and writes colour, texture and float overrides into their
 * property blocks. The property components call FindRenderers once at start, keep the list and
 * pass it to ApplyOverrides from their updates.
 */
#include "services/RenderPropertyMaps.h"

#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneObject.h"

std::vector<Ref<MeshRenderer>> FindRenderers(const SceneObject& root) {
    std::vector<Ref<MeshRenderer>> renderers;
    for (MeshRenderer* renderer : root.GetComponentsInChildren<MeshRenderer>(true)) {
        renderers.emplace_back(renderer);
    }
    return renderers;
}

void ApplyOverrides(const std::vector<Ref<MeshRenderer>>& renderers, MaterialPropertyBlock& block,
                    const ColorOverrides& colors, const TextureOverrides& textures,
                    const FloatOverrides& floats, ColorOverrides* startColors) {
    for (const Ref<MeshRenderer>& ref : renderers) {
        MeshRenderer* renderer = ref.Get();
        if (!renderer) {
            // Destroyed since it was found: nothing left to write to.
            continue;
        }
        // One block serves all renderers in turn, so it is refilled from each renderer before the
        // overrides go in.
        renderer->GetPropertyBlock(block);
        for (const auto& [id, color] : colors) {
            // The first live renderer reached decides the start colour of an id: with a red
            // material first and a blue one second, red is recorded, and later passes leave it
            // alone. White stands in when that renderer has no material.
            if (startColors && !startColors->contains(id)) {
                const Material* material = renderer->SharedMaterial.get();
                (*startColors)[id] = material ? material->GetColor(id) : Color::White();
            }
            block.SetColor(id, color);
        }
        for (const auto& [id, texture] : textures) {
            block.SetTexture(id, texture);
        }
        for (const auto& [id, value] : floats) {
            block.SetFloat(id, value);
        }
        renderer->SetPropertyBlock(block);
    }
}
