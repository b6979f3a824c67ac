/*
 * Finds the renderers once in Start and pushes the override maps to them from Update. Renderers
 * added under the object later are not picked up.
 */
#include "services/RendererPropertySetter.h"

#include "platform/scene/SceneObject.h"

void RendererPropertySetter::SetRunOnce(bool once) {
    _setOncePerStart = once;
    // Switching to once-mode applies the maps once more on the next frame.
    _oneStarted = !once;
}

void RendererPropertySetter::Clone(const RendererPropertySetter& rps) {
    Colors = rps.Colors;
    Textures = rps.Textures;
    Floats = rps.Floats;
    _setOncePerStart = rps._setOncePerStart;
    // Re-arms as SetRunOnce does: a run-once source gives false here, so the copied maps are still
    // written once.
    _oneStarted = !rps._setOncePerStart;
}

void RendererPropertySetter::Start() {
    _renderers = FindRenderers(GetObject());
    _propBlock = MaterialPropertyBlock();
}

void RendererPropertySetter::Update() {
    if (_setOncePerStart && _oneStarted) {
        return;
    }
    ApplyOverrides(_renderers, _propBlock, Colors, Textures, Floats, nullptr);
    _oneStarted = true;
}
