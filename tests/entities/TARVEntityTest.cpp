/*
 * Exercises the message handling that scene entities share: which messages an entity accepts, when
 * it joins and leaves the bus, and how it acts on its transform, its animator and its queue of
 * delayed messages. Most tests build entities with the fixture, emit through the wrapper or
 * straight on the bus, and compare the recorded strings. Tests about outgoing messages put a small
 * local listener on the bus instead, and take it off again before it goes out of scope.
 */
#include <gtest/gtest.h>

#include "entities/AnimationEvent.h"
#include "entities/TARVGOEntity.h"
#include "entities/TarvCollideScript.h"
#include "platform/physics/SphereCollider.h"
#include "tests/entities/EntityFixture.h"
#include "tests/support/MathExpect.h"

using namespace Assets::Scripts::Interfaces;

namespace {

using Strings = std::vector<std::string>;

TEST_F(EntityTest, AddressFilterAcceptsItsIdOrAnyAndNothingElse) {
    auto& counter = MakeEntity(TARV::Entity::UITextCoinsCounter, 3);
    struct Case {
        TARV::Entity entity;
        int customId;
        bool acts;
    };
    // The entity has id 3. In a message -1 means any instance, so -1 and 3 act and 4 does not. A
    // foreign address is refused even when the id matches.
    const Case cases[] = {
        {TARV::Entity::UITextCoinsCounter, -1, true},  {TARV::Entity::UITextCoinsCounter, 3, true},
        {TARV::Entity::UITextCoinsCounter, 4, false},  {TARV::Entity::UITextLadderCounter, -1, false},
        {TARV::Entity::UITextLadderCounter, 3, false},
    };
    for (const Case& c : cases) {
        for (bool addressed : {true, false}) {
            counter.Seen.clear();
            auto message = std::make_shared<UISetText_Message>(
                c.entity, "12", std::make_shared<EntityCustomData>(c.customId));
            if (addressed) {
                TARV::Emit(message);  // only the entities registered under the address
            } else {
                // The static type of the pointer decides how Emit delivers, while the message
                // object is the same in both branches.
                TARV::Emit(std::shared_ptr<TARVBaseMessage>(message));  // every listener; the entity filters
            }
            EXPECT_EQ(counter.Seen.size(), c.acts ? 1u : 0u)
                << TARV::Name(c.entity) << " id " << c.customId << (addressed ? " addressed" : " global");
        }
    }

    // An entity without an id of its own hears only messages for any instance.
    auto& anyId = MakeEntity(TARV::Entity::UITextInGameRatingCounter, -1);
    // The -1 works in one direction only: on the entity it is no wildcard, so a message for id 2
    // does not match it.
    Assets::Scripts::Utils::TarvWrapper::SetText(TARV::Entity::UITextInGameRatingCounter, "x", 2);
    EXPECT_TRUE(anyId.Seen.empty());
}

// The bus must keep two entities with the same address and id side by side, so one message acts on
// both. The third shares only the address and stays silent.
TEST_F(EntityTest, EntitiesSharingAnAddressAllActAndCustomIdsTellThemApart) {
    auto& first = MakeEntity(TARV::Entity::UITextInGameRatingCounter, 3);
    auto& twin = MakeEntity(TARV::Entity::UITextInGameRatingCounter, 3);
    auto& other = MakeEntity(TARV::Entity::UITextInGameRatingCounter, 4);
    Assets::Scripts::Utils::TarvWrapper::SetText(TARV::Entity::UITextInGameRatingCounter, "2nd", 3);
    EXPECT_EQ(first.Seen, (Strings{"text 2nd"}));
    EXPECT_EQ(twin.Seen, (Strings{"text 2nd"}));
    EXPECT_TRUE(other.Seen.empty());
}

TEST_F(EntityTest, StringEntityOverridesTheStoredAddress) {
    // Init is held back because it is what reads StringEntity. Setting the name afterwards would
    // come too late for the registration.
    auto& named = MakeEntity(TARV::Entity::UITitleScreen, -1, nullptr, false);
    named.StringEntity = "UIHUDScreen";
    named.Init();
    EXPECT_EQ(named.Entity, TARV::Entity::UIHUDScreen);
    Assets::Scripts::Utils::TarvWrapper::SetActive(TARV::Entity::UIHUDScreen, false);
    EXPECT_FALSE(named.GetObject().ActiveSelf());
    // The object is inactive at this point, yet the message must still reach it; otherwise an
    // entity hidden by a message could not be shown again by one.
    TARV::Emit(std::shared_ptr<TARVBaseMessage>(
        std::make_shared<EntitySetActive_Message>(TARV::Entity::UIHUDScreen, true)));
    EXPECT_TRUE(named.GetObject().ActiveSelf());

    auto& unknown = MakeEntity(TARV::Entity::UIEndScreen, -1, nullptr, false);
    // A name that matches no address leaves the stored one in place, so the entity still has a
    // usable address.
    unknown.StringEntity = "NoSuchScreen";
    unknown.Init();
    EXPECT_EQ(unknown.Entity, TARV::Entity::UIEndScreen);
}

TEST_F(EntityTest, InitTwiceRegistersOnceAndUnsubscribeAllowsInitAgain) {
    auto& entity = MakeEntity(TARV::Entity::UIEndScreen);
    // The second call must do nothing: no error is logged, and the text below arrives once and not
    // twice.
    entity.Init();
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    Assets::Scripts::Utils::TarvWrapper::SetText(TARV::Entity::UIEndScreen, "once");
    EXPECT_EQ(entity.Seen, (Strings{"text once"}));

    entity.Unsubscribe();
    EXPECT_FALSE(entity.IsInited());
    // A text sent while the entity is off the bus is lost, not kept for later, so only "again"
    // follows "once" in the final list.
    Assets::Scripts::Utils::TarvWrapper::SetText(TARV::Entity::UIEndScreen, "deaf");
    entity.Init();
    Assets::Scripts::Utils::TarvWrapper::SetText(TARV::Entity::UIEndScreen, "again");
    EXPECT_EQ(entity.Seen, (Strings{"text once", "text again"}));
}

TEST_F(EntityTest, ManualStartFalseInitialisesOnCreation) {
    ResourceCatalogue::RegisterTemplate("Counter", [](SceneObject& root) {
        auto& entity = root.AddComponent<RecordingEntity>();
        entity.Entity = TARV::Entity::UITextCoinsCounter;
        // Nothing here calls Init, so creating the object from its template has to do it. The
        // address is set inside the template, before that happens.
        entity.ManualStart = false;
    });
    SceneObject* counter = scene->Instantiate("Counter");
    ASSERT_NE(counter, nullptr);
    EXPECT_TRUE(counter->GetComponent<RecordingEntity>()->IsInited());
}

TEST_F(EntityTest, EntityDestroyUnsubscribesTheWholeSubtreeFirst) {
    auto& screen = MakeEntity(TARV::Entity::UIEndScreen);
    auto& badge = MakeEntity(TARV::Entity::UIEntityEndScreenGoldPlace, -1, &screen.GetTransform());
    auto& hidden = MakeEntity(TARV::Entity::UIEntityEndScreenDiedPlace, -1, &screen.GetTransform());
    // An inactive child must leave the bus too, so the walk through the subtree may not skip
    // hidden objects.
    hidden.GetObject().SetActive(false);
    // This handle turns false once the object is destroyed, while the plain reference to the
    // screen may not be used after that.
    Ref<SceneObject> screenObject(screen.GetObject());

    TARV::Emit(std::make_shared<EntityMessage>(TARV::Entity::UIEndScreen, TARV::Events::EntityDestroy));
    EXPECT_FALSE(TARV::IsRegistered(badge));
    EXPECT_FALSE(TARV::IsRegistered(hidden));
    // Still there until the frame ends, but deaf already.
    Assets::Scripts::Utils::TarvWrapper::SetText(TARV::Entity::UIEntityEndScreenGoldPlace, "1st");
    EXPECT_TRUE(badge.Seen.empty());
    EXPECT_TRUE(screenObject);
    // The end of this frame carries out the destruction that the message only asked for.
    loop->Step();
    EXPECT_FALSE(screenObject);
}

TEST_F(EntityTest, QueuedMessagesFireOnceInStoringOrder) {
    SceneObject& object = scene->CreateObject("animated");
    // Messages are queued only on an entity with an animator; the plain entity at the end of the
    // test shows the other case.
    object.AddComponent<Animator>().SetController(LoadingController());
    auto& entity = object.AddComponent<RecordingEntity>();
    entity.Entity = TARV::Entity::UISimpleLoadingScreen;
    entity.Init();
    auto& target = MakeEntity(TARV::Entity::UIMainScreen);

    using Assets::Scripts::Utils::TarvWrapper;
    TarvWrapper::EntitySetAnimationEvent(
        TARV::Entity::UISimpleLoadingScreen, 7,
        std::make_shared<UISetText_Message>(TARV::Entity::UIMainScreen, "first"));
    TarvWrapper::EntitySetAnimationEvent(
        TARV::Entity::UISimpleLoadingScreen, 7,
        std::make_shared<UISetText_Message>(TARV::Entity::UIMainScreen, "second"));
    EXPECT_TRUE(target.Seen.empty());
    // Called by hand in place of a clip event. No frame is run and the controller's own event has
    // id 1, so nothing else can release the messages stored under 7.
    entity.EntityOnAnimationEvent(7);
    EXPECT_EQ(target.Seen, (Strings{"text first", "text second"}));
    // The first call emptied the list for 7, and 8 had nothing stored, so neither call may add to
    // the two texts.
    entity.EntityOnAnimationEvent(7);
    entity.EntityOnAnimationEvent(8);
    EXPECT_EQ(target.Seen.size(), 2u);

    // Without an animator nothing is queued.
    auto& plain = MakeEntity(TARV::Entity::UIFailScreen);
    TarvWrapper::EntitySetAnimationEvent(
        TARV::Entity::UIFailScreen, 7,
        std::make_shared<UISetText_Message>(TARV::Entity::UIMainScreen, "lost"));
    EXPECT_TRUE(plain.AnimationEvents().empty());
}

TEST_F(EntityTest, PositionRotationAndAnimatorMessages) {
    SceneObject& parent = scene->CreateObject("parent");
    // The parent is moved off the origin so that local and world positions differ.
    parent.GetTransform().SetPosition(Vector3(10, 0, 0));
    SceneObject& object = scene->CreateObject("object", &parent.GetTransform());
    auto controller = std::make_shared<AnimatorController>();
    controller->AddInt("State").AddTrigger("Jump").AddState("Idle").AddState("Jumped");
    controller->AddTransition("Idle", "Jumped", {{ConditionMode::If, "Jump"}});
    auto& animator = object.AddComponent<Animator>();
    animator.SetController(controller);
    auto& entity = object.AddComponent<RecordingEntity>();
    entity.Entity = TARV::Entity::LevelResult;
    entity.Init();

    using Assets::Scripts::Utils::TarvWrapper;
    // With true the vector is local to the parent, so x becomes 10 + 1 = 11. With false, below, it
    // is the world position and the parent does not count.
    TarvWrapper::SetPosition(TARV::Entity::LevelResult, Vector3(1, 2, 3), true);
    EXPECT_TRUE(Near(object.GetTransform().Position(), Vector3(11, 2, 3)));
    TarvWrapper::SetPosition(TARV::Entity::LevelResult, Vector3(1, 2, 3), false);
    EXPECT_TRUE(Near(object.GetTransform().Position(), Vector3(1, 2, 3)));
    // A quarter turn about the y axis swings the forward direction from +z to +x.
    TarvWrapper::SetRotation(TARV::Entity::LevelResult, Vector3(0, 90, 0));
    EXPECT_TRUE(Near(object.GetTransform().Forward(), Vector3(1, 0, 0)));
    TarvWrapper::SetAnimatorState(TARV::Entity::LevelResult, 4);
    EXPECT_EQ(animator.GetInteger("State"), 4);
    TarvWrapper::SetAnimatorTrigger(TARV::Entity::LevelResult, "Jump");
    // A trigger takes effect when the animator is next updated. The loop is not run in this test,
    // so a short advance by hand does it.
    animator.Advance(0.01f);
    EXPECT_TRUE(animator.IsInState("Jumped"));
}

TEST_F(EntityTest, CameraMoveToEntityOffsetsTheFlaggedAxesInPlace) {
    using Assets::Scripts::Manager::TARVGOEntity;
    auto& go = MakeEntity<TARVGOEntity>(TARV::Entity::LevelResult);
    go.GetTransform().SetPosition(Vector3(2, 5, 1));

    struct CameraProbe : TARVListener, ICameraMoveTo {
        std::vector<Vector3> Ends;
        void GetInterfaceListeners(TARVListenerTable& table) override { table.Add<ICameraMoveTo>(this); }
        void I_CameraMoveTo(const TARVPayload& data) override {
            if (auto* move = PayloadAs<CameraMoveTo_Message>(data)) {
                // Stored by value, because the second emit alters the same inner message. A kept
                // pointer would show the later position twice.
                Ends.push_back(move->EndPosition);
            }
        }
    } probe;
    TARV::AddAllInterfaceListeners(probe);

    auto inner = std::make_shared<CameraMoveTo_Message>(Vector3(0, 3, -10));
    auto message = std::make_shared<CameraMoveToEntity_Message>(TARV::Entity::LevelResult, inner);
    // Only y is flagged, so the entity's height is added, 3 + 5 = 8, while x stays 0 and z stays
    // -10 although the entity stands at x 2 and z 1.
    message->OverrideY = true;
    TARV::Emit(message);
    // The offset is written into the inner message itself, so sending it again starts from 8 and
    // gives 8 + 5 = 13. Build a new message for each send if the offset must not add up.
    TARV::Emit(message);
    ASSERT_EQ(probe.Ends.size(), 2u);
    EXPECT_TRUE(Near(probe.Ends[0], Vector3(0, 8, -10)));
    EXPECT_TRUE(Near(probe.Ends[1], Vector3(0, 13, -10)));
    // The probe lives on the stack, so the bus must drop it before the test returns.
    TARV::RemoveAllInterfaceListeners(probe);
}

TEST_F(EntityTest, ThrowPositionAnswersUnderTheAskedEvent) {
    using Assets::Scripts::Manager::TARVGOEntity;
    auto& go = MakeEntity<TARVGOEntity>(TARV::Entity::UIButtonStartGame);
    go.GetTransform().SetPosition(Vector3(4, 0, 2));
    struct HintProbe : TARVListener, ISetTutorialHintStartPosition {
        std::vector<Vector3> Points;
        void GetInterfaceListeners(TARVListenerTable& table) override {
            table.Add<ISetTutorialHintStartPosition>(this);
        }
        void I_SetTutorialHintStartPosition(const TARVPayload& data) override {
            if (auto* point = PayloadAs<PositionRecord>(data)) {
                Points.push_back(point->Value);
            }
        }
    } probe;
    TARV::AddAllInterfaceListeners(probe);
    // The message names the event under which the entity answers. The answer carries its position
    // as a PositionRecord, which is why the probe listens for the hint event.
    TARV::Emit(std::make_shared<EntityThrowPositionEvent_Message>(
        TARV::Entity::UIButtonStartGame, TARV::Events::SetTutorialHintStartPosition));
    ASSERT_EQ(probe.Points.size(), 1u);
    EXPECT_TRUE(Near(probe.Points[0], Vector3(4, 0, 2)));
    // No main camera: the screen position cannot be told, and nothing is emitted.
    TARV::Emit(std::make_shared<EntityThrowUIPositionEvent_Message>(
        TARV::Entity::UIButtonStartGame, TARV::Events::SetTutorialHintStartPosition));
    EXPECT_EQ(probe.Points.size(), 1u);
    TARV::RemoveAllInterfaceListeners(probe);
}

TEST_F(EntityTest, AnimationEventRelaysClipEventsToTheBus) {
    SceneObject& object = scene->CreateObject("relay");
    auto controller = std::make_shared<AnimatorController>();
    // The method name has to be the one the relay component answers to, and the 5 comes back as
    // the animation id.
    controller->AddState("Flash", 0.1f).AddEvent("Flash", 0.05f, "OnAnimationEvent", 5);
    object.AddComponent<Animator>().SetController(controller);
    object.AddComponent<Assets::Scripts::Entity::AnimationEvent>().AnimationEventType =
        AnimationEvents::UserInterfaceAnimation;
    struct RelayProbe : TARVListener, IAnimationEvent {
        std::vector<std::pair<AnimationEvents, int>> Seen;
        void GetInterfaceListeners(TARVListenerTable& table) override { table.Add<IAnimationEvent>(this); }
        void I_AnimationEvent(const TARVPayload& data) override {
            if (auto* m = PayloadAs<AnimationEvent_Message>(data)) {
                Seen.emplace_back(m->AnimationEvent, m->AnimationId);
            }
        }
    } probe;
    TARV::AddAllInterfaceListeners(probe);
    // Ten frames of 0.02 s are 0.2 s, twice the length of the clip, and still the event at 0.05 s
    // must arrive just once.
    loop->Run(10);
    ASSERT_EQ(probe.Seen.size(), 1u);
    EXPECT_EQ(probe.Seen[0].first, AnimationEvents::UserInterfaceAnimation);
    EXPECT_EQ(probe.Seen[0].second, 5);
    TARV::RemoveAllInterfaceListeners(probe);
}

TEST_F(EntityTest, CollideScriptRelaysTriggerContactsOncePerOverlap) {
    SceneObject& pickup = scene->CreateObject("pickup");
    pickup.AddComponent<SphereCollider>().IsTrigger = true;
    pickup.AddComponent<TarvCollideScript>();
    SceneObject& climber = scene->CreateObject("climber");
    climber.GetTransform().SetPosition(Vector3(5, 0, 0));
    auto& body = climber.AddComponent<SphereCollider>();

    struct ContactProbe : TARVListener, ICollideWithObject, ITriggerExit {
        Strings Seen;
        // Tells which collider the message names: it must be the one that came in, not the
        // trigger's own.
        Collider* Other = nullptr;
        void GetInterfaceListeners(TARVListenerTable& table) override {
            table.Add<ICollideWithObject, ITriggerExit>(this);
        }
        void I_CollideWithObject(const TARVPayload& data) override {
            if (auto* m = PayloadAs<CollideWithObject_Message>(data)) {
                Seen.push_back("enter");
                Other = m->Other;
            }
        }
        void I_TriggerExit(const TARVPayload& data) override {
            if (PayloadAs<TriggerExit_Message>(data)) {
                Seen.push_back("exit");
            }
        }
    } probe;
    TARV::AddAllInterfaceListeners(probe);

    // The spheres start 5 units apart. These frames must report nothing, or the list compared
    // below would hold more than one entry.
    loop->Run(2);
    climber.GetTransform().SetPosition(Vector3(0.5f, 0, 0));
    // Three frames of unbroken overlap still give a single "enter", because contacts are reported
    // when they change and not for every step.
    loop->Run(3);
    EXPECT_EQ(probe.Seen, (Strings{"enter"}));
    EXPECT_EQ(probe.Other, &body);
    climber.GetTransform().SetPosition(Vector3(5, 0, 0));
    loop->Run(3);
    EXPECT_EQ(probe.Seen, (Strings{"enter", "exit"}));
    TARV::RemoveAllInterfaceListeners(probe);
}

}  // namespace
