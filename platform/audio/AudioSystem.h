#pragma once

#include <memory>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneSystem.h"

class AudioSource;

// The audio stage of the frame loop. In Render (after LateUpdate) it moves every enrolled source's
// clock on by the frame's unscaled time: sound runs in real time whatever the time scale, and a
// voice started during a frame counts from the next one. A voice ends when its clip would have
// finished (within half a sample); a looping main clip wraps around; paused voices keep their
// position. Sources enrol themselves when enabled, adding the system to the scene if it is missing.
class AudioSystem : public SceneSystem {
public:
    // nullptr: the null device, which keeps time only (the game runs silent).
    explicit AudioSystem(std::shared_ptr<AudioDevice> device = nullptr);

    void Render(Scene& scene) override;

    AudioDevice& Device() const { return *_device; }
    // Replaces the device (nullptr: the null device); voices sounding carry on from their
    // positions on the new one.
    void SetDevice(std::shared_ptr<AudioDevice> device);

    // Called by AudioSource. Enrolling twice is ignored.
    void Enrol(AudioSource& source);
    void Leave(AudioSource& source);
    // Sources enrolled now, in enrolment order.
    std::vector<AudioSource*> Sources() const;

private:
    std::shared_ptr<AudioDevice> _device;
    std::vector<Ref<AudioSource>> _sources;
};
