#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bus/TARV.h"
#include "bus/TarvWrapper.h"
#include "characters/PlayerMovingInput.h"
#include "content/GameContent.h"
#include "content/GameVisuals.h"
#include "content/ScreenTemplates.h"
#include "content/UIBuilder.h"
#include "game/GameManager.h"
#include "messages/Messages.h"
#include "outcome/RatingHolder.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/device/Notifications.h"
#include "platform/device/Progression.h"
#include "platform/render/Camera.h"
#include "platform/render/ImageFile.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScaleTween.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIAtlas.h"
#include "platform/ui/UIImage.h"
#include "services/AudioData.h"
#include "tests/support/OffscreenGame.h"

using namespace Assets::Scripts::Interfaces;
using Assets::Scripts::Utils::TarvWrapper;

namespace {

class StartRecorder : public TARVListener, public IStartGame_ButtonClicked {
public:
    int Clicks = 0;
    void GetInterfaceListeners(TARVListenerTable& table) override {
        table.Add<IStartGame_ButtonClicked>(this);
    }
    void I_StartGame_ButtonClicked(const TARVPayload&) override { ++Clicks; }
};

struct Rgb {
    int R, G, B;
};

class ScreensTest : public OffscreenGameTest {
protected:
    void SetUp() override {
        OffscreenGameTest::SetUp();
        if (Started()) {
            TARV::AddAllInterfaceListeners(recorder);
        }
    }

    void TearDown() override {
        TARV::RemoveAllInterfaceListeners(recorder);
        OffscreenGameTest::TearDown();
    }

    // The pixel at a screen point (origin bottom left).
    Rgb Pixel(Vector2 p) const {
        const int x = std::clamp(static_cast<int>(p.x), 0, shot.Width - 1);
        const int y = std::clamp(shot.Height - 1 - static_cast<int>(p.y), 0, shot.Height - 1);
        const std::uint8_t* px = &shot.Pixels[static_cast<std::size_t>((y * shot.Width + x) * 4)];
        return {px[0], px[1], px[2]};
    }

    // A point of a button's face clear of its label and rounded corners.
    static Vector2 FacePoint(Vector2 centre, Vector2 size) { return centre - size * 0.3f; }

    static void ExpectColour(Rgb seen, const Color& wanted, int tolerance, const std::string& what) {
        EXPECT_NEAR(seen.R, wanted.r * 255, tolerance) << what;
        EXPECT_NEAR(seen.G, wanted.g * 255, tolerance) << what;
        EXPECT_NEAR(seen.B, wanted.b * 255, tolerance) << what;
    }

    // The widget's rectangle is the one the layout gives: centre at `centre`, `size`, in screen
    // pixels; and the topmost UI element there is the widget or one of its children.
    void ExpectPlaced(const std::string& name, Vector2 centre, Vector2 size) {
        SceneObject* found = Find(name);
        ASSERT_NE(found, nullptr) << "no shown widget named " << name;
        SceneObject& widget = *found;
        const Rect r = widget.GetComponent<RectTransform>()->ScreenRect();
        EXPECT_NEAR(r.Center().x, centre.x, 1.0f) << name;
        EXPECT_NEAR(r.Center().y, centre.y, 1.0f) << name;
        EXPECT_NEAR(r.width, size.x, 1.0f) << name;
        EXPECT_NEAR(r.height, size.y, 1.0f) << name;
        // Labels take no pointer; anything else must be the topmost target at its centre.
        const Graphic* graphic = widget.GetComponent<Graphic>();
        if (!graphic || !graphic->RaycastTarget) {
            return;
        }
        SceneObject* hit = EventSystem::Raycast(centre);
        ASSERT_NE(hit, nullptr) << name;
        EXPECT_TRUE(hit == &widget || hit->GetTransform().IsChildOf(widget.GetTransform()))
            << name << " hit " << hit->Name;
    }

