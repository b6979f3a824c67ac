#include "platform/physics/PointerInput.h"

#include "platform/core/Input.h"

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"

namespace {

// The pointer itself lives in Input; this keeps what the held press went down on.
struct PointerState {
    Ref<Collider> collider;
    Ref<SceneObject> object;
};

PointerState& State() {
    static PointerState state;
    return state;
}

Collider* ColliderUnder(Vector2 screenPosition) {
    Camera* camera = Camera::Main();
    if (!camera) {
        return nullptr;
    }
    PhysicsWorld* world = camera->GetScene().GetSystem<PhysicsWorld>();
    RaycastHit hit;
    // The ray starts on the near plane, so this reaches the far plane.
    const float reach = camera->FarClipPlane - camera->NearClipPlane;
    if (!world || !world->NearestHit(camera->ScreenPointToRay(screenPosition), reach, hit)) {
        return nullptr;
    }
    return hit.collider;
}

void PressDown(Vector2 screenPosition) {
    PointerState& state = State();
    Collider* collider = ColliderUnder(screenPosition);
    state.collider = Ref<Collider>(collider);
    state.object = collider ? Ref<SceneObject>(collider->GetObject()) : Ref<SceneObject>();
    if (collider) {
        collider->GetScene().SendPointer(collider->GetObject(), Scene::PointerNotice::Down);
    }
}

void LetGo(Vector2 screenPosition) {
    PointerState& state = State();
    // Taken out first, so that a notice below that presses again starts afresh.
    const Ref<Collider> pressedCollider = state.collider;
    const Ref<SceneObject> pressedObject = state.object;
    state.collider = Ref<Collider>();
    state.object = Ref<SceneObject>();
    if (!pressedObject) {
        return;
    }
    if (pressedCollider && ColliderUnder(screenPosition) == pressedCollider.Get()) {
        pressedObject->GetScene().SendPointer(*pressedObject, Scene::PointerNotice::UpAsButton);
    }
    if (SceneObject* object = pressedObject.Get()) {
        object->GetScene().SendPointer(*object, Scene::PointerNotice::Up);
    }
}

}  // namespace

void PointerInput::SetPointer(Vector2 screenPosition, bool pressed) {
    const bool wasPressed = Input::PointerHeld();
    Input::SetPointer(screenPosition, pressed);
    if (pressed == wasPressed) {
        return;
    }
    if (pressed) {
        PressDown(screenPosition);
    } else {
        LetGo(screenPosition);
    }
}

void PointerInput::PressAndRelease(Vector2 screenPosition) {
    const bool wasPressed = Input::PointerHeld();
    Input::PressAndRelease(screenPosition);
    // A press already held ends here; otherwise the quick tap goes down first.
    if (!wasPressed) {
        PressDown(screenPosition);
    }
    LetGo(screenPosition);
}

Vector2 PointerInput::Position() {
    return Input::PointerPosition();
}

bool PointerInput::IsPressed() {
    return Input::PointerHeld();
}

Collider* PointerInput::PressedCollider() {
    return State().collider.Get();
}

void PointerInput::Reset() {
    State() = PointerState{};
    Input::Reset();
}
