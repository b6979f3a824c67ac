/*
 * Builds UI objects in layers. Element makes a child with a placed rectangle, Picture adds an
 * image to it, Panel makes that image sliced, and EntityButton puts a button, a focus ring, an
 * optional label and the bus entity on top of a panel. Most helpers return a reference to what
 * they made, so that a template can go on adjusting it. Localisation comes last, because it reads
 * its key from text already set on the label.
 */
#include "content/UIBuilder.h"

#include "content/LocalisedText.h"
#include "entities/TARVUIEntityButton.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UIAtlas.h"
#include "platform/ui/UIImage.h"
#include "utils/StringTable.h"

using Assets::Scripts::Entities::UI::Components::TARVUIEntityButton;

namespace ui_build {

void ScreenRoot(SceneObject& root, int sortingOrder) {
    root.AddComponent<Canvas>().SortingOrder = sortingOrder;
}

SceneObject& Element(SceneObject& parent, const std::string& name, Vector2 anchor, Vector2 position,
                     Vector2 size) {
    SceneObject& object = parent.GetScene().CreateObject(name, &parent.GetTransform());
    object.AddComponent<RectTransform>().Set(anchor, position, size);
    return object;
}

SceneObject& Stretched(SceneObject& parent, const std::string& name) {
    SceneObject& object = parent.GetScene().CreateObject(name, &parent.GetTransform());
    object.AddComponent<RectTransform>().Stretch();
    return object;
}

UIImage& Picture(SceneObject& parent, const std::string& name, const std::string& sprite, Vector2 anchor,
                 Vector2 position, Vector2 size, const Color& tint) {
    auto& image = Element(parent, name, anchor, position, size).AddComponent<UIImage>();
    image.ImageSprite = UIAtlas::Get().FindSprite(sprite);
    image.Tint = tint;
    return image;
}

UIImage& Panel(SceneObject& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
               const Color& tint, const std::string& sprite) {
    UIImage& image = Picture(parent, name, sprite, anchor, position, size, tint);
    // Slicing keeps the sprite's corners in shape when the panel is stretched to an arbitrary
    // size.
    image.ImageType = UIImage::Type::Sliced;
    return image;
}

::Text& Label(SceneObject& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
              const std::string& text, float fontSize, const Color& color, ::Text::Anchor alignment) {
    auto& label = Element(parent, name, anchor, position, size).AddComponent<::Text>();
    label.Content = text;
    label.FontSize = fontSize;
    label.Tint = color;
    label.Alignment = alignment;
    return label;
}

::Text& Localised(::Text& label) {
    auto& localised = label.GetObject().AddComponent<LocalisedText>();
    // The key has to be saved before Content is overwritten below. For the same reason, call this
    // once per label: a second call would take the translated text for a key and add another
    // component.
    localised.Key = label.Content;
    localised.Label = label;
    label.Content = StringTable::Get(localised.Key);
    return label;
}

void LocalisedLabelOf(SceneObject& button) {
    // Looks at direct children only. A button built with an empty label has no such child and is
    // left as it is.
    for (Transform* child : button.GetTransform().Children()) {
        if (child->GetObject().Name == "Label") {
            if (::Text* label = child->GetObject().GetComponent<::Text>()) {
                Localised(*label);
            }
        }
    }
}

UIImage& Rimmed(UIImage& face) {
    SceneObject& rimObject = face.GetScene().CreateObject("Rim", &face.GetObject().GetTransform());
    // Inset by 4 units on each side, so a 200 x 100 face gets a 192 x 92 rim, and the rim follows
    // if the face is resized.
    rimObject.AddComponent<RectTransform>().Stretch(4, 4, 4, 4);
    auto& rim = rimObject.AddComponent<UIImage>();
    rim.ImageSprite = UIAtlas::Get().FindSprite("UI/Outline");
    rim.ImageType = UIImage::Type::Sliced;
    rim.Tint = Palette::Rim;
    // The rim lies over the face, so it must not take pointer hits meant for the button.
    rim.RaycastTarget = false;
    return face;
}

void Focusable(Selectable& widget, UIImage& face) {
    widget.TargetGraphic = face;
    widget.Colors.HighlightedColor = Color(0.84f, 0.84f, 0.84f, 1);
    SceneObject& ringObject = face.GetScene().CreateObject("FocusRing", &face.GetObject().GetTransform());
    // Negative insets push the ring outwards: with an outset of 14, a 200 x 100 face gets a 228 x
    // 128 ring.
    ringObject.AddComponent<RectTransform>().Stretch(-FocusRingOutset, -FocusRingOutset, -FocusRingOutset,
                                                     -FocusRingOutset);
    auto& ring = ringObject.AddComponent<UIImage>();
    ring.ImageSprite = UIAtlas::Get().FindSprite("UI/Outline");
    ring.ImageType = UIImage::Type::Sliced;
    ring.Tint = Palette::Focus;
    ring.RaycastTarget = false;
    // Starts hidden; the widget is handed the ring as its FocusMark and shows it on focus.
    ring.SetEnabled(false);
    widget.FocusMark = ring;
}

// The image, Button and entity widget all sit on one object, so a caller can reach the others
// through the returned widget's object. The label is a child of that object.
TARVUIEntityButton& EntityButton(SceneObject& parent, const std::string& name, Vector2 anchor,
                                 Vector2 position, Vector2 size, const std::string& label, const Color& face,
                                 TARV::Entity entity, int customId, TARV::Events event) {
    UIImage& image = Panel(parent, name, anchor, position, size, face, "UI/Button");
    SceneObject& object = image.GetObject();
    auto& button = object.AddComponent<Button>();
    button.TargetGraphic = image;
    Focusable(button, image);
    if (!label.empty()) {
        // LocalisedLabelOf finds the text by this exact name, so the two must change together.
        SceneObject& text = Stretched(object, "Label");
        auto& t = text.AddComponent<::Text>();
        t.Content = label;
        // Text size follows the button's height alone: a button 100 units high gets 42-unit text,
        // whatever its width or the length of the label.
        t.FontSize = size.y * 0.42f;
        t.Shadow = true;
    }
    auto& widget = object.AddComponent<TARVUIEntityButton>();
    widget.Entity = entity;
    // Each button gets its own data object, so changing one button's id leaves the others alone.
    widget.CustomData = std::make_shared<EntityCustomData>(customId);
    widget.ButtonEvent = event;
    return widget;
}

}  // namespace ui_build