    static constexpr float K = 0.5f;
    StartRecorder recorder;
    LogCapture log;
};

TEST_F(ScreensTest, TheLoadingCoverHidesEverythingWhileTheGameLoads) {
    Run(3);
    Capture("PreLoadScreen");
    for (Vector2 p : {Vector2(20, 20), Vector2(520, 940), Vector2(270, 100)}) {
        ExpectColour(Pixel(p), Color(0.11f, 0.16f, 0.32f), 6, "cover");
    }
    ExpectPlaced("Logo", {270, 480 + 180 * K}, {1000 * K, 200 * K});
}

TEST_F(ScreensTest, TheMainScreenShowsTheStartButtonLevelCoinsAndToggles) {
    Boot();
    // The start button pulses once when the screen opens; the layout is checked at rest.
    SceneObject* start = Find("StartButton");
    ASSERT_NE(start, nullptr);
    for (int i = 0; i < 5000 && start->GetComponent<ScaleTween>()->IsPlaying(); ++i) {
        Run(1);
    }
    Capture("MainScreen");
    ExpectPlaced("StartButton", {270, 500 * K}, {680 * K, 200 * K});
    ExpectColour(Pixel(FacePoint({270, 500 * K}, {680 * K, 200 * K})), ui_build::Palette::Start, 30,
                 "start button face");
    ExpectPlaced("Coins", {540 - 200 * K, 960 - 120 * K}, {320 * K, 110 * K});
    ExpectPlaced("SettingsButton", {110 * K, 960 - 120 * K}, {130 * K, 130 * K});
    EXPECT_EQ(Find("SoundToggle"), nullptr) << "the settings panel starts closed";
    EXPECT_EQ(TextOf("Level"), "LEVEL 1");

    // The gear opens the switches over the menu.
    Find("SettingsButton")->GetComponent<Button>()->Press();
    Run(2);
    Capture("MainScreenSettings");
    ExpectPlaced("MusicToggle", {270, 480 + (150 + 400) * K}, {600 * K, 88 * K});
    ExpectPlaced("ReducedMotionToggle", {270, 480 + (150 + 400 - 4 * 100) * K}, {600 * K, 88 * K});
    ExpectPlaced("GhostToggle", {270, 480 + (150 + 400 - 6 * 100) * K}, {600 * K, 88 * K});
    ExpectPlaced("LanguageToggle", {270, 480 + (150 + 400 - 7 * 100) * K}, {600 * K, 88 * K});
    EXPECT_EQ(TextOf("Label"), "OK");
    Find("CloseButton")->GetComponent<Button>()->Press();
    Run(1);
    EXPECT_EQ(Find("SoundToggle"), nullptr);
}

// Colour difference as the Euclidean distance of two pixels in 8-bit RGB (0 to 441).
double Distance(Rgb a, Rgb b) {
    return std::sqrt(
        double((a.R - b.R) * (a.R - b.R) + (a.G - b.G) * (a.G - b.G) + (a.B - b.B) * (a.B - b.B)));
}

TEST_F(ScreensTest, TheFocusRingAndTheHoverAreSeenOnTheSettingsButtons) {
    Boot();
    Find("SettingsButton")->GetComponent<Button>()->Press();
    Run(3);
    const Rect music = Find("MusicToggle")->GetComponent<RectTransform>()->ScreenRect();
    // Points in the ring's band just outside the face: left, right and below its middle.
    const Vector2 band[] = {{music.x - 5, music.Center().y},
                            {music.x + music.width + 5, music.Center().y},
                            {music.Center().x, music.y - 5}};
    const Vector2 face = FacePoint(music.Center(), {music.width, music.height});
    Capture("SettingsUnfocused");
    std::vector<Rgb> before;
    for (Vector2 p : band) {
        before.push_back(Pixel(p));
    }
    const Rgb faceBefore = Pixel(face);

    // The focus (Tab or the D-pad) draws the ring: at least 150 of 441 from what was there.
    Find("MusicToggle")->GetComponent<Button>()->Select();
    Run(4);
    Capture("SettingsFocused");
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_GE(Distance(Pixel(band[i]), before[i]), 150.0) << "ring point " << i;
    }

