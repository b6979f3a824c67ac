/*
 * Sets the forward again every frame, overriding turns made in between.
 */
#include "camera/SetForward.h"

#include "platform/scene/SceneObject.h"

void SetForward::Update() {
    GetTransform().SetForward(Forward);
}
