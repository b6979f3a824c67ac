/*
 * Checks AudioSource playback by stepping a headless loop, so that the end of a clip falls on a
 * known frame. The fixture gives each test a fresh scene, loop, source and 0.1 s clip on a clock
 * of 50 frames per second. Some tests look only at the source's own state; others put a
 * RecordingAudioDevice into the scene's AudioSystem and check the calls that reach it. Frames pass
 * only in Run and Step, so the place of Play, Pause or SetDevice between them decides the expected
 * numbers.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/Scene.h"
#include "tests/platform/audio/RecordingAudioDevice.h"

namespace {

using Kind = RecordingAudioDevice::Kind;

// Plays its source's clip from its first Update, i.e. in the middle of a frame.
class PlayInUpdate : public Component {
protected:
    void Update() override {
        // Without this guard every frame would call Play again and the clip would never get past
        // its start.
        if (!_played) {
            _played = true;
            GetComponent<AudioSource>()->Play();
        }
    }

private:
    bool _played = false;
};

// 50 frames per second, so a 0.1 s clip lasts exactly five frames.
class AudioSourceTest : public ::testing::Test {
protected:
    // Time is global, so it is reset before and after each test; otherwise a time scale of 0 set
    // by one test would reach the next.
    AudioSourceTest() {
        Time::Reset();
        Time::SetTargetFrameRate(50);
    }
    ~AudioSourceTest() override { Time::Reset(); }

    static std::shared_ptr<AudioClip> Clip(const char* name, float seconds) {
        // Adding 0.5 rounds to the nearest sample, since the cast alone would cut off a product
        // that lands just below a whole number. 0.1 s becomes 4410 samples.
        return AudioClip::Create(name, static_cast<int>(seconds * 44100 + 0.5f), 1, 44100, false);
    }

    // Declaration order is construction order: the loop and the source both need the scene to
    // exist first.
    Scene scene;
    HeadlessLoop loop{scene};
    AudioSource& source = scene.CreateObject("speaker").AddComponent<AudioSource>();
    std::shared_ptr<AudioClip> tenth = Clip("tenth", 0.1f);
};

TEST_F(AudioSourceTest, AClipPlaysForItsLengthAndALoopGoesOn) {
    struct Case {
        const char* Name;
        bool OneShot;
        bool Loop;
    };
    // The rows share one source, so each ends with Stop to leave no voice behind for the next.
    for (const Case& c :
         {Case{"main clip", false, false}, Case{"one-shot", true, false},
          Case{"one-shot ignores Loop", true, true}, Case{"looping main clip", false, true}}) {
        source.Loop = c.Loop;
        source.Clip = tenth;
        if (c.OneShot) {
            source.PlayOneShot(tenth);
        } else {
            source.Play();
        }
        // Four frames are 0.08 s, inside the clip; the fifth reaches 0.1 s and ends it unless it
        // loops.
        loop.Run(4);
        EXPECT_TRUE(source.IsPlaying()) << c.Name;
        loop.Step();
        const bool loops = c.Loop && !c.OneShot;
        EXPECT_EQ(source.IsPlaying(), loops) << c.Name;
        loop.Run(45);
        EXPECT_EQ(source.IsPlaying(), loops) << c.Name;
        if (loops) {
            // Fifty frames of 0.02 s are ten rounds: back at the start.
            EXPECT_NEAR(source.PlaybackTime(), 0, 1e-6) << c.Name;
        }
        source.Stop();
        EXPECT_FALSE(source.IsPlaying()) << c.Name;
        EXPECT_EQ(source.VoiceCount(), 0) << c.Name;
    }
}

TEST_F(AudioSourceTest, ASourcePlaysUntilItsLastOneShotEnds) {
    source.PlayOneShot(tenth);
    // Lasts ten frames against five for the first, so after five frames one voice is left and the
    // source still counts as playing.
    source.PlayOneShot(Clip("fifth", 0.2f), 0.5f);
    loop.Run(5);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_EQ(source.VoiceCount(), 1);
    loop.Run(5);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.VoiceCount(), 0);
}

TEST_F(AudioSourceTest, APausedClipKeepsItsPosition) {
    source.Clip = tenth;
    source.Play();
    loop.Run(2);
    source.Pause();
    EXPECT_FALSE(source.IsPlaying());
    // Twenty frames are 0.4 s, four times the clip's length, yet the position stays at the 0.04 s
    // reached before the pause. Three frames then remain, and the clip ends on the third.
    loop.Run(20);
    EXPECT_NEAR(source.PlaybackTime(), 0.04, 1e-6);
    source.UnPause();
    EXPECT_TRUE(source.IsPlaying());
    loop.Run(2);
    EXPECT_TRUE(source.IsPlaying());
    loop.Step();
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourceTest, TheClockCountsFromTheFrameAfterPlayAndIgnoresTheTimeScale) {
    source.Clip = tenth;
    source.GetObject().AddComponent<PlayInUpdate>();
    // With scaled time the clip would never move, so its ending below shows that playback follows
    // unscaled time.
    Time::SetTimeScale(0);
    // Play happens inside this frame, which therefore does not count: the position is still 0 and
    // five whole frames follow.
    loop.Step();
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_EQ(source.PlaybackTime(), 0);
    loop.Run(4);
    EXPECT_TRUE(source.IsPlaying());
    loop.Step();
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourceTest, PlayRestartsTheMainClipAndLeavesOneShots) {
    source.Clip = tenth;
    source.Play();
    source.PlayOneShot(tenth);
    // At 0.06 s the main clip goes back to 0 while the one-shot keeps its place, so two more
    // frames finish only the one-shot.
    loop.Run(3);
    source.Play();
    EXPECT_EQ(source.PlaybackTime(), 0);
    loop.Run(2);
    // The one-shot has ended; the restarted clip has three frames to go.
    EXPECT_EQ(source.VoiceCount(), 1);
    loop.Run(2);
    EXPECT_TRUE(source.IsPlaying());
    loop.Step();
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourceTest, TheDeviceHearsStartsLevelChangesAndEnds) {
    auto device = std::make_shared<RecordingAudioDevice>();
    // Set before anything plays, so the start itself is recorded.
    scene.GetOrAddSystem<AudioSystem>().SetDevice(device);
    auto mixer = AudioMixer::Create("mixer");
    mixer->AddGroup("Master");
    source.OutputAudioMixerGroup = mixer->AddGroup("Master/FX", -6);
    mixer->ExposeVolume("FXVolume", "Master/FX");
    source.Volume = 0.5f;
    source.Pitch = 1.5f;
    source.PlayOneShot(tenth, 0.5f);

    const auto starts = device->Of(Kind::Start);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].Clip, "tenth");
    EXPECT_EQ(starts[0].Position, 0);
    // Source volume and one-shot scale multiply, 0.5 * 0.5 = 0.25 or about -12.04 dB; the group's
    // -6 dB is then added, giving about -18.04 dB.
    EXPECT_NEAR(starts[0].Settings.GainDb, GainToDb(0.25f) - 6, 1e-3);
    EXPECT_FLOAT_EQ(starts[0].Settings.Pitch, 1.5f);
    EXPECT_FALSE(starts[0].Settings.Loop);

    // Nothing changed during this frame, so no settings are sent; they go to the device only when
    // they differ.
    loop.Step();
    EXPECT_TRUE(device->Of(Kind::Apply).empty());
    mixer->SetFloat("FXVolume", -80);
    loop.Step();
    const auto applied = device->Of(Kind::Apply);
    ASSERT_EQ(applied.size(), 1u);
    // About -12 dB and -80 dB add up to less than the floor, so the sum is clamped to it.
    EXPECT_EQ(applied[0].Settings.GainDb, MinVolumeDb);
    EXPECT_EQ(MixerVolume(applied[0].Settings.GainDb), 0);

    // At 1.5 times the rate the clip ends in the fourth frame.
    loop.Step();
    // Each frame covers 0.03 s of the clip: 0.09 s after three frames, 0.12 s after the fourth.
    ASSERT_TRUE(source.IsPlaying());
    loop.Step();
    EXPECT_FALSE(source.IsPlaying());
    const auto stops = device->Of(Kind::Stop);
    ASSERT_EQ(stops.size(), 1u);
    // A clip that runs out is also stopped on the device, under the id its start returned.
    EXPECT_EQ(stops[0].Voice, starts[0].Voice);
}

TEST_F(AudioSourceTest, AReplacedDeviceTakesOverVoicesWhereTheyAre) {
    auto first = std::make_shared<RecordingAudioDevice>();
    AudioSystem& system = scene.GetOrAddSystem<AudioSystem>();
    system.SetDevice(first);
    source.Clip = tenth;
    source.Loop = true;
    source.Play();
    source.PlayOneShot(tenth);
    loop.Run(2);
    source.Pause();

    auto second = std::make_shared<RecordingAudioDevice>();
    // Moves both paused voices: the old device gets a stop for each, the new one a start at 0.04 s
    // followed by a pause, so they stay silent until UnPause.
    system.SetDevice(second);
    EXPECT_EQ(first->Of(Kind::Stop).size(), 2u);
    const auto starts = second->Of(Kind::Start);
    ASSERT_EQ(starts.size(), 2u);
    for (const auto& start : starts) {
        EXPECT_NEAR(start.Position, 0.04, 1e-6);
    }
    EXPECT_TRUE(starts[0].Settings.Loop);
    EXPECT_FALSE(starts[1].Settings.Loop);
    EXPECT_EQ(second->Of(Kind::Pause).size(), 2u);

    source.UnPause();
    // Three frames take the one-shot from 0.04 s to its end at 0.1 s; the looping main clip wraps
    // round and plays on.
    loop.Run(3);
    EXPECT_EQ(second->Of(Kind::Stop).size(), 1u);
    EXPECT_TRUE(source.IsPlaying());
}

TEST_F(AudioSourceTest, DisablingStopsAndADisabledSourceRefusesToPlay) {
    auto device = std::make_shared<RecordingAudioDevice>();
    scene.GetOrAddSystem<AudioSystem>().SetDevice(device);
    source.Clip = tenth;
    source.Play();
    source.SetEnabled(false);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(device->Of(Kind::Stop).size(), 1u);

    LogCapture log;
    source.Play();
    source.PlayOneShot(tenth);
    EXPECT_FALSE(source.IsPlaying());
    // One message for Play and one for PlayOneShot; neither reaches the device, which still knows
    // only the first start.
    EXPECT_EQ(log.Count("is disabled or its object inactive; enable it first"), 2);
    EXPECT_EQ(device->Of(Kind::Start).size(), 1u);

    // With PlayOnAwake set, enabling the source is enough to start its clip, and deactivating the
    // object stops it just as disabling did.
    source.PlayOnAwake = true;
    source.SetEnabled(true);
    EXPECT_TRUE(source.IsPlaying());
    source.GetObject().SetActive(false);
    EXPECT_FALSE(source.IsPlaying());
}

}  // namespace