    // The mouse over another toggle darkens its face by at least 20 of 441.
    EventSystem::SetSelected(nullptr);
    const Rect sound = Find("SoundToggle")->GetComponent<RectTransform>()->ScreenRect();
    const Vector2 soundFace = FacePoint(sound.Center(), {sound.width, sound.height});
    Run(4);
    Capture("SettingsNoHover");
    const Rgb soundBefore = Pixel(soundFace);
    EXPECT_LT(Distance(Pixel(face), faceBefore), 6.0) << "the focus went with its ring";
    PushMouse(SDL_MOUSEMOTION, WindowPoint(sound.Center()));
    Run(6);
    Capture("SettingsHover");
    EXPECT_GE(Distance(Pixel(soundFace), soundBefore), 20.0);
}

TEST_F(ScreensTest, ClickingTheStartButtonWithTheMouseStartsTheGame) {
    Boot();
    SceneObject* start = Find("StartButton");
    ASSERT_NE(start, nullptr);
    const Rect button = start->GetComponent<RectTransform>()->ScreenRect();
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSize(backend->Window(), &windowWidth, &windowHeight);
    // Window coordinates run from the top left.
    const int x = static_cast<int>(button.Center().x * windowWidth / Width);
    const int y = static_cast<int>((Height - button.Center().y) * windowHeight / Height);
    for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event event{};
        event.type = type;
        if (type == SDL_MOUSEMOTION) {
            event.motion.x = x;
            event.motion.y = y;
        } else {
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.button.x = x;
            event.button.y = y;
        }
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    EXPECT_EQ(recorder.Clicks, 0);
    Run(2);
    EXPECT_EQ(recorder.Clicks, 1);
}

TEST_F(ScreensTest, TheTitleScreenShowsTheLogoOverTheSky) {
    Boot();
    Show(TARV::Entity::UITitleScreen);
    Capture("TitleScreen");
    ExpectColour(Pixel({10, 10}), ui_build::Palette::Sky, 6, "sky");
    ExpectPlaced("Logo", {270, 480 + 180 * K}, {1000 * K, 200 * K});
    ExpectPlaced("Crown", {270, 480 + 420 * K}, {260 * K, 260 * K});
}

TEST_F(ScreensTest, TheHudShowsCountersPlacingStickAndDirectionButtons) {
    Boot();
    Show(TARV::Entity::UIHUDScreen);
    TarvWrapper::SetText(TARV::Entity::UITextLadderCounter, "3/9");
    TarvWrapper::SetText(TARV::Entity::UITextInGameRatingCounter, "2.Bob", 0);
    TarvWrapper::SetText(TARV::Entity::UITextInGameRatingCounter, "3.You", 1);
    TarvWrapper::SetColor(TARV::Entity::UITextInGameRatingCounter, Color(0.495f, 0.957f, 0.125f, 1), 1);
    TarvWrapper::SetText(TARV::Entity::UITextInGameRatingCounter, "4.Ann", 2);
    Run(2);
    Capture("GameHud");
    ExpectPlaced("Ladders", {200 * K, 960 - 120 * K}, {320 * K, 110 * K});
    // The right-handed default: the stick on the right, the direction buttons on the left.
    ExpectPlaced("Joystick", {540 - HudLayout::StickX * K, HudLayout::StickY * K},
                 {HudLayout::StickSize * K, HudLayout::StickSize * K});
    const Vector2 arrows{HudLayout::ArrowsX * K, HudLayout::ArrowsY * K};
    ExpectPlaced("Up", arrows + Vector2(0, HudLayout::ArrowGap * K),
                 {HudLayout::ArrowSize * K, HudLayout::ArrowSize * K});
    ExpectPlaced("Right", arrows + Vector2(HudLayout::ArrowGap * K, 0),
                 {HudLayout::ArrowSize * K, HudLayout::ArrowSize * K});
    // The stick's handle is a bright disc at its centre.
    const Rgb handle = Pixel({540 - HudLayout::StickX * K, HudLayout::StickY * K});
    EXPECT_GT(handle.R + handle.G + handle.B, 3 * 200);
    EXPECT_EQ(TextOf("LadderCount"), "3/9");
}

