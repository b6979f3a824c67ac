/*
 * Walks the game through its screens at several window shapes, in English and in Russian, and
 * checks that widgets fit, stay apart and can be reached by the pointer. One long test opens each
 * screen in turn; for each it saves a picture, compares the shown labels with the string table,
 * measures rectangles and casts rays at button centres. The order matters, because panels are
 * opened over the screen before them and must be closed again before the next one is shown. Where
 * a panel or card covers other buttons, rays at those buttons must hit the cover.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "bus/TARV.h"
#include "bus/TarvWrapper.h"
#include "content/GameContent.h"
#include "content/GameVisuals.h"
#include "content/LocalisedText.h"
#include "messages/Messages.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/core/Input.h"
#include "platform/core/Time.h"
#include "platform/render/ImageFile.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScaleTween.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIImage.h"
#include "tests/support/BootedGame.h"
#include "tests/support/OffscreenGame.h"
#include "utils/StringTable.h"

using namespace Assets::Scripts::Interfaces;
using Assets::Scripts::Utils::TarvWrapper;

namespace {

struct WindowShape {
    int Width, Height;
    const char* Name;
    // The system's preferred language (SDL_PREFERRED_LOCALES); empty: English.
    const char* Locale = "";
};

// GoogleTest finds this by its name and argument type and uses it to print the parameter, as in
// "540x960 ru_RU", instead of raw bytes.
void PrintTo(const WindowShape& shape, std::ostream* out) {
    *out << shape.Name << (*shape.Locale ? " " : "") << shape.Locale;
}

// The game in an offscreen window of each shape: every screen's key widgets lie inside the window
// and clear of each other, and the topmost target at each button's centre is that button.
class LayoutTest : public OffscreenGameTest, public ::testing::WithParamInterface<WindowShape> {
protected:
    // The variable has to be set before the base SetUp, so that everything started there already
    // sees the chosen language. An empty locale leaves it alone.
    void SetUp() override {
        if (*GetParam().Locale) {
            ::setenv("SDL_PREFERRED_LOCALES", GetParam().Locale, 1);
        }
        OffscreenGameTest::SetUp();
    }
    // The environment belongs to the whole process, so the locale is removed again or the English
    // shapes that run later would inherit it.
    void TearDown() override {
        OffscreenGameTest::TearDown();
        ::unsetenv("SDL_PREFERRED_LOCALES");
    }

    WindowPixels WindowSize() const override { return {GetParam().Width, GetParam().Height}; }

    // Draws a frame and writes it as build/screens/layout/<screen>-<shape>[-<locale>].png.
    void CaptureShape(const std::string& screen) {
        // The suffix keeps the Russian run of a shape from overwriting the English picture of the
        // same size.
        const std::string language = *GetParam().Locale ? std::string("-") + GetParam().Locale : "";
        Capture("layout/" + screen + "-" + GetParam().Name + language);
        ExpectWorded(screen);
    }

    // Every shown label that reads from the string table shows the chosen language's text; with a
    // second language chosen, the texts that language words differently are no longer English.
    void ExpectWorded(const std::string& screen) {
        // Any locale that is not empty is expected to select "ru". A shape with a third language
        // needs this expectation changed as well.
        const bool inEnglish = !*GetParam().Locale;
        EXPECT_EQ(StringTable::Code(), inEnglish ? "en" : "ru") << screen;
        int differing = 0;
        for (LocalisedText* localised : scene->FindObjectsOfType<LocalisedText>(false)) {
            const ::Text* label = localised->Label.Get();
            // Labels of hidden screens are skipped, so only what the player sees at this moment is
            // compared.
            if (!label || !localised->GetObject().ActiveInHierarchy()) {
                continue;
            }
            EXPECT_EQ(label->GetText(), StringTable::Get(localised->Key)) << screen << ": " << localised->Key;
            // A key whose translation happens to equal the English text is not counted, which is
            // why the check below asks for at least one difference and not for all of them.
            const auto english = StringTable::English().find(localised->Key);
            if (english != StringTable::English().end() && label->GetText() != english->second) {
                ++differing;
            }
        }
        // The loading screen is excused from showing a translated text, though its labels are
        // still compared with the table above.
        if (!inEnglish && screen != "PreLoadScreen") {
            EXPECT_GT(differing, 0) << screen << " shows no text of the chosen language";
        }
    }

    // The widget's rectangle on screen at its largest: a pulsing widget at the top of its pulse.
    Rect Extent(const SceneObject& widget) const {
        // The rectangle is measured at the current scale, then enlarged to the greatest the tween
        // reaches. With From 1, To 1.2 and a present scale of 1.1, a width of 110 grows by 1.2 /
        // 1.1 to 120.
        Rect r = widget.GetComponent<RectTransform>()->ScreenRect();
        if (const ScaleTween* pulse = widget.GetComponent<ScaleTween>()) {
            const float now = widget.GetTransform().LocalScale().x;
            // The floor of 0.001 avoids a division by zero when the widget is caught at scale 0.
            // Including the present scale keeps the factor from shrinking a widget that stands
            // above both ends of its pulse.
            const float grow = std::max({pulse->From.x, pulse->To.x, now}) / std::max(now, 1e-3f);
            // The centre is read before the size changes, and the corner is then set from it, so
            // the rectangle grows evenly to all sides.
            const Vector2 centre = r.Center();
            r.width *= grow;
            r.height *= grow;
            r.x = centre.x - r.width / 2;
            r.y = centre.y - r.height / 2;
        }
        return r;
    }

    // Every named widget is shown, lies inside the window (half a pixel of rounding allowed) and
    // overlaps none of the others by more than a pixel either way.
    void ExpectLaidOut(const std::string& screen, const std::vector<std::string>& names) {
        const float w = static_cast<float>(GetParam().Width), h = static_cast<float>(GetParam().Height);
        std::vector<Rect> rects;
        for (const std::string& name : names) {
            SceneObject* widget = Find(name);
            // An ASSERT in a helper leaves only the helper: the remaining names here go unchecked,
            // but the calling test carries on with its next step.
            ASSERT_NE(widget, nullptr) << screen << ": no shown widget named " << name;
            const Rect r = Extent(*widget);
            EXPECT_GE(r.x, -0.5f) << screen << ": " << name << " leaves the left edge";
            EXPECT_GE(r.y, -0.5f) << screen << ": " << name << " leaves the bottom edge";
            EXPECT_LE(r.x + r.width, w + 0.5f) << screen << ": " << name << " leaves the right edge";
            EXPECT_LE(r.y + r.height, h + 0.5f) << screen << ": " << name << " leaves the top edge";
            EXPECT_GT(r.width, 1.0f) << screen << ": " << name;
            rects.push_back(r);
        }
        // Each pair is compared once. Rectangles were added in the order of the names, so one
        // index serves both lists.
        for (std::size_t a = 0; a < rects.size(); ++a) {
            for (std::size_t b = a + 1; b < rects.size(); ++b) {
                // The shared span is the nearer end minus the farther start: 0 to 100 and 90 to
                // 200 share 100 - 90 = 10, and a gap comes out negative. Both spans must exceed a
                // pixel, since widgets side by side share a span on one axis without touching.
                const float dx = std::min(rects[a].x + rects[a].width, rects[b].x + rects[b].width) -
                                 std::max(rects[a].x, rects[b].x);
                const float dy = std::min(rects[a].y + rects[a].height, rects[b].y + rects[b].height) -
                                 std::max(rects[a].y, rects[b].y);
                EXPECT_FALSE(dx > 1 && dy > 1)
                    << screen << ": " << names[a] << " overlaps " << names[b] << " by " << dx << " x " << dy;
            }
        }
    }

    // The topmost pointer target at each button's centre is the button or a child of it.
    void ExpectTopmost(const std::string& screen, const std::vector<std::string>& buttons) {
        for (const std::string& name : buttons) {
            SceneObject* widget = Find(name);
            ASSERT_NE(widget, nullptr) << screen << ": no shown widget named " << name;
            ASSERT_NE(widget->GetComponent<Selectable>(), nullptr) << name << " is no button";
            SceneObject* hit =
                EventSystem::Raycast(widget->GetComponent<RectTransform>()->ScreenRect().Center());
            ASSERT_NE(hit, nullptr) << screen << ": nothing under " << name;
            // A label or icon drawn on the button may take the hit itself, so a child counts as
            // the button.
            EXPECT_TRUE(hit == widget || hit->GetTransform().IsChildOf(widget->GetTransform()))
                << screen << ": the centre of " << name << " hits " << hit->Name;
        }
    }
};

TEST_P(LayoutTest, EveryScreenFitsTheWindowWithNoWidgetOverAnother) {
    // The loading screen can only be measured here, before Boot carries the game on to the menu.
    Run(3);
    CaptureShape("PreLoadScreen");
    ExpectLaidOut("loading", {"Logo", "Ladder", "BarBack", "Hint"});

    Boot();
    Run(10);
    CaptureShape("MainScreen");
    ExpectLaidOut("menu", {"Level", "Coins", "SettingsButton", "StartButton"});
    ExpectTopmost("menu", {"SettingsButton", "StartButton"});

    // The settings panel over the menu: its own widgets fit and are clear of each other, and the
    // menu's buttons behind it are out of reach.
    Find("SettingsButton")->GetComponent<Button>()->Press();
    Run(2);
    CaptureShape("SettingsPanel");
    const std::vector<std::string> toggles = {"MusicToggle",      "SoundToggle",         "VibrationToggle",
                                              "LeftHandedToggle", "ReducedMotionToggle", "TextSizeToggle",
                                              "LanguageToggle",   "CloseButton"};
    // The title joins the check for fit and overlap only; the list for the pointer check stays
    // limited to the controls.
    std::vector<std::string> sheet = toggles;
    sheet.push_back("Title");
    ExpectLaidOut("settings", sheet);
    // The sheet is measured in a call of its own, because the widgets lying on it would count as
    // overlaps. The same holds for KeysSheet and the cards below.
    ExpectLaidOut("settings", {"Sheet"});
    ExpectTopmost("settings", toggles);
    for (const char* behind : {"StartButton", "SettingsButton", "Coins"}) {
        SceneObject* hit =
            EventSystem::Raycast(Find(behind)->GetComponent<RectTransform>()->ScreenRect().Center());
        ASSERT_NE(hit, nullptr) << behind;
        EXPECT_EQ(hit->Name, "Backdrop") << "the panel is open, yet the pointer reaches " << behind;
    }
    // The keys dialog over the settings: the same, and the settings' buttons are out of reach.
    Find("KeysButton")->GetComponent<Button>()->Press();
    Run(2);
    CaptureShape("KeysPanel");
    const std::vector<std::string> rows = {"UpKeyRow",       "DownKeyRow",     "LeftKeyRow",
                                           "RightKeyRow",    "ConfirmKeyRow",  "PauseKeyRow",
                                           "DefaultsButton", "KeysCloseButton"};
    ExpectLaidOut("keys", rows);
    ExpectLaidOut("keys", {"KeysSheet"});
    ExpectTopmost("keys", rows);
    for (const char* behind : {"MusicToggle", "CloseButton"}) {
        SceneObject* hit =
            EventSystem::Raycast(Find(behind)->GetComponent<RectTransform>()->ScreenRect().Center());
        ASSERT_NE(hit, nullptr) << behind;
        // Whatever the ray meets has to belong to the keys panel; which of its parts is hit does
        // not matter.
        EXPECT_TRUE(hit->GetTransform().IsChildOf(Find("KeysPanel")->GetTransform()))
            << "the keys dialog is open, yet the pointer reaches " << behind << " (hit " << hit->Name << ")";
    }
    // The dialogs are closed from the top down, the keys first and then the settings beneath.
    Find("KeysCloseButton")->GetComponent<Button>()->Press();
    Run(2);
    Find("CloseButton")->GetComponent<Button>()->Press();
    Run(2);

    Show(TARV::Entity::UITitleScreen);
    CaptureShape("TitleScreen");
    ExpectLaidOut("title", {"Crown", "Logo", "Tagline"});

    Show(TARV::Entity::UIHUDScreen);
    Run(2);
    CaptureShape("GameHud");
    // The direction buttons are laid out here as one block; the four of them are tried singly in
    // the pointer check.
    ExpectLaidOut("hud", {"Ladders", "Coins", "LivePlacing", "Joystick", "DirectionButtons", "HeightStrip",
                          "PauseButton"});
    ExpectTopmost("hud", {"Up", "Down", "Left", "Right", "PauseButton"});

    // The pause card over the race: its widgets fit, and the HUD's buttons behind are out of reach.
    const Vector2 pauseCentre = Find("PauseButton")->GetComponent<RectTransform>()->ScreenRect().Center();
    Find("PauseButton")->GetComponent<Button>()->Press();
    Run(2);
    CaptureShape("PauseCard");
    ExpectLaidOut("pause", {"Headline", "ResumeButton", "RestartLevelButton", "MainMenuButton"});
    ExpectLaidOut("pause", {"Card"});
    ExpectTopmost("pause", {"ResumeButton", "RestartLevelButton", "MainMenuButton"});
    for (const Vector2 behind :
         {pauseCentre, Find("Up")->GetComponent<RectTransform>()->ScreenRect().Center()}) {
        SceneObject* hit = EventSystem::Raycast(behind);
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->Name, "PauseCard") << "the card is open, yet the pointer reaches the HUD";
    }
    Find("ResumeButton")->GetComponent<Button>()->Press();
    Run(2);

    // The rating figures are sent before the end screen is shown, and the texts below are written
    // after it, so the screen is measured with its content filled in.
    TARV::Emit(std::make_shared<PrepareRatingWindow_Message>(120, 117, 1500, 1800, true));
    Show(TARV::Entity::UIEndScreen);
    // The texts a second place at the finish writes.
    TarvWrapper::SetText(TARV::Entity::UIFinalLabelText, StringTable::Get("Incredible"));
    TarvWrapper::SetText(TARV::Entity::UIClimbPlaceText, StringTable::Format("ClimbPlace", {"2"}));
    TarvWrapper::SetText(TARV::Entity::UICoinsEarnedText, "+35");
    Run(30);
    CaptureShape("EndScreen");
    ExpectLaidOut("end", {"Headline", "GoldPlace", "ClimbPlace", "EarnedCoin", "CoinsEarned", "RatingWindow",
                          "RestartButton", "PlaceCaption", "CoinsCaption", "RatingCaption", "PointsCaption"});
    ExpectLaidOut("end", {"Card"});
    ExpectTopmost("end", {"RestartButton"});

    Show(TARV::Entity::UIFailScreen);
    CaptureShape("FailScreen");
    ExpectLaidOut("fail", {"Fell", "Headline", "Text", "ContinueButton", "RestartButton"});
    ExpectLaidOut("fail", {"Card"});
    ExpectTopmost("fail", {"ContinueButton", "RestartButton"});
}

// Five window shapes, upright, wide and square, each run once in English and once in Russian.
INSTANTIATE_TEST_SUITE_P(
    WindowShapes, LayoutTest,
    ::testing::Values(WindowShape{540, 960, "540x960"}, WindowShape{1080, 1920, "1080x1920"},
                      WindowShape{1920, 1080, "1920x1080"}, WindowShape{1280, 720, "1280x720"},
                      WindowShape{400, 400, "400x400"}, WindowShape{540, 960, "540x960", "ru_RU"},
                      WindowShape{1080, 1920, "1080x1920", "ru_RU"},
                      WindowShape{1920, 1080, "1920x1080", "ru_RU"},
                      WindowShape{1280, 720, "1280x720", "ru_RU"}, WindowShape{400, 400, "400x400", "ru_RU"}),
    [](const ::testing::TestParamInfo<WindowShape>& info) {
        // GoogleTest requires unique names of letters, digits and underscores. The locale is
        // appended for that reason: "W540x960" and "W540x960_ru_RU" would otherwise clash.
        return std::string("W") + std::to_string(info.param.Width) + "x" + std::to_string(info.param.Height) +
               (*info.param.Locale ? std::string("_") + info.param.Locale : std::string());
    });

}  // namespace
