/*
 * Writes colour, texture and float overrides to the renderers found at Start, and lets a bus
 * message change or reset one colour. Two flags decide whether Update writes: in run-once mode it
 * writes one time and then waits until SetRunOnce, Clone or a colour message clears _oneStarted.
 */
#include "services/TARVGOEntityRenderProperty.h"

#include "messages/EntityMessages.h"
#include "platform/scene/SceneObject.h"
#include "services/RendererPropertySetter.h"

using namespace Assets::Scripts::Interfaces;

namespace Assets::Scripts::Entities::Components {

void TARVGOEntityRenderProperty::SetRunOnce(bool once) {
    _setOncePerStart = once;
    _oneStarted = !once;
}

void TARVGOEntityRenderProperty::Clone(const RendererPropertySetter& rps) {
    Colors = rps.Colors;
    Textures = rps.Textures;
    Floats = rps.Floats;
    _setOncePerStart = rps.RunOnce();
    _oneStarted = !rps.RunOnce();
}

void TARVGOEntityRenderProperty::GetInterfaceListeners(TARVListenerTable& table) {
    TARVEntity::GetInterfaceListeners(table);
    table.Add<ISetRenderPropertyColor>(this);
}

void TARVGOEntityRenderProperty::I_SetRenderPropertyColor(const TARVPayload& data) {
    auto* message = Addressed<SetRenderPropertyColor_Message>(data);
    if (!message) {
        return;
    }
    // A colour message also switches an every-frame setter to run-once, and clearing _oneStarted
    // makes the next Update apply the change.
    _setOncePerStart = true;
    _oneStarted = false;
    if (!message->ResetToStart) {
        Colors[message->PropertyNameId] = message->Color;
    } else if (const auto start = _startColors.find(message->PropertyNameId); start != _startColors.end()) {
        // A property with no recorded start colour has nothing to return to, so its entry in
        // Colors stays as it is.
        Colors[message->PropertyNameId] = start->second;
    }
}

void TARVGOEntityRenderProperty::Start() {
    _renderers = FindRenderers(GetObject());
    _propBlock = MaterialPropertyBlock();
}

void TARVGOEntityRenderProperty::Update() {
    if (_setOncePerStart && _oneStarted) {
        return;
    }
    ApplyOverrides(_renderers, _propBlock, Colors, Textures, Floats, &_startColors);
    _oneStarted = true;
}

}  // namespace Assets::Scripts::Entities::Components
