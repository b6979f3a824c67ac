#pragma once

#include "platform/core/Vector3.h"

namespace Assets::Scripts::Utils {

// Whether the player is still in the tutorial, and the tutorial stage counter of the player
// record. Stateless; reads DataManager's records, which must be loaded (without them every
// question answers false). Never saves: that is the caller's business.
class TutorialManager {
public:
    // The player's TutorialLevel is at most the base data's MaxTutorialLevel.
    static bool IsTutorial();
    // Part of the loading sequence; there is nothing to prepare.
    static void Init() {}
    // The player's TutorialLevel is 0.
    static bool IsTutorialForCurrentMiniGame();
    // Raises TutorialStage by one and returns true while IsTutorialForCurrentMiniGame holds;
    // otherwise returns false and changes nothing.
    static bool NextTutorialStage();
    // Kept for the tutorial hint's callers; changes nothing.
    static void StartTutorialStage(const Vector3& positionOfAnimationElement);
};

}  // namespace Assets::Scripts::Utils
