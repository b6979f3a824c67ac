/*
 * Checks that the settings switches act at once, reach the data folder and come back after a
 * restart. Every test begins with StartProgram, called last in SetUp; calling it again destroys
 * the scene, forgets the loaded stores and reads the same folder anew. Tests instantiate a screen,
 * find a switch in it through Toggle, work it, and then read the outcome from DataManager, the
 * audio mixer, the HUD layout or the ScaleTween flag. Pointers into a screen stop being valid at
 * the next StartProgram.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "bus/TARV.h"
#include "bus/TarvWrapper.h"
#include "content/GameContent.h"
#include "content/ScreenTemplates.h"
#include "content/ScreenViews.h"
#include "content/SettingsToggle.h"
#include "game/DataManager.h"
#include "platform/audio/AudioMixer.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScaleTween.h"
#include "platform/ui/Text.h"
#include "services/AudioData.h"
#include "tests/game/SaveTestSupport.h"

namespace {

// The shipped content's settings switches on a fresh data folder, and "restarts" that forget every
// process-wide store and load again from the same folder.
class SettingsTest : public SaveFolderTest {
protected:
    // The base class goes first because StartProgram, the last step, already loads from its
    // folder.
    void SetUp() override {
        SaveFolderTest::SetUp();
        Time::Reset();
        // LeftHandedSwapsTheStickAndTheDirectionButtons mirrors positions against this width of
        // 1080.
        Camera::SetScreenSize(1080, 1920);
        EventSystem::Reset();
        // A static flag: ReducedMotionKeepsTweensAtRest turns it on, and without this reset it
        // would carry over into the next test.
        ScaleTween::ReduceMotion = false;
        StartProgram();
    }
    void TearDown() override {
        loop.reset();
        scene.reset();
        AudioData::Reset();
        ScaleTween::ReduceMotion = false;
        EventSystem::Reset();
        Time::Reset();
        SaveFolderTest::TearDown();
    }

    // The saved settings are loaded before AudioData starts, and a restart with sound off must
    // come up silent. If registration fails, the ASSERT returns from this function with scene and
    // loop still null; called from SetUp, gtest then skips the test body.
    void StartProgram() {
        loop.reset();
        scene.reset();
        AudioData::Reset();
        DataManager::Reset();
        ResourceCatalogue::Reset();
        ASSERT_TRUE(RegisterGameContent(RUNGWAY_ASSETS_DIR));
        {
            LogCapture quiet;
            DataManager::Init();
        }
        AudioData::Initialize();
        scene = std::make_unique<Scene>();
        loop = std::make_unique<HeadlessLoop>(*scene);
    }

    // The toggle of that name in the screen's settings panel, opened.
    SettingsToggle* Toggle(SceneObject& screen, const std::string& name) {
        if (auto* panel = screen.GetComponent<PanelSwitch>()) {
            panel->SetOpen(true);
        }
        for (SettingsToggle* t : screen.GetComponentsInChildren<SettingsToggle>(true)) {
            if (t->GetObject().Name == name) {
                return t;
            }
        }
        // ASSERT macros need a function that returns void, so an unknown name is recorded as a
        // failure and the caller gets null.
        ADD_FAILURE() << "no toggle " << name;
        return nullptr;
    }

    float FxLevel() const {
        // A failed lookup that leaves 1000 in place cannot be mistaken for the -80 dB the tests
        // expect of silence.
        float dB = 1000;
        EXPECT_TRUE(ResourceCatalogue::Load<AudioMixer>("AudioMixer")->GetFloat("FXVolume", dB));
        return dB;
    }

    // Declared before loop, which is built on it, so default destruction also takes the loop
    // first.
    std::unique_ptr<Scene> scene;
    std::unique_ptr<HeadlessLoop> loop;
};

TEST_F(SettingsTest, SoundOffSilencesTheEffectsAtOnceAndStaysOffAfterARestart) {
    // Read before the press, because the last line of the test compares against it; being above
    // -80 shows the effects were audible to begin with.
    const float authored = FxLevel();
    EXPECT_GT(authored, -80.0f);
    SceneObject* main = scene->Instantiate("MainScreen");
    ASSERT_NE(main, nullptr);
    SettingsToggle* sound = Toggle(*main, "SoundToggle");
    ASSERT_NE(sound, nullptr);
    sound->GetObject().GetComponent<Button>()->Press();
    EXPECT_FALSE(DataManager::GameSettings()->EnableSounds);
    EXPECT_FLOAT_EQ(FxLevel(), -80.0f);
    EXPECT_EQ(sound->Label->GetText(), "Sound: Off");

    // Reading the file back before any restart shows that the press itself saved the setting.
    GameSettingsDataObject saved;
    std::string error;
    ASSERT_TRUE(GameSettingsDataObject::Parse(Read("gs.dat"), saved, error)) << error;
    EXPECT_FALSE(saved.EnableSounds);

    StartProgram();
    EXPECT_FALSE(DataManager::GameSettings()->EnableSounds);
    EXPECT_FLOAT_EQ(FxLevel(), -80.0f);
    // The restart destroyed the first screen, so main and sound must not be used from here on.
    SceneObject* again = scene->Instantiate("MainScreen");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Toggle(*again, "SoundToggle")->Label->GetText(), "Sound: Off");
    // The program started muted this time, so switching on has to bring back the authored level
    // and not the -80 dB it came up with.
    Toggle(*again, "SoundToggle")->GetObject().GetComponent<Button>()->Press();
    EXPECT_FLOAT_EQ(FxLevel(), authored);
}

TEST_F(SettingsTest, AnOlderSettingsFileLoadsWithTheNewSwitchesAtTheirDefaults) {
    // SetUp has already loaded once, so the file takes effect at the StartProgram below. It lacks
    // LeftHanded and ReducedMotion.
    Write("gs.dat", R"({"EnableMusic": false, "EnableSounds": true, "EnableVibration": false})");
    LogCapture log;
    StartProgram();
    const GameSettingsDataObject& settings = *DataManager::GameSettings();
    EXPECT_FALSE(settings.EnableMusic);
    EXPECT_FALSE(settings.EnableVibration);
    EXPECT_FALSE(settings.LeftHanded);
    EXPECT_FALSE(settings.ReducedMotion);
    EXPECT_FALSE(std::filesystem::exists(In("gs.dat.bad")));
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(SettingsTest, LeftHandedSwapsTheStickAndTheDirectionButtons) {
    SceneObject* hud = scene->Instantiate("GameHud");
    ASSERT_NE(hud, nullptr);
    // Looks the element up again on each call, so the result is its position at that moment.
    auto centreOf = [&](const char* name) {
        for (RectTransform* r : hud->GetComponentsInChildren<RectTransform>(true)) {
            if (r->GetObject().Name == name) {
                return r->ScreenRect().Center();
            }
        }
        ADD_FAILURE() << name;
        return Vector2();
    };
    EXPECT_NEAR(centreOf("Joystick").x, HudLayout::StickX, 0.5f);
    // ArrowsX counts from the right edge here and from the left edge once swapped; StickX does the
    // reverse. A stick 200 from the left would move to 1080 - 200 = 880.
    EXPECT_NEAR(centreOf("DirectionButtons").x, 1080 - HudLayout::ArrowsX, 0.5f);

    SceneObject* main = scene->Instantiate("MainScreen");
    ASSERT_NE(main, nullptr);
    Toggle(*main, "LeftHandedToggle")->Toggle();
    EXPECT_TRUE(DataManager::GameSettings()->LeftHanded);
    // The HUD was live when the setting changed, so it is switched off and on before its layout is
    // measured again.
    hud->SetActive(false);
    hud->SetActive(true);
    EXPECT_NEAR(centreOf("Joystick").x, 1080 - HudLayout::StickX, 0.5f);
    EXPECT_NEAR(centreOf("DirectionButtons").x, HudLayout::ArrowsX, 0.5f);
    EXPECT_NEAR(centreOf("Joystick").y, HudLayout::StickY, 0.5f);
}

TEST_F(SettingsTest, ReducedMotionKeepsTweensAtRest) {
    SceneObject* main = scene->Instantiate("MainScreen");
    ASSERT_NE(main, nullptr);
    ScaleTween* pulse = main->GetComponentInChildren<ScaleTween>(true);
    ASSERT_NE(pulse, nullptr);
    // The tween has to be running beforehand, or finding it stopped later would prove nothing.
    EXPECT_TRUE(pulse->IsPlaying());
    Toggle(*main, "ReducedMotionToggle")->Toggle();
    EXPECT_TRUE(ScaleTween::ReduceMotion);
    // Even an explicit Play must leave it stopped at its normal size while the flag is on.
    pulse->Play();
    loop->Run(5);
    EXPECT_FALSE(pulse->IsPlaying());
    EXPECT_EQ(pulse->GetTransform().LocalScale(), Vector3::One());
}

}  // namespace
