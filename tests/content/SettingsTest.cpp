/*
 * Runs the shipped main screen's settings against a headless loop and a save folder, checking each
 * switch's live effect, what gs.dat holds, and what comes back after a restart. StartProgram plays
 * that restart: it empties the process-wide stores, registers the content and loads the saved data
 * again, while the files stay in place. Scene objects belong to the scene it replaces, so a screen
 * or toggle found before the call must be instantiated and looked up again after it. The panel
 * tests reuse this setup and add scripted keys and pointer, a frame at a time, to follow the focus
 * and the clicks.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "bus/TARV.h"
#include "bus/TarvWrapper.h"
#include "content/GameContent.h"
#include "content/KeyRemap.h"
#include "content/ScreenTemplates.h"
#include "content/ScreenViews.h"
#include "content/SettingsToggle.h"
#include "game/DataManager.h"
#include "platform/audio/AudioMixer.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Input.h"
#include "platform/core/KeyBindings.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScaleTween.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "services/AudioData.h"
#include "tests/support/SaveFolder.h"
#include "utils/StringTable.h"

namespace {

// The shipped content's settings switches on a fresh data folder, and "restarts" that forget every
// process-wide store and load again from the same folder.
class SettingsTest : public SaveFolderTest {
protected:
    void SetUp() override {
        SaveFolderTest::SetUp();
        Time::Reset();
        // One layout unit is one pixel at this size, so the tests can compare rectangles with the
        // HudLayout constants directly.
        Camera::SetScreenSize(1080, 1920);
        EventSystem::Reset();
        // This flag is static and outlives a scene. A value left on by an earlier test would keep
        // the start button's pulse from playing here.
        ScaleTween::ReduceMotion = false;
        StartProgram();
    }
    void TearDown() override {
        // The loop was built on a reference to the scene, so it goes first; the other order would
        // leave it holding a destroyed scene for a moment.
        loop.reset();
        scene.reset();
        AudioData::Reset();
        ScaleTween::ReduceMotion = false;
        ::Text::SizeScale = 1;
        // Bindings, like the scale and motion flags above, are shared by the whole process;
        // resetting them keeps one test's choices out of the next.
        KeyBindings::Reset();
        EventSystem::Reset();
        Time::Reset();
        SaveFolderTest::TearDown();
    }

    // Text::SizeScale, ScaleTween::ReduceMotion, EventSystem and Time are not reset here. A test
    // that wants to see one of them restored from the saved settings has to put it back to its
    // default itself before calling this.
    void StartProgram() {
        loop.reset();
        scene.reset();
        AudioData::Reset();
        KeyBindings::Reset();
        DataManager::Reset();
        ResourceCatalogue::Reset();
        // A failed ASSERT leaves only this function, not the calling test, which would then go on
        // with scene and loop still null.
        ASSERT_TRUE(RegisterGameContent(RUNGWAY_ASSETS_DIR));
        {
            // The inner scope limits this capture to the data load.
            LogCapture quiet;
            DataManager::Init();
        }
        // Comes after the content and the settings are loaded: the sound test expects the mixer to
        // carry the saved switch as soon as StartProgram returns, before any screen exists.
        AudioData::Initialize();
        scene = std::make_unique<Scene>();
        loop = std::make_unique<HeadlessLoop>(*scene);
    }

    // The toggle of that name in the screen's settings panel, opened.
    SettingsToggle* Toggle(SceneObject& screen, const std::string& name) {
        // Opening happens on every lookup, so a test that cares whether the panel is closed must
        // not use this helper in between.
        if (auto* panel = screen.GetComponent<PanelSwitch>()) {
            panel->SetOpen(true);
        }
        for (SettingsToggle* t : screen.GetComponentsInChildren<SettingsToggle>(true)) {
            if (t->GetObject().Name == name) {
                return t;
            }
        }
        // ADD_FAILURE marks the test as failed but lets it run on, so the null that follows is for
        // the caller to assert on.
        ADD_FAILURE() << "no toggle " << name;
        return nullptr;
    }

    // Loads the mixer by name on each call, because StartProgram resets the catalogue and a
    // pointer kept across a restart would be stale.
    float FxLevel() const {
        // Starts at a level no test expects, so a failed read cannot pass for silence (-80) or for
        // the authored volume.
        float dB = 1000;
        EXPECT_TRUE(ResourceCatalogue::Load<AudioMixer>("AudioMixer")->GetFloat("FXVolume", dB));
        return dB;
    }

    // Members are destroyed in reverse order of declaration, so with scene declared first the loop
    // is gone before the scene it refers to.
    std::unique_ptr<Scene> scene;
    std::unique_ptr<HeadlessLoop> loop;
};

TEST_F(SettingsTest, SoundOffSilencesTheEffectsAtOnceAndStaysOffAfterARestart) {
    // Read before anything is switched, since the last check of the test compares against it after
    // the sound has been off and on again.
    const float authored = FxLevel();
    // If the authored level were already -80, the silence checks below would pass without the
    // switch doing anything.
    EXPECT_GT(authored, -80.0f);
    SceneObject* main = scene->Instantiate("MainScreen");
    ASSERT_NE(main, nullptr);
    SettingsToggle* sound = Toggle(*main, "SoundToggle");
    ASSERT_NE(sound, nullptr);
    // Goes through the button's click, so the wiring from button to toggle is covered too. No
    // frame runs before the checks, which is what "at once" in the test's name means.
    sound->GetObject().GetComponent<Button>()->Press();
    EXPECT_FALSE(DataManager::GameSettings()->EnableSounds);
    EXPECT_FLOAT_EQ(FxLevel(), -80.0f);
    EXPECT_EQ(sound->Label->GetText(), "Sound: Off");

    GameSettingsDataObject saved;
    std::string error;
    // Parses the file's own text instead of asking DataManager, so this proves that the press
    // wrote to disk and did not only change memory.
    ASSERT_TRUE(GameSettingsDataObject::Parse(Read("gs.dat"), saved, error)) << error;
    EXPECT_FALSE(saved.EnableSounds);

    StartProgram();
    EXPECT_FALSE(DataManager::GameSettings()->EnableSounds);
    // Checked before the main screen is instantiated: the saved switch must take effect without
    // the settings panel being shown.
    EXPECT_FLOAT_EQ(FxLevel(), -80.0f);
    SceneObject* again = scene->Instantiate("MainScreen");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Toggle(*again, "SoundToggle")->Label->GetText(), "Sound: Off");
    Toggle(*again, "SoundToggle")->GetObject().GetComponent<Button>()->Press();
    // The program started muted this time, yet switching on must still find the authored level and
    // not treat the muted one as the original.
    EXPECT_FLOAT_EQ(FxLevel(), authored);
}

TEST_F(SettingsTest, AnOlderSettingsFileLoadsWithTheNewSwitchesAtTheirDefaults) {
    // Holds three fields only. Music is on by default, so reading it back as off below shows that
    // the file was really used and not replaced by defaults.
    Write("gs.dat", R"({"EnableMusic": false, "EnableSounds": true, "EnableVibration": false})");
    LogCapture log;
    StartProgram();
    const GameSettingsDataObject& settings = *DataManager::GameSettings();
    EXPECT_FALSE(settings.EnableMusic);
    EXPECT_FALSE(settings.EnableVibration);
    EXPECT_FALSE(settings.LeftHanded);
    EXPECT_FALSE(settings.ReducedMotion);
    EXPECT_FALSE(settings.LargeText);
    // Absent fields do not count as damage: the file is not set aside as gs.dat.bad and no warning
    // is counted.
    EXPECT_FALSE(std::filesystem::exists(In("gs.dat.bad")));
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

// Left hand puts the stick, which moves the player, on the left; the right-handed default has it
// on the right, under the right thumb.
TEST_F(SettingsTest, LeftHandedPutsTheStickOnTheLeft) {
    SceneObject* hud = scene->Instantiate("GameHud");
    ASSERT_NE(hud, nullptr);
    // Searches and measures anew on each call, so the same name gives the new place after the
    // layout has changed. A missing name records a failure and yields (0, 0).
    auto centreOf = [&](const char* name) {
        for (RectTransform* r : hud->GetComponentsInChildren<RectTransform>(true)) {
            if (r->GetObject().Name == name) {
                return r->ScreenRect().Center();
            }
        }
        ADD_FAILURE() << name;
        return Vector2();
    };
    // The two controls mirror each other: the stick's offset is taken from the right edge and the
    // arrows' from the left, and the left-handed checks below swap the edges.
    EXPECT_NEAR(centreOf("Joystick").x, 1080 - HudLayout::StickX, 0.5f);
    EXPECT_NEAR(centreOf("DirectionButtons").x, HudLayout::ArrowsX, 0.5f);

    SceneObject* main = scene->Instantiate("MainScreen");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(Toggle(*main, "LeftHandedToggle")->Label->GetText(), "Left hand: Off (stick right)");
    Toggle(*main, "LeftHandedToggle")->Toggle();
    EXPECT_TRUE(DataManager::GameSettings()->LeftHanded);
    EXPECT_EQ(Toggle(*main, "LeftHandedToggle")->Label->GetText(), "Left hand: On (stick left)");
    // This HUD was built before the switch was flipped; hiding and showing it makes it take up the
    // new hand without being instantiated again.
    hud->SetActive(false);
    hud->SetActive(true);
    EXPECT_NEAR(centreOf("Joystick").x, HudLayout::StickX, 0.5f);
    EXPECT_NEAR(centreOf("DirectionButtons").x, 1080 - HudLayout::ArrowsX, 0.5f);
    // Only x is mirrored; the height stays the same for both hands.
    EXPECT_NEAR(centreOf("Joystick").y, HudLayout::StickY, 0.5f);
}

TEST_F(SettingsTest, LargeTextGrowsTheLabelsWithinTheirBoxesAndIsKept) {
    SceneObject* main = scene->Instantiate("MainScreen");
    ASSERT_NE(main, nullptr);
    SettingsToggle* large = Toggle(*main, "TextSizeToggle");
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(large->Label->GetText(), "Large text: Off");
    const ::Text& label = *large->Label;
    const Rect box = label.GetObject().GetComponent<RectTransform>()->LocalRect();
    // With the switch off the label is drawn at its authored size, so any growth measured later
    // comes from the switch and not from fitting the box.
    EXPECT_FLOAT_EQ(label.DrawnFontSize(box), label.FontSize);
    large->Toggle();
    EXPECT_EQ(large->Label->GetText(), "Large text: On");
    EXPECT_TRUE(DataManager::GameSettings()->LargeText);
    // Larger, but never wider or taller than its box.
    const float drawn = label.DrawnFontSize(box);
    // Asks for a real gain of over a tenth, so a label that the box holds back to almost its old
    // size fails.
    EXPECT_GT(drawn, label.FontSize * 1.1f);
    // Scales the preferred width from the authored size to the drawn one. For instance, a label
    // 300 wide at size 40 and drawn at 50 takes 300 * 50 / 40 = 375, which must fit the box.
    EXPECT_LE(label.PreferredSize().x * drawn / label.FontSize, box.width + 0.01f);
    EXPECT_LE(drawn, box.height + 0.01f);

    GameSettingsDataObject saved;
    std::string error;
    ASSERT_TRUE(GameSettingsDataObject::Parse(Read("gs.dat"), saved, error)) << error;
    EXPECT_TRUE(saved.LargeText);
    ::Text::SizeScale = 1;
    // The scale was set back to 1 just above, so finding LargeTextScale at the end shows that it
    // came from the saved setting and did not simply survive in the static.
    StartProgram();
    SceneObject* again = scene->Instantiate("MainScreen");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Toggle(*again, "TextSizeToggle")->Label->GetText(), "Large text: On");
    EXPECT_FLOAT_EQ(::Text::SizeScale, SettingsToggle::LargeTextScale);
}

TEST_F(SettingsTest, ARemappedKeyIsKeptAndBackAfterARestartAndTheDefaultsComeBack) {
    SceneObject* main = scene->Instantiate("MainScreen");
    ASSERT_NE(main, nullptr);
    // The return type is spelled out because the lambda returns both a KeyRow* and nullptr, from
    // which no single type can be deduced. Unlike Toggle, it records no failure when nothing
    // matches.
    auto row = [](SceneObject& screen, const std::string& name) -> KeyRow* {
        for (KeyRow* r : screen.GetComponentsInChildren<KeyRow>(true)) {
            if (r->GetObject().Name == name) {
                return r;
            }
        }
        return nullptr;
    };
    // Runs a frame after the press, so the panel it opens has had an update before the next
    // lookup.
    auto press = [&](SceneObject& screen, const std::string& name) {
        for (Button* b : screen.GetComponentsInChildren<Button>(true)) {
            if (b->GetObject().Name == name) {
                b->Press();
            }
        }
        loop->Run(1);
    };
    loop->Run(1);
    press(*main, "SettingsButton");
    press(*main, "KeysButton");
    KeyRow* up = row(*main, "UpKeyRow");
    KeyRow* pause = row(*main, "PauseKeyRow");
    ASSERT_TRUE(up && up->GetObject().ActiveInHierarchy()) << "the keys panel is open";
    ASSERT_NE(up, nullptr);
    ASSERT_NE(pause, nullptr);
    // The row waits for a key, and the backend names the one pressed.
    up->GetObject().GetComponent<Button>()->Press();
    EXPECT_TRUE(KeyBindings::Capturing());
    // Stands in for the backend reporting a key. The flag tells the two kinds of input apart:
    // false binds a keyboard key, true a gamepad button.
    KeyBindings::Captured({"I", false});
    loop->Run(1);
    EXPECT_EQ(KeyBindings::Of(Input::Key::Up).Keys, std::vector<std::string>{"I"});
    // Rebinding replaces only the list of the same kind, so the gamepad button for Up stays while
    // its keys become just "I".
    EXPECT_EQ(KeyBindings::Of(Input::Key::Up).Buttons, std::vector<std::string>{"dpup"});
    EXPECT_EQ(up->Label->GetText(), "Up: I");
    // A key taken by another action leaves the one that had it; a gamepad button binds the same way.
    pause->GetObject().GetComponent<Button>()->Press();
    KeyBindings::Captured({"I", false});
    // The other rows read the change by the next frame.
    loop->Run(2);
    // The pause row edits the Cancel action, which now owns "I"; a key serves one action at a
    // time, so Up is left with none.
    EXPECT_EQ(KeyBindings::Of(Input::Key::Cancel).Keys, std::vector<std::string>{"I"});
    EXPECT_TRUE(KeyBindings::Of(Input::Key::Up).Keys.empty());
    EXPECT_EQ(up->Label->GetText(), "Up: dpup") << "no key left: the row names the gamepad button";
    up->GetObject().GetComponent<Button>()->Press();
    // Gives Up a key again, so the state saved before the restart differs from the defaults in
    // three places: K for Up, and both "I" and "back" for Cancel.
    KeyBindings::Captured({"K", false});
    loop->Run(1);
    pause->GetObject().GetComponent<Button>()->Press();
    KeyBindings::Captured({"back", true});
    loop->Run(1);
    EXPECT_EQ(KeyBindings::Of(Input::Key::Cancel).Buttons, std::vector<std::string>{"back"});

    StartProgram();
    // The saved controls are not applied by the restart alone. They are checked again below, once
    // the main screen is up and its panels have been opened.
    EXPECT_EQ(KeyBindings::Of(Input::Key::Up).Keys, KeyBindings::Default(Input::Key::Up).Keys)
        << "a new process starts from the defaults";
    SceneObject* again = scene->Instantiate("MainScreen");
    ASSERT_NE(again, nullptr);
    loop->Run(1);
    press(*again, "SettingsButton");
    press(*again, "KeysButton");
    EXPECT_EQ(row(*again, "UpKeyRow")->Label->GetText(), "Up: K");
    EXPECT_EQ(KeyBindings::Of(Input::Key::Up).Keys, std::vector<std::string>{"K"});
    EXPECT_EQ(KeyBindings::Of(Input::Key::Cancel).Keys, std::vector<std::string>{"I"});
    EXPECT_EQ(KeyBindings::Of(Input::Key::Cancel).Buttons, std::vector<std::string>{"back"});
    // Down was never rebound, so restoring the saved controls must leave it exactly at its
    // default.
    EXPECT_EQ(KeyBindings::Of(Input::Key::Down), KeyBindings::Default(Input::Key::Down));

    KeyRemap::RestoreDefaults();
    // Count is the enum's end marker, so the loop covers each action, including those that this
    // test never touched.
    for (int k = 0; k < static_cast<int>(Input::Key::Count); ++k) {
        EXPECT_EQ(KeyBindings::Of(static_cast<Input::Key>(k)),
                  KeyBindings::Default(static_cast<Input::Key>(k)))
            << k;
    }
    GameSettingsDataObject saved;
    std::string error;
    ASSERT_TRUE(GameSettingsDataObject::Parse(Read("gs.dat"), saved, error)) << error;
    // Defaults are stored as no entries at all, not as a copy of the default keys.
    EXPECT_TRUE(saved.Controls.empty());
}

TEST_F(SettingsTest, TheLanguageSwitchStepsThroughTheLanguagesAndEveryLabelFollowsAndIsKept) {
    SceneObject* main = scene->Instantiate("MainScreen");
    ASSERT_NE(main, nullptr);
    loop->Run(1);
    // The panel open, as a player would have it: its labels follow on their own.
    for (Button* b : main->GetComponentsInChildren<Button>(true)) {
        if (b->GetObject().Name == "SettingsButton") {
            b->Press();
        }
    }
    loop->Run(1);
    SettingsToggle* language = Toggle(*main, "LanguageToggle");
    SettingsToggle* music = Toggle(*main, "MusicToggle");
    ASSERT_NE(language, nullptr);
    ASSERT_NE(music, nullptr);
    ASSERT_TRUE(language->GetObject().ActiveInHierarchy());
    // An empty setting means automatic, and the label names in brackets the language it resolved
    // to.
    EXPECT_EQ(language->Label->GetText(), "Language: Auto (English)");
    // One press of the switch: the setting it should store and the two labels expected after it.
    struct Step {
        const char* Setting;
        const char* Language;
        const char* Music;
    };
    const Step steps[] = {{"en", "Language: English", "Music: On"},
                          {"ru", "Язык: Русский", "Музыка: вкл."},
                          {"", "Language: Auto (English)", "Music: On"}};
    for (const Step& step : steps) {
        // The music toggle is never touched in this loop, so its changing label shows that the
        // whole panel follows the language, not just the switch pressed.
        language->Toggle();
        loop->Run(2);
        EXPECT_EQ(DataManager::GameSettings()->Language, step.Setting);
        EXPECT_EQ(language->Label->GetText(), step.Language);
        EXPECT_EQ(music->Label->GetText(), step.Music);
    }
    // The loop ended back on automatic, so two steps lead through "en" to "ru", a choice that a
    // restart could not reach by default.
    language->Toggle();
    language->Toggle();
    ASSERT_EQ(DataManager::GameSettings()->Language, "ru");
    StartProgram();
    SceneObject* again = scene->Instantiate("MainScreen");
    ASSERT_NE(again, nullptr);
    loop->Run(2);
    EXPECT_EQ(StringTable::Code(), "ru") << "the choice is kept in the settings file";
    // Checks the table itself as well as its code: the Russian template is in use and the argument
    // is put into it.
    EXPECT_EQ(StringTable::Format("Level", {"3"}), "УРОВЕНЬ 3");
}

TEST_F(SettingsTest, ReducedMotionKeepsTweensAtRest) {
    SceneObject* main = scene->Instantiate("MainScreen");
    ASSERT_NE(main, nullptr);
    ScaleTween* pulse = main->GetComponentInChildren<ScaleTween>(true);
    ASSERT_NE(pulse, nullptr);
    // The tween plays as soon as the screen is made, so the rest seen at the end is the setting's
    // doing.
    EXPECT_TRUE(pulse->IsPlaying());
    Toggle(*main, "ReducedMotionToggle")->Toggle();
    EXPECT_TRUE(ScaleTween::ReduceMotion);
    // Asks for the pulse again on purpose: with motion reduced even a fresh Play must leave it
    // stopped at full scale.
    pulse->Play();
    loop->Run(5);
    EXPECT_FALSE(pulse->IsPlaying());
    EXPECT_EQ(pulse->GetTransform().LocalScale(), Vector3::One());
}

}  // namespace

namespace {

// The main screen's settings panel driven by keys and the pointer, headless on a 1080 x 1920 screen.
class SettingsPanelTest : public SettingsTest {
protected:
    // Runs one frame with these keys held and the pointer unpressed where it last was, so tapping
    // keys does not also move the mouse.
    void Keys(std::uint32_t held) {
        loop->GetBackend().SetInputScript([=, this](Scene&) {
            Input::SetKeys(held);
            Input::SetPointer(pointer, false);
        });
        loop->Step();
    }
    // Uses two frames, down and then up. Without the released frame, two taps of one key in a row
    // would look like a single long hold.
    void Tap(Input::Key key) {
        Keys(Input::Bit(key));
        Keys(0);
    }
    // Remembers the place for later Keys frames and lets go of all keys. A click takes two calls
    // at one point, first pressed and then released.
    void Pointer(Vector2 at, bool pressed) {
        pointer = at;
        loop->GetBackend().SetInputScript([=](Scene&) {
            Input::SetKeys(0);
            Input::SetPointer(at, pressed);
        });
        loop->Step();
    }
    // Finds hidden widgets too, which lets a test fetch the settings panel while it is still
    // closed.
    SceneObject* Named(SceneObject& root, const std::string& name) {
        for (RectTransform* r : root.GetComponentsInChildren<RectTransform>(true)) {
            if (r->GetObject().Name == name) {
                return &r->GetObject();
            }
        }
        ADD_FAILURE() << "no " << name;
        return nullptr;
    }
    // Near the screen's corner, away from the buttons these tests aim at, so key taps begin with
    // nothing of theirs hovered.
    Vector2 pointer{5, 5};
};

TEST_F(SettingsPanelTest, TheOpenPanelKeepsTheFocusAndThePointerAndClosesWithItsScreen) {
    SceneObject* main = scene->Instantiate("MainScreen");
    ASSERT_NE(main, nullptr);
    loop->Step();
    SceneObject* panel = Named(*main, "SettingsPanel");
    Button* start = Named(*main, "StartButton")->GetComponent<Button>();
    Button* gear = Named(*main, "SettingsButton")->GetComponent<Button>();
    int starts = 0;
    // Counts real clicks on the button behind the panel; it must stay at 0 until the panel has
    // closed for the last time.
    start->OnClick.AddListener([&] { ++starts; });

    // Tab round the menu to the gear and Enter opens the panel, with the focus inside it.
    for (int i = 0; i < 4 && EventSystem::Selected() != gear; ++i) {
        Tap(Input::Key::Next);
    }
    // The search above gives up after four taps, so a gear that Tab cannot reach fails here
    // instead of looping for ever.
    ASSERT_EQ(EventSystem::Selected(), gear);
    Tap(Input::Key::Submit);
    ASSERT_TRUE(panel->ActiveSelf());
    ASSERT_NE(EventSystem::Selected(), nullptr);
    EXPECT_EQ(EventSystem::Selected()->GetObject().Name, "MusicToggle");

    // Tab, and the D-pad down and up, visit the panel's ten buttons and nothing else.
    for (const Input::Key key : {Input::Key::Next, Input::Key::Down, Input::Key::Up}) {
        // A set drops repeats: fourteen taps round ten buttons come back to four of them, and the
        // size is still 10. A smaller size means a button was skipped.
        std::set<std::string> visited;
        for (int i = 0; i < 14; ++i) {
            Tap(key);
            Selectable* focus = EventSystem::Selected();
            ASSERT_NE(focus, nullptr);
            EXPECT_TRUE(focus->GetObject().GetTransform().IsChildOf(panel->GetTransform()))
                << "the focus left the panel for " << focus->GetObject().Name;
            visited.insert(focus->GetObject().Name);
        }
        EXPECT_EQ(visited.size(), 10u) << static_cast<int>(key);
    }

    // A click on the start button behind the panel lands on the backdrop.
    const Vector2 startCentre = start->GetObject().GetComponent<RectTransform>()->ScreenRect().Center();
    Pointer(startCentre, true);
    Pointer(startCentre, false);
    EXPECT_EQ(starts, 0);
    EXPECT_TRUE(panel->ActiveSelf());

    // The click took the focus away; Tab brings it back inside, to the first toggle, and Enter
    // presses that toggle, never the start button behind.
    EXPECT_EQ(EventSystem::Selected(), nullptr);
    Tap(Input::Key::Next);
    ASSERT_NE(EventSystem::Selected(), nullptr);
    EXPECT_EQ(EventSystem::Selected()->GetObject().Name, "MusicToggle");
    // Compared with the value after Enter, so the check holds whichever way the switch was set
    // before.
    const bool music = DataManager::GameSettings()->EnableMusic;
    Tap(Input::Key::Submit);
    EXPECT_NE(DataManager::GameSettings()->EnableMusic, music);
    EXPECT_EQ(starts, 0);
    // Up from the first button wraps to OK, which closes the panel and gives the focus back to the gear.
    Tap(Input::Key::Up);
    EXPECT_EQ(EventSystem::Selected()->GetObject().Name, "CloseButton");
    Tap(Input::Key::Submit);
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_EQ(EventSystem::Selected(), gear);
    EXPECT_EQ(starts, 0);

    // With nothing focused, Enter in the open panel is its OK.
    gear->Press();
    // Opening the panel moved the focus inside, so it has to be cleared by hand to reach the case
    // of Enter with no selection.
    EventSystem::SetSelected(nullptr);
    ASSERT_TRUE(panel->ActiveSelf());
    Tap(Input::Key::Submit);
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_EQ(starts, 0);

    // The panel open when its screen hides is closed at the next visit.
    gear->Press();
    ASSERT_TRUE(panel->ActiveSelf());
    // Hides the whole screen without closing the panel first, then runs a frame in each state so
    // both changes are taken in.
    main->SetActive(false);
    loop->Step();
    main->SetActive(true);
    loop->Step();
    EXPECT_FALSE(panel->ActiveSelf());
    // With the panel closed the start button takes the pointer again.
    Pointer(startCentre, true);
    Pointer(startCentre, false);
    // The same point that gave no start earlier now gives exactly one, which proves that the open
    // panel blocked the earlier click and that the point was not simply off the button.
    EXPECT_EQ(starts, 1);
}

TEST_F(SettingsPanelTest, TheKeysDialogOverTheSettingsKeepsTheFocusAndClosesBackToThem) {
    SceneObject* main = scene->Instantiate("MainScreen");
    ASSERT_NE(main, nullptr);
    loop->Step();
    main->GetComponent<PanelSwitch>()->SetOpen(true);
    loop->Step();
    Button* keys = Named(*main, "KeysButton")->GetComponent<Button>();
    // The focus is put on the button before Enter so that the dialog has an opener to return to,
    // which the last check relies on.
    keys->Select();
    Tap(Input::Key::Submit);
    SceneObject* dialog = Named(*main, "KeysPanel");
    ASSERT_TRUE(dialog->ActiveInHierarchy());
    ASSERT_NE(EventSystem::Selected(), nullptr);
    EXPECT_EQ(EventSystem::Selected()->GetObject().Name, "UpKeyRow");
    // Tab and the D-pad visit the dialog's eight buttons and none of the settings behind it.
    for (const Input::Key key : {Input::Key::Next, Input::Key::Down, Input::Key::Up}) {
        std::set<std::string> visited;
        // Sixteen taps go twice round the eight buttons, so the step from the last back to the
        // first is covered for each key.
        for (int i = 0; i < 16; ++i) {
            Tap(key);
            Selectable* focus = EventSystem::Selected();
            ASSERT_NE(focus, nullptr);
            EXPECT_TRUE(focus->GetObject().GetTransform().IsChildOf(dialog->GetTransform()))
                << "the focus left the keys dialog for " << focus->GetObject().Name;
            visited.insert(focus->GetObject().Name);
        }
        EXPECT_EQ(visited.size(), 8u) << static_cast<int>(key);
    }
    // Enter presses the dialog's OK: back to the settings, with the focus on the button that
    // opened it.
    Named(*main, "KeysCloseButton")->GetComponent<Button>()->Select();
    Tap(Input::Key::Submit);
    EXPECT_FALSE(dialog->ActiveInHierarchy());
    // Closing the dialog takes away one layer only; the settings panel under it must still be
    // open.
    EXPECT_TRUE(Named(*main, "SettingsPanel")->ActiveInHierarchy());
    EXPECT_EQ(EventSystem::Selected(), keys);
}

TEST_F(SettingsPanelTest, TheMouseOverAButtonHighlightsItAndTheFocusShowsItsRing) {
    SceneObject* main = scene->Instantiate("MainScreen");
    ASSERT_NE(main, nullptr);
    loop->Step();
    main->GetComponent<PanelSwitch>()->SetOpen(true);
    loop->Step();
    Button* music = Named(*main, "MusicToggle")->GetComponent<Button>();
    Button* sound = Named(*main, "SoundToggle")->GetComponent<Button>();
    const Vector2 over = music->GetObject().GetComponent<RectTransform>()->ScreenRect().Center();
    // Moves without pressing: hovering alone highlights a button.
    Pointer(over, false);
    EXPECT_TRUE(music->IsHovered());
    EXPECT_EQ(music->CurrentState(), Selectable::SelectionState::Highlighted);
    EXPECT_EQ(sound->CurrentState(), Selectable::SelectionState::Normal);
    // Moving straight from one toggle to the next must end the first hover in the same frame that
    // starts the second.
    Pointer(sound->GetObject().GetComponent<RectTransform>()->ScreenRect().Center(), false);
    EXPECT_FALSE(music->IsHovered());
    EXPECT_TRUE(sound->IsHovered());

    // The ring is drawn only on the focused button.
    ASSERT_NE(music->FocusMark.Get(), nullptr);
    // The pointer has been over this button and is now over the other, and neither was focused:
    // hovering alone must not switch the ring on.
    EXPECT_FALSE(music->FocusMark->IsEnabled());
    music->Select();
    EXPECT_TRUE(music->FocusMark->IsEnabled());
    EXPECT_FALSE(sound->FocusMark->IsEnabled());
    // Selecting one button takes the focus from the other, so its ring goes out at once, with no
    // frame run in between.
    sound->Select();
    EXPECT_FALSE(music->FocusMark->IsEnabled());
    EXPECT_TRUE(sound->FocusMark->IsEnabled());
}

}  // namespace
