/*
 * Checks how screens are created, readdressed and switched, and how frame events and stage
 * messages reach listeners. The fixture registers small screen templates and builds a scene with a
 * factory and an update pump; the tests then emit events or call TarvWrapper, and step the loop
 * where frames matter. RecordingEntity notes in Seen what it was told, so several tests compare
 * those lists and the active flags. Tests that switch screens call CreateScreens first, because
 * registering a template makes no object by itself.
 */
#include <gtest/gtest.h>

#include "bus/CustomUpdate.h"
#include "bus/FabricManger.h"
#include "bus/TARVManager.h"
#include "tests/entities/EntityFixture.h"
#include "utils/CommonUtils.h"

using namespace Assets::Scripts::Interfaces;

namespace {

using Assets::Scripts::Manager::CustomUpdate;
using Assets::Scripts::Manager::FabricManger;
using Assets::Scripts::Utils::TarvWrapper;
using Strings = std::vector<std::string>;

// The game's screens as small templates: a root entity with the screen's address; the loading
// screen also has the cover animation, and the main screen a hidden child entity.
class FrameTest : public EntityTest {
protected:
    FrameTest() {
        RegisterScreen("PreLoadScreen", TARV::Entity::UISimpleLoadingScreen, true);
        RegisterScreen("TitleScreen", TARV::Entity::UITitleScreen, true);
        RegisterScreen("MainScreen", TARV::Entity::UIMainScreen, false);
        RegisterScreen("GameHud", TARV::Entity::UIHUDScreen, false);
        SceneObject& root = scene->CreateObject("GameScene");
        factory = &root.AddComponent<FabricManger>();
        // New screens become children of this object, so its child count tells how many the
        // factory has made.
        factory->UserInterface = scene->CreateObject("UserInterface", &root.GetTransform());
        factory->Managers = scene->CreateObject("Managers", &root.GetTransform());
        root.AddComponent<CustomUpdate>();
    }

    // The entity and the flag are captured by copy because the stored lambda runs later, when a
    // screen is made from the template.
    void RegisterScreen(const std::string& name, TARV::Entity entity, bool visible) {
        ResourceCatalogue::RegisterTemplate(name, [entity, visible](SceneObject& root) {
            if (entity == TARV::Entity::UISimpleLoadingScreen) {
                root.AddComponent<Animator>().SetController(LoadingController());
            }
            root.AddComponent<RecordingEntity>().Entity = entity;
            root.SetActive(visible);
            SceneObject& child = root.GetScene().CreateObject("Counter", &root.GetTransform());
            child.AddComponent<RecordingEntity>().Entity = TARV::Entity::UITextCoinsCounter;
            // Inactive from the start, so the tests can show that hidden entities are initialised
            // and hear their address too.
            child.SetActive(false);
        });
    }

    // Searches inactive objects as well, since a screen has to be found while it is hidden. If two
    // screens share an address the first one found wins; null means there is none.
    SceneObject* Screen(TARV::Entity entity) {
        for (RecordingEntity* e : scene->FindObjectsOfType<RecordingEntity>(true)) {
            if (e->Entity == entity) {
                return &e->GetObject();
            }
        }
        return nullptr;
    }

    void CreateScreens() {
        // The event and entity enums are separate types that share these names: the event asks the
        // factory for a screen, the entity finds it afterwards.
        for (auto event : {TARV::Events::UISimpleLoadingScreen, TARV::Events::UITitleScreen,
                           TARV::Events::UIMainScreen, TARV::Events::UIHUDScreen}) {
            TARV::Emit(event);
        }
    }

