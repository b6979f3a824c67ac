#pragma once

#include <string>

#include "bus/TARV.h"
#include "platform/core/Color.h"
#include "platform/core/Vector2.h"
#include "platform/ui/Text.h"

class UIImage;
class Selectable;
class SceneObject;

namespace Assets::Scripts::Entities::UI::Components {
class TARVUIEntityButton;
}

// Small helpers the screen templates are written with. Positions and sizes are canvas units of the
// 1080 x 1920 portrait reference; anchor is a point of the parent's rectangle.
namespace ui_build {

struct Palette {
    static constexpr Color Ink{0.10f, 0.12f, 0.22f, 1};
    static constexpr Color Cover{0.11f, 0.16f, 0.32f, 1};
    static constexpr Color Sky{0.2f, 0.45f, 0.8f, 1};
    static constexpr Color Card{1, 1, 1, 0.96f};
    static constexpr Color Dim{0.02f, 0.03f, 0.08f, 0.55f};
    // Button faces dark enough for white labels (at least 4.5:1).
    static constexpr Color Start{0.06f, 0.5f, 0.22f, 1};
    static constexpr Color Restart{0.75f, 0.32f, 0.0f, 1};
    static constexpr Color Arrow{1, 1, 1, 0.85f};
    static constexpr Color Glass{0.05f, 0.07f, 0.15f, 0.45f};
    static constexpr Color Gold{1.0f, 0.8f, 0.2f, 1};
    static constexpr Color Toggle{0.27f, 0.36f, 0.62f, 0.92f};
    // The player's own line and marks on the HUD.
    static constexpr Color You{0.495f, 0.957f, 0.125f, 1};
    static constexpr Color Fall{0.75f, 0.15f, 0.15f, 1};
    // The rim of a screen's main button.
    static constexpr Color Rim{1, 1, 1, 0.95f};
    // The keyboard and gamepad focus ring: bright yellow, far from every face colour.
    static constexpr Color Focus{1.0f, 0.9f, 0.0f, 1};
};

// How far the focus ring reaches outside a button's face, in canvas units.
constexpr float FocusRingOutset = 14;

// A full-screen root with its own canvas drawn at sortingOrder.
void ScreenRoot(SceneObject& root, int sortingOrder);
SceneObject& Element(SceneObject& parent, const std::string& name, Vector2 anchor, Vector2 position,
                     Vector2 size);
SceneObject& Stretched(SceneObject& parent, const std::string& name);
UIImage& Picture(SceneObject& parent, const std::string& name, const std::string& sprite, Vector2 anchor,
                 Vector2 position, Vector2 size, const Color& tint = Color::White());
// A sliced panel of the rounded sprite.
UIImage& Panel(SceneObject& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
               const Color& tint, const std::string& sprite = "UI/Panel");
::Text& Label(SceneObject& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
              const std::string& text, float fontSize, const Color& color = Color::White(),
              ::Text::Anchor alignment = ::Text::Anchor::MiddleCenter);
// The label's text is taken as a key of the string table: the label shows that key's entry and
// follows the language from then on. Returns the label.
::Text& Localised(::Text& label);
// The same for the label of a button made by EntityButton or an action button (its child "Label").
void LocalisedLabelOf(SceneObject& button);
// Tints the face by the widget's state (a clear darkening under the mouse) and gives it a focus
// ring, shown while the widget has the keyboard or gamepad focus.
void Focusable(Selectable& widget, UIImage& face);
// A light rim just inside the face of a screen's main button: told from the others by its outline
// and brightness, not only by its colour. Returns the face.
UIImage& Rimmed(UIImage& face);
// A button entity with a rounded face and a label; emits event with customId on click.
Assets::Scripts::Entities::UI::Components::TARVUIEntityButton& EntityButton(
    SceneObject& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
    const std::string& label, const Color& face, TARV::Entity entity, int customId, TARV::Events event);

}  // namespace ui_build
