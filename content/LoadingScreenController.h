#pragma once

#include <memory>

class AnimatorController;

// The loading screen's animation: idle (open) until the trigger "Preload", then the cover
// animation, which raises clip event 1 ("EntityOnAnimationEvent") once the screen is fully
// covered, and then the reveal back to idle. Times in seconds.
struct LoadingScreenTimings {
    static constexpr float Cover = 0.35f;
    static constexpr float Covered = 0.3f;
    static constexpr float Reveal = 0.35f;
};

std::shared_ptr<const AnimatorController> LoadingScreenController();
