/*
 * Drives the UI and scene widgets with simulated pointer frames and bus messages, and checks what
 * they show and what they emit. Set-up plays a first run of the game's data and audio services
 * over a temporary save folder, then builds a scene, a canvas and a recorder on the bus. Input
 * goes frame by frame through the loop, so press, hold and release timing follows the frame rate a
 * test chooses. Messages act on widgets that were given an address and initialised beforehand.
 * Times and expected values are worked out from frames of fixed length.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bus/TARV.h"
#include "entities/MultiImageButton.h"
#include "entities/TARVGOEntityButton.h"
#include "entities/TARVUIEntityButton.h"
#include "entities/TARVUIEntityGrid.h"
#include "entities/TARVUIEntitySimpleGrid.h"
#include "entities/TARVUIEntityWidgets.h"
#include "game/DataManager.h"
#include "messages/Messages.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PointerInput.h"
#include "platform/render/Billboards.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Texture.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "services/AudioData.h"
#include "services/SFXEntity.h"
#include "tests/platform/audio/RecordingAudioDevice.h"
#include "tests/support/BaseData.h"
#include "tests/support/SaveFolder.h"
#include "tests/support/UITestSupport.h"

using namespace Assets::Scripts::Interfaces;
using namespace Assets::Scripts::Entities::UI::Components;
using Assets::Scripts::Entities::Components::TARVGOEntityButton;
using Assets::Scripts::Manager::SFXEntity;

namespace {

// Button reports and two click events, each as "<what> <frame>".
class WidgetRecorder : public TARVListener,
                       public IUIPointerDown,
                       public IUIPointerUp,
                       public IUIHold,
                       public IStartGame_ButtonClicked {
public:
    std::vector<std::string> Seen;
    // The fixture raises this before it steps the loop, so reports from the first frame of a test
    // read 1.
    int Frame = 0;

    void GetInterfaceListeners(TARVListenerTable& table) override {
        table.Add<IUIPointerDown, IUIPointerUp, IUIHold, IStartGame_ButtonClicked>(this);
    }
    void I_UIPointerDown(const TARVPayload&) override { Seen.push_back("down " + std::to_string(Frame)); }
    void I_UIPointerUp(const TARVPayload&) override { Seen.push_back("up " + std::to_string(Frame)); }
    void I_UIHold(const TARVPayload&) override { Seen.push_back("hold " + std::to_string(Frame)); }
    void I_StartGame_ButtonClicked(const TARVPayload& data) override {
        auto* custom = PayloadAs<EntityCustomData>(data);
        // The number here is the custom id, not the frame. A payload that is missing or of another
        // type shows up as -99, an id no test uses.
        Seen.push_back("start " + std::to_string(custom ? custom->CustomId : -99));
    }
};

class ScrollRecorder : public TARVListener, public IScrollUpdate {
public:
    std::vector<int> Ids;
    Vector2 Last;
    void GetInterfaceListeners(TARVListenerTable& table) override { table.Add<IScrollUpdate>(this); }
    void I_ScrollUpdate(const TARVPayload& data) override {
        auto* m = PayloadAs<ScrollUpdate_Message>(data);
        Ids.push_back(m->ScrollId);
        Last = m->NewPosition;
    }
};

// A first run (settings on) with the mixer and the click clip, one portrait canvas, 50 frames a
// second.
class UIWidgetsTest : public SaveFolderTest {
protected:
    // The order carries dependencies: the mixer, the clip and the game data are registered before
    // the services that look them up, and the scene has its audio device before the audio data is
    // initialised.
    void SetUp() override {
        SaveFolderTest::SetUp();
        TARV::Reset();
        AudioData::Reset();
        Time::Reset();
        Time::SetTargetFrameRate(50);
        ui_test::ResetUI();
        PointerInput::Reset();
        auto mixer = AudioMixer::Create("AudioMixer");
        // The parent group comes before the two whose paths run through it, and the volumes are
        // exposed once their groups exist.
        mixer->AddGroup("Master");
        mixer->AddGroup("Master/Music");
        mixer->AddGroup("Master/FX");
        mixer->ExposeVolume("MusicVolume", "Master/Music");
        mixer->ExposeVolume("FXVolume", "Master/FX");
        ResourceCatalogue::RegisterAsset<AudioMixer>("AudioMixer", mixer);
        ResourceCatalogue::RegisterAsset<AudioClip>("silence",
                                                    AudioClip::Create("silence", 4410, 1, 44100, false));
        test_data::RegisterGameData(0);
        {
            // Lives only for this block, so the log lines of the first run do not mix with those a
            // test captures for itself.
            LogCapture firstRun;
            DataManager::Init();
        }
        scene = std::make_unique<Scene>();
        loop = std::make_unique<HeadlessLoop>(*scene);
        scene->GetOrAddSystem<AudioSystem>().SetDevice(device);
        AudioData::Initialize();
        canvas = &ui_test::MakeCanvas(*scene);
        TARV::AddAllInterfaceListeners(recorder);
    }

    // Listener, loop and scene go first, while the audio, time and bus state they may use still
    // stands. The save folder is taken down last, by the base class.
    void TearDown() override {
        TARV::RemoveAllInterfaceListeners(recorder);
        loop.reset();
        scene.reset();
        ui_test::ResetUI();
        PointerInput::Reset();
        AudioData::Reset();
        Time::Reset();
        TARV::Reset();
        SaveFolderTest::TearDown();
    }

    // All fields are set before Init. The id comes back in the click report, so the default of 7
    // reads "start 7".
    TARVUIEntityButton& MakeEntityButton(SceneObject& parent, Vector2 at, int id = 7) {
        Button& widget = ui_test::MakeButton(*scene, parent, "Start", at);
        auto& entity = widget.GetObject().AddComponent<TARVUIEntityButton>();
        entity.Entity = TARV::Entity::UIMainScreen;
        entity.CustomData = std::make_shared<EntityCustomData>(id);
        entity.ButtonEventString = "StartGame_ButtonClicked";
        entity.Init();
        return entity;
    }

    void Frame(Vector2 pointer, bool pressed) {
        ++recorder.Frame;
        // The pointer is set from inside the step, where the widgets read input. The script stays
        // installed after this function returns, so it captures copies and not references.
        loop->GetBackend().SetInputScript([=](Scene&) { PointerInput::SetPointer(pointer, pressed); });
        loop->Step();
    }

    // The widget comes back already initialised. Tests set further fields such as FillLerpSpeed
    // afterwards, which works because those are read when a message or frame needs them.
    template <class T>
    T& MakeWidget(SceneObject& object, TARV::Entity entity, int id = -1) {
        auto& widget = object.AddComponent<T>();
        widget.Entity = entity;
        widget.CustomData = std::make_shared<EntityCustomData>(id);
        widget.Init();
        return widget;
    }

    std::shared_ptr<RecordingAudioDevice> device = std::make_shared<RecordingAudioDevice>();
    std::unique_ptr<Scene> scene;
    std::unique_ptr<HeadlessLoop> loop;
    SceneObject* canvas = nullptr;
    WidgetRecorder recorder;
};

TEST_F(UIWidgetsTest, HoldReportsStartAfterTheHoldDelayInSecondsAndStopWhenTheButtonIsHidden) {
    TARVUIEntityButton& button = MakeEntityButton(*canvas, {0, 0});
    const Vector2 on = ui_test::ScreenAt({0, 0});
    // 4/30 s: the fifth frame at 30 frames a second, the ninth at 60.
    struct Case {
        int fps;
        std::vector<std::string> seen;
    };
    // The press is on frame 1, so frame 5 at 30 a second is 4/30 s later and frame 9 at 60 is 8/60
    // s, the same time. A delay counted in frames would fail one of the two rows. The 7 in "start
    // 7" is the button's id.
    const Case cases[] = {
        {30, {"down 1", "hold 5", "hold 6", "hold 7", "up 8", "start 7"}},
        {60, {"down 1", "hold 9", "hold 10", "up 11", "start 7"}},
    };
    for (const Case& c : cases) {
        Time::SetTargetFrameRate(c.fps);
        recorder.Seen.clear();
        recorder.Frame = 0;
        // Long enough to pass the first hold and see it repeat: frames 5 to 7 in one case, 9 and
        // 10 in the other.
        const int held = c.fps == 30 ? 7 : 10;
        for (int i = 0; i < held; ++i) {
            Frame(on, true);
        }
        // The pointer is still on the button when it is released, so the pointer-up is followed by
        // a click.
        Frame(on, false);
        EXPECT_EQ(recorder.Seen, c.seen) << c.fps;
    }

    Time::SetTargetFrameRate(30);
    recorder.Seen.clear();
    recorder.Frame = 0;
    for (int i = 0; i < 6; ++i) {
        Frame(on, true);
    }
    // Hidden after hold 6 with the pointer still down. The hold flag must drop at once, without
    // waiting for a frame.
    button.GetObject().SetActive(false);
    EXPECT_FALSE(button.HoldNow());
    // Two more pressed frames and a release give the hidden button every chance to report
    // something it should not.
    Frame(on, true);
    Frame(on, true);
    Frame(on, false);
    // Hidden mid-hold: the holds stop and no pointer-up (nor click) follows.
    EXPECT_EQ(recorder.Seen, (std::vector<std::string>{"down 1", "hold 5", "hold 6"}));
}

TEST_F(UIWidgetsTest, ClicksEmitTheirEventWithOrWithoutASound) {
    struct Case {
        const char* Name;
        SoundEffect Effect;
        bool UnderSoundEntity;
        bool Sounds;
    };
    // A sound needs both an effect on the button and a sound entity above it. Either one missing
    // must silence the click but not stop the event.
    const Case cases[] = {
        {"no effect", SoundEffect::NONE, true, false},
        {"no sound entity", SoundEffect::UI_Click, false, false},
        {"effect and entity", SoundEffect::UI_Click, true, true},
    };
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        SceneObject& holder = ui_test::MakeElement(*scene, *canvas, "Holder", {0, 0}, {1080, 1920});
        SFXEntity* sound = nullptr;
        if (c.UnderSoundEntity) {
            // The sound entity sits on the holder and not on the button, with an audio source
            // beside it.
            holder.AddComponent<AudioSource>();
            sound = &holder.AddComponent<SFXEntity>();
        }
        Button& widget = ui_test::MakeButton(*scene, holder, "Button", {0, 0});
        auto& entity = widget.GetObject().AddComponent<TARVUIEntityButton>();
        entity.Entity = TARV::Entity::UIMainScreen;
        // A new id for each case, so a click left over from an earlier button could not pass as
        // this one's.
        entity.CustomData = std::make_shared<EntityCustomData>(++id);
        entity.ClickSoundEffect = c.Effect;
        // Here the event is given as an enum value, while the other tests name it with
        // ButtonEventString. Both ways lead to the same event.
        entity.ButtonEvent = TARV::Events::StartGame_ButtonClicked;
        entity.Init();
        recorder.Seen.clear();
        widget.Press();
        EXPECT_EQ(recorder.Seen, (std::vector<std::string>{"start " + std::to_string(id)}));
        bool playing = false;
        if (sound) {
            for (const Ref<AudioSource>& s : sound->AudioSources()) {
                // One playing source is enough, and empty references in the list are passed over.
                playing = playing || (s && s->IsPlaying());
            }
        }
        EXPECT_EQ(playing, c.Sounds);
        // Removed at once and not at the end of the frame, so that the next case starts on a
        // canvas without this button and its sound.
        scene->DestroyImmediate(holder);
    }
}

TEST_F(UIWidgetsTest, SceneButtonsEmitOnlyOnQuickStillTapsAwayFromTheUI) {
    SceneObject& cameraObject = scene->CreateObject("Camera");
    // The tag makes this the main camera, through which a screen tap is matched with the box in
    // the scene.
    cameraObject.Tag = "MainCamera";
    cameraObject.GetTransform().SetPosition({0, 0, -10});
    auto& camera = cameraObject.AddComponent<Camera>();
    SceneObject& box = scene->CreateObject("Box");
    box.AddComponent<BoxCollider>();
    auto& button = box.AddComponent<TARVGOEntityButton>();
    button.Entity = TARV::Entity::UIMainScreen;
    button.CustomData = std::make_shared<EntityCustomData>(5);
    button.ButtonEventString = "StartGame_ButtonClicked";
    button.Init();
    // The box was left at the origin, so this is its centre in screen pixels. Elements are placed
    // relative to the middle of the canvas, which is why the panel below subtracts (540, 960),
    // half of 1080 by 1920.
    const Vector2 onBox(camera.WorldToScreenPoint(Vector3::Zero()));
    // A UI panel over the box's centre, for the last case.
    SceneObject& panel =
        ui_test::MakeElement(*scene, *canvas, "Panel", onBox - Vector2(540, 960), {100, 100});
    panel.AddComponent<UIImage>();
    panel.SetActive(false);

    struct Case {
        const char* Name;
        int HeldFrames;
        Vector2 ReleaseOffset;
        bool OverUI;
        bool Emits;
    };
    // At 0.02 s a frame, 4 frames are 0.08 s and 15 are 0.3 s, so the limit for a tap lies between
    // them. Each of the last three rows breaks one condition and keeps the others, so a failure
    // points to its cause.
    const Case cases[] = {
        {"quick", 4, {}, false, true},
        {"slow", 15, {}, false, false},
        {"dragged a pixel", 4, {1, 0}, false, false},
        {"over the UI", 4, {}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        panel.SetActive(c.OverUI);
        recorder.Seen.clear();
        Frame(onBox, true);
        // Starts at 1 because the press above was already the first held frame.
        for (int i = 1; i < c.HeldFrames; ++i) {
            Frame(onBox, true);
        }
        // The release happens at the offset position, so a single pixel of movement is enough to
        // turn the tap into a drag.
        Frame(onBox + c.ReleaseOffset, false);
        EXPECT_EQ(recorder.Seen.size(), c.Emits ? 1u : 0u);
        if (c.Emits) {
            EXPECT_EQ(recorder.Seen.front(), "start 5");
        }
    }
}

TEST_F(UIWidgetsTest, FillGlidesAtItsSpeedOrJumpsWhenForced) {
    SceneObject& object = ui_test::MakeElement(*scene, *canvas, "Bar", {0, 0}, {400, 40});
    auto& image = object.AddComponent<UIImage>();
    image.ImageType = UIImage::Type::Filled;
    auto& widget = MakeWidget<TARVUIEntityImage>(object, TARV::Entity::UIHUDScreen);
    // The speed is in whole glides per second: 2 means that any change takes 0.5 s, whatever its
    // size.
    widget.FillLerpSpeed = 2;
    EXPECT_FLOAT_EQ(image.FillAmount(), 0.0f);
    // The last argument forces the value, so it must be there without a frame being run.
    TARV::Emit(std::make_shared<UIFillAmount_Message>(TARV::Entity::UIHUDScreen, 0.2f, true));
    EXPECT_FLOAT_EQ(image.FillAmount(), 0.2f);
    TARV::Emit(std::make_shared<UIFillAmount_Message>(TARV::Entity::UIHUDScreen, 0.8f, false));
    // 0.02 s frames: 12 frames are 0.24 s of the 0.5 s glide.
    loop->Run(12);
    // 0.24 s at speed 2 is 0.48 of the way from 0.2 to 0.8, which gives 0.488.
    EXPECT_NEAR(image.FillAmount(), 0.2f + 0.6f * 0.48f, 1e-4f);
    loop->Run(12);
    // After 24 frames, 0.48 s, the fill is 0.96 of the way at about 0.776. The 25th frame
    // completes the 0.5 s, and one more must not carry it past the target.
    EXPECT_LT(image.FillAmount(), 0.8f);
    loop->Step();
    EXPECT_NEAR(image.FillAmount(), 0.8f, 1e-5f);
    loop->Step();
    EXPECT_NEAR(image.FillAmount(), 0.8f, 1e-5f);

    // The slider's value follows the same rule.
    SceneObject& sliderObject = ui_test::MakeElement(*scene, *canvas, "Slider", {0, 200}, {400, 40});
    auto& slider = sliderObject.AddComponent<Slider>();
    MakeWidget<TARVUIEntitySlider>(sliderObject, TARV::Entity::UIEndScreen).FillLerpSpeed = 2;
    TARV::Emit(std::make_shared<UIFillAmount_Message>(TARV::Entity::UIEndScreen, 0.6f, false));
    // 25 frames of 0.02 s are the full 0.5 s, so the slider must have arrived.
    loop->Run(25);
    EXPECT_NEAR(slider.Value(), 0.6f, 1e-5f);
}

TEST_F(UIWidgetsTest, ResourceTextsAreHumanisedAndFollowTheirCurrencyWhateverTheAddress) {
    SceneObject& object = ui_test::MakeElement(*scene, *canvas, "Coins", {0, 0}, {300, 80});
    auto& label = object.AddComponent<Text>();
    auto& coins = MakeWidget<TARVUIEntityTextResource>(object, TARV::Entity::UITextCoinsCounter);
    coins.StringResourceType = "Coins";
    struct Case {
        const char* Given;
        const char* Shown;
    };
    // 1049 is 1.049 thousand and rounds to 1.0, shown without its zero as 1K, while 1260 rounds to
    // 1.3K. Text that is not a number counts as 0.
    const Case cases[] = {{"0", "0"}, {"1049", "1K"}, {"1260", "1.3K"}, {"many", "0"}};
    for (const Case& c : cases) {
        TARV::Emit(std::make_shared<UISetText_Message>(TARV::Entity::UITextCoinsCounter, c.Given));
        EXPECT_EQ(label.GetText(), c.Shown) << c.Given;
    }
    // The last case left the label at "0". This update is for another currency, so a label that
    // ignored the type would now read 5K.
    TARV::Emit(TARV::Events::UpdateResource,
               std::make_shared<UpdateResource_Message>(ResourceType::CURRENCY, 5000, false, true));
    EXPECT_EQ(label.GetText(), "0");
    // Sent under the event alone with no entity address: the label answers because the resource
    // type matches its StringResourceType.
    TARV::Emit(TARV::Events::UpdateResource,
               std::make_shared<UpdateResource_Message>(ResourceType::Coins, 2500000, false, true));
    EXPECT_EQ(label.GetText(), "2.5M");
}

TEST_F(UIWidgetsTest, ScrollingToTheNinthOfTenSetsAVerticalPositionOfOneTenth) {
    SceneObject& view = ui_test::MakeElement(*scene, *canvas, "View", {0, 0}, {400, 300});
    view.AddComponent<RectMask>();
    auto& scroll = view.AddComponent<ScrollRect>();
    SceneObject& content = ui_test::MakeElement(*scene, view, "Content", {0, 0}, {400, 1000});
    auto& contentRect = *content.GetComponent<RectTransform>();
    // Anchors and pivot on the upper edge hang the content from the top of the view, so scrolling
    // starts at 1, as checked before the message is sent.
    contentRect.AnchorMin = contentRect.AnchorMax = {0.5f, 1};
    contentRect.Pivot = {0.5f, 1};
    scroll.Content = contentRect;
    TARVUIEntity* ninth = nullptr;
    for (int i = 0; i < 10; ++i) {
        SceneObject& row = ui_test::MakeElement(*scene, content, "Row", {0, 450.0f - 100.0f * i}, {400, 100});
        // All ten rows share one address and differ only in their ids, 0 to 9, so the message for
        // id 8 concerns the ninth row alone.
        auto& entity = MakeWidget<TARVUIEntityImage>(row, TARV::Entity::UIRealtimeRating, i);
        if (i == 8) {
            ninth = &entity;
        }
    }
    ASSERT_NE(ninth, nullptr);
    EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 1.0f, 1e-5f);
    TARV::Emit(std::make_shared<EntityMessage>(TARV::Entity::UIRealtimeRating,
                                               std::make_shared<EntityCustomData>(8),
                                               TARV::Events::UIEntityScrollToElement));
    // The position is 1 at the top and 0 at the bottom, and the ninth of ten rows gives 1 - 9/10 =
    // 0.1.
    EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 0.1f, 1e-4f);
}

TEST_F(UIWidgetsTest, AnElementPlacedUnderThePointerSitsThere) {
    SceneObject& object = ui_test::MakeElement(*scene, *canvas, "Marker", {0, 0}, {50, 50});
    auto& marker = MakeWidget<TARVUIEntityImage>(object, TARV::Entity::UIHUDScreen);
    // The message below carries no position, so a frame has to put the pointer somewhere first.
    Frame({200, 300}, false);
    TARV::Emit(std::make_shared<UISetMousePosition_Message>(TARV::Entity::UIHUDScreen));
    const Vector3 at = marker.UIWorldPosition();
    // On this canvas UI world units coincide with screen pixels, so the pointer's coordinates can
    // be compared directly.
    EXPECT_NEAR(at.x, 200, 1e-3f);
    EXPECT_NEAR(at.y, 300, 1e-3f);
}

TEST_F(UIWidgetsTest, FocusShowsAMultiImageButtonHighlightedNotBlack) {
    SceneObject& object = ui_test::MakeElement(*scene, *canvas, "Multi", {0, 0}, {200, 100});
    auto& face = object.AddComponent<UIImage>();
    SceneObject& labelObject = ui_test::MakeElement(*scene, object, "Label", {0, 0}, {200, 100});
    auto& label = labelObject.AddComponent<Text>();
    auto& button = object.AddComponent<MultiImageButton>();
    button.Colors.HighlightedColor = Color(0.9f, 0.8f, 0.2f, 1);
    // Without a fade the tint is at its target at once, and no frames have to be run before it is
    // read.
    button.Colors.FadeDuration = 0;
    button.Select();
    EXPECT_EQ(face.TransitionColor(), button.Colors.HighlightedColor);
    // The label is a child object with its own graphic, and it must take the same tint as the
    // button's face.
    EXPECT_EQ(label.TransitionColor(), button.Colors.HighlightedColor);
    button.Transition = Selectable::TransitionMode::SpriteSwap;
    {
        LogCapture log;
        // Not a failure: one warning, then the tint as before.
        button.SetInteractable(false);
        EXPECT_EQ(face.TransitionColor(), button.Colors.DisabledColor);
        button.SetInteractable(true);
        // Enabling the button again gives the normal colour and not the highlight, so the earlier
        // focus did not outlast being disabled. Both changes together log one warning.
        EXPECT_EQ(face.TransitionColor(), button.Colors.NormalColor);
        EXPECT_EQ(log.Count("colour-tint"), 1);
    }
}

TEST_F(UIWidgetsTest, ParticlesSpritesScrollReportsAndSimpleGridsFollowTheirMessages) {
    SceneObject& fx = ui_test::MakeElement(*scene, *canvas, "Sparkles", {0, 0}, {10, 10});
    auto& particles = fx.AddComponent<ParticleSystem>();
    MakeWidget<TARVUIEntityParticleSystem>(fx, TARV::Entity::UIEndScreen);
    TARV::Emit(std::make_shared<EntityParticleSystemPlay_Message>(TARV::Entity::UIEndScreen));
    EXPECT_TRUE(particles.IsPlaying());
    TARV::Emit(std::make_shared<EntityParticleSystemStop_Message>(TARV::Entity::UIEndScreen));
    EXPECT_FALSE(particles.IsPlaying());

    SceneObject& marker = scene->CreateObject("Marker");
    auto& renderer = marker.AddComponent<SpriteRenderer>();
    ResourceCatalogue::RegisterAsset<::Texture>("Star",
                                                ::Texture::Create("Star", 1, 1, {255, 255, 255, 255}));
    MakeWidget<Assets::Scripts::Entities::Components::TARVGOEntitySprite>(marker, TARV::Entity::UIHUDScreen);
    TARV::Emit(std::make_shared<EntitySetSpriteRenderer_Message>(TARV::Entity::UIHUDScreen, "Star"));
    EXPECT_EQ(renderer.Texture, "Star");
    // A name with no registered texture clears the sprite; it does not keep showing the star.
    TARV::Emit(std::make_shared<EntitySetSpriteRenderer_Message>(TARV::Entity::UIHUDScreen, "Nothing"));
    EXPECT_EQ(renderer.Texture, "");
    TARV::Emit(std::make_shared<EntitySetSpriteColor_Message>(TARV::Entity::UIHUDScreen, Color::Red()));
    EXPECT_EQ(renderer.Tint, Color::Red());

    // A scroll entity reports every move of its content with its own id.
    SceneObject& view = ui_test::MakeElement(*scene, *canvas, "List", {0, 0}, {400, 300});
    auto& scroll = view.AddComponent<ScrollRect>();
    SceneObject& content = ui_test::MakeElement(*scene, view, "Content", {0, 0}, {400, 900});
    scroll.Content = *content.GetComponent<RectTransform>();
    MakeWidget<TARVUIScrollEntity>(view, TARV::Entity::UIMainScreen, 12);
    ScrollRecorder reports;
    // Registered after the list has been wired up, so that only the move below is counted.
    TARV::AddAllInterfaceListeners(reports);
    // The centred content starts half way; a move to a quarter is one report.
    scroll.SetVerticalNormalizedPosition(0.25f);
    // Taken off the bus before the first assertion, which may leave the test early while this
    // local recorder goes out of scope.
    TARV::RemoveAllInterfaceListeners(reports);
    ASSERT_EQ(reports.Ids, std::vector<int>{12});
    EXPECT_EQ(reports.Last, content.GetComponent<RectTransform>()->AnchoredPosition);

    // A simple grid's fill replaces its row of previews.
    ResourceCatalogue::RegisterTemplate("Row", [](SceneObject& root) {
        root.AddComponent<RectTransform>();
        root.AddComponent<TARVUIEntitySimpleGridCell>();
    });
    // The template adds nothing, so the RotateAround found on the preview further down must have
    // been put there by the grid's own code.
    ResourceCatalogue::RegisterTemplate("Hat", [](SceneObject&) {});
    SceneObject& gridObject = ui_test::MakeElement(*scene, *canvas, "Row", {0, 0}, {600, 200});
    auto& grid = MakeWidget<TARVUIEntitySimpleGrid>(gridObject, TARV::Entity::UIFailScreen);
    // Sent before the init message names a cell template, so there is nothing to build cells from
    // and the grid stays empty.
    TARV::Emit(std::make_shared<UISimpleGridFill_Message>(TARV::Entity::UIFailScreen,
                                                          std::vector<std::string>{"Hat"}));
    EXPECT_TRUE(grid.Cells().empty()) << "no cell template yet";
    TARV::Emit(std::make_shared<UISimpleGridInit_Message>(TARV::Entity::UIFailScreen, "Row"));
    TARV::Emit(std::make_shared<UISimpleGridFill_Message>(TARV::Entity::UIFailScreen,
                                                          std::vector<std::string>{"Hat", "Hat", "Hat"}));
    ASSERT_EQ(grid.Cells().size(), 3u);
    EXPECT_NE(grid.Cells()[0]->Preview()->GetComponent<RotateAround>(), nullptr);
    // Three cells are replaced by one. The child count is right without running a frame, so the
    // old cells leave the grid's object immediately.
    TARV::Emit(std::make_shared<UISimpleGridFill_Message>(TARV::Entity::UIFailScreen,
                                                          std::vector<std::string>{"Hat"}));
    EXPECT_EQ(grid.Cells().size(), 1u);
    EXPECT_EQ(gridObject.GetTransform().ChildCount(), 1);
}

}  // namespace
