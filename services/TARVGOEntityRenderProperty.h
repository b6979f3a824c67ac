#pragma once

#include <vector>

#include "entities/TARVEntity.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "services/RenderPropertyMaps.h"

class RendererPropertySetter;

namespace Assets::Scripts::Entities::Components {

// RendererPropertySetter as an addressable entity: the same maps and application, plus a colour
// change or reset on SetRenderPropertyColor. Before a colour is first overridden it records the
// colour the material had, so a reset can put it back on every renderer.
class TARVGOEntityRenderProperty : public TARVEntity,
                                   public Assets::Scripts::Interfaces::ISetRenderPropertyColor {
public:
    ColorOverrides Colors;
    TextureOverrides Textures;
    FloatOverrides Floats;

    bool RunOnce() const { return _setOncePerStart; }
    void SetRunOnce(bool once);
    void Clone(const RendererPropertySetter& rps);

    // The material colours recorded before the first override of each property.
    const ColorOverrides& StartColors() const { return _startColors; }
    const std::vector<Ref<MeshRenderer>>& Renderers() const { return _renderers; }

    void I_SetRenderPropertyColor(const TARVPayload& data) override;
    void GetInterfaceListeners(TARVListenerTable& table) override;

protected:
    void Start() override;
    void Update() override;

private:
    ColorOverrides _startColors;
    // Kept for the shape of the record; nothing fills them.
    TextureOverrides _startTextures;
    FloatOverrides _startFloats;
    bool _setOncePerStart = false;
    bool _oneStarted = false;
    std::vector<Ref<MeshRenderer>> _renderers;
    MaterialPropertyBlock _propBlock;
};

}  // namespace Assets::Scripts::Entities::Components
