#include "platform/backend/Backend.h"

#include "platform/scene/Scene.h"
#include "platform/storage/SaveWriter.h"

int RunFrames(Backend& backend, Scene& scene, int maxFrames) {
    int frames = 0;
    while ((maxFrames < 0 || frames < maxFrames) && backend.PollInput(scene)) {
        scene.RunFrame(backend.FrameTime());
        backend.Present(scene);
        SaveWriter::ReportFailures();
        ++frames;
    }
    return frames;
}
