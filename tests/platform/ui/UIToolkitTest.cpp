/*
 * Drives the UI toolkit through a headless loop and checks layout, pointer and key handling,
 * scrolling, animation and mesh batching. Most tests place widgets under one canvas on a 1080 by
 * 1920 screen, pass a pointer state through Frame, which also runs the frame, and then read the
 * widgets. Screen coordinates start at the bottom left with y upwards, and at this size one canvas
 * unit is one pixel, which the expected numbers rely on. Time, input, event system and screen size
 * are process-wide, so the fixture sets them up before each test and resets them after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/AnimationCurve.h"
#include "platform/core/Input.h"
#include "platform/core/SafeArea.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScaleTween.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/ScrollSnap.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIAtlas.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIMesh.h"
#include "platform/ui/UIRenderer.h"

namespace {

// A canvas over a screen of the given size, frames of 0.02 s, the pointer driven per frame.
class UIToolkitTest : public ::testing::Test {
protected:
    UIToolkitTest() {
        Time::Reset();
        // Tests that count frames depend on this rate: Run(5) is 0.1 s and Run(60) is 1.2 s.
        Time::SetTargetFrameRate(50);
        Input::Reset();
        EventSystem::Reset();
        Camera::SetScreenSize(1080, 1920);
        canvasObject = &scene.CreateObject("Canvas");
        canvas = &canvasObject->AddComponent<Canvas>();
    }
    ~UIToolkitTest() override {
        Input::Reset();
        // The destructor body runs before the members are destroyed, so the hook is cleared while
        // the scene and the loop still exist.
        Input::SetFrameHook(nullptr);
        EventSystem::Reset();
        Camera::SetScreenSize(1080, 1920);
        Time::Reset();
    }

    // Makes a child of parent and places it. The anchor is a fraction of the parent's rectangle,
    // and position runs from there to the element's pivot, which is its centre by default. Under
    // the canvas, anchor {0.5, 0.5} with position {300, 0} puts the centre at (840, 960).
    SceneObject& Element(SceneObject& parent, const char* name, Vector2 anchor, Vector2 position,
                         Vector2 size) {
        SceneObject& o = scene.CreateObject(name, &parent.GetTransform());
        o.AddComponent<RectTransform>().Set(anchor, position, size);
        return o;
    }

    // Reports one pointer state and runs one frame. A press or a release is the change of pressed
    // from one call to the next, so a click takes two calls and a drag at least three.
    void Frame(Vector2 pointer, bool pressed) {
        loop.GetBackend().SetInputScript([=](Scene&) { Input::SetPointer(pointer, pressed); });
        loop.Step();
    }
    // A frame with further touches beside the primary pointer.
    void Frame(Vector2 pointer, bool pressed, std::vector<Input::Touch> touches) {
        // The lambda owns a copy of the vector, so the address passed to SetExtraTouches points
        // into that copy and not into the argument of this call.
        loop.GetBackend().SetInputScript([=](Scene&) {
            Input::SetExtraTouches(touches.data(), static_cast<int>(touches.size()));
            Input::SetPointer(pointer, pressed);
        });
        loop.Step();
    }

    // The loop is built from the scene, so the scene has to be declared first; destruction runs in
    // reverse and takes the loop down before it.
    Scene scene;
    HeadlessLoop loop{scene};
    SceneObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

class ClickCounter : public Component, public IPointerClickHandler {
public:
    int Clicks = 0;
    void OnPointerClick(PointerEventData&) override { ++Clicks; }
};

TEST_F(UIToolkitTest, TheCanvasScalesFromThePortraitReference) {
    struct Case {
        int W, H;
        float Match;
        float Scale;
    };
    // Match 0 takes the width ratio, 1 the height ratio, and values between them blend the two
    // geometrically. At 1080x3840 the ratios are 1 and 2, so a match of 0.5 gives the square root
    // of 2, about 1.414, and not the average 1.5.
    const Case cases[] = {
        {1080, 1920, 0.5f, 1.0f}, {540, 960, 0.5f, 0.5f},   {2160, 3840, 0.0f, 2.0f},
        {1080, 3840, 0.0f, 1.0f}, {1080, 3840, 1.0f, 2.0f}, {1080, 3840, 0.5f, 1.41421356f},
    };
    for (const Case& c : cases) {
        Camera::SetScreenSize(c.W, c.H);
        canvas->Mode = Canvas::ScaleMode::Blend;
        canvas->MatchWidthOrHeight = c.Match;
        EXPECT_NEAR(canvas->ScaleFactor(), c.Scale, 1e-4f) << c.W << "x" << c.H << " match " << c.Match;
        // Canvas units times the scale must lead back to screen pixels: 540 pixels at scale 0.5
        // are 1080 units.
        EXPECT_NEAR(canvas->CanvasRect().width * canvas->ScaleFactor(), static_cast<float>(c.W), 1e-2f);
    }
}

TEST_F(UIToolkitTest, AnExpandingCanvasHoldsTheWholeReferenceInEveryWindowShape) {
    struct Case {
        int W, H;
        float Scale;
        float CanvasW, CanvasH;
    };
    // The smaller of the two ratios wins, so the other side gains room. A 1920x1080 window has
    // ratios 1.778 and 0.5625; at 0.5625 the canvas is 1920 / 0.5625 = 3413.33 units wide and 1920
    // high.
    const Case cases[] = {
        {540, 960, 0.5f, 1080, 1920},        {1920, 1080, 0.5625f, 3413.33f, 1920},
        {1280, 720, 0.375f, 3413.33f, 1920}, {400, 400, 400.0f / 1920, 1920, 1920},
        {1080, 2400, 1.0f, 1080, 2400},      {1080, 1920, 1.0f, 1080, 1920},
    };
    for (const Case& c : cases) {
        Camera::SetScreenSize(c.W, c.H);
        canvas->Mode = Canvas::ScaleMode::Expand;
        EXPECT_NEAR(canvas->ScaleFactor(), c.Scale, 1e-4f) << c.W << "x" << c.H;
        const Rect r = canvas->CanvasRect();
        EXPECT_NEAR(r.width, c.CanvasW, 0.1f) << c.W << "x" << c.H;
        EXPECT_NEAR(r.height, c.CanvasH, 0.1f) << c.W << "x" << c.H;
        // The reference size is a lower bound on both sides; 0.01 leaves room for float rounding.
        EXPECT_GE(r.width, 1080 - 0.01f);
        EXPECT_GE(r.height, 1920 - 0.01f);
    }
}

// A phone's notch and rounded corners: a canvas that keeps to the safe area moves its edge-anchored
// widgets in by the insets (screen pixels), at the same scale; other canvases cover the screen.
TEST_F(UIToolkitTest, ACanvasKeptToTheSafeAreaMovesItsEdgesInByTheInsets) {
    SceneObject& hudObject = scene.CreateObject("Hud");
    Canvas& hud = hudObject.AddComponent<Canvas>();
    hud.KeepToSafeArea = true;
    // Builds the same two widgets under either canvas, so that a pair differs only in whether its
    // canvas keeps to the safe area.
    const auto corners = [&](SceneObject& root) {
        SceneObject& topLeft = Element(root, "TopLeft", {0, 1}, {100, -100}, {200, 100});
        SceneObject& bottomRight = Element(root, "BottomRight", {1, 0}, {-100, 100}, {200, 100});
        return std::make_pair(topLeft.GetComponent<RectTransform>(),
                              bottomRight.GetComponent<RectTransform>());
    };
    const auto [hudTop, hudBottom] = corners(hudObject);
    const auto [fullTop, fullBottom] = corners(*canvasObject);
    // A desktop window: no insets, both canvases alike.
    SafeArea::Reset();
    EXPECT_EQ(hudTop->ScreenRect().Max(), fullTop->ScreenRect().Max());
    EXPECT_EQ(hudBottom->ScreenRect().Min(), fullBottom->ScreenRect().Min());

    // The insets are given as left, bottom, right, top. The top left widget is therefore moved by
    // 30 and 120, and the bottom right one by 10 and 80.
    SafeArea::Set({30, 80, 10, 120});
    const Rect top = hudTop->ScreenRect();
    const Rect bottom = hudBottom->ScreenRect();
    EXPECT_FLOAT_EQ(top.x, fullTop->ScreenRect().x + 30);
    EXPECT_FLOAT_EQ(top.Max().y, fullTop->ScreenRect().Max().y - 120);
    EXPECT_FLOAT_EQ(bottom.Max().x, fullBottom->ScreenRect().Max().x - 10);
    EXPECT_FLOAT_EQ(bottom.y, fullBottom->ScreenRect().y + 80);
    EXPECT_FLOAT_EQ(top.width, fullTop->ScreenRect().width) << "the scale stays the screen's";
    // The pointer finds the widgets where they are drawn.
    hudTop->GetObject().AddComponent<UIImage>();
    // The moved widget has its centre at (130, 1700). Without the insets it would span y 1770 to
    // 1870, so a raycast that ignored them would miss it here.
    EXPECT_EQ(EventSystem::Raycast(top.Center()), &hudTop->GetObject());
    // Insets wider than the screen leave an empty rectangle, not a negative one.
    SafeArea::Set({5000, 0, 5000, 0});
    EXPECT_EQ(hud.CanvasRect().width, 0);
    // The fixture has no reset for the insets, so the test clears them itself to keep them out of
    // later tests.
    SafeArea::Reset();
}

TEST_F(UIToolkitTest, AnchorsPivotsAndScalesPlaceRectanglesOnScreen) {
    Camera::SetScreenSize(540, 960);
    SceneObject& panel = Element(*canvasObject, "Panel", {1, 1}, {-100, -50}, {200, 100});
    RectTransform& rect = *panel.GetComponent<RectTransform>();
    // Top-right anchor, 100 in and 50 down (canvas units), at half scale.
    EXPECT_EQ(rect.ScreenRect(), Rect(540 - 100, 960 - 50, 100, 50));
    rect.Pivot = {1, 1};
    // With the pivot in the top right corner and no offset, the same rectangle is described in
    // another way, so the result must not change.
    rect.AnchoredPosition = {};
    EXPECT_EQ(rect.ScreenRect(), Rect(540 - 100, 960 - 50, 100, 50));

    SceneObject& bar = scene.CreateObject("Bar", &panel.GetTransform());
    RectTransform& stretched = bar.AddComponent<RectTransform>();
    // The margins are left, bottom, right, top in canvas units and are halved on screen: 10 and 20
    // move the corner by 5 and 10, while the width loses (10 + 30) / 2 = 20 and the height (20 +
    // 40) / 2 = 30.
    stretched.Stretch(10, 20, 30, 40);
    EXPECT_EQ(stretched.ScreenRect(), Rect(440 + 5, 910 + 10, 100 - 20, 50 - 30));

    panel.GetTransform().SetLocalScale({2, 2, 1});
    // Scaled about the panel's pivot (its top right corner), children with it.
    EXPECT_EQ(rect.ScreenRect(), Rect(540 - 200, 960 - 100, 200, 100));
    // The panel's scale of 2 cancels the canvas's 0.5, so the margins now count in full: 200 - 40
    // = 160 wide and 100 - 60 = 40 high.
    EXPECT_EQ(stretched.ScreenRect(), Rect(340 + 10, 860 + 20, 160, 40));

    Vector2 local;
    // Mapping centre to centre checks that the conversion undoes the canvas scale, the panel's
    // scale and the offsets together.
    ASSERT_TRUE(stretched.ScreenToLocal(stretched.ScreenRect().Center(), local));
    EXPECT_NEAR(local.x, stretched.LocalRect().Center().x, 1e-4f);
    EXPECT_NEAR(local.y, stretched.LocalRect().Center().y, 1e-4f);
    rect.SetScreenPosition({100, 200});
    EXPECT_EQ(rect.ScreenPosition(), Vector2(100, 200));

    // With no canvas above it, a rectangle has nothing to be laid out in and comes out as the
    // default one.
    SceneObject& orphan = scene.CreateObject("Orphan");
    EXPECT_EQ(orphan.AddComponent<RectTransform>().ScreenRect(), Rect());
}

TEST_F(UIToolkitTest, AClickNeedsTheReleaseOverThePressedElementAndNoDrag) {
    SceneObject& button = Element(*canvasObject, "Button", {0.5f, 0.5f}, {}, {200, 100});
    button.AddComponent<UIImage>();
    auto& counter = button.AddComponent<ClickCounter>();
    // The label covers the whole button, so each press at the centre also shows that text lets the
    // pointer through to its parent.
    SceneObject& label = Element(button, "Label", {0.5f, 0.5f}, {}, {200, 100});
    label.AddComponent<Text>().Content = "Go";
    // The button spans (440, 910) to (640, 1010): the centre is on it and (10, 10) is well away.
    const Vector2 centre(540, 960);
    struct Case {
        const char* Name;
        Vector2 Press, Release;
        int Clicks;
    };
    const Case cases[] = {
        {"on it", centre, centre, 1},
        {"released off it", centre, {10, 10}, 0},
        {"pressed off it", {10, 10}, centre, 0},
    };
    for (const Case& c : cases) {
        counter.Clicks = 0;
        Frame(c.Press, true);
        Frame(c.Release, false);
        EXPECT_EQ(counter.Clicks, c.Clicks) << c.Name;
    }
    // Labels take no pointer: the button under them does.
    EXPECT_EQ(EventSystem::Raycast(centre), &button);
    EXPECT_TRUE(EventSystem::IsPointerOverUI(centre));
    EXPECT_FALSE(EventSystem::IsPointerOverUI({10, 10}));
    button.SetActive(false);
    EXPECT_FALSE(EventSystem::IsPointerOverUI(centre));
}

TEST_F(UIToolkitTest, ButtonsTintByStateAndKeysPressTheFocusOrTheDefault) {
    SceneObject& a = Element(*canvasObject, "A", {0.5f, 0.5f}, {0, 200}, {200, 100});
    SceneObject& b = Element(*canvasObject, "B", {0.5f, 0.5f}, {0, -200}, {200, 100});
    UIImage& faceA = a.AddComponent<UIImage>();
    b.AddComponent<UIImage>();
    Button& first = a.AddComponent<Button>();
    Button& second = b.AddComponent<Button>();
    // Without a fade the tint reaches its target at once and can be compared exactly.
    first.Colors.FadeDuration = 0;
    second.IsDefault = true;
    int clicksA = 0, clicksB = 0;
    first.OnClick.AddListener([&] { ++clicksA; });
    second.OnClick.AddListener([&] { ++clicksB; });

    // Button A is centred at y = 960 + 200. This press and the release after it make the first of
    // the two clicks counted for A.
    Frame({540, 1160}, true);
    EXPECT_EQ(first.CurrentState(), Selectable::SelectionState::Pressed);
    EXPECT_EQ(faceA.TransitionColor(), first.Colors.PressedColor);
    Frame({540, 1160}, false);
    // Released with the mouse still over it: highlighted, then normal once the mouse moves off.
    EXPECT_EQ(first.CurrentState(), Selectable::SelectionState::Highlighted);
    EXPECT_EQ(faceA.TransitionColor(), first.Colors.HighlightedColor);
    Frame({20, 20}, false);
    EXPECT_EQ(faceA.TransitionColor(), first.Colors.NormalColor);

    // Runs one frame with the given keys held. A key press is a change between frames, so each one
    // is followed by keys(0). The pointer waits at (0, 0), off both buttons, so that hovering does
    // not affect the tints.
    auto keys = [&](std::uint32_t held) {
        loop.GetBackend().SetInputScript([=](Scene&) {
            Input::SetKeys(held);
            Input::SetPointer({0, 0}, false);
        });
        loop.Step();
    };
    keys(Input::Bit(Input::Key::Submit));
    keys(0);
    EXPECT_EQ(clicksB, 1) << "nothing has the focus: the default button";
    // With no focus yet, Next goes to the first button, and from then on Submit presses that one
    // and not the default.
    keys(Input::Bit(Input::Key::Next));
    keys(0);
    EXPECT_EQ(EventSystem::Selected(), &first);
    EXPECT_EQ(faceA.TransitionColor(), first.Colors.SelectedColor);
    keys(Input::Bit(Input::Key::Submit));
    keys(0);
    EXPECT_EQ(clicksA, 2);
    // Disabling takes effect without a frame being run: the tint changes, the focus is given up
    // and a direct Press no longer clicks.
    first.SetInteractable(false);
    EXPECT_EQ(faceA.TransitionColor(), first.Colors.DisabledColor);
    EXPECT_EQ(EventSystem::Selected(), nullptr);
    first.Press();
    EXPECT_EQ(clicksA, 2);
}

TEST_F(UIToolkitTest, SlidersAndScrollbarsFollowThePointerAndClamp) {
    SceneObject& s = Element(*canvasObject, "Slider", {0.5f, 0.5f}, {}, {400, 40});
    s.AddComponent<UIImage>();
    SceneObject& fill = Element(s, "Fill", {0, 0}, {}, {0, 0});
    auto& slider = s.AddComponent<Slider>();
    slider.FillRect = *fill.GetComponent<RectTransform>();
    slider.MinValue = 0;
    slider.MaxValue = 10;
    float reported = -1;
    slider.OnValueChanged.AddListener([&](float v) { reported = v; });
    // The slider spans x 340 to 740, so x = 640 lies 300 / 400 = 0.75 along it, which is 7.5 on a
    // range of 0 to 10. The fill shows the same fraction through its right anchor.
    Frame({540 + 100, 960}, true);
    EXPECT_NEAR(slider.Value(), 7.5f, 1e-4f);
    EXPECT_FLOAT_EQ(reported, slider.Value());
    EXPECT_NEAR(fill.GetComponent<RectTransform>()->AnchorMax.x, 0.75f, 1e-5f);
    // The pointer has left the slider but is still held, so the slider keeps following it and
    // stops at its maximum.
    Frame({2000, 960}, true);
    EXPECT_FLOAT_EQ(slider.Value(), 10);
    Frame({2000, 960}, false);
    slider.SetValue(-3);
    EXPECT_FLOAT_EQ(slider.Value(), 0);

    SceneObject& t = Element(*canvasObject, "Bar", {0.5f, 0.5f}, {0, 500}, {40, 400});
    SceneObject& handle = Element(t, "Handle", {0, 0}, {}, {0, 0});
    auto& bar = t.AddComponent<Scrollbar>();
    bar.HandleRect = *handle.GetComponent<RectTransform>();
    bar.SetSize(0.25f);
    // A size of 0.25 leaves 0.75 of the track for travel. The value is clamped to 1, so the handle
    // covers the top quarter, from 0.75 to 1.
    bar.SetValue(1.5f);
    EXPECT_FLOAT_EQ(bar.Value(), 1);
    EXPECT_FLOAT_EQ(handle.GetComponent<RectTransform>()->AnchorMin.y, 0.75f);
    EXPECT_FLOAT_EQ(handle.GetComponent<RectTransform>()->AnchorMax.y, 1.0f);
}

TEST_F(UIToolkitTest, AScrollViewDragsWithInertiaAndStaysInsideItsBounds) {
    SceneObject& view = Element(*canvasObject, "View", {0.5f, 0.5f}, {}, {400, 400});
    view.AddComponent<UIImage>();
    view.AddComponent<RectMask>();
    auto& scroll = view.AddComponent<ScrollRect>();
    scroll.Horizontal = false;
    SceneObject& content = Element(view, "Content", {0.5f, 1}, {}, {400, 1600});
    // With anchor and pivot both on the top edge, AnchoredPosition.y is the distance scrolled: 0
    // at the top, where the normalized position is 1, and 1600 - 400 = 1200 at the end, where it
    // is 0.
    content.GetComponent<RectTransform>()->Pivot = {0.5f, 1};
    scroll.Content = *content.GetComponent<RectTransform>();
    int moves = 0;
    scroll.OnValueChanged.AddListener([&](Vector2) { ++moves; });
    EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 1, 1e-5f);

    // Drag up by 300 pixels over three frames, then let go: the content keeps moving a while.
    Frame({540, 900}, true);
    Frame({540, 1000}, true);
    Frame({540, 1100}, true);
    Frame({540, 1200}, true);
    const float released = content.GetComponent<RectTransform>()->AnchoredPosition.y;
    EXPECT_GT(released, 200);
    Frame({540, 1200}, false);
    // The pointer is up during these 0.2 s, so any further travel comes from inertia.
    loop.Run(10);
    EXPECT_GT(content.GetComponent<RectTransform>()->AnchoredPosition.y, released + 10);
    EXPECT_GT(moves, 3);
    // Four seconds are enough for the inertia to die out completely, which the next check and the
    // placement after it count on.
    loop.Run(200);
    EXPECT_FLOAT_EQ(scroll.Velocity().y, 0);

    // Never past the end.
    scroll.SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(content.GetComponent<RectTransform>()->AnchoredPosition.y, 1200, 1e-3f);
    Frame({540, 900}, true);
    // A drag of 400 pixels from the very end must leave the content at 1200.
    Frame({540, 1300}, true);
    Frame({540, 1300}, false);
    EXPECT_NEAR(content.GetComponent<RectTransform>()->AnchoredPosition.y, 1200, 1e-3f);
    EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 0, 1e-4f);
}

TEST_F(UIToolkitTest, PagesSnapAfterSwipesAndTheDotsFollow) {
    SceneObject& view = Element(*canvasObject, "Pages", {0.5f, 0.5f}, {}, {1000, 600});
    view.AddComponent<UIImage>();
    auto& scroll = view.AddComponent<ScrollRect>();
    scroll.Vertical = false;
    SceneObject& content = Element(view, "Content", {0.5f, 0.5f}, {}, {1000, 600});
    scroll.Content = *content.GetComponent<RectTransform>();
    SceneObject& dots = Element(*canvasObject, "Dots", {0.5f, 0}, {0, 100}, {300, 30});
    for (int i = 0; i < 3; ++i) {
        Element(content, "Page", {0, 0.5f}, {}, {1000, 600});
        Element(dots, "Dot", {0.5f, 0.5f}, {}, {20, 20}).AddComponent<UIImage>();
    }
    auto& snap = view.AddComponent<ScrollSnap>();
    snap.PageIndicatorContainer = dots;
    // Init runs once the pages, the content and the dot container are in place. The pages counted
    // are the three children of the content.
    snap.Init();
    EXPECT_EQ(snap.PageCount(), 3);
    // Dots are found by child order, so dot i belongs to page i.
    auto dotColour = [&](int i) {
        return dots.GetTransform().GetChild(i)->GetObject().GetComponent<UIImage>()->Tint;
    };
    EXPECT_EQ(dotColour(0), snap.SelectedDotColor);
    EXPECT_EQ(dotColour(1), snap.DotColor);

    // A long swipe to the left turns one page; the content settles on it.
    Frame({800, 960}, true);
    // The drag covers 400 pixels, less than half of a 1000 wide page, so the page turns because of
    // the swipe and not because the next page is already nearer.
    for (int x = 700; x >= 400; x -= 100) {
        Frame({static_cast<float>(x), 960}, true);
    }
    Frame({400, 960}, false);
    // The page number changes on release, before the content has arrived; the frames that follow
    // give it time to settle at one page width, -1000.
    EXPECT_EQ(snap.CurrentPage(), 1);
    loop.Run(60);
    EXPECT_NEAR(content.GetComponent<RectTransform>()->AnchoredPosition.x, -1000, 0.5f);
    EXPECT_EQ(dotColour(1), snap.SelectedDotColor);

    // A short one springs back.
    Frame({600, 960}, true);
    Frame({585, 960}, true);
    Frame({570, 960}, true);
    Frame({570, 960}, false);
    EXPECT_EQ(snap.CurrentPage(), 1);
    // Pages count from 0, so 7 is clamped to the last page, 2, whose resting place is 2 * -1000.
    snap.SetPage(7);
    EXPECT_EQ(snap.CurrentPage(), 2);
    loop.Run(60);
    EXPECT_NEAR(content.GetComponent<RectTransform>()->AnchoredPosition.x, -2000, 0.5f);
}

TEST_F(UIToolkitTest, TheJoystickShapesThePointerOffset) {
    SceneObject& stick = Element(*canvasObject, "Stick", {0.5f, 0.5f}, {}, {200, 200});
    stick.AddComponent<UIImage>();
    SceneObject& handle = Element(stick, "Handle", {0.5f, 0.5f}, {}, {60, 60});
    auto& joystick = stick.AddComponent<Joystick>();
    joystick.Handle = *handle.GetComponent<RectTransform>();
    joystick.DeadZone = 0.2f;
    struct Case {
        Joystick::AxisOptions Axis;
        Vector2 Offset;
        Vector2 Expected;
    };
    // Offsets are divided by the stick's half width, 100. (10, 10) has length 0.14, under the dead
    // zone of 0.2, and gives zero. (300, 400) has length 5 and is cut to length 1, which is (0.6,
    // 0.8). A single-axis stick drops the other component, and values past the dead zone are not
    // rescaled: 50 stays 0.5.
    const Case cases[] = {
        {Joystick::AxisOptions::Both, {50, 0}, {0.5f, 0}},
        {Joystick::AxisOptions::Both, {10, 10}, {0, 0}},
        {Joystick::AxisOptions::Both, {300, 400}, {0.6f, 0.8f}},
        {Joystick::AxisOptions::Horizontal, {60, 90}, {0.6f, 0}},
        {Joystick::AxisOptions::Vertical, {60, 90}, {0, 0.9f}},
    };
    const Vector2 centre(540, 960);
    for (const Case& c : cases) {
        joystick.Axis = c.Axis;
        // Pressed on the stick, then dragged to the offset (beyond the rim for one case).
        Frame(centre + Vector2(1, 1), true);
        // The offset counts from the stick's centre and not from the point of the press, which was
        // (1, 1) away from it.
        Frame(centre + c.Offset, true);
        EXPECT_NEAR(joystick.Direction().x, c.Expected.x, 1e-4f) << c.Offset;
        EXPECT_NEAR(joystick.Direction().y, c.Expected.y, 1e-4f) << c.Offset;
        // The handle follows the shaped direction, so it stops at the rim even when the pointer
        // goes beyond.
        EXPECT_NEAR(handle.GetComponent<RectTransform>()->AnchoredPosition.x, c.Expected.x * 100, 1e-2f);
        Frame(centre + c.Offset, false);
        EXPECT_EQ(joystick.Direction(), Vector2());
        EXPECT_EQ(handle.GetComponent<RectTransform>()->AnchoredPosition, Vector2());
    }
    // A press beside the stick does not move it.
    Frame(centre + Vector2(300, 0), true);
    Frame(centre + Vector2(50, 0), true);
    EXPECT_EQ(joystick.Direction(), Vector2());
    Frame(centre, false);
}

// Counts what a widget heard, from which pointer.
class PointerProbe : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler {
public:
    // Pointer 0 is the primary one; further fingers appear under the Id of their touch.
    std::vector<std::string> Calls;
    void OnPointerDown(PointerEventData& data) override {
        Calls.push_back("down " + std::to_string(data.PointerId));
    }
    void OnPointerUp(PointerEventData& data) override {
        Calls.push_back("up " + std::to_string(data.PointerId));
    }
    void OnPointerClick(PointerEventData& data) override {
        Calls.push_back("click " + std::to_string(data.PointerId));
    }
};

// The three flags describe one frame. A finger that stays down has held set throughout and pressed
// in its first frame only; a tap within one frame has held off with pressed and released both on.
Input::Touch Finger(int id, Vector2 position, bool held, bool pressed, bool released = false) {
    Input::Touch t;
    t.Id = id;
    t.Position = position;
    t.Held = held;
    t.PressedThisFrame = pressed;
    t.ReleasedThisFrame = released;
    return t;
}

// One finger holds a button while another drags the joystick: each widget follows its own finger.
TEST_F(UIToolkitTest, ASecondFingerDragsTheJoystickWhileTheFirstHoldsAButton) {
    SceneObject& arrow = Element(*canvasObject, "Arrow", {0.5f, 0.5f}, {300, 0}, {200, 200});
    arrow.AddComponent<UIImage>();
    auto& held = arrow.AddComponent<PointerProbe>();
    SceneObject& stick = Element(*canvasObject, "Stick", {0.5f, 0.5f}, {-300, 0}, {200, 200});
    stick.AddComponent<UIImage>();
    auto& joystick = stick.AddComponent<Joystick>();
    const Vector2 onArrow(840, 960);
    const Vector2 onStick(240, 960);

    // The first finger (the primary pointer) on the arrow; the second finger on the stick, then
    // dragged left and up past the drag threshold.
    Frame(onArrow, true);
    Frame(onArrow, true, {Finger(1, onStick + Vector2(2, 0), true, true)});
    // The offset (-60, 80) is 100 long, exactly the stick's radius, so the direction is (-0.6,
    // 0.8) with no shortening.
    Frame(onArrow, true, {Finger(1, onStick + Vector2(-60, 80), true, false)});
    EXPECT_EQ(held.Calls, (std::vector<std::string>{"down 0"}));
    EXPECT_NEAR(joystick.Direction().x, -0.6f, 1e-4f);
    EXPECT_NEAR(joystick.Direction().y, 0.8f, 1e-4f);
    // The count includes the primary pointer along with the further finger.
    EXPECT_EQ(Input::TouchCount(), 2);

    // A third finger on the stick the second one holds does not take it over.
    Frame(onArrow, true,
          {Finger(1, onStick + Vector2(-60, 80), true, false),
           Finger(2, onStick + Vector2(50, 0), true, true)});
    Frame(onArrow, true,
          {Finger(1, onStick + Vector2(-60, 80), true, false),
           Finger(2, onStick + Vector2(90, 0), true, false)});
    // Had the third finger taken the stick over, x would now be 0.9.
    EXPECT_NEAR(joystick.Direction().x, -0.6f, 1e-4f);
    Frame(onArrow, true,
          {Finger(1, onStick + Vector2(-60, 80), true, false),
           Finger(2, onStick + Vector2(90, 0), false, false, true)});
    EXPECT_NEAR(joystick.Direction().y, 0.8f, 1e-4f) << "the third finger's release is not the stick's";

    // The first finger lifts: the arrow is clicked by it; the stick stays with the second.
    Frame(onArrow, false, {Finger(1, onStick + Vector2(-60, 80), true, false)});
    EXPECT_EQ(held.Calls, (std::vector<std::string>{"down 0", "up 0", "click 0"}));
    EXPECT_NEAR(joystick.Direction().x, -0.6f, 1e-4f);
    // The second finger lifts: the stick recentres.
    Frame(onArrow, false, {Finger(1, onStick + Vector2(-60, 80), false, false, true)});
    EXPECT_EQ(joystick.Direction(), Vector2());
    // A finger in the frame of its release is no longer counted.
    EXPECT_EQ(Input::TouchCount(), 0);

    // A quick tap of a further finger (down and up within one frame) clicks the arrow.
    held.Calls.clear();
    // The primary pointer is held in an empty corner, so the calls recorded come from the further
    // finger alone.
    Frame({20, 20}, true, {Finger(3, onArrow, false, true, true)});
    EXPECT_EQ(held.Calls, (std::vector<std::string>{"down 3", "up 3", "click 3"}));
    // A further finger the backend stops reporting is let go where it was last seen.
    held.Calls.clear();
    Frame({20, 20}, true, {Finger(4, onArrow, true, true)});
    Frame({20, 20}, true, {});
    EXPECT_EQ(held.Calls, (std::vector<std::string>{"down 4", "up 4", "click 4"}));
    Frame({20, 20}, false);
}

TEST_F(UIToolkitTest, TweensAndCurvesShapeMotion) {
    const AnimationCurve linear = AnimationCurve::Linear(0, 0, 1, 2);
    const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    // The arguments are start time, start value, end time, end value, so a quarter of the way
    // gives 0.5. Outside the time range the curve holds its end values.
    EXPECT_FLOAT_EQ(linear.Evaluate(0.25f), 0.5f);
    EXPECT_FLOAT_EQ(linear.Evaluate(-1), 0);
    EXPECT_FLOAT_EQ(linear.Evaluate(3), 2);
    EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
    // An eased curve starts slower than a straight line, which would give 0.1 here.
    EXPECT_LT(ease.Evaluate(0.1f), 0.1f);
    EXPECT_FLOAT_EQ(AnimationCurve::Pulse(0, 0, 1, 1).Evaluate(0.5f), 1);
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(0.5f), 0);

    SceneObject& object = Element(*canvasObject, "Pulse", {0.5f, 0.5f}, {}, {10, 10});
    auto& tween = object.AddComponent<ScaleTween>();
    tween.From = Vector3::One();
    tween.To = {2, 2, 2};
    // At 0.02 s a frame, 0.2 s are 10 frames: after 5 the scale is halfway between 1 and 2, after
    // 10 it reaches 2.
    tween.Duration = 0.2f;
    tween.Curve = AnimationCurve::Linear(0, 0, 1, 1);
    tween.Play();
    loop.Run(5);
    EXPECT_NEAR(object.GetTransform().LocalScale().x, 1.5f, 1e-3f);
    loop.Run(5);
    EXPECT_NEAR(object.GetTransform().LocalScale().x, 2.0f, 1e-3f);
    loop.Run(10);
    // Once the tween has finished, the scale is back at one and does not stay at To.
    EXPECT_FALSE(tween.IsPlaying());
    EXPECT_EQ(object.GetTransform().LocalScale(), Vector3::One());
    tween.Play();
    loop.Run(3);
    // Reset in the middle of a run stops the tween and restores the scale at once, with no frame
    // in between.
    tween.Reset();
    EXPECT_EQ(object.GetTransform().LocalScale(), Vector3::One());
    EXPECT_FALSE(tween.IsPlaying());
}

TEST_F(UIToolkitTest, Utf8DecodesAndBadBytesBecomeReplacementCharacters) {
    struct Case {
        std::string Bytes;
        std::u32string Chars;
    };
    // The first five are valid, with characters of one to four bytes. In the others a whole bad
    // sequence gives one replacement character, not one for each byte, and decoding goes on right
    // after it, as the z shows.
    const Case cases[] = {
        {"Ann", U"Ann"},
        {"\xC3\xA9t\xC3\xA9", U"\u00E9t\u00E9"},
        {"\xD0\x9F\xD1\x80\xD0\xB8", U"\u041F\u0440\u0438"},
        {"\xE2\x82\xAC", U"\u20AC"},
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"a\xFFz", U"a\uFFFDz"},
        {"\xC0\x80", U"\uFFFD"},
        {"\xE2\x82", U"\uFFFD"},
        {"\xED\xA0\x80", U"\uFFFD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UIAtlas::DecodeUtf8(c.Bytes), c.Chars) << c.Bytes;
    }
}

TEST_F(UIToolkitTest, AWholeScreenOfImagesAndTextsIsOneBatchPerClipRegion) {
    // The vertex count and the text sizes below need real glyphs, so without a font the test is
    // skipped.
    if (!UIAtlas::Get().HasFont()) {
        GTEST_SKIP() << "no UI font (fonts-dejavu-core) on this machine";
    }
    for (int i = 0; i < 20; ++i) {
        SceneObject& panel = Element(*canvasObject, "Panel", {0.5f, 0.5f}, {0, 80.0f * i - 800}, {600, 70});
        auto& image = panel.AddComponent<UIImage>();
        image.ImageSprite = UIAtlas::Get().FindSprite("UI/Panel");
        image.ImageType = UIImage::Type::Sliced;
        auto& text = Element(panel, "Label", {0.5f, 0.5f}, {}, {600, 70}).AddComponent<Text>();
        text.Content = "\u041F\u0440\u0438\u0432\u0435\u0442 " + std::to_string(i);
    }
    UIMesh mesh;
    BuildUIMesh(mesh);
    // Panels and letters draw from the same atlas and nothing is clipped yet, so nothing forces a
    // second batch.
    EXPECT_EQ(mesh.Batches.size(), 1u);
    // A sliced image has nine quads of four vertices, so the 20 panels alone make 720; going
    // beyond that shows that the texts are in the mesh as well.
    EXPECT_GT(mesh.Vertices.size(), 20u * 9 * 4);

    SceneObject& view = Element(*canvasObject, "View", {0.5f, 0.5f}, {}, {300, 300});
    view.AddComponent<RectMask>();
    Element(view, "Inside", {0.5f, 0.5f}, {}, {100, 100}).AddComponent<UIImage>();
    BuildUIMesh(mesh);
    // The mask opens a batch of its own, since a batch carries a single clip rectangle.
    ASSERT_EQ(mesh.Batches.size(), 2u);
    EXPECT_TRUE(mesh.Batches[1].Clipped);
    EXPECT_EQ(mesh.Batches[1].Clip, view.GetComponent<RectTransform>()->ScreenRect());

    // A text lays out on the atlas: a wider string is wider, a second line is taller.
    Text probe;
    probe.FontSize = 60;
    probe.Content = "ab";
    const Vector2 two = probe.PreferredSize();
    probe.Content = "abab";
    EXPECT_NEAR(probe.PreferredSize().x, 2 * two.x, 1.0f);
    probe.Content = "ab\nab";
    // Each line is as high as the font size, so two lines of 60 make 120.
    EXPECT_FLOAT_EQ(probe.PreferredSize().y, 120);
    EXPECT_NE(UIAtlas::Get().FindGlyph(U'\u0416'), UIAtlas::Get().FindGlyph(U'?'));
    // A character that the atlas does not hold is drawn with the glyph of the question mark.
    EXPECT_EQ(UIAtlas::Get().FindGlyph(U'\u4E2D'), UIAtlas::Get().FindGlyph(U'?'));
}

}  // namespace
