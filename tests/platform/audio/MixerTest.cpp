/*
 * Checks the mixer's group tree, its exposed volumes and the decibel helpers directly, with no
 * scene, source or device. Each mixer test starts from the three groups GameMixer builds, finds
 * groups by their full path and reads levels that multiply from the root down. Expectations sit in
 * case tables whose rows share one mixer, so a row has to set every level it depends on. Refused
 * calls are judged by their return value and by what LogCapture caught.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Log.h"

namespace {

// The game's layout: master with music and effects below it, one exposed volume each.
std::shared_ptr<AudioMixer> GameMixer() {
    // Order matters here: a group is refused until its parent exists, and a volume can only be
    // exposed for a group that has been added.
    auto mixer = AudioMixer::Create("AudioMixer");
    mixer->AddGroup("Master");
    mixer->AddGroup("Master/Music");
    mixer->AddGroup("Master/FX");
    mixer->ExposeVolume("MusicVolume", "Master/Music");
    mixer->ExposeVolume("FXVolume", "Master/FX");
    mixer->ExposeVolume("MasterVolume", "Master");
    return mixer;
}

std::vector<std::string> Paths(const std::vector<std::shared_ptr<AudioMixerGroup>>& groups) {
    std::vector<std::string> paths;
    for (const auto& group : groups) {
        paths.push_back(group->Path());
    }
    return paths;
}

TEST(AudioMixerTest, MatchingGroupsAreTheSubtreeAtThePathInAddedOrder) {
    const auto mixer = GameMixer();
    mixer->AddGroup("Master/FX/UI");
    // Starts with the same letters as "Master/FX" but is not below it, so a plain prefix match
    // would wrongly return it for that path.
    mixer->AddGroup("Master/FXtra");
    struct Case {
        const char* SubPath;
        std::vector<std::string> Paths;
    };
    const Case cases[] = {
        {"Master", {"Master", "Master/Music", "Master/FX", "Master/FX/UI", "Master/FXtra"}},
        {"Master/FX", {"Master/FX", "Master/FX/UI"}},
        {"", {"Master", "Master/Music", "Master/FX", "Master/FX/UI", "Master/FXtra"}},
        {"Mast", {}},
        {"FX", {}},
        {"Master/Music/", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Paths(mixer->FindMatchingGroups(c.SubPath)), c.Paths) << c.SubPath;
    }
    const auto fx = mixer->FindGroup("Master/FX");
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->Name(), "FX");
    EXPECT_EQ(fx->Parent(), mixer->FindGroup("Master").get());
    EXPECT_EQ(&fx->Mixer(), mixer.get());
}

TEST(AudioMixerTest, AGroupNeedsANewNameUnderAnExistingParent) {
    const auto mixer = GameMixer();
    // In turn: a missing parent, a path already taken, an empty last name, an empty path, and a
    // missing level ("Deep") between an existing group and the new one.
    for (const char* path : {"Bus/Music", "Master", "Master/", "", "Master/Music/Deep/Er"}) {
        LogCapture log;
        EXPECT_EQ(mixer->AddGroup(path), nullptr) << path;
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << path;
    }
    // Still the three groups from GameMixer, so the refused calls left nothing half added.
    EXPECT_EQ(mixer->FindMatchingGroups("").size(), 3u);
    LogCapture log;
    EXPECT_FALSE(mixer->ExposeVolume("BusVolume", "Bus"));
    EXPECT_TRUE(log.Contains("there is no group \"Bus\""));
}

TEST(AudioMixerTest, ExposedParametersAreGroupVolumesThatAttenuateTheSubtree) {
    const auto mixer = GameMixer();
    const auto music = mixer->FindGroup("Master/Music");
    const auto fx = mixer->FindGroup("Master/FX");
    struct Case {
        float MasterDb, FxDb;
        // Read back, after clamping.
        float FxReadDb;
        float FxGain, MusicGain;
    };
    // Gain is 10^(dB/20) and multiplies down the tree: -6 dB on both levels gives FX 0.501187 *
    // 0.501187 = 0.251189. Levels are clamped to -80..20 when set, so 40 reads back as 20 with
    // gain 10, and -80 counts as full silence instead of 0.0001.
    const Case cases[] = {
        {0, 0, 0, 1, 1},     {0, -6, -6, 0.501187f, 1}, {-6, -6, -6, 0.251189f, 0.501187f},
        {0, -80, -80, 0, 1}, {0, -200, -80, 0, 1},      {-80, 0, 0, 0, 0},
        {0, 40, 20, 10, 1},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(mixer->SetFloat("MasterVolume", c.MasterDb));
        ASSERT_TRUE(mixer->SetFloat("FXVolume", c.FxDb));
        float read = 123;
        ASSERT_TRUE(mixer->GetFloat("FXVolume", read));
        EXPECT_FLOAT_EQ(read, c.FxReadDb) << c.MasterDb << " " << c.FxDb;
        EXPECT_NEAR(fx->EffectiveGain(), c.FxGain, 1e-5) << c.MasterDb << " " << c.FxDb;
        EXPECT_NEAR(music->EffectiveGain(), c.MusicGain, 1e-5) << c.MasterDb << " " << c.FxDb;
    }
    // A failed read must leave the caller's variable as it was.
    float untouched = 7;
    EXPECT_FALSE(mixer->SetFloat("Volume", -10));
    EXPECT_FALSE(mixer->GetFloat("Volume", untouched));
    EXPECT_EQ(untouched, 7);
}

TEST(AudioMixerTest, AGroupKeepsItsMixerAlive) {
    auto mixer = GameMixer();
    mixer->SetFloat("FXVolume", -12);
    // Index 2 is "Master/FX", because matches come in added order.
    const auto fx = mixer->FindMatchingGroups("Master")[2];
    // Drops the test's own reference; from here the mixer lives only through the group.
    mixer.reset();
    float level = 0;
    EXPECT_TRUE(fx->Mixer().GetFloat("FXVolume", level));
    EXPECT_FLOAT_EQ(level, -12);
    EXPECT_EQ(fx->Parent()->Path(), "Master");
}

TEST(AudioLevelTest, DecibelsMapToGainAndToTheMixerVolumeScale) {
    struct Case {
        float Db;
        float Gain;
        int Volume;
    };
    // The volume is gain * 128, rounded and capped: -20 dB gives 12.8, so 13, while 6 dB has a
    // gain near 2 but stays at 128.
    const Case cases[] = {
        {0, 1, 128}, {-6, 0.501187f, 64}, {-20, 0.1f, 13},     {-60, 0.001f, 0},
        {-80, 0, 0}, {-120, 0, 0},        {6, 1.995262f, 128},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(DbToGain(c.Db), c.Gain, 1e-5) << c.Db;
        EXPECT_EQ(MixerVolume(c.Db), c.Volume) << c.Db;
    }
    EXPECT_EQ(MixerVolume(NAN), 0);
    EXPECT_NEAR(GainToDb(0.5f), -6.0206f, 1e-4);
    EXPECT_FLOAT_EQ(GainToDb(1), 0);
    EXPECT_FLOAT_EQ(GainToDb(0), MinVolumeDb);
    // Unclamped this would be -120 dB; the floor applies to tiny gains as well as to zero.
    EXPECT_FLOAT_EQ(GainToDb(1e-6f), MinVolumeDb);
}

}  // namespace
