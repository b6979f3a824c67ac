/*
 * Keeps three views of the key bindings in step: the fixed table of actions, the list saved in the
 * game settings and the live bindings in KeyBindings. A change goes into the settings list first,
 * and Apply then carries it to the live bindings. A KeyRow opens a capture on a click, polls for
 * the press in LateUpdate and hands it to Bind. Rows notice each other's changes through the
 * generation numbers of the bindings and the string table.
 */
#include "content/KeyRemap.h"

#include <algorithm>

#include "game/DataManager.h"
#include "platform/core/KeyBindings.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "utils/StringTable.h"

namespace KeyRemap {

namespace {

// Saved entries are matched by the first name, so changing one makes Apply pass over the binding a
// player saved under it. ActionCount has to equal the rows: a larger count would leave an entry
// whose name is null.
constexpr Action Table[ActionCount] = {
    {"Up", Input::Key::Up, "KeyUp"},
    {"Down", Input::Key::Down, "KeyDown"},
    {"Left", Input::Key::Left, "KeyLeft"},
    {"Right", Input::Key::Right, "KeyRight"},
    {"Confirm", Input::Key::Submit, "KeyConfirm"},
    {"Pause", Input::Key::Cancel, "KeyPause"},
};

// Null for a key outside the table, which Bind takes as a request to ignore.
const Action* Find(Input::Key key) {
    for (const Action& a : Table) {
        if (a.Key == key) {
            return &a;
        }
    }
    return nullptr;
}

// Null until the base data is there, so every caller checks the result before using it.
GameSettingsDataObject* Settings() {
    return DataManager::BaseData() ? DataManager::GameSettings() : nullptr;
}

// The setting's entry of the action, added with the current binding when missing.
BoundControl& Entry(GameSettingsDataObject& settings, const Action& action) {
    for (BoundControl& control : settings.Controls) {
        if (control.Action == action.Name) {
            return control;
        }
    }
    // Starting from the live binding keeps the action's other keys and buttons when only one of
    // its lists is about to change.
    const KeyBindings::Binding& now = KeyBindings::Of(action.Key);
    settings.Controls.push_back({action.Name, now.Keys, now.Buttons});
    return settings.Controls.back();
}

}  // namespace

const Action* Actions() {
    return Table;
}

void Apply() {
    const GameSettingsDataObject* settings = Settings();
    for (const Action& action : Table) {
        KeyBindings::Binding binding = KeyBindings::Default(action.Key);
        if (settings) {
            for (const BoundControl& control : settings->Controls) {
                if (control.Action == action.Name) {
                    // An entry replaces both default lists whole, so an empty list in it means no
                    // key at all, not the default one.
                    binding = {control.Keys, control.Buttons};
                }
            }
        }
        KeyBindings::Set(action.Key, std::move(binding));
    }
}

void Bind(Input::Key key, const std::string& name, bool button) {
    GameSettingsDataObject* settings = Settings();
    const Action* action = Find(key);
    if (!settings || !action || name.empty()) {
        return;
    }
    // The loop below searches the live bindings, and Entry copies them into new entries, so they
    // must match the settings first.
    Apply();
    // One key does one thing: it leaves the action that had it.
    for (const Action& other : Table) {
        const KeyBindings::Binding& had = KeyBindings::Of(other.Key);
        const std::vector<std::string>& names = button ? had.Buttons : had.Keys;
        if (other.Key != key && std::find(names.begin(), names.end(), name) != names.end()) {
            BoundControl& entry = Entry(*settings, other);
            std::vector<std::string>& list = button ? entry.Buttons : entry.Keys;
            // The entry stays even when its list ends up empty; without it Apply would give the
            // default key back. If Left has A and D and A is bound to Right, Left keeps D and
            // Right has A alone.
            list.erase(std::remove(list.begin(), list.end(), name), list.end());
        }
    }
    // Only the list of the pressed kind is replaced: a new keyboard key leaves the action's
    // gamepad buttons alone.
    BoundControl& entry = Entry(*settings, *action);
    (button ? entry.Buttons : entry.Keys) = {name};
    Apply();
    DataManager::SaveGameSettings();
}

void RestoreDefaults() {
    if (GameSettingsDataObject* settings = Settings()) {
        // With no entries left, Apply finds nothing to put over the defaults.
        settings->Controls.clear();
        DataManager::SaveGameSettings();
    }
    Apply();
}

std::string Describe(Input::Key key) {
    const KeyBindings::Binding& binding = KeyBindings::Of(key);
    const std::vector<std::string>& names = binding.Keys.empty() ? binding.Buttons : binding.Keys;
    if (names.empty()) {
        return StringTable::Get("KeyNone");
    }
    // Two names at most, so the row stays readable.
    std::string shown;
    for (std::size_t i = 0; i < names.size() && i < 2; ++i) {
        shown += (i ? ", " : "") + names[i];
    }
    return shown;
}

}  // namespace KeyRemap

void KeyRow::Awake() {
    Button* button = GetObject().GetComponent<Button>();
    // Remembers the button already listened to, so a repeated Awake does not add a second
    // listener, which would undo the first one's toggle on each click.
    if (button && !(_listening == button)) {
        _listening = button;
        Ref<KeyRow> self = this;
        button->OnClick.AddListener([self] {
            if (!self) {
                return;
            }
            self->_waiting = !self->_waiting;
            if (self->_waiting) {
                KeyBindings::BeginCapture();
            } else {
                KeyBindings::CancelCapture();
            }
            self->Refresh();
        });
    }
}

void KeyRow::OnDisable() {
    if (_waiting) {
        _waiting = false;
        // A disabled row no longer polls, so a capture left open would have no one to take its
        // press.
        KeyBindings::CancelCapture();
    }
}

void KeyRow::LateUpdate() {
    if (_waiting) {
        // The press is asked for before the test for a lost capture, so a capture that has just
        // finished is not mistaken for one taken by another row.
        if (std::optional<KeyBindings::Press> press = KeyBindings::TakeCaptured()) {
            _waiting = false;
            KeyRemap::Bind(Key, press->Name, press->Button);
            Refresh();
        } else if (!KeyBindings::Capturing()) {
            // Another row took the capture over.
            _waiting = false;
            Refresh();
        }
    }
    // Also catches a key lost to another row's Bind, so that row's label changes too.
    if (_bindings != KeyBindings::Generation() || _strings != StringTable::Generation()) {
        Refresh();
    }
}

void KeyRow::Refresh() {
    _bindings = KeyBindings::Generation();
    _strings = StringTable::Generation();
    if (Text* label = Label.Get()) {
        const std::string& caption = StringTable::Get(Caption);
        label->SetText(_waiting ? StringTable::Format("PressAKey", {caption})
                                : StringTable::Format("SettingValue", {caption, KeyRemap::Describe(Key)}));
    }
}
