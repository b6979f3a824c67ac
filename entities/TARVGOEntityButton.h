#pragma once

#include <string>

#include "entities/TARVGOEntity.h"
#include "platform/core/Vector3.h"

class ParticleSystem;
class SpriteRenderer;

namespace Assets::Scripts::Entities::Components {

using Assets::Scripts::Manager::TARVGOEntity;

// A scene object the player taps: a quick tap on its collider (moved at most TapTolerance pixels,
// shorter than TapTime seconds, released over it and not over the UI) emits ButtonEvent with this
// entity's CustomData.
class TARVGOEntityButton : public TARVGOEntity,
                           public Assets::Scripts::Interfaces::IEntityParticleSystemPlay,
                           public Assets::Scripts::Interfaces::IEntityParticleSystemStop {
public:
    TARV::Events ButtonEvent = TARV::Events::Controll_ButtonClicked;
    std::string ButtonEventString;
    // Pixels the pointer may move between press and release.
    float TapTolerance = 0.04f;
    // Seconds a tap may last.
    float TapTime = 0.2f;

    void AfterBaseInit() override;
    void I_EntityParticleSystemPlay(const TARVPayload& data) override;
    void I_EntityParticleSystemStop(const TARVPayload& data) override;
    void GetInterfaceListeners(TARVListenerTable& table) override;
    bool NotClick() const { return _notClick; }

protected:
    void OnMouseDown() override;
    void OnMouseUpAsButton() override;
    void OnMouseUp() override;

private:
    Ref<ParticleSystem> _particle;
    bool _upAsButton = false;
    Vector3 _startClickPos;
    float _startClickTime = 0;
    bool _notClick = true;
};

// A 2D sprite in the scene whose picture and colour the game sets by message.
class TARVGOEntitySprite : public TARVGOEntity,
                           public Assets::Scripts::Interfaces::IEntitySetSpriteRenderer,
                           public Assets::Scripts::Interfaces::IEntitySetSpriteColor {
public:
    void AfterBaseInit() override;
    void I_EntitySetSpriteRenderer(const TARVPayload& data) override;
    void I_EntitySetSpriteColor(const TARVPayload& data) override;
    void GetInterfaceListeners(TARVListenerTable& table) override;

private:
    Ref<SpriteRenderer> _spriteRenderer;
};

}  // namespace Assets::Scripts::Entities::Components
