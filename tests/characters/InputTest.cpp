/*
 * Drives pointer, key, stick and button input through the message bus and checks both the messages
 * that come out and how the player moves. Tests of translation feed a headless backend one frame
 * at a time and compare the recorder's list of lines. Tests of movement emit messages themselves
 * and read the player's grid position or height. The fixture resets the UI and InputManager before
 * and after each test, because the selected input type is static and would carry over. Climbing is
 * counted in frames: at 50 frames a second and 2 m/s, one frame is worth 0.04 m.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "characters/CharacterAnimationsController.h"
#include "characters/InputManager.h"
#include "characters/JoystickControl.h"
#include "characters/PlayerMovingInput.h"
#include "entities/TARVUIEntityButton.h"
#include "game/GameManager.h"
#include "messages/WidgetInputMessages.h"
#include "tests/characters/CharacterTestSupport.h"
#include "tests/support/UITestSupport.h"

using namespace Assets::Scripts::Interfaces;

using Assets::Scripts::Entities::UI::Components::TARVUIEntityButton;
using Assets::Scripts::Manager::InputManager;
using Assets::Scripts::Manager::JoystickControl;
using Assets::Scripts::Manager::PlayerMovingInput;

namespace {

// Runs its work in every frame's Update.
class EachFrame : public Component {
public:
    std::function<void()> Work;

protected:
    void Update() override {
        // Calling an empty std::function throws, and a test sets Work to nullptr to stop its
        // messages while the object lives on.
        if (Work) {
            Work();
        }
    }
};

// Every input message as a short line: "input DOWN touch", "stick Move 0.5,0.5", "hold 3", ...
class InputRecorder : public TARVListener,
                      public IPlayerInput,
                      public IJoystickInput,
                      public IUIPointerDown,
                      public IUIPointerUp,
                      public IUIHold,
                      public IControll_ButtonClicked,
                      public IGamePause {
public:
    std::vector<std::string> Seen;
    std::vector<Ray> Rays;

    void GetInterfaceListeners(TARVListenerTable& table) override {
        table.Add<IPlayerInput, IJoystickInput, IUIPointerDown, IUIPointerUp, IUIHold,
                  IControll_ButtonClicked, IGamePause>(this);
    }
    void I_PlayerInput(const TARVPayload& data) override {
        // Indexed by the enum's numeric value, so the order here must follow PlayerInputType and
        // each value needs an entry.
        static const char* names[] = {"NONE",    "CLICK",     "DRAG_LEFT", "DRAG_RIGHT",
                                      "DRAG_UP", "DRAG_DOWN", "HOLD",      "DOWN"};
        auto* m = PayloadAs<PlayerInput_Message>(data);
        // Whatever is not tagged Touch is logged as a stick gesture, InputType::Both included.
        Seen.push_back(std::string("input ") + names[static_cast<int>(m->InputType)] +
                       (m->CurrentInput == InputType::Touch ? " touch" : " stick"));
        Rays.push_back(m->StartViewRay);
    }
    void I_JoystickInput(const TARVPayload& data) override {
        static const char* types[] = {"Start", "Move", "End"};
        auto* m = PayloadAs<JoystickInput_Message>(data);
        Seen.push_back(std::string("stick ") + types[static_cast<int>(m->Type)]);
    }
    void I_UIPointerDown(const TARVPayload& data) override {
        Seen.push_back("down " +
                       std::to_string(PayloadAs<UIPointerDown_Message>(data)->Customdata->CustomId));
    }
    void I_UIPointerUp(const TARVPayload& data) override {
        Seen.push_back("up " + std::to_string(PayloadAs<UIPointerUp_Message>(data)->Customdata->CustomId));
    }
    void I_UIHold(const TARVPayload& data) override {
        Seen.push_back("hold " + std::to_string(PayloadAs<UIHold_Message>(data)->Customdata->CustomId));
    }
    void I_GamePause(const TARVPayload& data) override {
        Seen.push_back(std::string("pause ") + (PayloadAs<GamePause_Message>(data)->IsPaused ? "on" : "off"));
    }
    void I_Controll_ButtonClicked(const TARVPayload& data) override {
        Seen.push_back("click " + std::to_string(PayloadAs<EntityCustomData>(data)->CustomId));
    }
};

class InputTest : public CharacterTest {
protected:
    void SetUp() override {
        CharacterTest::SetUp();
        ui_test::ResetUI();
        InputManager::Reset();
        // The recorder joins last, so nothing sent during the steps above reaches its list.
        TARV::AddAllInterfaceListeners(recorder);
    }
    void TearDown() override {
        // The recorder is a member of the fixture, so it must leave the bus before the fixture is
        // destroyed, or later messages would go to a dead object.
        TARV::RemoveAllInterfaceListeners(recorder);
        ui_test::ResetUI();
        InputManager::Reset();
        CharacterTest::TearDown();
    }

    InputManager& MakeManager(InputType type) {
        SceneObject& object = scene.CreateObject("InputManager");
        auto& manager = object.AddComponent<InputManager>();
        manager.CurrentInputType = type;
        // Awake already ran with the default; run the copy the template's value would have made.
        InputManager::SelectedInputType = type;
        return manager;
    }

    // The player standing on (5, 4) with its input component.
    LadderMove& MakePlayer() {
        StartLevel();
        LadderMove& move = Spawn("Player", {5, 4}, "Player");
        // The template carries the input component; a second one would pass every gesture twice.
        EXPECT_NE(move.GetObject().GetComponent<PlayerMovingInput>(), nullptr);
        loop.Run(2);
        return move;
    }

    // One frame with the pointer (and keys) as given, set before the frame as a backend does.
    void Frame(Vector2 pointer, bool pressed, std::uint32_t keys = 0, Vector2 stick = {}) {
        // The arguments are captured by value because the script runs later, inside Step, and
        // should not depend on this call's locals.
        loop.GetBackend().SetInputScript([=](Scene&) {
            Input::SetKeys(keys);
            Input::SetStick(stick);
            Input::SetPointer(pointer, pressed);
        });
        loop.Step();
    }

    InputRecorder recorder;
};

TEST_F(InputTest, ATapGivesDownThenClickEvenWithinOneFrameAndWithoutACamera) {
    MakeManager(InputType::Touch);
    // Press and release fall into the same frame, so a single Step has to yield both DOWN and
    // CLICK. The two separate frames further down must give the same list.
    loop.GetBackend().SetInputScript([](Scene&) { Input::PressAndRelease({300, 400}); });
    loop.Step();
    EXPECT_EQ(recorder.Seen, (std::vector<std::string>{"input DOWN touch", "input CLICK touch"}));
    // No main camera: the rays stay zero and the messages still go out.
    for (const Ray& ray : recorder.Rays) {
        EXPECT_EQ(ray.origin, Ray().origin);
        EXPECT_EQ(ray.direction, Ray().direction);
    }
    recorder.Seen.clear();
    Frame({300, 400}, true);
    Frame({300, 400}, false);
    EXPECT_EQ(recorder.Seen, (std::vector<std::string>{"input DOWN touch", "input CLICK touch"}));
}

TEST_F(InputTest, DragAndHoldAreTouchGesturesEndingInNone) {
    MakeManager(InputType::Touch);
    Frame({300, 400}, true);
    // The pointer goes from y 400 to y 600 while pressed; y grows upwards, so this is a drag up.
    // The release then ends the gesture with NONE instead of CLICK.
    Frame({300, 600}, true);
    Frame({300, 600}, false);
    EXPECT_EQ(recorder.Seen,
              (std::vector<std::string>{"input DOWN touch", "input DRAG_UP touch", "input NONE touch"}));
    recorder.Seen.clear();
    // Still for longer than the hold time (0.2 s at 0.02 s a frame): HOLD, then NONE on release.
    Frame({300, 400}, true);
    for (int i = 0; i < 12; ++i) {
        Frame({300, 400}, true);
    }
    Frame({300, 400}, false);
    // An assertion that stops the test, because the index below subtracts 2 from an unsigned size
    // and would wrap around on a shorter list.
    ASSERT_GE(recorder.Seen.size(), 3u);
    EXPECT_EQ(recorder.Seen[recorder.Seen.size() - 2], "input HOLD touch");
    EXPECT_EQ(recorder.Seen.back(), "input NONE touch");
}

TEST_F(InputTest, DirectionsAreClassifiedBySixtyDegreeSectors) {
    InputManager& manager = MakeManager(InputType::Joystick);
    struct Case {
        Vector3 Direction;
        PlayerInputType Expected;
    };
    // A stick at 45 degrees, (0.5, 0.5), still counts as sideways, while (0.25, 0.9) at about 74
    // degrees is up. The vector (0.5, 0.8660254) lies at 60 degrees, on the edge between the two,
    // and belongs to up. A zero vector has no direction and gives CLICK.
    const Case cases[] = {
        {{0.5f, 0.5f, 0}, PlayerInputType::DRAG_RIGHT},    {{0.25f, 0.9f, 0}, PlayerInputType::DRAG_UP},
        {{-1, 0.2f, 0}, PlayerInputType::DRAG_LEFT},       {{0.1f, -1, 0}, PlayerInputType::DRAG_DOWN},
        {{0.5f, 0.8660254f, 0}, PlayerInputType::DRAG_UP}, {{0, 0, 0}, PlayerInputType::CLICK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Direction);
        EXPECT_EQ(manager.CalcDirectionNormalized(c.Direction, true), c.Expected);
    }
}

TEST_F(InputTest, StickReportsMoveThePlayerSidewaysOrUpAndACentredStickIsDropped) {
    LadderMove& player = MakePlayer();
    MakeManager(InputType::Joystick);
    const float startY = Height(player);
    TARV::Emit(std::make_shared<JoystickInput_Message>(JoystickInputType::Start, Vector2()));
    // At 45 degrees this is a move to the right. The grid position becomes (6, 4) during Emit,
    // before any frame runs, while IsHorizontalMove stays true until the sideways motion is over.
    TARV::Emit(std::make_shared<JoystickInput_Message>(JoystickInputType::Move, Vector2(0.5f, 0.5f)));
    EXPECT_EQ(player.Position(), Vector2Int(6, 4));
    EXPECT_TRUE(player.IsHorizontalMove());

    recorder.Seen.clear();
    // The recorder sees the stick message itself but no "input" line after it, which shows that
    // the manager turned the centred stick into no gesture.
    TARV::Emit(std::make_shared<JoystickInput_Message>(JoystickInputType::Move, Vector2()));
    EXPECT_EQ(recorder.Seen, (std::vector<std::string>{"stick Move"}));

    // The side step is played to its end first, so that the upward moves below start from a player
    // at rest in column 6.
    while (player.IsHorizontalMove()) {
        loop.Step();
    }
    // The Move is sent again in every frame because a stick request moves the player for one frame
    // only, not until further notice.
    for (int i = 0; i < 20; ++i) {
        TARV::Emit(std::make_shared<JoystickInput_Message>(JoystickInputType::Move, Vector2(0.25f, 0.9f)));
        loop.Step();
    }
    EXPECT_EQ(player.Position().x, 6);
    EXPECT_GT(Height(player), startY + 0.1f);
}

TEST_F(InputTest, BothAcceptsTouchAndStickTaggedGestures) {
    LadderMove& player = MakePlayer();
    MakeManager(InputType::Both);
    // The gesture is emitted ready-made, without a stick report for the manager to translate. Its
    // Joystick tag differs from the manager's setting of Both, so reaching column 6 shows that the
    // tag is accepted.
    TARV::Emit(TARV::Events::PlayerInput,
               std::make_shared<PlayerInput_Message>(PlayerInputType::DRAG_RIGHT, Vector2(1, 0),
                                                     InputType::Joystick));
    EXPECT_EQ(player.Position(), Vector2Int(6, 4));
}

TEST_F(InputTest, DirectionButtonsByCustomIdAndOtherIdsIgnored) {
    LadderMove& player = MakePlayer();
    struct Case {
        int Id;
        Vector2Int Expected;
    };
    // The cases share one player and run in order: ids 4 and -1 must leave it on (5, 4) before id
    // 3 takes it one column to the right.
    const Case cases[] = {{4, {5, 4}}, {-1, {5, 4}}, {3, {6, 4}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Id);
        TARV::Emit(TARV::Events::Controll_ButtonClicked, std::make_shared<EntityCustomData>(c.Id));
        EXPECT_EQ(player.Position(), c.Expected);
    }
}

TEST_F(InputTest, KeysReachTheSameButtonMessagesAsTouch) {
    SceneObject& canvas = ui_test::MakeCanvas(scene);
    Button& widget = ui_test::MakeButton(scene, canvas, "Right", {300, -700});
    widget.HasShortcut = true;
    widget.Shortcut = Input::Key::Right;
    auto& entity = widget.GetObject().AddComponent<TARVUIEntityButton>();
    entity.Entity = TARV::Entity::UIHUDScreen;
    entity.CustomData = std::make_shared<EntityCustomData>(3);
    entity.Init();

    const Vector2 on = ui_test::ScreenAt({300, -700});
    // Ten frames of 1/50 s: held 4/30 s from the eighth on.
    for (int i = 0; i < 10; ++i) {
        Frame(on, true);
    }
    Frame(on, false);
    const std::vector<std::string> touch = recorder.Seen;
    recorder.Seen.clear();
    for (int i = 0; i < 10; ++i) {
        // The pointer rests unpressed at (0, 0), so these messages can come from the shortcut key
        // alone.
        Frame({0, 0}, false, Input::Bit(Input::Key::Right));
    }
    Frame({0, 0}, false);
    EXPECT_EQ(recorder.Seen, touch);
    // The first frame starts the press, so frame eight is 7 x 0.02 = 0.14 s into it, the first one
    // past 4/30 s (about 0.133 s). Frames eight, nine and ten give the three holds. A click still
    // follows the release, even after holds.
    EXPECT_EQ(touch, (std::vector<std::string>{"down 3", "hold 3", "hold 3", "hold 3", "up 3", "click 3"}));
}

TEST_F(InputTest, AGamepadStickDrivesTheJoystickLikeATouch) {
    MakeManager(InputType::Joystick);
    SceneObject& canvas = ui_test::MakeCanvas(scene);
    SceneObject& stick = ui_test::MakeElement(scene, canvas, "Joystick", {0, -600}, {300, 300});
    stick.AddComponent<UIImage>();
    stick.AddComponent<JoystickControl>();

    const Vector2 centre = ui_test::ScreenAt({0, -600});
    // The offset of 150 is half of the element's width of 300, matching the full deflection {1, 0}
    // used for the gamepad below.
    Frame(centre + Vector2(150, 0), true);
    Frame(centre + Vector2(150, 0), true);
    Frame(centre + Vector2(150, 0), false);
    const std::vector<std::string> touch = recorder.Seen;
    recorder.Seen.clear();
    Frame({0, 0}, false, 0, {1, 0});
    Frame({0, 0}, false, 0, {1, 0});
    Frame({0, 0}, false, 0, {});
    EXPECT_EQ(recorder.Seen, touch);
    // Each stick message comes just before the gesture the manager derives from it: Start gives
    // DOWN, Move gives DRAG_RIGHT and End gives NONE.
    EXPECT_EQ(touch, (std::vector<std::string>{"stick Start", "input DOWN stick", "stick Move",
                                               "input DRAG_RIGHT stick", "stick Move",
                                               "input DRAG_RIGHT stick", "stick End", "input NONE stick"}));
}

TEST_F(InputTest, EscapeOrTheStartButtonTogglesThePause) {
    MakeManager(InputType::Joystick);
    // The test sets the flag by hand, and the message carries its opposite: false leads to "pause
    // on", true to "pause off".
    GameManager::GamePause = false;
    Frame({0, 0}, false, Input::Bit(Input::Key::Cancel));
    // The key is still down from the frame before, so this frame must add no second message.
    Frame({0, 0}, false, Input::Bit(Input::Key::Cancel));
    EXPECT_EQ(recorder.Seen, std::vector<std::string>{"pause on"}) << "one press, one pause";
    GameManager::GamePause = true;
    // A frame without the key is needed here, or the next one would count as the same press
    // continuing.
    Frame({0, 0}, false);
    Frame({0, 0}, false, Input::Bit(Input::Key::Cancel));
    EXPECT_EQ(recorder.Seen, (std::vector<std::string>{"pause on", "pause off"}));
    // The flag is static, so it is put back for the tests that follow.
    GameManager::GamePause = false;
}

TEST_F(InputTest, AStickClassifiedAsUpClimbsInItsColumn) {
    LadderMove& player = MakePlayer();
    MakeManager(InputType::Joystick);
    const float startY = Height(player);
    struct Case {
        Vector2 Stick;
    };
    // 17.5 to 30 degrees off vertical, either side: up, though |x| is above the side-step limit.
    const Case cases[] = {{{0.4f, 0.92f}}, {{-0.45f, 0.89f}}};
    TARV::Emit(std::make_shared<JoystickInput_Message>(JoystickInputType::Start, Vector2()));
    // The sticks lean about 23.5 degrees to the right and 26.8 degrees to the left. Both run on
    // the same player without a reset, so the height checked at the end is the sum of the two
    // climbs, 0.4 m each.
    for (const Case& c : cases) {
        for (int i = 0; i < 10; ++i) {
            TARV::Emit(std::make_shared<JoystickInput_Message>(JoystickInputType::Move, c.Stick));
            loop.Step();
        }
        EXPECT_FALSE(player.IsHorizontalMove());
        EXPECT_EQ(player.Position().x, 5);
    }
    // 20 frames of 0.02 s at 2 m/s.
    EXPECT_NEAR(Height(player), startY + 0.8f, 1e-3f);
}

TEST_F(InputTest, AtMostOneRequestPerFrameWhateverTheSources) {
    struct Case {
        bool Stick;
        bool Button;
        bool Tap;
    };
    const Case cases[] = {
        {true, false, false}, {false, true, false}, {true, true, false}, {true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Stick << c.Button << c.Tap);
        LadderMove& player = MakePlayer();
        MakeManager(InputType::Joystick);
        const float startY = Height(player);
        TARV::Emit(std::make_shared<JoystickInput_Message>(JoystickInputType::Start, Vector2()));
        // Every source reports inside the frame's work, as the event system and the stick do.
        auto& sources = scene.CreateObject("Sources").AddComponent<EachFrame>();
        // The sources are not meant to add up: with stick and button together, 15 frames must
        // still climb 0.6 m, not 1.2 m. The lambda holds the case by reference, which works
        // because the object is destroyed before the next case begins.
        sources.Work = [&] {
            if (c.Stick) {
                TARV::Emit(std::make_shared<JoystickInput_Message>(JoystickInputType::Move, Vector2(0, 1)));
            }
            if (c.Button) {
                // A held button arrives as a UIHold message that wraps the button's event and its
                // custom data; id 0 is the arrow for up.
                TARV::Emit(TARV::Events::UIHold,
                           std::make_shared<UIHold_Message>(TARV::Events::Controll_ButtonClicked,
                                                            std::make_shared<EntityCustomData>(0)));
            }
            if (c.Tap) {
                TARV::Emit(TARV::Events::Controll_ButtonClicked, std::make_shared<EntityCustomData>(0));
            }
        };
        loop.Run(15);
        scene.Destroy(sources.GetObject());
        // One source's climb: 15 frames of 0.02 s at 2 m/s. With a tap among them a frame may
        // end on the rung it aims at, short of a full step, never beyond.
        const float gain = Height(player) - startY;
        if (c.Tap) {
            EXPECT_LE(gain, 0.6f + 1e-3f);
            // The lower bound is one rung, 0.5 m, which leaves room for frames cut short at a
            // rung.
            EXPECT_GE(gain, 0.5f);
        } else {
            EXPECT_NEAR(gain, 0.6f, 1e-3f);
        }
        TARV::Emit(std::make_shared<JoystickInput_Message>(JoystickInputType::End, Vector2()));
        // The next case builds its own player, level and manager, so these are destroyed and one
        // frame is run before the stored data is reset.
        scene.Destroy(player.GetObject());
        scene.Destroy(*scene.FindObjectOfType<InputManager>());
        scene.Destroy(generator->GetObject());
        loop.Step();
        DataManager::Reset();
    }
}

TEST_F(InputTest, ATapOnAnArrowClimbsToTheNextRungAtEveryFrameRate) {
    struct Case {
        int Fps;
        int Id;
        int Row;
    };
    // Id 0 climbs from row 4 to row 5 and id 1 goes down to row 3. At 30 frames a second a step is
    // about 0.067 m, so 0.5 m takes 7.5 steps and the last one must be shortened. At 3 frames a
    // second one full step would be about 0.67 m, more than the whole distance, and must still end
    // on the rung.
    const Case cases[] = {{30, 0, 5}, {60, 0, 5}, {30, 1, 3}, {60, 1, 3}, {3, 0, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Fps << " fps, arrow " << c.Id);
        Time::SetTargetFrameRate(c.Fps);
        LadderMove& player = MakePlayer();
        ASSERT_EQ(player.Position().y, 4);
        TARV::Emit(TARV::Events::Controll_ButtonClicked, std::make_shared<EntityCustomData>(c.Id));
        // The climb itself takes about 0.25 s; the rest of the second shows that the player stays
        // on that rung.
        loop.RunSeconds(1.0f);
        EXPECT_EQ(player.Position().y, c.Row);
        EXPECT_NEAR(Height(player), 0.5f * static_cast<float>(c.Row), 1e-4f);
        scene.Destroy(player.GetObject());
        scene.Destroy(generator->GetObject());
        loop.Step();
        DataManager::Reset();
    }
}

TEST_F(InputTest, TheClickThatEndsAHoldDoesNotClimbOn) {
    LadderMove& player = MakePlayer();
    auto& sources = scene.CreateObject("Sources").AddComponent<EachFrame>();
    sources.Work = [] {
        TARV::Emit(TARV::Events::UIHold,
                   std::make_shared<UIHold_Message>(TARV::Events::Controll_ButtonClicked,
                                                    std::make_shared<EntityCustomData>(0)));
    };
    // Five held frames of 0.02 s: 0.2 m, between two rungs.
    loop.Run(5);
    // Releasing a held button also sends a click, as the button test above records. On its own
    // such a click climbs to the next rung; straight after a hold it must not.
    sources.Work = [] {
        TARV::Emit(TARV::Events::Controll_ButtonClicked, std::make_shared<EntityCustomData>(0));
    };
    loop.Step();
    // Work is cleared so that the click is sent in one frame only.
    sources.Work = nullptr;
    const float released = Height(player);
    // From 2.2 m the next rung is at 2.5 m, and one second would be ample to cover those 0.3 m if
    // the click had started a climb.
    loop.RunSeconds(1.0f);
    EXPECT_NEAR(Height(player), released, 1e-5f);
    EXPECT_NEAR(Height(player), 2.0f + 0.2f, 1e-3f);
}

}  // namespace
