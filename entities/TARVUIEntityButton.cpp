#include "entities/TARVUIEntityButton.h"

#include "game/DataManager.h"
#include "messages/EntityMessages.h"
#include "messages/GameDataMessages.h"
#include "messages/WidgetInputMessages.h"
#include "platform/core/Time.h"
#include "platform/scene/ResourceCatalogue.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIImage.h"
#include "services/SFXEntity.h"
#include "services/VibrationUtils.h"

using namespace Assets::Scripts::Interfaces;

namespace Assets::Scripts::Entities::UI::Components {

using Assets::Scripts::Utils::VibrationUtils;

namespace {

bool VibrationEnabled() {
    // Without loaded settings there is no vibration.
    const GameSettingsDataObject* settings = DataManager::GameSettings();
    return settings && settings->EnableVibration;
}

}  // namespace

void TARVUIEntityButton::GetInterfaceListeners(TARVListenerTable& table) {
    TARVUIEntity::GetInterfaceListeners(table);
    table.Add<IUISetText, IUISetColor, IUISetSprite, IUISetInteractable>(this);
}

void TARVUIEntityButton::AfterBaseInit() {
    TARVUIEntity::AfterBaseInit();
    _button = GetObject().GetComponent<Button>();
    _text = GetObject().GetComponentInChildren<Text>(true);
    _image = GetObject().GetComponent<UIImage>();
    _sfxEntity = GetObject().GetComponentInParent<Manager::SFXEntity>();
    // The listener belongs to the widget, so it is added again only when a different widget is
    // found; otherwise one click would emit ButtonEvent twice after a second Init.
    if (_button && !(_listening == _button)) {
        _listening = _button;
        _button->OnClick.AddListener([this] { OnClick(); });
    }
    if (_sfxEntity) {
        _sfxEntityInstanceID = _sfxEntity->GetObject().GetInstanceID();
        // The message is built once and reused for each click, so a later change of
        // ClickSoundEffect or SFXTrackNumber takes effect only after another initialisation.
        // Setting the effect to NONE still silences the click at once, because OnClick checks the
        // field itself.
        _sfxEntetyMessage = std::make_shared<SoundPlay_Message>(_sfxEntityInstanceID, ClickSoundEffect,
                                                                ::SoundEventType::PlayWithCustomVolume,
                                                                SFXTrackNumber, 1.0f, 1);
    }
    // An empty or unknown name leaves ButtonEvent as it was. The click listener above is not
    // affected by the order, since OnClick reads ButtonEvent when it runs.
    TARV::Events named{};
    if (!ButtonEventString.empty() && TARV::TryParse(ButtonEventString, named) && named != ButtonEvent) {
        ButtonEvent = named;
    }
}

void TARVUIEntityButton::OnClick() {
    if (ClickSoundEffect != ::SoundEffect::NONE && _sfxEntity && _sfxEntetyMessage) {
        _sfxEntity->I_SoundPlay(*_sfxEntetyMessage);
    }
    TARV::Emit(ButtonEvent, CustomData);
}

void TARVUIEntityButton::OnPointerDown(PointerEventData&) {
    _holdNow = true;
    _ticks = 0;
    _heldSeconds = 0;
    if (VibrateOnPush && VibrationEnabled()) {
        VibrationUtils::Vibrate(false, VibrationUtils::VibrationType::Small);
    }
    TARV::Emit(TARV::Events::UIPointerDown, std::make_shared<UIPointerDown_Message>(ButtonEvent, CustomData));
}

void TARVUIEntityButton::OnPointerUp(PointerEventData&) {
    _ticks = 0;
    _heldSeconds = 0;
    _holdNow = false;
    if (VibrateOnUp && VibrationEnabled()) {
        VibrationUtils::Vibrate(false, VibrationUtils::VibrationType::Small);
    }
    TARV::Emit(TARV::Events::UIPointerUp, std::make_shared<UIPointerUp_Message>(ButtonEvent, CustomData));
}

void TARVUIEntityButton::Update() {
    if (!_holdNow) {
        return;
    }
    ++_ticks;
    // Held long enough to be more than a tap: the delay is in seconds, so a hold starts alike at
    // every frame rate.
    if (_heldSeconds + Time::ReachTolerance >= HoldDelay) {
        TARV::Emit(TARV::Events::UIHold, std::make_shared<UIHold_Message>(ButtonEvent, CustomData));
    }
    _heldSeconds += Time::DeltaTime();
}

void TARVUIEntityButton::OnDisable() {
    _ticks = 0;
    _heldSeconds = 0;
    _holdNow = false;
}

void TARVUIEntityButton::I_UISetText(const TARVPayload& data) {
    auto* message = Addressed<UISetText_Message>(data);
    if (message && _text) {
        _text->SetText(message->Text);
    }
}

void TARVUIEntityButton::I_UISetColor(const TARVPayload& data) {
    auto* message = Addressed<UISetColor_Message>(data);
    if (!message) {
        return;
    }
    using Type = UISetColor_Message::TypeColor;
    switch (message->ColorType) {
        case Type::Text:
            if (_text) {
                _text->Tint = message->Color;
            }
            break;
        case Type::Image:
            if (_image) {
                _image->Tint = message->Color;
            }
            break;
        case Type::Normal:
        case Type::Highlighted:
        case Type::Pressed:
        case Type::Disabled:
            if (_button) {
                ColorBlock& colors = _button->Colors;
                (message->ColorType == Type::Normal        ? colors.NormalColor
                 : message->ColorType == Type::Highlighted ? colors.HighlightedColor
                 : message->ColorType == Type::Pressed     ? colors.PressedColor
                                                           : colors.DisabledColor) = message->Color;
                // The block only holds the colours for each state. Applying the current state
                // again makes a new colour visible now instead of at the next state change.
                _button->DoStateTransition(_button->CurrentState(), true);
            }
            break;
        case Type::None:
            break;
    }
}

void TARVUIEntityButton::I_UISetSprite(const TARVPayload& data) {
    auto* message = Addressed<UISetSprite_Message>(data);
    if (message && _image) {
        _image->ImageSprite = ResourceCatalogue::Load<Sprite>(message->SpiteName);
    }
}

void TARVUIEntityButton::I_UISetInteractable(const TARVPayload& data) {
    auto* message = Addressed<UISetInteractable_Message>(data);
    if (message && _button) {
        _button->SetInteractable(message->Interactable);
    }
}

}  // namespace Assets::Scripts::Entities::UI::Components
