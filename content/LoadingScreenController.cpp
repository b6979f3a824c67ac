/*
 * Builds the animator graph of the loading screen, in which Cover and Reveal leave by themselves
 * when they end and Preload starts the cover.
 */
#include "content/LoadingScreenController.h"

#include "platform/animation/AnimatorController.h"

std::shared_ptr<const AnimatorController> LoadingScreenController() {
    auto controller = std::make_shared<AnimatorController>("PreLoadScreen");
    // The event is raised at 0.3 of the cover's 0.35 seconds, which leaves 0.05 seconds of the
    // state after it.
    controller->AddTrigger("Preload")
        .AddState("Idle", 1, true)
        .AddState("Cover", LoadingScreenTimings::Cover)
        .AddEvent("Cover", LoadingScreenTimings::Covered, "EntityOnAnimationEvent", 1)
        .AddState("Reveal", LoadingScreenTimings::Reveal)
        .AddTransition("Idle", "Cover", {{ConditionMode::If, "Preload"}})
        // A second switch while covering starts the cover again, so its event is raised too.
        .AddTransition("Reveal", "Cover", {{ConditionMode::If, "Preload"}})
        .AddExitTransition("Cover", "Reveal")
        .AddExitTransition("Reveal", "Idle")
        .SetDefaultState("Idle");
    return controller;
}
