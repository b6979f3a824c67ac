/*
 * Splits a backend's frame into gameplay steps no longer than the step limit and drives the frame
 * loop. RunFrames polls input first, so a quit ends the loop before another frame runs, then steps
 * the scene, presents, and lets SaveWriter report. RunGameplaySteps takes its count from
 * GameplaySteps and clears input edges between steps.
 */
#include "platform/backend/Backend.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Input.h"
#include "platform/core/Time.h"
#include "platform/scene/Scene.h"
#include "platform/storage/SaveWriter.h"

int GameplaySteps(float frameTime) {
    const float longest = Time::MaximumStepTime();
    const float clamped = std::min(frameTime, Time::MaximumDeltaTime);
    // Written as a negation so that a NaN frame time also runs as one step.
    if (longest <= 0 || !(clamped > longest)) {
        return 1;
    }
    // A hair over a step (float sums of frame times) is still one step.
    const double steps = std::ceil(clamped / longest - 1e-4);
    // With a limit of 0.1 s, a frame of 0.25 s gives ceil(2.4999) = 3 steps, while 0.100005 s
    // gives ceil(0.99995) = 1.
    return std::max(1, static_cast<int>(steps));
}

void RunGameplaySteps(Scene& scene, float frameTime) {
    const int steps = GameplaySteps(frameTime);
    if (steps == 1) {
        scene.RunFrame(frameTime);
        return;
    }
    const float step = std::min(frameTime, Time::MaximumDeltaTime) / static_cast<float>(steps);
    for (int i = 0; i < steps; ++i) {
        if (i > 0) {
            Input::ClearEdges();
        }
        scene.RunFrame(step);
    }
}

int RunFrames(Backend& backend, Scene& scene, int maxFrames) {
    int frames = 0;
    while ((maxFrames < 0 || frames < maxFrames) && backend.PollInput(scene)) {
        RunGameplaySteps(scene, backend.FrameTime());
        backend.Present(scene);
        SaveWriter::ReportFailures();
        ++frames;
    }
    return frames;
}
