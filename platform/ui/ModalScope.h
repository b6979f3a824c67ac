#pragma once

#include "platform/scene/Component.h"

class SceneObject;

// Marks an object as a modal dialog while it is active: the keyboard and gamepad reach only the
// selectables under the topmost open one (Tab, Enter, shortcuts and the D-pad's up and down), so
// the focus never leaves it. The pointer is kept inside by the dialog's own full-screen backdrop,
// which is a raycast target drawn under its widgets.
class ModalScope : public Component {
public:
    // The most recently opened modal that is still active, or nullptr.
    static ModalScope* Top();
    // Whether the object is the modal's own or one of its descendants.
    bool Contains(const SceneObject& object) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};
