/*
 * Runs the SDL sound device under a driver chosen through SDL_AUDIODRIVER: an unknown name to
 * check that the game goes on in silence, and SDL's dummy driver to check voices without sound
 * hardware. The variable has to be set before a device is opened, so each test holds an
 * AudioDriver from the start. The device tests start voices by hand and read back volume, pause
 * state and voice count, with no scene involved.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/backend/sdl/SdlAudioDevice.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/Scene.h"
#include "tests/support/WindowedGame.h"

namespace {

// Chooses SDL's audio driver for one test and puts the old choice back.
class AudioDriver {
public:
    explicit AudioDriver(const char* name) {
        if (const char* old = ::getenv("SDL_AUDIODRIVER")) {
            // Copied into a string, because the pointer from getenv may no longer be valid once
            // setenv changes the variable.
            _old = old;
            _had = true;
        }
        ::setenv("SDL_AUDIODRIVER", name, 1);
    }
    ~AudioDriver() {
        if (_had) {
            ::setenv("SDL_AUDIODRIVER", _old.c_str(), 1);
        } else {
            ::unsetenv("SDL_AUDIODRIVER");
        }
    }

private:
    std::string _old;
    // Tells an unset variable from one set to an empty string, so that the destructor restores
    // exactly the earlier state.
    bool _had = false;
};

std::shared_ptr<AudioClip> Tone(float seconds) {
    // Only length and format are given, with no samples written; that is enough where volumes,
    // positions and voice counts are checked. 2 s make 44100 mono samples.
    auto clip = AudioClip::Create("tone", static_cast<int>(22050 * seconds), 1, 22050, false);
    return clip;
}

TEST(SdlAudioTest, WithoutASoundDeviceTheGameRunsSilentAndSaysSoOnce) {
    AudioDriver driver("no-such-driver");
    LogCapture log;
    EXPECT_EQ(SdlAudioDevice::Open(), nullptr);
    EXPECT_EQ(log.Count("the game runs silent"), 1);

    UseOffscreenVideo();
    SdlBackendOptions options;
    options.VSync = false;
    // Fixes the step, so twelve frames are 0.4 s whatever the machine's speed. That is twice the
    // 0.2 s clip, and only a loop can still be playing then.
    options.FixedFrameTime = 1.0f / 30.0f;
    options.SleepInBackground = false;
    SdlBackend backend(options);
    if (!backend.Init()) {
        GTEST_SKIP() << "no window here to run the loop in";
    }
    EXPECT_EQ(backend.Audio(), nullptr);
    EXPECT_EQ(log.Count("the game runs silent"), 2) << "one line for the device above, one for the window";
    {
        // The inner block destroys the scene and its source before the backend shuts down.
        Time::Reset();
        Scene scene;
        auto& source = scene.CreateObject("Music").AddComponent<AudioSource>();
        source.Clip = Tone(0.2f);
        source.Loop = true;
        source.Play();
        EXPECT_EQ(RunFrames(backend, scene, 12), 12);
        EXPECT_TRUE(source.IsPlaying()) << "the clock runs on without a device";
        EXPECT_GT(source.PlaybackTime(), 0.0);
    }
    backend.Shutdown();
    Time::Reset();
}

class SdlAudioDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        device = SdlAudioDevice::Open();
        // Skipping in SetUp also skips the test body, so the tests can use device without a null
        // check.
        if (!device) {
            GTEST_SKIP() << "SDL's dummy audio driver is not available";
        }
    }
    void TearDown() override { device.reset(); }

    // Declared first, so the variable is set before SetUp opens the device and is put back only
    // after the device is gone.
    AudioDriver driver{"dummy"};
    LogCapture log;
    std::shared_ptr<SdlAudioDevice> device;
};

TEST_F(SdlAudioDeviceTest, LevelsInDecibelsBecomeTheMixerVolume) {
    const auto clip = Tone(2.0f);
    struct Case {
        float Db;
        int Volume;
    };
    const Case cases[] = {{0, 128}, {-6, 64}, {-20, 13}, {-80, 0}, {6, 128}};
    for (const Case& c : cases) {
        VoiceSettings settings;
        settings.GainDb = c.Db;
        const VoiceId voice = device->StartVoice(*clip, 0, settings);
        ASSERT_NE(voice, 0u);
        EXPECT_EQ(device->VolumeOf(voice), c.Volume) << c.Db << " dB";
        // A second level checks the running voice as well as the start: -6 dB begins at 64 and
        // drops to -12 dB, which is 32.
        settings.GainDb = c.Db - 6;
        device->ApplySettings(voice, settings);
        EXPECT_EQ(device->VolumeOf(voice), MixerVolume(c.Db - 6)) << c.Db - 6 << " dB";
        device->StopVoice(voice);
    }
}

TEST_F(SdlAudioDeviceTest, VoicesPauseStopAndGrowPastTheFirstChannels) {
    const auto clip = Tone(2.0f);
    std::vector<VoiceId> voices;
    // 24 voices exceed the 16 channels there at first, so the later starts succeed only if the
    // device makes room.
    for (int i = 0; i < 24; ++i) {
        voices.push_back(device->StartVoice(*clip, 0, VoiceSettings{}));
        ASSERT_NE(voices.back(), 0u) << i;
    }
    EXPECT_EQ(device->ActiveVoices(), 24) << "more channels were allocated past the first 16";
    device->SetPaused(voices[0], true);
    EXPECT_TRUE(device->IsPaused(voices[0]));
    device->SetPaused(voices[0], false);
    EXPECT_FALSE(device->IsPaused(voices[0]));
    for (VoiceId voice : voices) {
        device->StopVoice(voice);
    }
    EXPECT_EQ(device->ActiveVoices(), 0);
    // Stopping a voice that has ended is harmless, and it never stops a newer one.
    const VoiceId fresh = device->StartVoice(*clip, 0, VoiceSettings{});
    // An id from before must stay dead even if the new voice sits on the channel the old one had.
    // The new voice goes on, and the old id reads -1 as its volume.
    device->StopVoice(voices[3]);
    EXPECT_EQ(device->ActiveVoices(), 1);
    EXPECT_EQ(device->VolumeOf(voices[3]), -1);
    device->StopVoice(fresh);
}

TEST_F(SdlAudioDeviceTest, AStartPastTheClipsEndMakesNoVoice) {
    const auto clip = Tone(0.5f);
    // 0.6 s lies past the 0.5 s clip, and id 0 says that no voice was made; halfway in, at 0.25 s,
    // a start works.
    EXPECT_EQ(device->StartVoice(*clip, 0.6, VoiceSettings{}), 0u);
    EXPECT_NE(device->StartVoice(*clip, 0.25, VoiceSettings{}), 0u);
}

}  // namespace
