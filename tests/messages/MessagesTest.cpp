/*
 * Pins down the message records sent over the bus: which event a record travels under, which
 * entity it is addressed to, and how its constructors fill the fields. Compile-time checks keep
 * plain records apart from those that know their own event. Two tables then build base and entity
 * records and compare the event they report with the expected one. The remaining tests look at
 * constructors with several forms or default values, where a swapped argument or a wrongly chosen
 * overload would still compile. No bus is involved; records are only built and read.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "messages/Messages.h"

using namespace Assets::Scripts::Interfaces;
using Events = TARV::Events;
using Entity = TARV::Entity;

namespace {

// Records without an event field must never turn into TARVBaseMessage: Emit(msg) would then
// accept them and route them under an event the sender did not name.
template <class... T>
constexpr bool kAllPlain = ((std::is_base_of_v<TARVRecord, T> &&
                             !std::is_base_of_v<TARVBaseMessage, T>)&&...);
// The fold is true only if each listed type derives from TARVRecord and not from TARVBaseMessage,
// so one wrong base class stops the build. A type is covered only when it is named here, so a new
// plain record has to be added by hand.
static_assert(
    kAllPlain<UpdateLoadingProgress_Message, ContinueGameAfterFail_Message, UISimpleLoadingScreen_Message,
              CreateInputManager_Message, CreateTimerManager_Message, CreateTutorialManager_Message,
              CreateAnalyticsManager_Message, TimerTick_Message, UIPointerDown_Message, UIPointerUp_Message,
              ScrollUpdate_Message, UIEntityScrollToElement_Message, CameraSetAnimatorState_Message,
              PlayerInput_Message, UpdateResource_Message, AddResource_Message, SpendResource_Message,
              SoundPlay_Message, AnalyticsSend_Message, AnimationEvent_Message,
              TutorialHintInfinityPattern_Message, TutorialInit_Message, TutorialStage_Message>);

// The three components differ, so a constructor that mixes up the axes cannot pass unnoticed.
const Vector3 kPos{1, 2, 3};
const Color kRed{1, 0, 0};

// Compares component by component with a tolerance of a few representable floats. A failure is
// reported at the lines in here, so callers that loop over cases add a trace to show which one
// failed.
void ExpectVector(const Vector3& actual, const Vector3& expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.z, expected.z);
}

// Checks both parts, since two rays can share an origin and still point different ways.
void ExpectRay(const Ray& actual, const Ray& expected) {
    ExpectVector(actual.origin, expected.origin);
    ExpectVector(actual.direction, expected.direction);
}

}  // namespace

// Each row builds a record through its real constructor and holds it by its base class, as a
// generic receiver would. The constructor arguments are mere fillers here, because only the event
// is compared. A new base record needs a row of its own to be covered.
TEST(MessagesTest, BaseRecordsTravelUnderTheirOwnEvent) {
    struct Case {
        const char* record;
        std::shared_ptr<TARVBaseMessage> message;
        Events expected;
    };
    const std::vector<Case> cases = {
        {"Update", std::make_shared<Update_Message>(), Events::Update},
        {"LateUpdate", std::make_shared<LateUpdate_Message>(), Events::LateUpdate},
        {"FixedUpdate", std::make_shared<FixedUpdate_Message>(), Events::FixedUpdate},
        {"LoadingStage", std::make_shared<LoadingStage_Message>(3), Events::LoadingStage},
        {"RestartStage", std::make_shared<RestartStage_Message>(3), Events::RestartStage},
        {"LoadingComplete", std::make_shared<LoadingComplete_Message>(), Events::LoadingComplete},
        {"GlobalDestroy", std::make_shared<GlobalDestroy_Message>(), Events::GlobalDestroy},
        {"GamePause", std::make_shared<GamePause_Message>(true), Events::GamePause},
        {"RestartGame", std::make_shared<RestartGame_Message>(true), Events::RestartGame},
        {"PlayerCompleteLevel", std::make_shared<PlayerCompleteLevel_Message>(1, 2, true),
         Events::PlayerCompleteLevel},
        {"PlayerFail", std::make_shared<PlayerFail_Message>(4), Events::PlayerFail},
        {"LevelResult", std::make_shared<LevelResult_Message>(true), Events::LevelResult},
        {"StartGame_ButtonClicked", std::make_shared<StartGame_ButtonClicked_Message>(),
         Events::StartGame_ButtonClicked},
        {"RestartGame_ButtonClicked", std::make_shared<RestartGame_ButtonClicked_Message>(),
         Events::RestartGame_ButtonClicked},
        {"Controll_ButtonClicked", std::make_shared<Controll_ButtonClicked_Message>(),
         Events::Controll_ButtonClicked},
        {"UIMainScreen", std::make_shared<UIMainScreen_Message>(), Events::UIMainScreen},
        {"UIHUDScreen", std::make_shared<UIHUDScreen_Message>(), Events::UIHUDScreen},
        {"UIFailScreen", std::make_shared<UIFailScreen_Message>(), Events::UIFailScreen},
        {"UIEndScreen", std::make_shared<UIEndScreen_Message>(), Events::UIEndScreen},
        {"UITitleScreen", std::make_shared<UITitleScreen_Message>(), Events::UITitleScreen},
        {"SetTimer", std::make_shared<SetTimer_Message>(1.0f, nullptr), Events::SetTimer},
        {"RemoveTimer", std::make_shared<RemoveTimer_Message>(7), Events::RemoveTimer},
        {"GetTimerProgress", std::make_shared<GetTimerProgress_Message>(7), Events::GetTimerProgress},
        {"UIHold", std::make_shared<UIHold_Message>(Events::Controll_ButtonClicked, nullptr), Events::UIHold},
        {"CameraMoveTo", std::make_shared<CameraMoveTo_Message>(kPos), Events::CameraMoveTo},
        {"CameraRotation", std::make_shared<CameraRotation_Message>(Quaternion{}), Events::CameraRotation},
        {"SetCameraTargetController",
         std::make_shared<SetCameraTargetController_Message>(CameraTargerEnum::GamePlay),
         Events::SetCameraTargetController},
        {"SetPlayerDirectionToLoock", std::make_shared<SetPlayerDirectionToLoock_Message>(kPos, kPos),
         Events::SetPlayerDirectionToLoock},
        {"JoystickInput", std::make_shared<JoystickInput_Message>(JoystickInputType::Move, Vector2{}),
         Events::JoystickInput},
        {"ReleaseJoystick", std::make_shared<ReleaseJoystick_Message>(), Events::ReleaseJoystick},
        {"PrepareRatingWindow", std::make_shared<PrepareRatingWindow_Message>(1, 2, 3, 4, true),
         Events::PrepareRatingWindow},
        {"PlayRatingAnimation", std::make_shared<PlayRatingAnimation_Message>(), Events::PlayRatingAnimation},
        {"CollideWithObject", std::make_shared<CollideWithObject_Message>(nullptr),
         Events::CollideWithObject},
        {"TriggerExit", std::make_shared<TriggerExit_Message>(nullptr), Events::TriggerExit},
        {"TutorialHintSetActive", std::make_shared<TutorialHintSetActive_Message>(true),
         Events::TutorialHintSetActive},
        {"StartTutorialHintAnimation",
         std::make_shared<StartTutorialHintAnimation_Message>(true, false, false),
         Events::StartTutorialHintAnimation},
        {"TutorialHintSetMovePosition",
         std::make_shared<TutorialHintSetMovePosition_Message>(kPos, kPos, true, true),
         Events::TutorialHintSetMovePosition},
        {"UIEntityHoldFinger", std::make_shared<UIEntityHoldFinger_Message>(), Events::UIEntityHoldFinger},
        {"UIEntityLeftFinger", std::make_shared<UIEntityLeftFinger_Message>(), Events::UIEntityLeftFinger},
        {"UIEntityRightFinger", std::make_shared<UIEntityRightFinger_Message>(), Events::UIEntityRightFinger},
        {"UIEntityTutorialTextHolder", std::make_shared<UIEntityTutorialTextHolder_Message>(),
         Events::UIEntityTutorialTextHolder},
        {"UITexTutorialHint", std::make_shared<UITexTutorialHint_Message>(), Events::UITexTutorialHint},
    };
    for (const Case& c : cases) {
        // The row's name is added to failure messages; without it a failure would point at the
        // same line for whichever record is wrong.
        SCOPED_TRACE(c.record);
        EXPECT_EQ(c.message->MessageEvent(), c.expected);
        // A base record that became an entity record would be delivered to one address only.
        EXPECT_EQ(dynamic_cast<EntityMessage*>(c.message.get()), nullptr);
    }
}

// A row holds a function instead of a finished record, because each record is built twice: once
// without custom data and once with it. Both runs use a different entity, so a constructor with a
// fixed address would fail one of them.
TEST(MessagesTest, EntityRecordsCarryTheirEventAndAddress) {
    using Make = std::function<std::shared_ptr<EntityMessage>(Entity, std::shared_ptr<EntityCustomData>)>;
    // The functions share one signature so that constructors with different arguments fit in one
    // table. The entity and the custom data come from the loop, and anything in between is a
    // filler chosen in the row.
    struct Case {
        const char* record;
        Make make;
        Events expected;
    };
    const std::vector<Case> cases = {
        {"EntitySetActive",
         [](Entity e, auto cd) { return std::make_shared<EntitySetActive_Message>(e, true, cd); },
         Events::EntitySetActive},
        {"EntityAnimatorState",
         [](Entity e, auto cd) { return std::make_shared<EntityAnimatorState_Message>(e, 2, cd); },
         Events::EntityAnimatorState},
        {"EntityAnimatorSetTriger",
         [](Entity e, auto cd) {
             return std::make_shared<EntityAnimatorSetTriger_Message>(e, "Preload", cd);
         },
         Events::EntityAnimatorSetTriger},
        {"EntitySetAnimationEvent",
         [](Entity e, auto cd) {
             // The null stands in the place before the custom data, so cd is still passed as the
             // last argument and not taken for another parameter.
             return std::make_shared<EntitySetAnimationEvent_Message>(e, 1, nullptr, cd);
         },
         Events::EntitySetAnimationEvent},
        {"EntitySetPosition",
         [](Entity e, auto cd) { return std::make_shared<EntitySetPosition_Message>(e, kPos, true, cd); },
         Events::EntitySetPosition},
        {"EntitySetRotation",
         [](Entity e, auto cd) { return std::make_shared<EntitySetRotation_Message>(e, kPos, cd); },
         Events::EntitySetRotation},
        {"EntityParticleSystemPlay",
         [](Entity e, auto cd) { return std::make_shared<EntityParticleSystemPlay_Message>(e, cd); },
         Events::EntityParticleSystemPlay},
        {"EntityParticleSystemStop",
         [](Entity e, auto cd) { return std::make_shared<EntityParticleSystemStop_Message>(e, cd); },
         Events::EntityParticleSystemStop},
        {"EntitySetSpriteRenderer",
         [](Entity e, auto cd) { return std::make_shared<EntitySetSpriteRenderer_Message>(e, "star", cd); },
         Events::EntitySetSpriteRenderer},
        {"EntitySetSpriteColor",
         [](Entity e, auto cd) { return std::make_shared<EntitySetSpriteColor_Message>(e, kRed, cd); },
         Events::EntitySetSpriteColor},
        {"EntitySetRawImage",
         [](Entity e, auto cd) { return std::make_shared<EntitySetRawImage_Message>(e, nullptr, cd); },
         Events::EntitySetRawImage},
        {"EntityThrowPositionEvent",
         [](Entity e, auto cd) {
             // The event given here is payload, to be used for the reply with the position. The
             // record itself must still report EntityThrowPositionEvent, which a constructor that
             // passed this argument on to its base would get wrong.
             return std::make_shared<EntityThrowPositionEvent_Message>(e, Events::SetTutorialHintEndPosition,
                                                                       cd);
         },
         Events::EntityThrowPositionEvent},
        {"EntityThrowUIPositionEvent",
         [](Entity e, auto cd) {
             // As in the row above, the event in the arguments must differ from the one the record
             // travels under.
             return std::make_shared<EntityThrowUIPositionEvent_Message>(
                 e, Events::SetTutorialHintStartPosition, cd);
         },
         Events::EntityThrowUIPositionEvent},
        {"SetRenderPropertyColor",
         [](Entity e, auto cd) {
             // The material index has to be written out because the custom data comes after it. 0
             // is a real value here; the default is -1.
             return std::make_shared<SetRenderPropertyColor_Message>(e, 5, kRed, false, 0, cd);
         },
         Events::SetRenderPropertyColor},
        {"SetRenderPropertyTexture",
         [](Entity e, auto cd) {
             // The null texture is accepted as a value, and the index is again given only to reach
             // the custom data parameter.
             return std::make_shared<SetRenderPropertyTexture_Message>(e, 5, nullptr, 0, cd);
         },
         Events::SetRenderPropertyTexture},
        {"CameraMoveToEntity",
         [](Entity e, auto cd) {
             // The inner record has an event of its own, CameraMoveTo. The outer one must report
             // CameraMoveToEntity, or it would reach the receivers of plain camera moves.
             return std::make_shared<CameraMoveToEntity_Message>(
                 e, std::make_shared<CameraMoveTo_Message>(kPos), cd);
         },
         Events::CameraMoveToEntity},
        {"UISetText", [](Entity e, auto cd) { return std::make_shared<UISetText_Message>(e, "12", cd); },
         Events::UISetText},
        {"UISetSprite",
         [](Entity e, auto cd) { return std::make_shared<UISetSprite_Message>(e, "icon", cd); },
         Events::UISetSprite},
        {"UISetColor (with kind)",
         [](Entity e, auto cd) {
             // This form takes the kind before the custom data. The next row leaves the kind out,
             // so the two rows cover both overloads with the same event.
             return std::make_shared<UISetColor_Message>(e, kRed, UISetColor_Message::TypeColor::Text, cd);
         },
         Events::UISetColor},
        {"UISetColor (without kind)",
         [](Entity e, auto cd) { return std::make_shared<UISetColor_Message>(e, kRed, cd); },
         Events::UISetColor},
        {"UISetInteractable",
         [](Entity e, auto cd) { return std::make_shared<UISetInteractable_Message>(e, true, cd); },
         Events::UISetInteractable},
        {"UISetNativeSize",
         [](Entity e, auto cd) { return std::make_shared<UISetNativeSize_Message>(e, cd); },
         Events::UISetNativeSize},
        {"UISetPosition",
         [](Entity e, auto cd) { return std::make_shared<UISetPosition_Message>(e, kPos, cd); },
         Events::UISetPosition},
        {"UISetMousePosition",
         [](Entity e, auto cd) { return std::make_shared<UISetMousePosition_Message>(e, cd); },
         Events::UISetMousePosition},
        {"UIFillAmount",
         [](Entity e, auto cd) { return std::make_shared<UIFillAmount_Message>(e, 0.5f, true, cd); },
         Events::UIFillAmount},
        {"UITween", [](Entity e, auto cd) { return std::make_shared<UITween_Message>(e, true, cd); },
         Events::UITween},
        {"UIGridInit",
         [](Entity e, auto cd) { return std::make_shared<UIGridInit_Message>(e, "cell", "page", "dot", cd); },
         Events::UIGridInit},
        {"UIGridFill",
         [](Entity e, auto cd) {
             // Round brackets make a list of two default entities, not a list holding the number
             // 2.
             return std::make_shared<UIGridFill_Message>(e, std::vector<BaseDataEntity>(2), cd);
         },
         Events::UIGridFill},
        {"UIGridScrollEnabled",
         [](Entity e, auto cd) { return std::make_shared<UIGridScrollEnabled_Message>(e, true, cd); },
         Events::UIGridScrollEnabled},
        {"UIGridSelectCell",
         [](Entity e, auto cd) { return std::make_shared<UIGridSelectCell_Message>(e, 3, cd); },
         Events::UIGridSelectCell},
        {"UIGridSetOpened (list)",
         [](Entity e, auto cd) {
             // Braces make a list with the elements 1 and 2. The following row passes a plain int
             // instead, which selects the single-element constructor.
             return std::make_shared<UIGridSetOpened_Message>(e, std::vector<int>{1, 2}, cd);
         },
         Events::UIGridSetOpened},
        {"UIGridSetOpened (single)",
         [](Entity e, auto cd) { return std::make_shared<UIGridSetOpened_Message>(e, 4, cd); },
         Events::UIGridSetOpened},
        {"UISimpleGridInit",
         [](Entity e, auto cd) { return std::make_shared<UISimpleGridInit_Message>(e, "cell", cd); },
         Events::UISimpleGridInit},
        {"UISimpleGridFill",
         [](Entity e, auto cd) {
             // The element type is spelled out, so the two literals become two strings in the
             // list.
             return std::make_shared<UISimpleGridFill_Message>(e, std::vector<std::string>{"a", "b"}, cd);
         },
         Events::UISimpleGridFill},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        // Custom data left null is replaced by a fresh object with CustomId -1, so receivers can
        // read CustomData without a null check. The value -1 then stands for no particular
        // instance.
        auto anyInstance = c.make(Entity::UIHUDScreen, nullptr);
        EXPECT_EQ(anyInstance->MessageEvent(), c.expected);
        EXPECT_EQ(anyInstance->Entity, Entity::UIHUDScreen);
        // A fatal check, because the next line dereferences the pointer and a null would crash the
        // whole run instead of failing one test.
        ASSERT_NE(anyInstance->CustomData, nullptr);
        EXPECT_EQ(anyInstance->CustomData->CustomId, -1);

        // The sender's custom data object itself is kept, so a grid cell can be told apart by it.
        auto customData = std::make_shared<EntityCustomData>(12);
        auto oneInstance = c.make(Entity::UIRealtimeRating, customData);
        EXPECT_EQ(oneInstance->Entity, Entity::UIRealtimeRating);
        EXPECT_EQ(oneInstance->CustomData, customData);
    }
}

TEST(MessagesTest, UISetColorWithoutKindSetsTheNormalColour) {
    auto customData = std::make_shared<EntityCustomData>(3);
    // The type of the third argument picks the constructor: a custom data pointer means the kind
    // was left out, and it falls back to Normal. The pointer itself must still reach CustomData.
    UISetColor_Message plain(Entity::UIHUDScreen, kRed, customData);
    EXPECT_EQ(plain.ColorType, UISetColor_Message::TypeColor::Normal);
    EXPECT_EQ(plain.CustomData, customData);
    EXPECT_FLOAT_EQ(plain.Color.r, 1);
    EXPECT_FLOAT_EQ(plain.Color.g, 0);

    // Here the third argument is the kind, and the custom data is the one left out.
    UISetColor_Message pressed(Entity::UIHUDScreen, kRed, UISetColor_Message::TypeColor::Pressed);
    EXPECT_EQ(pressed.ColorType, UISetColor_Message::TypeColor::Pressed);
}

TEST(MessagesTest, SetTimerWithDelayAndMessageTicksEverySecondAndStopsOnPause) {
    auto complete = std::make_shared<LevelResult_Message>(false);
    // With just a delay and a final message, the tick time is 1 second, no tick message is set,
    // and IgnorePause is false. TimerId starts at 0.
    SetTimer_Message timer(2.5f, complete);
    EXPECT_FLOAT_EQ(timer.DelayTime, 2.5f);
    EXPECT_EQ(timer.Message, complete);
    EXPECT_FLOAT_EQ(timer.TickTime, 1.0f);
    EXPECT_EQ(timer.MessageTick, nullptr);
    EXPECT_FALSE(timer.IgnorePause);
    EXPECT_EQ(timer.TimerId, 0);

    auto tick = std::make_shared<GamePause_Message>(false);
    // The full form takes, in order, delay, final message, tick message, tick time and the pause
    // flag. The values differ from the defaults of 1 and false, so an argument that was dropped
    // would show. The two messages are separate objects for the same reason: swapping them would
    // be noticed.
    SetTimer_Message full(3.0f, complete, tick, 0.25f, true);
    EXPECT_EQ(full.MessageTick, tick);
    EXPECT_FLOAT_EQ(full.TickTime, 0.25f);
    EXPECT_TRUE(full.IgnorePause);
}

// The second argument can be a force flag or a speed, and C++ converts easily between bool, int
// and float. The table fixes which meaning each form gets: true sets ForceMove and leaves the
// speed at -1, while 4.5f sets the speed and leaves ForceMove false.
TEST(MessagesTest, CameraMoveToForms) {
    struct Case {
        const char* form;
        CameraMoveTo_Message message;
        bool force;
        float speed;
    };
    // The row with the integer matters most: 2 could turn into true as easily as into 2.0, yet it
    // must end up as a speed of 2 with no force.
    const Case cases[] = {
        {"position", CameraMoveTo_Message(kPos), false, -1},
        {"position, force", CameraMoveTo_Message(kPos, true), true, -1},
        {"position, speed", CameraMoveTo_Message(kPos, 4.5f), false, 4.5f},
        {"position, integer speed", CameraMoveTo_Message(kPos, 2), false, 2},
        {"position, speed, force", CameraMoveTo_Message(kPos, 3.0f, true), true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        const CameraMoveTo_Message& m = c.message;
        ExpectVector(m.EndPosition, kPos);
        EXPECT_EQ(m.ForceMove, c.force);
        EXPECT_FLOAT_EQ(m.MoveSpeed, c.speed);
        // None of the forms takes an override, so all six flags must be false; one left on would
        // change the camera offset without the sender asking for it.
        const bool overrides[] = {m.OverrideXOffsetView, m.OverrideYOffsetView, m.OverrideZOffsetView,
                                  m.OverrideXOffset,     m.OverrideYOffset,     m.OverrideZOffset};
        for (bool flag : overrides) {
            EXPECT_FALSE(flag);
        }
    }
}

// The inner move is held by pointer, so the record shares the sender's object and does not copy
// it. A later change to the inner record would therefore show through both. The three override
// flags start as false.
TEST(MessagesTest, CameraMoveToEntityKeepsTheInnerMoveWithoutOverrides) {
    auto inner = std::make_shared<CameraMoveTo_Message>(kPos, 2.0f);
    CameraMoveToEntity_Message m(Entity::UIHUDScreen, inner);
    EXPECT_EQ(m.CameraMoveTo_Message, inner);
    EXPECT_FALSE(m.OverrideX);
    EXPECT_FALSE(m.OverrideY);
    EXPECT_FALSE(m.OverrideZ);
}

// Receivers may look up any of the three counters without testing for it first, because the map is
// filled whichever constructor is used. Counters that were not named are 0.
TEST(MessagesTest, TutorialStageAlwaysHoldsExactlyTheThreeCounters) {
    using Type = TutorialStage_Message::TutorialStage_MessageType;
    const Type counters[] = {Type::WalkCellCount, Type::SwipeUpCount, Type::CompleteLevelCount};

    TutorialStage_Message empty;
    ASSERT_EQ(empty.Values.size(), 3u);
    // Lookup with at() throws on a missing key instead of adding it, so a missing counter cannot
    // be hidden by the test itself.
    for (Type t : counters) {
        EXPECT_EQ(empty.Values.at(t), 0);
    }

    for (Type set : counters) {
        TutorialStage_Message m(set, 5);
        ASSERT_EQ(m.Values.size(), 3u);
        for (Type t : counters) {
            // Only the chosen counter gets the 5. With SwipeUpCount set, for example,
            // WalkCellCount and CompleteLevelCount must both read 0.
            EXPECT_EQ(m.Values.at(t), t == set ? 5 : 0);
        }
    }

    // _Lenght belongs to the enum but is not a counter. Passing it must neither add a fourth entry
    // nor fail; the value 5 is simply dropped.
    TutorialStage_Message count(Type::_Lenght, 5);
    EXPECT_EQ(count.Values.size(), 3u);
    EXPECT_EQ(count.Values.count(Type::_Lenght), 0u);
}

// A receiver tells the two forms apart by the unused field: the list form leaves OpenedElement at
// -1, and the single form leaves the list empty. Both fields being filled would make the request
// ambiguous.
TEST(MessagesTest, UIGridSetOpenedUsesEitherTheListOrTheSingleElement) {
    UIGridSetOpened_Message list(Entity::UIHUDScreen, std::vector<int>{4, 9});
    EXPECT_EQ(list.OpenedElementsId, (std::vector<int>{4, 9}));
    EXPECT_EQ(list.OpenedElement, -1);

    UIGridSetOpened_Message single(Entity::UIHUDScreen, 7);
    EXPECT_TRUE(single.OpenedElementsId.empty());
    EXPECT_EQ(single.OpenedElement, 7);
}

TEST(MessagesTest, PlayerInputConstructorsFillTheirSource) {
    // The two rays differ in origin and direction, so storing one in the place of the other would
    // be caught. Both directions have length 1, so normalising them would not change the expected
    // values.
    const Ray start(Vector3{0, 1, 0}, Vector3{0, 0, 1});
    const Ray drag(Vector3{2, 1, 0}, Vector3{1, 0, 0});

    // The source follows from the constructor used: a direction vector means Joystick, and a ray
    // means Touch unless the caller names another source.
    PlayerInput_Message stick(PlayerInputType::DRAG_UP, Vector2{0, 1});
    EXPECT_EQ(stick.InputType, PlayerInputType::DRAG_UP);
    EXPECT_FLOAT_EQ(stick.Direction.y, 1);
    EXPECT_EQ(stick.CurrentInput, ::InputType::Joystick);

    PlayerInput_Message press(PlayerInputType::DOWN, start);
    EXPECT_EQ(press.InputType, PlayerInputType::DOWN);
    ExpectRay(press.StartViewRay, start);
    // A press has not moved yet, so its drag length must start at 0 rather than hold a leftover
    // value.
    EXPECT_FLOAT_EQ(press.DragLength, 0);
    EXPECT_EQ(press.CurrentInput, ::InputType::Touch);

    // The length stands between the two rays. The drag ray is the later one and must not overwrite
    // the start.
    PlayerInput_Message swipe(PlayerInputType::DRAG_LEFT, start, 42.0f, drag);
    ExpectRay(swipe.StartViewRay, start);
    ExpectRay(swipe.DragViewRay, drag);
    EXPECT_FLOAT_EQ(swipe.DragLength, 42.0f);
    EXPECT_EQ(swipe.CurrentInput, ::InputType::Touch);

    // An explicit source as the last argument replaces the Touch that a ray would otherwise imply.
    PlayerInput_Message tagged(PlayerInputType::CLICK, start, ::InputType::Both);
    EXPECT_EQ(tagged.CurrentInput, ::InputType::Both);
}

// Five neighbouring arguments that convert freely into each other are easy to swap, so each number
// is different. The order is current rating, new rating, current subscribers, new subscribers,
// then the flag for rivals.
TEST(MessagesTest, PrepareRatingWindowTakesSubscribersBeforeRivals) {
    PrepareRatingWindow_Message m(10, 7, 300, 450, true);
    EXPECT_EQ(m.CurrentRating, 10);
    EXPECT_FLOAT_EQ(m.NewRating, 7.0f);
    EXPECT_EQ(m.CurrentSubscribers, 300);
    EXPECT_FLOAT_EQ(m.NewSubscribers, 450.0f);
    EXPECT_TRUE(m.WithNewRivals);
}

TEST(MessagesTest, OptionalParametersTakeTheirDefaults) {
    // Only the three required arguments are given. The rest must be no track, written as -1, full
    // volume 1 and a single play, so a caller that leaves them out still gets an audible sound
    // once.
    SoundPlay_Message sound(17, SoundEffect::UI_Click, SoundEventType::PlayWithCustomVolume);
    EXPECT_EQ(sound.ObjectId, 17);
    EXPECT_EQ(sound.SoundEventType, SoundEventType::PlayWithCustomVolume);
    EXPECT_EQ(sound.TrackNumber, -1);
    EXPECT_FLOAT_EQ(sound.Volume, 1.0f);
    EXPECT_EQ(sound.LoopCount, 1);

    AnalyticsSend_Message start(AnalyticsType::StartLevel, 3);
    EXPECT_EQ(start.LevelNumber, 3);
    // The counts are empty optionals and not zeros, so a receiver can tell that no counts were
    // sent from a count that is 0.
    EXPECT_FALSE(start.AllResourceCount.has_value());
    EXPECT_FALSE(start.EarnedResourceCount.has_value());

    // An index of -1 means none was chosen, which keeps it distinct from material 0.
    EXPECT_EQ(SetRenderPropertyColor_Message(Entity::UIHUDScreen, 1, kRed, false).MaterialIndex, -1);
    EXPECT_EQ(SetRenderPropertyTexture_Message(Entity::UIHUDScreen, 1, nullptr).MaterialIndex, -1);
    EXPECT_FALSE(UIFillAmount_Message(Entity::UIHUDScreen, 0.5f).Force);
    // Force has to be asked for: it is false when left out and true only in the following line,
    // where it is passed.
    EXPECT_FALSE(SetCameraTargetController_Message(CameraTargerEnum::FinalScene).Force);
    EXPECT_TRUE(SetCameraTargetController_Message(CameraTargerEnum::FailScreen, true).Force);
    EXPECT_FALSE(CameraRotation_Message(Quaternion{}).Force);
    // Progress starts at 0, so a sender that gets no answer reads a timer that has not advanced
    // rather than a random value.
    EXPECT_FLOAT_EQ(GetTimerProgress_Message(5).NormalizedProgress, 0);
    EXPECT_FALSE(PlayRatingAnimation_Message().WithStartDelay);
}
