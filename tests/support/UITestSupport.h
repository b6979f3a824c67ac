#pragma once

#include <string>

#include "platform/core/Input.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIImage.h"

// A portrait screen at the reference resolution (canvas units are pixels) and helpers to place
// widgets on it and to drive the pointer and keys as a backend does, once per frame.
namespace ui_test {

inline void ResetUI() {
    Input::Reset();
    Input::SetFrameHook(nullptr);
    EventSystem::Reset();
    Camera::SetScreenSize(1080, 1920);
}

inline SceneObject& MakeCanvas(Scene& scene, const std::string& name = "Canvas") {
    SceneObject& root = scene.CreateObject(name);
    root.AddComponent<Canvas>();
    return root;
}

// An element of the given size centred at position (canvas units from the parent's centre).
inline SceneObject& MakeElement(Scene& scene, SceneObject& parent, const std::string& name, Vector2 position,
                                Vector2 size) {
    SceneObject& object = scene.CreateObject(name, &parent.GetTransform());
    object.AddComponent<RectTransform>().Set({0.5f, 0.5f}, position, size);
    return object;
}

inline Button& MakeButton(Scene& scene, SceneObject& parent, const std::string& name, Vector2 position,
                          Vector2 size = {200, 120}) {
    SceneObject& object = MakeElement(scene, parent, name, position, size);
    object.AddComponent<UIImage>();
    return object.AddComponent<Button>();
}

// Screen pixels of a canvas point given from the centre (reference resolution: the same numbers).
inline Vector2 ScreenAt(Vector2 fromCentre) {
    return Vector2(540, 960) + fromCentre;
}

}  // namespace ui_test