TEST_F(ScreensTest, TheEndScreenShowsHeadlinePlaceCoinsRatingAndContinue) {
    Boot();
    TARV::Emit(std::make_shared<PrepareRatingWindow_Message>(120, 117, 1500, 1800, true));
    Show(TARV::Entity::UIEndScreen);
    TarvWrapper::SetText(TARV::Entity::UICoinsEarnedText, "+35");
    // The rating table counts 120 to 117 after its start delay (frames run in real time).
    SceneObject* plank = Find("PlayerPlank");
    ASSERT_NE(plank, nullptr);
    const Mirelo::UI::RatingHolder* player = plank->GetComponent<Mirelo::UI::RatingHolder>();
    for (int i = 0; i < 5000 && (player->ShownRating() != 117 || plank->GetTransform().LocalScale().x != 1);
         ++i) {
        Run(1);
    }
    EXPECT_EQ(player->ShownRating(), 117);
    Run(20);
    Capture("EndScreen");
    ExpectPlaced("RestartButton", {270, 200 * K}, {640 * K, 180 * K});
    ExpectColour(Pixel(FacePoint({270, 200 * K}, {640 * K, 180 * K})), ui_build::Palette::Restart, 30,
                 "continue button face");
    ExpectPlaced("Headline", {270, 480 + 700 * K}, {900 * K, 140 * K});
    ExpectPlaced("PlayerPlank", {270, 480 - 200 * K}, {860 * K, 116 * K});
    // The earned amount starts right of its coin, on the same line.
    SceneObject* coin = Find("EarnedCoin");
    SceneObject* amount = Find("CoinsEarned");
    ASSERT_TRUE(coin && amount);
    const Rect coinRect = coin->GetComponent<RectTransform>()->ScreenRect();
    const Rect amountRect = amount->GetComponent<RectTransform>()->ScreenRect();
    EXPECT_EQ(amount->GetComponent<::Text>()->Alignment, ::Text::Anchor::MiddleLeft);
    EXPECT_GT(amountRect.x, coinRect.x + coinRect.width);
    EXPECT_NEAR(amountRect.Center().y, coinRect.Center().y, 1.0f);

    // Each number has its word: the place beside the badge, the coins before the coin on their
    // line, rating and points over their columns of the player's plank.
    EXPECT_EQ(TextOf("PlaceCaption"), "Place");
    EXPECT_EQ(TextOf("CoinsCaption"), "Coins");
    EXPECT_EQ(TextOf("RatingCaption"), "Rating");
    EXPECT_EQ(TextOf("PointsCaption"), "Points");
    const Rect coinsWord = Find("CoinsCaption")->GetComponent<RectTransform>()->ScreenRect();
    EXPECT_LT(coinsWord.x + coinsWord.width, coinRect.x);
    EXPECT_NEAR(coinsWord.Center().y, coinRect.Center().y, 1.0f);
    const Rect plankRect = plank->GetComponent<RectTransform>()->ScreenRect();
    const Rect rating = plank->GetComponent<Mirelo::UI::RatingHolder>()
                            ->Rating->GetObject()
                            .GetComponent<RectTransform>()
                            ->ScreenRect();
    const Rect points = plank->GetComponent<Mirelo::UI::RatingHolder>()
                            ->Subscribers->GetObject()
                            .GetComponent<RectTransform>()
                            ->ScreenRect();
    for (const auto& [word, column] :
         {std::pair{"RatingCaption", rating}, std::pair{"PointsCaption", points}}) {
        const Rect head = Find(word)->GetComponent<RectTransform>()->ScreenRect();
        EXPECT_NEAR(head.Center().x, column.Center().x, 1.0f) << word;
        EXPECT_GT(head.y, plankRect.y + plankRect.height) << word << " stands above the table";
    }
}

