#pragma once

#include <string>

#include "platform/core/Input.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class Button;
class Text;

// The keys a player may remap: movement, confirm and pause, each named in the settings file by
// Action. Their bindings come from the settings (KeyBindings' defaults for actions not listed).
namespace KeyRemap {

struct Action {
    const char* Name;
    Input::Key Key;
    // The string table key of its caption.
    const char* Caption;
};
const Action* Actions();
constexpr int ActionCount = 6;

// Puts the settings' bindings into effect.
void Apply();
// Binds the pressed key (or gamepad button) to the action alone, takes it from any other action,
// then applies and saves the settings.
void Bind(Input::Key key, const std::string& name, bool button);
// Every action back to its default keys and buttons; applied and saved.
void RestoreDefaults();
// "Up, W": the first two keys (else buttons), or the table's word for none.
std::string Describe(Input::Key key);

}  // namespace KeyRemap

// A row of the keys panel: reads "<action>: <keys>"; a click waits for the next key or gamepad
// button, which then becomes the action's (a second click, or the panel closing, stops waiting).
class KeyRow : public Component {
public:
    Input::Key Key = Input::Key::Up;
    std::string Caption;
    Ref<Text> Label;

    bool Waiting() const { return _waiting; }

protected:
    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void Refresh();

    Ref<Button> _listening;
    bool _waiting = false;
    int _bindings = -1;
    int _strings = -1;
};
