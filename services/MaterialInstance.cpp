/*
 * Awake resolves the renderer and the three shader property ids, then Apply merges the current
 * field values into the renderer's property block. Update repeats that merge only while
 * UpdateInRuntime is set.
 */
#include "services/MaterialInstance.h"

#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneObject.h"

void MaterialInstance::Awake() {
    _rend = GetComponent<MeshRenderer>();
    _propBlock = MaterialPropertyBlock();
    _mainTexId = Material::PropertyToID("_MainTex");
    _colorId = Material::PropertyToID("_Color");
    _aoTexId = Material::PropertyToID("_AOTex");
    Apply();
}

void MaterialInstance::Update() {
    if (UpdateInRuntime) {
        Apply();
    }
}

void MaterialInstance::Apply() {
    MeshRenderer* renderer = _rend.Get();
    if (!renderer) {
        // Nothing to draw on this object: there is no block to set.
        return;
    }
    // Starts from the block the renderer already has, so values stored there under other ids
    // survive the write-back below.
    renderer->GetPropertyBlock(_propBlock);
    if (!ManinTexture.empty()) {
        _propBlock.SetTexture(_mainTexId, ManinTexture);
    }
    _propBlock.SetColor(_colorId, TintColor);
    if (!AmbientOcclusionTexture.empty()) {
        _propBlock.SetTexture(_aoTexId, AmbientOcclusionTexture);
    }
    renderer->SetPropertyBlock(_propBlock);
}
