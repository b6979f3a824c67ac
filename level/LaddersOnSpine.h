#pragma once

#include <vector>

#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class CharacterInventory;
class SceneObject;

// The stack of carried ladders drawn on a character's back: one copy of the LadderSpineTemplate
// template per carried ladder, created under LaddersParent (not under the character) and each
// trailing the one below it. Copies are created once and then only shown or hidden.
class LaddersOnSpine : public Component {
public:
    // Offset of the lowest copy from the spine point, along its right, up and forward.
    Vector3 firstLadderOffset;
    // Where the copies are created; set when the character is set up.
    Ref<SceneObject> LaddersParent;
    Ref<CharacterInventory> inventory;
    // Vertical spacing between copies.
    float laddersOffset = 0.1f;
    // The point the stack hangs from.
    Ref<SceneObject> characterSpine;

    // Shows exactly count copies, creating the missing ones. Without LaddersParent or the
    // template nothing is created (logged once).
    void UpdateLadders(int count);

    // The copies created so far, lowest first.
    const std::vector<Ref<SceneObject>>& Ladders() const { return ladders; }

protected:
    // Listens to the inventory before the first frame.
    void Start() override;
    void OnDestroy() override;

private:
    std::vector<Ref<SceneObject>> ladders;
    int _listenerId = 0;
    bool _warned = false;
};
