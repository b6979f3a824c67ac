#include "platform/animation/AnimationSystem.h"

#include <algorithm>

#include "platform/animation/Animator.h"
#include "platform/scene/SceneObject.h"

void AnimationSystem::Enrol(Animator& animator) {
    Leave(animator);
    _animators.emplace_back(animator);
}

void AnimationSystem::Leave(Animator& animator) {
    // Also drops references to animators that are gone.
    std::erase_if(_animators, [&animator](const Ref<Animator>& ref) {
        Animator* enrolled = ref.Get();
        return !enrolled || enrolled == &animator;
    });
}

std::vector<Animator*> AnimationSystem::Animators() const {
    std::vector<Animator*> animators;
    for (const Ref<Animator>& ref : _animators) {
        if (Animator* animator = ref.Get()) {
            animators.push_back(animator);
        }
    }
    return animators;
}

int AnimationSystem::Count() const {
    return static_cast<int>(Animators().size());
}

void AnimationSystem::Animate(Scene& scene, float deltaTime) {
    (void)scene;
    // The snapshot buffer is taken over for the pass (and given back to keep its capacity), so a
    // nested pass would work on its own.
    std::vector<Ref<Animator>> snapshot;
    snapshot.swap(_snapshot);
    snapshot.assign(_animators.begin(), _animators.end());
    for (const Ref<Animator>& ref : snapshot) {
        Animator* animator = ref.Get();
        if (!animator || !animator->IsActiveAndEnabled() || animator->IsPendingDestroy() ||
            animator->GetObject().IsPendingDestroy()) {
            continue;
        }
        animator->Advance(deltaTime);
    }
    snapshot.clear();
    if (_snapshot.capacity() < snapshot.capacity()) {
        _snapshot.swap(snapshot);
    }
}
