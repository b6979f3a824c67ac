/*
 * Checks how the saved sound settings reach the mixer's levels, how clips are found, and how a
 * sound request becomes playback on a scene object. The first fixture fills the resource catalogue
 * with one mixer and one clip and then starts the game data, since the audio code finds its assets
 * by name. The second adds a scene, a stepped loop and a recording device, so that what was
 * started, changed or stopped can be read back without real sound. Shared static state (audio
 * data, time, settings) is reset around each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bus/LogSystem.h"
#include "bus/TARV.h"
#include "game/DataManager.h"
#include "messages/GameDataMessages.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/ResourceCatalogue.h"
#include "platform/scene/Scene.h"
#include "services/AudioData.h"
#include "services/SFXEntity.h"
#include "tests/platform/audio/RecordingAudioDevice.h"
#include "tests/support/BaseData.h"
#include "tests/support/SaveFolder.h"

namespace {

using Assets::Scripts::Interfaces::SoundPlay_Message;
using Assets::Scripts::Manager::SFXEntity;
using SoundEffect = AudioData::SoundEffect;
using SoundEventType = SFXEntity::SoundEventType;
using Kind = RecordingAudioDevice::Kind;

// The two levels differ from each other, so a channel that is wired to the other one's group or
// parameter fails the comparisons.
constexpr float kAuthoredMusicDb = -5;
constexpr float kAuthoredFxDb = -3;

// A first run of the game (settings all on) with the mixer and the click clip in the catalogue.
class AudioTest : public SaveFolderTest {
protected:
    void SetUp() override {
        SaveFolderTest::SetUp();
        AudioData::Reset();
        Time::Reset();
        // At 50 frames a second a step is 0.02 s, so the click clip below, 4410 samples at 44100
        // Hz or 0.1 s, lasts about five steps.
        Time::SetTargetFrameRate(50);
        RegisterMixer();
        ResourceCatalogue::RegisterAsset<AudioClip>("silence",
                                                    AudioClip::Create("silence", 4410, 1, 44100, false));
        test_data::RegisterGameData(0);
        LogCapture firstRun;
        DataManager::Init();
    }

    void TearDown() override {
        AudioData::Reset();
        Time::Reset();
        SaveFolderTest::TearDown();
    }

    // Builds a fresh mixer at the authored levels and keeps it in the fixture, so that Level()
    // reads the same object the catalogue hands out. Call AudioData::Reset() as well when
    // replacing a mixer, or the audio code may go on using the one it already loaded.
    void RegisterMixer() {
        mixer = AudioMixer::Create("AudioMixer");
        mixer->AddGroup("Master");
        mixer->AddGroup("Master/Music", kAuthoredMusicDb);
        mixer->AddGroup("Master/FX", kAuthoredFxDb);
        mixer->ExposeVolume("MusicVolume", "Master/Music");
        mixer->ExposeVolume("FXVolume", "Master/FX");
        ResourceCatalogue::RegisterAsset<AudioMixer>("AudioMixer", mixer);
    }

    // The start value of 1000 matches no level a test expects, so a parameter that is not exposed
    // also fails the caller's comparison.
    float Level(const char* parameter) const {
        float dB = 1000;
        EXPECT_TRUE(mixer->GetFloat(parameter, dB)) << parameter;
        return dB;
    }

    // Asks DataManager at each call instead of keeping a reference, because one test resets and
    // reloads the data midway.
    static GameSettingsDataObject& Settings() { return *DataManager::GameSettings(); }

    std::shared_ptr<AudioMixer> mixer;
};

TEST_F(AudioTest, ASwitchedOffChannelIsSilentUntilItsToggleRestoresTheAuthoredLevel) {
    struct Case {
        bool Sounds, Music;
    };
    // Case {false, true} as an example: after Initialize the effects are at MinVolumeDb and the
    // music at -5. The first EnableSFX brings the effects to -3, EnableMusic silences the music,
    // and the second pair of calls puts both back where they began.
    for (const Case& c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
        AudioData::Reset();
        // The toggles write into the mixer, so a case that ended silent would leave MinVolumeDb
        // where the next one has to find the authored level.
        RegisterMixer();
        Settings().EnableSounds = c.Sounds;
        Settings().EnableMusic = c.Music;
        AudioData::Initialize();
        const std::string name =
            std::string("sounds ") + (c.Sounds ? "on" : "off") + ", music " + (c.Music ? "on" : "off");
        EXPECT_EQ(Level("FXVolume"), c.Sounds ? kAuthoredFxDb : MinVolumeDb) << name;
        EXPECT_EQ(Level("MusicVolume"), c.Music ? kAuthoredMusicDb : MinVolumeDb) << name;

        // Despite its name this call flips the setting: with sounds on, it switches them off. The
        // music level must not move with it.
        AudioData::EnableSFX();
        EXPECT_EQ(Settings().EnableSounds, !c.Sounds) << name;
        EXPECT_EQ(Level("FXVolume"), c.Sounds ? MinVolumeDb : kAuthoredFxDb) << name;
        EXPECT_EQ(Level("MusicVolume"), c.Music ? kAuthoredMusicDb : MinVolumeDb) << name;

        AudioData::EnableMusic();
        EXPECT_EQ(Settings().EnableMusic, !c.Music) << name;
        EXPECT_EQ(Level("MusicVolume"), c.Music ? MinVolumeDb : kAuthoredMusicDb) << name;

        AudioData::EnableSFX();
        AudioData::EnableMusic();
        EXPECT_EQ(Level("FXVolume"), c.Sounds ? kAuthoredFxDb : MinVolumeDb) << name;
        EXPECT_EQ(Level("MusicVolume"), c.Music ? kAuthoredMusicDb : MinVolumeDb) << name;
    }
    ASSERT_EQ(AudioData::MasterMixer()->Path(), "Master");
    EXPECT_EQ(AudioData::MusicMixer()->Path(), "Master/Music");
    EXPECT_EQ(AudioData::SFXMixer()->Path(), "Master/FX");

    // The toggles never saved: a new run reads the first run's settings.
    AudioData::EnableSFX();
    DataManager::Reset();
    DataManager::Init();
    EXPECT_TRUE(Settings().EnableSounds);
    // The last case left music off in memory, so finding it on shows that the settings were read
    // anew.
    EXPECT_TRUE(Settings().EnableMusic);
}

TEST_F(AudioTest, AMissingClipIsLoggedAndFallsBackToTheErrorClip) {
    struct Case {
        SoundEffect Effect;
        int Index;
        const char* Clip;
        const char* Line;
    };
    // The click list holds one clip, so 0 is its last valid index and 1 the first past the end.
    // Index -1 asks for no particular clip: it is served from a filled list, and on an empty one
    // it is logged as an empty list rather than as a missing index.
    const Case cases[] = {
        {SoundEffect::UI_Click, -1, "silence", nullptr},
        {SoundEffect::UI_Click, 0, "silence", nullptr},
        {SoundEffect::UI_Click, 1, "error", "Index 1 not found in UI_Click list"},
        {SoundEffect::UI_Click, 12, "error", "Index 12 not found in UI_Click list"},
        {SoundEffect::NONE, -1, "error", "Audio clips of NONE list is empty"},
        {SoundEffect::NONE, 0, "error", "Index 0 not found in NONE list"},
    };
    // The lines are very important: they pass the strictest threshold.
    LogSystem::LogImportanceParam = LogSystem::LogImportance::veryImportant;
    // Takes the line logged by fetching the error clip below, which is kept so that each later
    // fallback can be compared with it by pointer: one shared clip, not a new one per failure.
    LogCapture first;
    const auto errorClip = AudioData::GetAudioClip(SoundEffect::NONE, 0);
    for (const Case& c : cases) {
        LogCapture log;
        const auto clip = AudioData::GetAudioClip(c.Effect, c.Index);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->Name(), c.Clip) << c.Index;
        if (!c.Line) {
            EXPECT_TRUE(log.Entries().empty()) << c.Index;
            EXPECT_EQ(clip, ResourceCatalogue::Load<AudioClip>("silence"));
            continue;
        }
        EXPECT_EQ(clip, errorClip);
        ASSERT_EQ(log.Entries().size(), 1u) << c.Line;
        EXPECT_EQ(log.Entries()[0].Text, c.Line);
        EXPECT_EQ(log.Entries()[0].Level, LogLevel::Error);
    }
    EXPECT_EQ(errorClip->Samples(), 1);
    EXPECT_EQ(errorClip->Channels(), 1);
    EXPECT_EQ(errorClip->Frequency(), 44100);
    EXPECT_FALSE(errorClip->IsStreamed());
}

TEST_F(AudioTest, MissingAssetsAreLoggedOnceAndLeaveTheGameSilentButRunning) {
    ResourceCatalogue::Reset();
    // Comes after the catalogue is emptied, so that the next request loads again and finds
    // nothing.
    AudioData::Reset();
    LogCapture log;
    EXPECT_EQ(AudioData::GetAudioClip(SoundEffect::UI_Click, -1)->Name(), "error");
    EXPECT_TRUE(log.Contains("the clip \"silence\" is not in the resource catalogue"));
    EXPECT_TRUE(log.Contains("the mixer \"AudioMixer\" is not in the resource catalogue"));
    EXPECT_TRUE(log.Contains("Audio clips of UI_Click list is empty"));
    EXPECT_EQ(AudioData::MasterMixer(), nullptr);
    AudioData::Initialize();
    AudioData::EnableSFX();
    EXPECT_FALSE(Settings().EnableSounds);
    // Still the three lines of the first request: asking for the mixer, initializing and toggling
    // added none, though the toggle did flip the setting.
    EXPECT_EQ(log.Entries().size(), 3u);

    // A mixer without the three groups is named with what it has.
    auto flat = AudioMixer::Create("AudioMixer");
    flat->AddGroup("Master");
    ResourceCatalogue::RegisterAsset<AudioMixer>("AudioMixer", flat);
    AudioData::Reset();
    log.Clear();
    EXPECT_EQ(AudioData::SFXMixer(), nullptr);
    EXPECT_TRUE(log.Contains("the mixer \"AudioMixer\" has 1 groups matching \"Master\""));
}

// A scene with the game's sound object: an authored source and the entity beside it.
class SFXEntityTest : public AudioTest {
protected:
    // The base goes first because it registers the mixer and the clip. The device and the audio
    // data are ready before the sound object is made, whose source is expected to be routed to the
    // effects group.
    void SetUp() override {
        AudioTest::SetUp();
        scene = std::make_unique<Scene>();
        loop = std::make_unique<HeadlessLoop>(*scene);
        scene->GetOrAddSystem<AudioSystem>().SetDevice(device);
        AudioData::Initialize();
        entity = &AddSoundObject("Sound");
    }

    // Tears down in reverse: the loop runs on the scene, and the scene's sources use the mixer
    // groups that the base then resets.
    void TearDown() override {
        loop.reset();
        scene.reset();
        AudioTest::TearDown();
    }

    // The source is added before the entity, which takes it as the first of its pool. Blend,
    // rolloff and distances are given values that the pool test looks for on the sources added
    // later.
    SFXEntity& AddSoundObject(const char* name) {
        SceneObject& object = scene->CreateObject(name);
        AudioSource& authored = object.AddComponent<AudioSource>();
        authored.SpatialBlend = 0.7f;
        authored.RolloffMode = AudioRolloffMode::Linear;
        authored.MinDistance = 2;
        authored.MaxDistance = 40;
        authored.Volume = 0.3f;
        return object.AddComponent<SFXEntity>();
    }

    static SoundPlay_Message Click(const SFXEntity& target, float volume = 1) {
        return SoundPlay_Message(target.GetObject().GetInstanceID(), SoundEffect::UI_Click,
                                 SoundEventType::PlayWithCustomVolume, -1, volume);
    }

    static void Emit(const SoundPlay_Message& message) {
        TARV::Emit(TARV::Events::SoundPlay, std::make_shared<SoundPlay_Message>(message));
    }

    // One flag per source in pool order, so the vector's length also tells how far the pool has
    // grown. An empty reference counts as not playing.
    static std::vector<bool> Playing(const SFXEntity& target) {
        std::vector<bool> playing;
        for (const Ref<AudioSource>& source : target.AudioSources()) {
            playing.push_back(source && source->IsPlaying());
        }
        return playing;
    }

    std::shared_ptr<RecordingAudioDevice> device = std::make_shared<RecordingAudioDevice>();
    std::unique_ptr<Scene> scene;
    std::unique_ptr<HeadlessLoop> loop;
    SFXEntity* entity = nullptr;
};

TEST_F(SFXEntityTest, OverlappingClicksGrowThePoolAndLaterOnesReuseIdleSources) {
    ASSERT_EQ(entity->AudioSources().size(), 1u);
    const AudioSource& authored = *entity->AudioSources()[0];
    EXPECT_EQ(&authored, entity->GetObject().GetComponent<AudioSource>());
    EXPECT_EQ(authored.OutputAudioMixerGroup, AudioData::SFXMixer());

    // Three clicks within the 0.1 s of one click sound.
    for (int click = 0; click < 3; ++click) {
        Emit(Click(*entity));
        loop->Step();
    }
    ASSERT_EQ(Playing(*entity), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(entity->GetObject().GetComponents<AudioSource>().size(), 3u);
    for (std::size_t i = 1; i < 3; ++i) {
        const AudioSource& added = *entity->AudioSources()[i];
        EXPECT_FLOAT_EQ(added.SpatialBlend, 0.7f);
        EXPECT_EQ(added.RolloffMode, AudioRolloffMode::Linear);
        EXPECT_FLOAT_EQ(added.MinDistance, 2);
        EXPECT_FLOAT_EQ(added.MaxDistance, 40);
        EXPECT_EQ(added.OutputAudioMixerGroup, AudioData::SFXMixer());
    }
    for (const auto& start : device->Of(Kind::Start)) {
        EXPECT_EQ(start.Clip, "silence");
    }

    loop->RunSeconds(0.1f);
    EXPECT_EQ(Playing(*entity), (std::vector<bool>{false, false, false}));
    // No step runs between these clicks: a source must count as busy as soon as it is started, or
    // all three would land on the first.
    for (int click = 0; click < 3; ++click) {
        Emit(Click(*entity));
    }
    EXPECT_EQ(Playing(*entity), (std::vector<bool>{true, true, true}));

    loop->RunSeconds(0.1f);
    Emit(Click(*entity));
    EXPECT_EQ(Playing(*entity), (std::vector<bool>{true, false, false}));
    // Three starts, three more on the reused sources, and the last single click: 3 + 3 + 1 = 7.
    EXPECT_EQ(device->Of(Kind::Start).size(), 7u);
}

TEST_F(SFXEntityTest, ARequestPlaysOnlyOnTheObjectItNames) {
    SFXEntity& other = AddSoundObject("OtherSound");
    Emit(Click(other));
    EXPECT_EQ(Playing(*entity), std::vector<bool>{false});
    EXPECT_EQ(Playing(other), std::vector<bool>{true});

    SoundPlay_Message stray = Click(*entity);
    stray.ObjectId = -7;
    // Handed straight to the entity, past the bus, so the entity itself has to compare the id. The
    // lines below send the same request over the bus, then a message of another type under the
    // same event.
    entity->I_SoundPlay(stray);
    Emit(stray);
    TARV::Emit(TARV::Events::SoundPlay, std::make_shared<PositionRecord>());
    EXPECT_EQ(Playing(*entity), std::vector<bool>{false});
    // The one start is the click on the other object.
    EXPECT_EQ(device->Of(Kind::Start).size(), 1u);
    EXPECT_TRUE(TARV::IsRegistered(*entity));
    EXPECT_TRUE(TARV::IsRegistered(other));
}

TEST_F(SFXEntityTest, AClickSoundsAtItsVolumeTwiceOverThroughTheEffectsLevel) {
    entity->I_SoundPlay(Click(*entity, 0.5f));
    const auto starts = device->Of(Kind::Start);
    ASSERT_EQ(starts.size(), 1u);
    // The volume counts once on the source and once more for the shot: 0.5 * 0.5 = 0.25, about -12
    // dB, and the effects level of -3 makes it about -15 dB.
    EXPECT_NEAR(starts[0].Settings.GainDb, GainToDb(0.25f) + kAuthoredFxDb, 1e-3);
    EXPECT_FLOAT_EQ(entity->AudioSources()[0]->Volume, 0.5f);

    AudioData::EnableSFX();
    // The new level reaches the sound already playing on the next step, as a single change of
    // settings.
    loop->Step();
    const auto applied = device->Of(Kind::Apply);
    ASSERT_EQ(applied.size(), 1u);
    // The click's own gain would take the sum below MinVolumeDb, so this equality also shows that
    // the result is held at that floor.
    EXPECT_EQ(applied[0].Settings.GainDb, MinVolumeDb);
}

// Pause and Stop take an idle source from the pool, so they do not reach a sound that is playing.
TEST_F(SFXEntityTest, PlayLoopLoopsTheClipAndALaterStopReachesAnIdleSource) {
    SoundPlay_Message request = Click(*entity);
    request.SoundEventType = SoundEventType::PlayLoop;
    request.TrackNumber = 0;
    entity->I_SoundPlay(request);
    const AudioSource& looping = *entity->AudioSources()[0];
    EXPECT_EQ(looping.Clip, ResourceCatalogue::Load<AudioClip>("silence"));
    EXPECT_TRUE(looping.Loop);
    // Ten times the clip's 0.1 s, so only a looping source can still be playing.
    loop->RunSeconds(1);
    EXPECT_TRUE(looping.IsPlaying());

    for (SoundEventType type : {SoundEventType::Stop, SoundEventType::Pause}) {
        request.SoundEventType = type;
        entity->I_SoundPlay(request);
    }
    // Stop found the only source busy and grew the pool by a second one; Pause then took that same
    // idle source, so there are two entries and not three.
    ASSERT_EQ(Playing(*entity), (std::vector<bool>{true, false}));
    EXPECT_FALSE(entity->AudioSources()[1]->Loop);
    EXPECT_TRUE(device->Of(Kind::Stop).empty());
}

}  // namespace
