#include "entities/TARVUIEntityWidgets.h"

#include <algorithm>
#include <charconv>

#include "messages/EntityMessages.h"
#include "messages/GameDataMessages.h"
#include "platform/core/Time.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/ResourceCatalogue.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIImage.h"
#include "utils/CommonUtils.h"

using namespace Assets::Scripts::Interfaces;

namespace Assets::Scripts::Entities::UI::Components {

// A forced start puts both ends of the glide on target and marks it finished. Value() is then
// exact, but Step returns false, so the caller has to write the forced value to the widget itself.
void FillAnimation::Start(float current, float target, bool force) {
    _lastFill = current;
    _newFillAmount = target;
    _lerpTime = force ? 1.0f : 0.0f;
    if (force) {
        _lastFill = target;
    }
}

bool FillAnimation::Step(float dt) {
    if (_lerpTime >= 1) {
        return false;
    }
    // The clamp stops a long frame from overshooting: 0.9 + 0.3 becomes 1, not 1.2, which would
    // carry Value() past the target.
    _lerpTime = std::clamp(_lerpTime + dt * FillLerpSpeed, 0.0f, 1.0f);
    return true;
}

void TARVUIEntityImage::GetInterfaceListeners(TARVListenerTable& table) {
    TARVUIEntity::GetInterfaceListeners(table);
    table.Add<IUISetSprite, IUISetColor, IUIFillAmount, IUISetNativeSize, ISetRawImage>(this);
}

void TARVUIEntityImage::AfterBaseInit() {
    TARVUIEntity::AfterBaseInit();
    _image = GetObject().GetComponent<UIImage>();
    _rawImage = GetObject().GetComponent<RawImage>();
    // The target is 0 before any fill message, so a filled image starts empty whatever its
    // authored fill was. On a repeated initialisation this ends a running glide and jumps to its
    // target.
    _fill.Reset(_fill.Target());
    if (_image) {
        _image->SetFillAmount(_fill.Target());
    }
}

void TARVUIEntityImage::I_UISetSprite(const TARVPayload& data) {
    auto* message = Addressed<UISetSprite_Message>(data);
    if (message && _image) {
        _image->ImageSprite = ResourceCatalogue::Load<Sprite>(message->SpiteName);
    }
}

void TARVUIEntityImage::I_UISetColor(const TARVPayload& data) {
    auto* message = Addressed<UISetColor_Message>(data);
    if (message && _image) {
        _image->Tint = message->Color;
    }
}

void TARVUIEntityImage::I_UIFillAmount(const TARVPayload& data) {
    auto* message = Addressed<UIFillAmount_Message>(data);
    if (!message || !_image) {
        return;
    }
    // The speed is copied when a message arrives, so a change to FillLerpSpeed takes effect from
    // the next fill message and not during a running glide.
    _fill.FillLerpSpeed = FillLerpSpeed;
    // Starting from the fill the image has now lets a message that interrupts a glide continue
    // without a jump.
    _fill.Start(_image->FillAmount(), message->FillAmount, message->Force);
    // Update will not write a forced value, since the animation already counts as finished.
    if (message->Force) {
        _image->SetFillAmount(message->FillAmount);
    }
}

void TARVUIEntityImage::I_UISetNativeSize(const TARVPayload& data) {
    // Only the address matters here; nothing is read from the message.
    if (Addressed<UISetNativeSize_Message>(data) && _image) {
        _image->SetNativeSize();
    }
}

void TARVUIEntityImage::I_EntitySetRawImage(const TARVPayload& data) {
    auto* message = Addressed<EntitySetRawImage_Message>(data);
    if (message && _rawImage) {
        _rawImage->RawTexture = message->Texture;
    }
}

void TARVUIEntityImage::Update() {
    // The image is tested first, so the glide does not advance while there is nothing to draw it
    // on.
    if (_image && _fill.Step(Time::DeltaTime())) {
        _image->SetFillAmount(_fill.Value());
    }
}

void TARVUIEntitySlider::GetInterfaceListeners(TARVListenerTable& table) {
    TARVUIEntity::GetInterfaceListeners(table);
    table.Add<IUIFillAmount>(this);
}

// Unlike the image, the slider is not reset here and keeps its own value until the first fill
// message.
void TARVUIEntitySlider::AfterBaseInit() {
    TARVUIEntity::AfterBaseInit();
    _slider = GetObject().GetComponent<Slider>();
}

void TARVUIEntitySlider::I_UIFillAmount(const TARVPayload& data) {
    auto* message = Addressed<UIFillAmount_Message>(data);
    if (!message || !_slider) {
        return;
    }
    _fill.FillLerpSpeed = FillLerpSpeed;
    // The glide begins at the slider's present value, wherever that came from, and not at the last
    // target sent to it.
    _fill.Start(_slider->Value(), message->FillAmount, message->Force);
    if (message->Force) {
        _slider->SetValue(message->FillAmount);
    }
}

void TARVUIEntitySlider::Update() {
    if (_slider && _fill.Step(Time::DeltaTime())) {
        _slider->SetValue(_fill.Value());
    }
}

void TARVUIEntityScrollbar::GetInterfaceListeners(TARVListenerTable& table) {
    TARVUIEntity::GetInterfaceListeners(table);
    table.Add<IUIFillAmount>(this);
}

void TARVUIEntityScrollbar::AfterBaseInit() {
    TARVUIEntity::AfterBaseInit();
    _scrollbar = GetObject().GetComponent<Scrollbar>();
}

// Works as the slider does: an unforced message only arms the glide, and the scrollbar first moves
// in the next Update.
void TARVUIEntityScrollbar::I_UIFillAmount(const TARVPayload& data) {
    auto* message = Addressed<UIFillAmount_Message>(data);
    if (!message || !_scrollbar) {
        return;
    }
    _fill.FillLerpSpeed = FillLerpSpeed;
    _fill.Start(_scrollbar->Value(), message->FillAmount, message->Force);
    if (message->Force) {
        _scrollbar->SetValue(message->FillAmount);
    }
}

void TARVUIEntityScrollbar::Update() {
    // Once the glide is over Step returns false and the scrollbar is no longer written, so other
    // code can move it without being overridden each frame.
    if (_scrollbar && _fill.Step(Time::DeltaTime())) {
        _scrollbar->SetValue(_fill.Value());
    }
}

void TARVUIEntityParticleSystem::GetInterfaceListeners(TARVListenerTable& table) {
    TARVUIEntity::GetInterfaceListeners(table);
    table.Add<IEntityParticleSystemPlay, IEntityParticleSystemStop>(this);
}

void TARVUIEntityParticleSystem::AfterBaseInit() {
    TARVUIEntity::AfterBaseInit();
    _particle = GetObject().GetComponent<ParticleSystem>();
}

void TARVUIEntityParticleSystem::I_EntityParticleSystemPlay(const TARVPayload& data) {
    if (Addressed<EntityParticleSystemPlay_Message>(data) && _particle) {
        _particle->Play();
    }
}

void TARVUIEntityParticleSystem::I_EntityParticleSystemStop(const TARVPayload& data) {
    if (Addressed<EntityParticleSystemStop_Message>(data) && _particle) {
        _particle->Stop();
    }
}

void TARVUIEntityText::GetInterfaceListeners(TARVListenerTable& table) {
    TARVUIEntity::GetInterfaceListeners(table);
    table.Add<IUISetText, IUISetColor>(this);
}

void TARVUIEntityText::AfterBaseInit() {
    // Only the label: texts take part in no tween and no scroll.
    _text = GetObject().GetComponent<Text>();
}

void TARVUIEntityText::I_UISetText(const TARVPayload& data) {
    auto* message = Addressed<UISetText_Message>(data);
    if (message && _text) {
        _text->SetText(message->Text);
    }
}

void TARVUIEntityText::I_UISetColor(const TARVPayload& data) {
    auto* message = Addressed<UISetColor_Message>(data);
    if (message && _text) {
        _text->Tint = message->Color;
    }
}

void TARVUIEntityTextResource::GetInterfaceListeners(TARVListenerTable& table) {
    // The label's own listeners have to be added through the parent class, or UISetText and
    // UISetColor would not reach this counter.
    TARVUIEntityText::GetInterfaceListeners(table);
    table.Add<IUpdateResource>(this);
}

void TARVUIEntityTextResource::AfterBaseInit() {
    TARVUIEntityText::AfterBaseInit();
    // The string, when it matches exactly including case, overrides the enum field. Any other
    // text, empty included, leaves ResourceType as it was set, Coins by default.
    if (StringResourceType == "CURRENCY") {
        ResourceType = ::ResourceType::CURRENCY;
    } else if (StringResourceType == "Coins") {
        ResourceType = ::ResourceType::Coins;
    }
}

// Accepts the amount as text and shows it shortened like a resource update. Text that is not
// wholly a 32-bit integer shows as 0.
void TARVUIEntityTextResource::I_UISetText(const TARVPayload& data) {
    auto* message = Addressed<UISetText_Message>(data);
    if (!message || !_text) {
        return;
    }
    std::int32_t value = 0;
    const std::string& s = message->Text;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    // The end check rejects trailing characters: "12a" parses as 12 but stops at the "a", so it
    // becomes 0. Empty text, a leading space or plus sign, and numbers out of range set the error
    // and also give 0.
    if (error != std::errc() || end != s.data() + s.size()) {
        value = 0;
    }
    _text->SetText(CommonUtils::ToHumanizeString(value));
}

void TARVUIEntityTextResource::I_UpdateResource(const TARVPayload& data) {
    auto* message = PayloadAs<UpdateResource_Message>(data);
    // The resource type is the only filter, so one message refreshes each counter of that type.
    if (!message || message->Type != ResourceType || !_text) {
        return;
    }
    _text->SetText(CommonUtils::ToHumanizeString(message->Count));
    // A text widget looks up no scale tween, so there is none to replay here.
}

}  // namespace Assets::Scripts::Entities::UI::Components
