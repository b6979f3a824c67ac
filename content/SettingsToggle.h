#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class Button;
class UIImage;
class Text;

// A main-menu switch of one setting: a click flips it, applies it at once and saves the settings
// file; the label reads "<Caption>: On" or "Off" and the face dims when off.
// ApplyComfort puts the comfort options into effect (after the settings load, and on each flip).
class SettingsToggle : public Component {
public:
    enum class Setting { Music, Sound, Vibration, LeftHanded, ReducedMotion };

    Setting Kind = Setting::Sound;
    std::string Caption;
    Ref<Text> Label;
    Ref<UIImage> Face;

    void Toggle();
    bool IsOn() const;
    void Refresh();
    static void ApplyComfort();

protected:
    void Awake() override;
    void OnEnable() override;

private:
    Ref<Button> _listening;
};
