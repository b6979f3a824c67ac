#pragma once

#include <vector>

#include "platform/scene/Ref.h"
#include "platform/scene/SceneSystem.h"

class Animator;

// The animation stage of the frame loop: each frame, after Update and routines and before
// LateUpdate, advances every enrolled animator by the frame's scaled delta time, in the order they
// were enabled. Animators enrol themselves (Animator::OnEnable adds the system to the scene when
// it is missing) and leave when disabled, deactivated or destroyed.
//
// The pass works on a snapshot: animators enabled during it start on the next frame; ones
// destroyed, disabled or deactivated during it (by a clip event, say) are skipped; objects marked
// for destruction are skipped like the scene skips their Update.
class AnimationSystem : public SceneSystem {
public:
    void Animate(Scene& scene, float deltaTime) override;

    // Called by Animator. Enrolling twice is ignored; an animator enabled again goes to the end.
    void Enrol(Animator& animator);
    void Leave(Animator& animator);
    // Animators enrolled now, in advancing order (tests and diagnostics).
    std::vector<Animator*> Animators() const;
    int Count() const;

private:
    std::vector<Ref<Animator>> _animators;
    std::vector<Ref<Animator>> _snapshot;
};
