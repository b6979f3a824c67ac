/*
 * Builds the finger-hint overlay: a canvas at order 50, a small element that serves as the hint's
 * origin, three pictures centred on or offset from it, and a manager component that is handed
 * references to them.
 */
#include "content/TutorialHintTemplate.h"

#include "content/UIBuilder.h"
#include "platform/render/Material.h"
#include "platform/scene/Scene.h"
#include "platform/ui/UIImage.h"
#include "services/TutorialFingerHintManager.h"

using Assets::Scripts::Manager::TutorialFingerHintManager;

void RegisterTutorialHint(SceneObject& root) {
    ui_build::ScreenRoot(root, 50);
    SceneObject& hintObject = ui_build::Element(root, "FingerHint", {0, 0}, {0, 0}, {10, 10});
    // Zero alpha hides a picture while its object stays active, and the cleared RaycastTarget
    // keeps the overlay from catching pointer input meant for the screens under it. The same image
    // is returned, so the call can wrap Picture.
    auto quiet = [](UIImage& image) -> UIImage& {
        image.RaycastTarget = false;
        image.Tint.a = 0;
        return image;
    };
    UIImage& trail =
        quiet(ui_build::Picture(hintObject, "Trail", "UI/Trail", {0.5f, 0.5f}, {0, 0}, {400, 60}));
    trail.ImageType = UIImage::Type::Filled;
    UIImage& ripple =
        quiet(ui_build::Picture(hintObject, "Ripple", "UI/Ring", {0.5f, 0.5f}, {0, 0}, {160, 160}));
    // The fingertip is the hint's point: the picture hangs below and to the right of it.
    UIImage& hand =
        quiet(ui_build::Picture(hintObject, "Hand", "UI/Finger", {0.5f, 0.5f}, {40, -90}, {160, 200}));
    auto& hint = hintObject.AddComponent<TutorialFingerHintManager>();
    hint.HandImage = hand;
    hint.ClickImage = ripple;
    hint.TrailImage = trail;
    hint.TrailMaterial = std::make_shared<Material>("UI/Trail", "HintTrail");
}
