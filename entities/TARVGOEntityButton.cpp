/*
 * Turns pointer callbacks on a scene object into a bus event, and lets messages drive a particle
 * system or a sprite. For a tap, the press stores position and time, OnMouseUpAsButton notes a
 * release over the object, and OnMouseUp weighs both and emits. The component lookups run in
 * AfterBaseInit, the last step of Init, and handlers skip their work when nothing was found.
 */
#include "entities/TARVGOEntityButton.h"

#include "messages/EntityMessages.h"
#include "platform/core/Input.h"
#include "platform/core/Time.h"
#include "platform/render/Billboards.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Texture.h"
#include "platform/scene/ResourceCatalogue.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/EventSystem.h"

using namespace Assets::Scripts::Interfaces;

namespace Assets::Scripts::Entities::Components {

void TARVGOEntityButton::GetInterfaceListeners(TARVListenerTable& table) {
    TARVGOEntity::GetInterfaceListeners(table);
    table.Add<IEntityParticleSystemPlay, IEntityParticleSystemStop>(this);
}

void TARVGOEntityButton::AfterBaseInit() {
    _particle = GetObject().GetComponentInChildren<ParticleSystem>();
    // An empty or unknown ButtonEventString leaves ButtonEvent as it was set.
    TARV::Events named{};
    if (!ButtonEventString.empty() && TARV::TryParse(ButtonEventString, named) && named != ButtonEvent) {
        ButtonEvent = named;
    }
}

void TARVGOEntityButton::OnMouseDown() {
    const Vector2 p = Input::PointerPosition();
    _startClickPos = {p.x, p.y, 0};
    _startClickTime = Time::TimeSinceLevelLoad();
}

// Only raises a flag; it must run before OnMouseUp, which reads the flag and clears it, for the
// tap to count.
void TARVGOEntityButton::OnMouseUpAsButton() {
    _upAsButton = true;
}

void TARVGOEntityButton::OnMouseUp() {
    const Vector2 p = Input::PointerPosition();
    const float moved = Vector3::Distance(_startClickPos, {p.x, p.y, 0});
    // The distance limit is inclusive, the time limit is not. With the defaults, an unmoved
    // release after 0.15 s passes and one after 0.3 s does not. The result covers movement and
    // time alone, so NotClick can be false though nothing was emitted, as when the release is over
    // the UI.
    _notClick = !(moved <= TapTolerance && Time::TimeSinceLevelLoad() - _startClickTime < TapTime);
    // The release frame: the pointer is no longer held, so ask about its position directly.
    if (!_notClick && _upAsButton && !EventSystem::IsPointerOverUI(p)) {
        TARV::Emit(ButtonEvent, CustomData);
    }
    // Cleared on every release, or a later press released off the object would still count as a
    // tap.
    _upAsButton = false;
}

void TARVGOEntityButton::I_EntityParticleSystemPlay(const TARVPayload& data) {
    if (Addressed<EntityParticleSystemPlay_Message>(data) && _particle) {
        _particle->Play();
    }
}

void TARVGOEntityButton::I_EntityParticleSystemStop(const TARVPayload& data) {
    if (Addressed<EntityParticleSystemStop_Message>(data) && _particle) {
        _particle->Stop();
    }
}

void TARVGOEntitySprite::GetInterfaceListeners(TARVListenerTable& table) {
    TARVGOEntity::GetInterfaceListeners(table);
    table.Add<IEntitySetSpriteRenderer, IEntitySetSpriteColor>(this);
}

// Looks on the object itself, not in its children as the button does for its particles; without a
// SpriteRenderer there, both sprite messages have no effect.
void TARVGOEntitySprite::AfterBaseInit() {
    _spriteRenderer = GetObject().GetComponent<SpriteRenderer>();
}

void TARVGOEntitySprite::I_EntitySetSpriteRenderer(const TARVPayload& data) {
    auto* message = Addressed<EntitySetSpriteRenderer_Message>(data);
    if (message && _spriteRenderer) {
        // The renderer draws the named texture; an unknown name leaves it without a picture.
        _spriteRenderer->Texture =
            ResourceCatalogue::Load<::Texture>(message->SpriteName) ? message->SpriteName : "";
    }
}

void TARVGOEntitySprite::I_EntitySetSpriteColor(const TARVPayload& data) {
    auto* message = Addressed<EntitySetSpriteColor_Message>(data);
    if (message && _spriteRenderer) {
        _spriteRenderer->Tint = message->Color;
    }
}

}  // namespace Assets::Scripts::Entities::Components