TEST_F(ScreensTest, TheFailScreenOffersContinueAndRestart) {
    Boot();
    Show(TARV::Entity::UIFailScreen);
    Capture("FailScreen");
    ExpectPlaced("ContinueButton", {270, 480 - 140 * K}, {600 * K, 170 * K});
    ExpectColour(Pixel(FacePoint({270, 480 - 140 * K}, {600 * K, 170 * K})), ui_build::Palette::Start, 30,
                 "continue button face");
    ExpectPlaced("RestartButton", {270, 480 - 330 * K}, {600 * K, 150 * K});
    // Both buttons sit on the card, clear of its edge.
    SceneObject* card = Find("Card");
    ASSERT_NE(card, nullptr);
    const Rect cardRect = card->GetComponent<RectTransform>()->ScreenRect();
    for (const char* name : {"ContinueButton", "RestartButton"}) {
        SceneObject* button = Find(name);
        ASSERT_NE(button, nullptr) << name;
        const Rect r = button->GetComponent<RectTransform>()->ScreenRect();
        EXPECT_GE(r.y, cardRect.y + 20 * K) << name;
        EXPECT_LE(r.y + r.height, cardRect.y + cardRect.height - 20 * K) << name;
        EXPECT_GE(r.x, cardRect.x) << name;
        EXPECT_LE(r.x + r.width, cardRect.x + cardRect.width) << name;
    }
}

// A race played through the window with the mouse only, as a player would on a touch screen: tap
// the start button, hold the on-screen up arrow and take left and right taps, until the end or the
// fail screen comes. Each stage is kept as build/screens/Play*.png.
TEST_F(ScreensTest, ARaceCanBePlayedThroughTheWindowWithTheMouse) {
    // The same tower and the same rivals on every run.
    Random::InitState(7);
    Boot();
    Capture("PlayMenu");
    ClickOn("StartButton");
    ASSERT_TRUE(RunUntilShown("LadderCount", 300)) << "the HUD never came up after the start";
    Capture("PlayCountdown");
    SceneObject* player = nullptr;
    for (int frame = 0; frame < 300 && !player; ++frame) {
        for (auto* input : scene->FindObjectsOfType<Assets::Scripts::Manager::PlayerMovingInput>()) {
            player = &input->GetObject();
        }
        Run(1);
    }
    ASSERT_NE(player, nullptr) << "no player character spawned";
    const float startHeight = player->GetTransform().Position().y;
    const std::string startCount = TextOf("LadderCount");

    const SDL_Point up = WindowPoint(CentreOf("Up"));
    PushMouse(SDL_MOUSEMOTION, up);
    PushMouse(SDL_MOUSEBUTTONDOWN, up);
    float highest = startHeight;
    int stuckFrames = 0;
    int sideTaps = 0;
    bool countMoved = false;
    bool climbShot = false;
    for (int frame = 0; frame < 4000 && !Find("RestartButton") && !Find("ContinueButton"); ++frame) {
        Run(1);
        const float height = player ? player->GetTransform().Position().y : highest;
        stuckFrames = height > highest + 0.01f ? 0 : stuckFrames + 1;
        highest = std::max(highest, height);
        countMoved = countMoved || TextOf("LadderCount") != startCount;
        if (!climbShot && highest > startHeight + 4) {
            Capture("PlayClimbing");
            climbShot = true;
        }
        // Held up at a gap without ladders to close it: a tap aside (three one way, then three the
        // other), then up again.
        if (stuckFrames > 45 && Find("Left")) {
            PushMouse(SDL_MOUSEBUTTONUP, up);
            Run(1);
            ClickOn((sideTaps++ / 3) % 2 == 0 ? "Left" : "Right");
            PushMouse(SDL_MOUSEMOTION, up);
            PushMouse(SDL_MOUSEBUTTONDOWN, up);
            stuckFrames = 0;
        }
    }
    PushMouse(SDL_MOUSEBUTTONUP, up);
    EXPECT_GT(highest, startHeight + 4) << "holding the up arrow did not climb";
    EXPECT_TRUE(climbShot);
    EXPECT_TRUE(countMoved) << "the ladder counter never moved";
    ASSERT_TRUE(Find("RestartButton") || Find("ContinueButton")) << "the race never ended";
    Run(60);
    Capture(Find("ContinueButton") ? "PlayFailScreen" : "PlayEndScreen");
}

}  // namespace
