#pragma once

#include <memory>
#include <string>

#include "entities/TARVUIEntity.h"
#include "messages/SoundTypes.h"
#include "platform/ui/PointerEvents.h"

class Button;
class UIImage;
class Text;

namespace Assets::Scripts::Interfaces {
class SoundPlay_Message;
}
namespace Assets::Scripts::Manager {
class SFXEntity;
}

namespace Assets::Scripts::Entities::UI::Components {

// A button the game addresses: its click emits ButtonEvent (with this button's CustomData), with
// the click sound of the nearest sound entity above it; press, release and every held frame once
// the button has been down HoldDelay seconds are reported on the bus for the direction buttons.
class TARVUIEntityButton : public TARVUIEntity,
                           public IPointerDownHandler,
                           public IPointerUpHandler,
                           public Assets::Scripts::Interfaces::IUISetText,
                           public Assets::Scripts::Interfaces::IUISetColor,
                           public Assets::Scripts::Interfaces::IUISetSprite,
                           public Assets::Scripts::Interfaces::IUISetInteractable {
public:
    ::SoundEffect ClickSoundEffect = ::SoundEffect::UI_Click;
    int SFXTrackNumber = -1;
    bool VibrateOnPush = false;
    bool VibrateOnUp = true;
    TARV::Events ButtonEvent = TARV::Events::Controll_ButtonClicked;
    // When it names a TARV::Events value, that value replaces ButtonEvent at initialisation.
    std::string ButtonEventString;
    // Seconds a press lasts before it counts as a hold (four frames at 30 frames a second).
    float HoldDelay = 4.0f / 30.0f;

    void AfterBaseInit() override;

    void I_UISetText(const TARVPayload& data) override;
    void I_UISetColor(const TARVPayload& data) override;
    void I_UISetSprite(const TARVPayload& data) override;
    void I_UISetInteractable(const TARVPayload& data) override;

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    // The button widget's click.
    virtual void OnClick();

    bool HoldNow() const { return _holdNow; }
    int Ticks() const { return _ticks; }
    Button* GetButton() const { return _button.Get(); }

    void GetInterfaceListeners(TARVListenerTable& table) override;

protected:
    void Update() override;
    void OnDisable() override;

    int _sfxEntityInstanceID = 0;
    std::shared_ptr<Interfaces::SoundPlay_Message> _sfxEntetyMessage;
    Ref<Button> _button;
    Ref<Text> _text;
    Ref<UIImage> _image;
    Ref<Manager::SFXEntity> _sfxEntity;
    bool _holdNow = false;
    int _ticks = 0;
    float _heldSeconds = 0;

private:
    // The widget the click listener was added to, so a second Init does not add another.
    Ref<Button> _listening;
};

}  // namespace Assets::Scripts::Entities::UI::Components