    FabricManger* factory = nullptr;
};

TEST_F(FrameTest, FactoryCreatesEveryRequestAndInitialisesInactiveEntities) {
    TARV::Emit(TARV::Events::UIMainScreen);
    TARV::Emit(TARV::Events::UIMainScreen);
    const auto screens = scene->FindObjectsOfType<RecordingEntity>(true);
    int mains = 0;
    for (RecordingEntity* e : screens) {
        EXPECT_TRUE(e->IsInited()) << e->GetObject().Name;
        mains += e->Entity == TARV::Entity::UIMainScreen ? 1 : 0;
    }
    EXPECT_EQ(mains, 2);
    // Two requests give two roots. Each counter sits beneath its own root, so the direct children
    // number two, not four.
    EXPECT_EQ(factory->UserInterface->GetTransform().ChildCount(), 2);

    // The hidden counter inside a new screen hears its address.
    TarvWrapper::SetText(TARV::Entity::UITextCoinsCounter, "7");
    for (RecordingEntity* e : screens) {
        if (e->Entity == TARV::Entity::UITextCoinsCounter) {
            EXPECT_EQ(e->Seen, (Strings{"text 7"}));
        }
    }

    // A missing template is a content error: logged, nothing made.
    TARV::Emit(TARV::Events::UIEndScreen);
    EXPECT_TRUE(log.Contains("EndScreen"));
    EXPECT_EQ(factory->UserInterface->GetTransform().ChildCount(), 2);
}

TEST_F(FrameTest, SetIdToChildrensReaddressesTheWholeScreen) {
    SceneObject* screen = factory->CreateUserInterface("MainScreen");
    ASSERT_NE(screen, nullptr);
    // The id goes to the root and to the hidden counter alike, which is why the search below
    // includes inactive objects.
    CommonUtils::SetIdToChildrens(*screen, 5);
    const auto entities = screen->GetComponentsInChildren<RecordingEntity>(true);
    ASSERT_EQ(entities.size(), 2u);
    for (RecordingEntity* e : entities) {
        EXPECT_EQ(e->CustomData->CustomId, 5);
    }
    TarvWrapper::SetText(TARV::Entity::UITextCoinsCounter, "other row", 4);
    TarvWrapper::SetText(TARV::Entity::UITextCoinsCounter, "this row", 5);
    // Both texts go to the same entity address and only the id separates them: 4 differs from the
    // screen's 5 and is dropped. The root is listed first, so index 1 is the counter.
    EXPECT_EQ(entities[1]->Seen, (Strings{"text this row"}));
}

TEST_F(FrameTest, ScreensSwitchWhenTheLoadingScreenIsCovered) {
    CreateScreens();
    SceneObject* title = Screen(TARV::Entity::UITitleScreen);
    SceneObject* main = Screen(TARV::Entity::UIMainScreen);
    ASSERT_TRUE(title && main);

    TarvWrapper::ChangeUIState(TARV::Entity::UIMainScreen);
    // The reported state changes at once, while the screens themselves wait for the cover
    // animation.
    EXPECT_EQ(TarvWrapper::CurrentUIState(), TARV::Entity::UIMainScreen);
    int frames = 0;
    // The limit of 100 frames ends the loop if the switch never comes, so the test fails instead
    // of hanging.
    while (title->ActiveSelf() && frames < 100) {
        EXPECT_FALSE(main->ActiveSelf()) << "the new screen shows before the old one hides";
        loop->Step();
        ++frames;
    }
    EXPECT_FALSE(title->ActiveSelf());
    EXPECT_TRUE(main->ActiveSelf());
    // The cover event is 0.3 s into the cover state: about 15 frames of 0.02 s.
    EXPECT_GE(frames, 14);
    // 0.3 / 0.02 gives 15; the range from 14 to 17 leaves a little room for the frames on which
    // the state is entered and the event fires.
    EXPECT_LE(frames, 17);
}

TEST_F(FrameTest, TwoQueuedSwitchesFireInCallOrder) {
    CreateScreens();
    RecordingEntity* title = Screen(TARV::Entity::UITitleScreen)->GetComponent<RecordingEntity>();
    RecordingEntity* main = Screen(TARV::Entity::UIMainScreen)->GetComponent<RecordingEntity>();
    RecordingEntity* hud = Screen(TARV::Entity::UIHUDScreen)->GetComponent<RecordingEntity>();

    struct Recorder : TARVListener, IGamePause {
        Strings* Log = nullptr;
        void GetInterfaceListeners(TARVListenerTable& table) override { table.Add<IGamePause>(this); }
        void I_GamePause(const TARVPayload&) override { Log->push_back("extra action"); }
    } extra;
    Strings order;
    extra.Log = &order;
    TARV::AddAllInterfaceListeners(extra);

    TarvWrapper::ChangeUIState(TARV::Entity::UIMainScreen);
    // Called before a single frame has run, so both switches are pending together. The extra
    // message travels with the second switch and comes out once, as a GamePause delivery.
    TarvWrapper::ChangeUIState(TARV::Entity::UIHUDScreen, {std::make_shared<GamePause_Message>(false)});
    // Thirty frames of 0.02 s make 0.6 s, well past the cover event at 0.3 s.
    loop->Run(30);
    EXPECT_EQ(title->Seen, (Strings{"hide"}));
    // The first switch shows the main screen and the second hides it, so this list proves that
    // neither was skipped or reordered.
    EXPECT_EQ(main->Seen, (Strings{"show", "hide"}));
    EXPECT_EQ(hud->Seen, (Strings{"show"}));
    EXPECT_FALSE(main->GetObject().ActiveSelf());
    EXPECT_TRUE(hud->GetObject().ActiveSelf());
    EXPECT_EQ(order, (Strings{"extra action"}));
    // The listener holds a pointer to order, so it leaves the bus before either goes out of scope.
    TARV::RemoveAllInterfaceListeners(extra);
}

TEST_F(FrameTest, SwitchWithoutLoadingScreenHappensAtOnceEvenToTheSameScreen) {
    CreateScreens();
    RecordingEntity* title = Screen(TARV::Entity::UITitleScreen)->GetComponent<RecordingEntity>();
    TarvWrapper::ChangeUIStateWithoutPreloadScreen(TARV::Entity::UITitleScreen);
    // There is no loop step in between, so the switch completes inside the call. Hiding comes
    // before showing; the other way round, a switch to the current screen would leave it inactive.
    EXPECT_EQ(title->Seen, (Strings{"hide", "show"}));
    EXPECT_TRUE(title->GetObject().ActiveSelf());
    TarvWrapper::ChangeUIStateWithoutPreloadScreen(TARV::Entity::UIHUDScreen);
    EXPECT_FALSE(title->GetObject().ActiveSelf());
    EXPECT_TRUE(Screen(TARV::Entity::UIHUDScreen)->ActiveSelf());
}

TEST_F(FrameTest, UpdatePumpEmitsTheFrameEventsAndTimersNeedAManager) {
    struct Pump : TARVListener, IUpdate, IFixedUpdate, ILateUpdate {
        Strings Seen;
        void GetInterfaceListeners(TARVListenerTable& table) override {
            table.Add<IUpdate, IFixedUpdate, ILateUpdate>(this);
        }
        void I_Update(const TARVPayload&) override { Seen.push_back("Update"); }
        void I_FixedUpdate(const TARVPayload&) override { Seen.push_back("FixedUpdate"); }
        void I_LateUpdate(const TARVPayload&) override { Seen.push_back("LateUpdate"); }
    } pump;
    TARV::AddAllInterfaceListeners(pump);
    loop->Run(2);
    EXPECT_EQ(pump.Seen,
              (Strings{"FixedUpdate", "Update", "LateUpdate", "FixedUpdate", "Update", "LateUpdate"}));
    TARV::RemoveAllInterfaceListeners(pump);

    // With no timer manager in the scene the call returns 0, and asking for the progress of a
    // timer that does not exist gives 0 as well.
    EXPECT_EQ(TarvWrapper::SetTimer(2.0f, std::make_shared<GamePause_Message>(true)), 0);
    EXPECT_EQ(TarvWrapper::GetTimerProgress(5), 0.0f);
}

TEST_F(FrameTest, ManagersJoinTheStageLifecycle) {
    class StageManager : public Assets::Scripts::Manager::TARVManager {
    public:
        std::vector<int> Stages;
        void I_LoadingStage(const TARVPayload& data) override {
            if (auto* stage = PayloadAs<LoadingStage_Message>(data)) {
                Stages.push_back(stage->StageId);
            }
        }
    };
    auto& manager = scene->CreateObject("manager").AddComponent<StageManager>();
    // Adding the component is enough to register it; the test makes no registration call of its
    // own.
    EXPECT_TRUE(TARV::IsRegistered(manager));
    TARV::Emit(std::make_shared<LoadingStage_Message>(3));
    TARV::Emit(std::make_shared<RestartStage_Message>(4));  // the base does nothing
    EXPECT_EQ(manager.Stages, (std::vector<int>{3}));
    scene->Destroy(manager.GetObject());
    loop->Step();
    // There is nothing to compare here: the emit must simply not reach the destroyed manager,
    // whose Stages can no longer be read.
    TARV::Emit(std::make_shared<LoadingStage_Message>(5));
}

}  // namespace
