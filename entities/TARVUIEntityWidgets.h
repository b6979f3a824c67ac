/*
 * Widget entities that receive TARVPayload messages through their interface methods and hold a Ref
 * to the UI or particle component they serve. The image, slider and scrollbar each own a
 * FillAnimation, which keeps the numbers of a glide but knows no component, so the widget has to
 * carry values between the two. The particle and text entities hold no glide and declare no Update
 * of their own. The currency counter builds on the text entity and reuses its label reference.
 */
#pragma once

#include <string>
#include <vector>

#include "entities/TARVUIEntity.h"
#include "messages/ResourceType.h"

// Forward declarations are enough here because the widgets name these types only in Ref and
// pointer form; code that uses their members needs the full headers.
class UIImage;
class ParticleSystem;
class RawImage;
class Scrollbar;
class Slider;
class Text;

namespace Assets::Scripts::Entities::UI::Components {

// A value that glides to a new fill over 1 / FillLerpSpeed seconds (image fill, slider and
// scrollbar value); a new target restarts the glide from the value shown.
class FillAnimation {
public:
    // Share of the glide covered per second: at 2 a glide takes half a second, at 0.5 two seconds.
    float FillLerpSpeed = 1;

    // The caller supplies the current value because this class has no link to the component that
    // displays it.
    void Start(float current, float target, bool force);
    // Advances by dt; true while the value changes (then Value() holds the new one).
    bool Step(float dt);
    // With _lastFill 0.2, _newFillAmount 0.8 and _lerpTime 0.5 this gives 0.5. Nothing is clamped
    // here, so a _lerpTime above 1 would overshoot the target.
    float Value() const { return _lastFill + (_newFillAmount - _lastFill) * _lerpTime; }
    bool Running() const { return _lerpTime < 1; }
    void Reset(float value) {
        // With both ends equal, Value() returns this value whatever _lerpTime is; setting that to
        // 1 then ends any glide under way.
        _newFillAmount = _lastFill = value;
        _lerpTime = 1;
    }
    // The end of the glide, which differs from Value() while a glide to another value is running.
    float Target() const { return _newFillAmount; }

private:
    float _newFillAmount = 0;
    // Starting at 1 leaves a new object at rest, with Value() at 0.
    float _lerpTime = 1;
    float _lastFill = 0;
};

class TARVUIEntityImage : public TARVUIEntity,
                          public Assets::Scripts::Interfaces::IUISetSprite,
                          public Assets::Scripts::Interfaces::IUISetColor,
                          public Assets::Scripts::Interfaces::IUIFillAmount,
                          public Assets::Scripts::Interfaces::IUISetNativeSize,
                          public Assets::Scripts::Interfaces::ISetRawImage {
public:
    // A separate variable from the FillLerpSpeed inside _fill, though both start at 1; assigning
    // one does not change the other.
    float FillLerpSpeed = 1;

    void AfterBaseInit() override;
    void I_UISetSprite(const TARVPayload& data) override;
    void I_UISetColor(const TARVPayload& data) override;
    void I_UIFillAmount(const TARVPayload& data) override;
    void I_UISetNativeSize(const TARVPayload& data) override;
    void I_EntitySetRawImage(const TARVPayload& data) override;
    void GetInterfaceListeners(TARVListenerTable& table) override;

protected:
    void Update() override;

    Ref<UIImage> _image;
    Ref<RawImage> _rawImage;
    FillAnimation _fill;
};

class TARVUIEntitySlider : public TARVUIEntity, public Assets::Scripts::Interfaces::IUIFillAmount {
public:
    float FillLerpSpeed = 1;

    void AfterBaseInit() override;
    void I_UIFillAmount(const TARVPayload& data) override;
    void GetInterfaceListeners(TARVListenerTable& table) override;

protected:
    void Update() override;

    Ref<Slider> _slider;
    FillAnimation _fill;
};

// Shares no fill base class with the slider, so a change to fill handling has to be made in each
// widget.
class TARVUIEntityScrollbar : public TARVUIEntity, public Assets::Scripts::Interfaces::IUIFillAmount {
public:
    float FillLerpSpeed = 1;

    void AfterBaseInit() override;
    void I_UIFillAmount(const TARVPayload& data) override;
    void GetInterfaceListeners(TARVListenerTable& table) override;

protected:
    void Update() override;

    Ref<Scrollbar> _scrollbar;
    FillAnimation _fill;
};

class TARVUIEntityParticleSystem : public TARVUIEntity,
                                   public Assets::Scripts::Interfaces::IEntityParticleSystemPlay,
                                   public Assets::Scripts::Interfaces::IEntityParticleSystemStop {
public:
    void AfterBaseInit() override;
    void I_EntityParticleSystemPlay(const TARVPayload& data) override;
    void I_EntityParticleSystemStop(const TARVPayload& data) override;
    void GetInterfaceListeners(TARVListenerTable& table) override;

protected:
    Ref<ParticleSystem> _particle;
};

// A label the game sets through UISetText; it has no tween and no enclosing scroll view.
class TARVUIEntityText : public TARVUIEntity,
                         public Assets::Scripts::Interfaces::IUISetText,
                         public Assets::Scripts::Interfaces::IUISetColor {
public:
    void AfterBaseInit() override;
    void I_UISetText(const TARVPayload& data) override;
    void I_UISetColor(const TARVPayload& data) override;
    void GetInterfaceListeners(TARVListenerTable& table) override;
    Text* GetText() const { return _text.Get(); }

protected:
    Ref<Text> _text;
};

// A counter of one currency: every UpdateResource of its type, whatever the address, shows the new
// amount humanised (1.3K).
class TARVUIEntityTextResource : public TARVUIEntityText,
                                 public Assets::Scripts::Interfaces::IUpdateResource {
public:
    ::ResourceType ResourceType = ::ResourceType::Coins;
    std::string StringResourceType;
    int MaxSymbolsCount = 3;

    void AfterBaseInit() override;
    void I_UISetText(const TARVPayload& data) override;
    void I_UpdateResource(const TARVPayload& data) override;
    // A virtual call runs only this override, so the listeners of TARVUIEntityText reach the table
    // only if it calls that version too.
    void GetInterfaceListeners(TARVListenerTable& table) override;

private:
    // Suffixes in rising steps of a thousand, from K at index 0 to T at index 3, so 1.3K stands
    // for about 1300.
    std::vector<std::string> _reductions{"K", "M", "B", "T"};
};

}  // namespace Assets::Scripts::Entities::UI::Components
