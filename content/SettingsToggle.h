#pragma once

#include <string>

#include "platform/core/Color.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class Button;
class UIImage;
class Text;

// A main-menu switch of one setting: a click flips it, applies it at once and saves the settings
// file; the label reads "<Caption>: On" or "Off", followed by what that means when the caption
// alone would not say it (OnNote, OffNote), and the face turns from blue to slate grey when off
// (both dark enough for the white label). Caption and the notes are string table keys. The
// language switch instead steps through the system's choice and each language, and names the one
// shown.
// ApplyComfort puts the comfort options, the language and the keys into effect (when the main
// screen opens, and on each flip).
class SettingsToggle : public Component {
public:
    enum class Setting { Music, Sound, Vibration, LeftHanded, ReducedMotion, LargeText, Ghost, Language };

    Setting Kind = Setting::Sound;
    std::string Caption;
    std::string OnNote;
    std::string OffNote;
    Ref<Text> Label;
    Ref<UIImage> Face;

    // How much larger "Large text" draws the labels.
    static constexpr float LargeTextScale = 1.3f;
    static const Color OnFace;
    static const Color OffFace;

    void Toggle();
    bool IsOn() const;
    void Refresh();
    static void ApplyComfort();

protected:
    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;

private:
    Ref<Button> _listening;
    int _generation = -1;
};
