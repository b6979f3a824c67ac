/*
 * Runs one settings button: a click changes the setting picked by Kind, applies the comfort
 * settings, saves, and redraws the caption and face. Refresh notes the string table's generation,
 * and LateUpdate compares against it to reword the button when the texts change. ApplyComfort
 * works on shared state alone, so other components can call it without owning a toggle.
 */
#include "content/SettingsToggle.h"

#include <algorithm>

#include "content/KeyRemap.h"
#include "content/Localisation.h"
#include "utils/StringTable.h"

#include "game/DataManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScaleTween.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIImage.h"
#include "services/AudioData.h"

void SettingsToggle::Awake() {
    Button* button = GetObject().GetComponent<Button>();
    // Remembers the button already hooked. A second listener on it would toggle twice per click,
    // and an on/off setting would end where it began.
    if (button && !(_listening == button)) {
        _listening = button;
        Ref<SettingsToggle> self = this;
        button->OnClick.AddListener([self] {
            if (self) {
                self->Toggle();
            }
        });
    }
}

void SettingsToggle::OnEnable() {
    // Screens are made before the settings load; the next showing reads them.
    if (DataManager::BaseData()) {
        ApplyComfort();
        Refresh();
    }
}

void SettingsToggle::LateUpdate() {
    // A button shown before the save loaded still holds its old generation, so a mismatch also
    // fills it in once the data arrives.
    if (_generation != StringTable::Generation() && DataManager::BaseData()) {
        Refresh();
    }
}

// Motion and text scale are static, so they affect the whole interface, not just this button. With
// no settings record both keep their current values.
void SettingsToggle::ApplyComfort() {
    Localisation::Sync();
    KeyRemap::Apply();
    if (const GameSettingsDataObject* settings = DataManager::GameSettings()) {
        ScaleTween::ReduceMotion = settings->ReducedMotion;
        Text::SizeScale = settings->LargeText ? LargeTextScale : 1.0f;
    }
}

bool SettingsToggle::IsOn() const {
    const GameSettingsDataObject* settings = DataManager::GameSettings();
    if (!settings) {
        return false;
    }
    switch (Kind) {
        case Setting::Music:
            return settings->EnableMusic;
        case Setting::Sound:
            return settings->EnableSounds;
        case Setting::Vibration:
            return settings->EnableVibration;
        case Setting::LeftHanded:
            return settings->LeftHanded;
        case Setting::ReducedMotion:
            return settings->ReducedMotion;
        case Setting::LargeText:
            return settings->LargeText;
        case Setting::Ghost:
            return settings->Ghost;
        case Setting::Language:
            // A language has no off state, so its button always wears the OnFace tint.
            return true;
    }
    return false;
}

void SettingsToggle::Toggle() {
    GameSettingsDataObject* settings = DataManager::GameSettings();
    if (!settings) {
        return;
    }
    switch (Kind) {
        case Setting::Music:
            // Music and sound are switched by AudioData, not flipped here. IsOn reads the result
            // back from the settings, so the caption relies on AudioData updating those fields.
            AudioData::EnableMusic();
            break;
        case Setting::Sound:
            AudioData::EnableSFX();
            break;
        case Setting::Vibration:
            settings->EnableVibration = !settings->EnableVibration;
            break;
        case Setting::LeftHanded:
            settings->LeftHanded = !settings->LeftHanded;
            break;
        case Setting::ReducedMotion:
            settings->ReducedMotion = !settings->ReducedMotion;
            break;
        case Setting::LargeText:
            settings->LargeText = !settings->LargeText;
            break;
        case Setting::Ghost:
            settings->Ghost = !settings->Ghost;
            break;
        case Setting::Language: {
            // The system's choice first, then every language there are texts for.
            const std::vector<std::string> codes = Localisation::Available();
            // An empty code means the system's choice. With codes {a, b}, clicks go from empty to
            // a, then b, then empty again. A saved code that is not in the list also returns to
            // empty. The list must hold at least one code, because front() is called on it.
            const auto at = std::find(codes.begin(), codes.end(), settings->Language);
            settings->Language = settings->Language.empty()                   ? codes.front()
                                 : at == codes.end() || at + 1 == codes.end() ? std::string()
                                                                              : *(at + 1);
            Localisation::Apply(settings->Language);
            break;
        }
    }
    // Applied before Refresh, so the caption is worded in the new language and the generation
    // noted there is the current one.
    ApplyComfort();
    DataManager::SaveGameSettings();
    Refresh();
}

const Color SettingsToggle::OnFace{0.27f, 0.36f, 0.62f, 1};
const Color SettingsToggle::OffFace{0.36f, 0.38f, 0.45f, 1};

void SettingsToggle::Refresh() {
    _generation = StringTable::Generation();
    const bool on = IsOn();
    if (Text* label = Label.Get()) {
        const std::string& caption = StringTable::Get(Caption);
        if (Kind == Setting::Language) {
            const GameSettingsDataObject* settings = DataManager::GameSettings();
            const std::string setting = settings ? settings->Language : std::string();
            // Resolve turns the setting into a concrete language, so the automatic choice can
            // still name the language it leads to.
            const std::string shown = Localisation::DisplayName(Localisation::Resolve(setting));
            label->SetText(StringTable::Format(
                "SettingValue",
                {caption, setting.empty() ? StringTable::Format("LanguageAuto", {shown}) : shown}));
        } else {
            const std::string& note = on ? OnNote : OffNote;
            const std::string state = StringTable::Format(on ? "SettingOn" : "SettingOff", {caption});
            // The notes are string table keys, not texts. The on/off wording is built first and
            // then placed inside the note's pattern; an empty key for the current state leaves
            // that wording alone.
            label->SetText(note.empty()
                               ? state
                               : StringTable::Format("SettingWithNote", {state, StringTable::Get(note)}));
        }
    }
    if (UIImage* face = Face.Get()) {
        face->Tint = on ? OnFace : OffFace;
    }
}
