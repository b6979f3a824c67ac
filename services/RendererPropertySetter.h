#pragma once

#include <vector>

#include "platform/render/MaterialPropertyBlock.h"
#include "platform/scene/Component.h"
#include "services/RenderPropertyMaps.h"

// Gives every renderer under its object individual colours, textures and floats without copying
// materials: the maps are written into each renderer's property block every frame, or once after
// each SetRunOnce(true) or Clone when run-once is set.
class RendererPropertySetter : public Component {
public:
    ColorOverrides Colors;
    TextureOverrides Textures;
    FloatOverrides Floats;

    bool RunOnce() const { return _setOncePerStart; }
    void SetRunOnce(bool once);
    void Clone(const RendererPropertySetter& rps);
    // For entities that copy a setter's run-once flag.
    bool OneStarted() const { return _oneStarted; }

    const std::vector<Ref<MeshRenderer>>& Renderers() const { return _renderers; }

protected:
    void Start() override;
    void Update() override;

private:
    bool _setOncePerStart = false;
    bool _oneStarted = false;
    std::vector<Ref<MeshRenderer>> _renderers;
    MaterialPropertyBlock _propBlock;
};
