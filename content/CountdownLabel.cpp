/*
 * Each frame turns the state of the countdown's animator into label text: a count while the state
 * plays, the release word for a while after it ends, then an empty string that hides the label.
 */
#include "content/CountdownLabel.h"

#include <algorithm>
#include <cmath>

#include "characters/StartGameTimer.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/Time.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Text.h"
#include "utils/StringTable.h"

// With length 3, a time of 0.5 leaves 2.5 and shows 3; a time of 3 leaves 0, which is raised to 1.
int CountdownLabel::CountAt(float stateTime, float length) {
    const float left = length - stateTime;
    return std::max(1, static_cast<int>(std::ceil(left)));
}

void CountdownLabel::Start() {
    Show("");
}

void CountdownLabel::LateUpdate() {
    // The search repeats each frame until a timer is found; meanwhile the state stays null.
    if (!Timer) {
        Timer = GetScene().FindObjectOfType<StartGameTimer>();
    }
    const StartGameTimer* timer = Timer.Get();
    const Animator* animator = timer ? timer->animator.Get() : nullptr;
    const AnimatorState* state = animator ? animator->CurrentState() : nullptr;
    if (state && state->Name == CountdownState) {
        _counting = true;
        // A countdown that starts again cuts off a release word still showing.
        _goLeft = 0;
        Show(std::to_string(CountAt(animator->StateTime(), state->Length)));
        return;
    }
    if (_counting) {
        // The countdown state was just left: the race is released.
        _counting = false;
        _goLeft = GoSeconds;
    }
    if (_goLeft > 0) {
        Show(StringTable::Get(GoText));
        _goLeft -= Time::DeltaTime();
        return;
    }
    Show("");
}

void CountdownLabel::Show(const std::string& text) {
    if (Text* label = Label.Get()) {
        label->SetText(text);
        label->SetEnabled(!text.empty());
    }
}
