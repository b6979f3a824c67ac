/*
 * Plays nothing: each override appends one entry to a single list in the order the calls arrive,
 * and tests filter that list by kind afterwards. Voice ids are made up here, which lets a test
 * match a stop to the start it belongs to.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"

// Notes every call the audio system makes, for tests that check what a real backend would hear.
class RecordingAudioDevice : public AudioDevice {
public:
    enum class Kind { Start, Apply, Pause, Resume, Stop };
    // What decides which fields carry meaning; the others hold empty or default values.
    struct Call {
        Kind What;
        VoiceId Voice;
        // Start only.
        std::string Clip;
        double Position = 0;
        // Start and Apply.
        VoiceSettings Settings;
    };

    VoiceId StartVoice(const AudioClip& clip, double positionSeconds,
                       const VoiceSettings& settings) override {
        // Incremented before use, so the first voice is 1 and 0 is not handed out as an id.
        Calls.push_back({Kind::Start, ++_next, clip.Name(), positionSeconds, settings});
        return _next;
    }
    void ApplySettings(VoiceId voice, const VoiceSettings& settings) override {
        Calls.push_back({Kind::Apply, voice, {}, 0, settings});
    }
    void SetPaused(VoiceId voice, bool paused) override {
        Calls.push_back({paused ? Kind::Pause : Kind::Resume, voice, {}, 0, {}});
    }
    void StopVoice(VoiceId voice) override { Calls.push_back({Kind::Stop, voice, {}, 0, {}}); }

    // Returns copies in call order: a result stays valid while more calls are recorded, but does
    // not show them, so ask again after each step.
    std::vector<Call> Of(Kind kind) const {
        std::vector<Call> found;
        for (const Call& call : Calls) {
            if (call.What == kind) {
                found.push_back(call);
            }
        }
        return found;
    }

    std::vector<Call> Calls;

private:
    VoiceId _next = 0;
};
