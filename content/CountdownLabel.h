#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

class StartGameTimer;
class Text;

// Shows the race countdown as big HUD text: "3", "2", "1" over the countdown state of the
// countdown's animator, "GO!" for a moment after that state is left, and nothing otherwise. It reads
// the animator every frame, so the text cannot drift from the countdown that releases the race.
class CountdownLabel : public Component {
public:
    Ref<Text> Label;
    // Found in the scene when not set: the HUD and the race are built apart.
    Ref<StartGameTimer> Timer;
    float GoSeconds = 0.8f;

    static constexpr const char* CountdownState = "RSG";
    // The string table key of the release word ("GO!").
    static constexpr const char* GoText = "Go";

    // The count shown at stateTime seconds into a countdown state of length seconds: the whole
    // seconds left, rounded up, and never below 1 while the state lasts.
    static int CountAt(float stateTime, float length);

protected:
    void Start() override;
    void LateUpdate() override;

private:
    void Show(const std::string& text);

    bool _counting = false;
    float _goLeft = 0;
};
