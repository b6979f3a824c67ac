#pragma once

#include <string>

#include "platform/core/Color.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class MeshRenderer;

// Sets a main texture, a tint and an ambient-occlusion texture on the renderer of its own object
// through the renderer's property block: once at creation, and every frame with UpdateInRuntime.
// Textures are catalogue names; empty means none (that property is left as it is).
class MaterialInstance : public Component {
public:
    bool UpdateInRuntime = false;
    std::string ManinTexture;
    Color TintColor = Color::White();
    std::string AmbientOcclusionTexture;

protected:
    void Awake() override;
    void Update() override;

private:
    void Apply();

    MaterialPropertyBlock _propBlock;
    int _mainTexId = 0;
    int _colorId = 0;
    int _aoTexId = 0;
    Ref<MeshRenderer> _rend;
};
