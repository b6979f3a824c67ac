/*
 * Keeps the enabled modals in the order they were opened, so that key routing can ask for the
 * topmost.
 */
#include "platform/ui/ModalScope.h"

#include <algorithm>
#include <vector>

#include "platform/scene/SceneObject.h"

namespace {

std::vector<ModalScope*>& Open() {
    static std::vector<ModalScope*>* open = new std::vector<ModalScope*>();
    return *open;
}

}  // namespace

ModalScope* ModalScope::Top() {
    // Searched from the newest back, passing over modals that are not active.
    for (auto it = Open().rbegin(); it != Open().rend(); ++it) {
        if ((*it)->IsActiveAndEnabled()) {
            return *it;
        }
    }
    return nullptr;
}

bool ModalScope::Contains(const SceneObject& object) const {
    return &object == &GetObject() || object.GetTransform().IsChildOf(GetTransform());
}

void ModalScope::OnEnable() {
    Open().push_back(this);
}

void ModalScope::OnDisable() {
    std::erase(Open(), this);
}

void ModalScope::OnDestroy() {
    // Repeats OnDisable's removal so no dangling pointer stays listed; erasing an absent entry
    // does nothing.
    std::erase(Open(), this);
}
