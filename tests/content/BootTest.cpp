/*
 * Boots the whole game on the headless backend and checks the order in which it loads, restarts,
 * fails, goes to the background and ends. A recorder on the message bus turns six kinds of message
 * into short text entries, and the fixture steps frames until a new "complete" entry arrives. A
 * test then emits an event, steps further and compares the entries, the active screens and the
 * player data. Tests that look at a restart clear the entries first, so that the first and last
 * ones belong to it.
 */
#include <gtest/gtest.h>

#include <limits>
#include <sstream>

#include "bus/TarvWrapper.h"
#include "content/GameContent.h"
#include "entities/TARVEntity.h"
#include "game/GameManager.h"
#include "game/TimerManager.h"
#include "messages/Messages.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/device/Notifications.h"
#include "platform/device/Progression.h"
#include "platform/scene/Scene.h"
#include "services/AudioData.h"
#include "tests/support/BootedGame.h"

using namespace Assets::Scripts::Interfaces;
using Assets::Scripts::Entities::Components::TARVEntity;
using Assets::Scripts::Utils::TarvWrapper;
using Strings = std::vector<std::string>;

namespace {

// Writes down the game-flow traffic of the bus, in the order it happens.
class FlowRecorder : public TARVListener,
                     public ILoadingStage,
                     public IRestartStage,
                     public IUpdateLoadingProgress,
                     public ILoadingComplete,
                     public IGlobalDestroy,
                     public IAnalyticsSend {
public:
    Strings Seen;
    void GetInterfaceListeners(TARVListenerTable& table) override {
        table.Add<ILoadingStage, IRestartStage, IUpdateLoadingProgress, ILoadingComplete, IGlobalDestroy,
                  IAnalyticsSend>(this);
    }
    void I_LoadingStage(const TARVPayload& data) override {
        // An entry is added only when the payload has the expected type; the other handlers that
        // read a payload test it in the same way.
        if (auto* m = PayloadAs<LoadingStage_Message>(data)) {
            Seen.push_back("stage " + std::to_string(m->StageId));
        }
    }
    void I_RestartStage(const TARVPayload& data) override {
        if (auto* m = PayloadAs<RestartStage_Message>(data)) {
            Seen.push_back("restart " + std::to_string(m->StageId));
        }
    }
    void I_UpdateLoadingProgress(const TARVPayload& data) override {
        if (auto* m = PayloadAs<UpdateLoadingProgress_Message>(data)) {
            // A stream prints 0.3f as "0.3", where std::to_string would give "0.300000" and no
            // longer match the expected entries.
            std::ostringstream text;
            text << "progress " << m->Progress;
            Seen.push_back(text.str());
        }
    }
    void I_LoadingComplete(const TARVPayload&) override { Seen.push_back("complete"); }
    void I_GlobalDestroy(const TARVPayload&) override { Seen.push_back("destroy"); }
    void I_AnalyticsSend(const TARVPayload& data) override {
        if (auto* m = PayloadAs<AnalyticsSend_Message>(data)) {
            // An event without a level number is written with -1, which no level used in these
            // tests has.
            Seen.push_back("analytics " + std::to_string(static_cast<int>(m->Type)) + " " +
                           std::to_string(m->LevelNumber.value_or(-1)));
        }
    }
};

class BootTest : public BootedGameTest {
protected:
    void SetUp() override {
        BootedGameTest::SetUp();
        manager = scene->FindObjectOfType<GameManager>();
    }
    // The recorder joins the bus only here. It has to be there before the first loading stage is
    // sent, because the boot test expects "stage 0" as its first entry.
    void BeforeBuild() override { TARV::AddAllInterfaceListeners(recorder); }
    void TearDown() override {
        // The order matters. Members of this class are destroyed before those of the base, so the
        // loop and the scene are dropped by hand while the recorder can still take a last message.
        // Only then does the recorder leave the bus, which must not keep a listener that is about
        // to go.
        loop.reset();
        scene.reset();
        TARV::RemoveAllInterfaceListeners(recorder);
        BootedGameTest::TearDown();
    }

    // Runs frames until the main screen is shown after a load or restart (at most ten seconds).
    void RunUntilComplete() {
        // Counting from the entries already there lets one test call this again without clearing:
        // with one "complete" recorded, it waits for the second.
        const std::size_t before = Count("complete");
        for (int frame = 0; frame < 300 && Count("complete") == before; ++frame) {
            loop->Step();
        }
        ASSERT_GT(Count("complete"), before) << "the level never finished loading";
    }
    // Compares whole entries, so "progress 1" does not count "progress 0.1".
    std::size_t Count(const std::string& entry) const {
        return static_cast<std::size_t>(std::count(recorder.Seen.begin(), recorder.Seen.end(), entry));
    }
    SceneObject* Screen(TARV::Entity entity) const {
        // The tests also ask about screens that are switched off, so the search has to return
        // those too. The first match wins, and an entity without an object gives null.
        for (TARVEntity* e : scene->FindObjectsOfType<TARVEntity>(true)) {
            if (e->Entity == entity) {
                return &e->GetObject();
            }
        }
        return nullptr;
    }

    FlowRecorder recorder;
    GameManager* manager = nullptr;
    // Constructed with the fixture, before SetUp runs, so lines logged during the boot can be
    // checked.
    LogCapture log;
};

TEST_F(BootTest, FirstBootLoadsTheLevelInOrderBehindTheLoadingScreen) {
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(Time::TargetFrameRate(), 30);
    RunUntilComplete();

    // Each stage is followed by the share finished before it, so stage 3 gives "stage 3" and
    // "progress 0.3". Ten stages make 20 entries; the final progress, the analytics entry and
    // "complete" bring the list to 23.
    Strings expected;
    for (int stage = 0; stage < 10; ++stage) {
        std::ostringstream progress;
        progress << "progress " << static_cast<float>(stage) / 10.0f;
        expected.push_back("stage " + std::to_string(stage));
        expected.push_back(progress.str());
    }
    expected.push_back("progress 1");
    // The analytics line goes out at once; LoadingComplete waits for the covered loading screen.
    expected.push_back("analytics 1 1");
    expected.push_back("complete");
    EXPECT_EQ(recorder.Seen, expected);

    // Flushing first keeps the file checks independent of when the writer would get round to the
    // saves.
    SaveWriter::Flush();
    EXPECT_TRUE(FileIO::Exists(DataFolder::Path() + "/pp.dat"));
    EXPECT_TRUE(FileIO::Exists(DataFolder::Path() + "/gs.dat"));
    EXPECT_TRUE(log.Contains("Anal type: StartLevel, params: LevelNumber: 1"));
    EXPECT_TRUE(Screen(TARV::Entity::UIMainScreen)->ActiveSelf());
    EXPECT_FALSE(Screen(TARV::Entity::UITitleScreen)->ActiveSelf());
    EXPECT_TRUE(GameManager::GamePause);  // nothing unpauses before the race starts
    auto* timers = scene->FindObjectOfType<Assets::Scripts::Manager::TimerManager>();
    ASSERT_NE(timers, nullptr);
    EXPECT_EQ(timers->GetTransform().Parent()->GetObject().Name, "Managers");
}

TEST_F(BootTest, RestartAfterAWinAdvancesTheLevelByOne) {
    RunUntilComplete();
    recorder.Seen.clear();
    TARV::Emit(TARV::Events::StartGame_ButtonClicked);
    // The payload's true stands for a win. The progression report keeps the number of the level
    // just played, "complete 1", while the analytics entry of the new load already carries 2.
    TARV::Emit(std::make_shared<RestartGame_Message>(true));
    RunUntilComplete();
    EXPECT_EQ(DataManager::PlayerData()->CurrentLevel, 2);
    EXPECT_EQ(recorder.Seen.front(), "destroy");
    EXPECT_EQ(Count("restart 0") + Count("restart 9"), 2u);
    EXPECT_EQ(Count("progress 1"), 0u);  // a restart sends no final progress
    EXPECT_EQ(recorder.Seen[recorder.Seen.size() - 2], "analytics 1 2");
    EXPECT_EQ(recorder.Seen.back(), "complete");
    EXPECT_EQ(Progression::Reports(), (Strings{"start 1", "complete 1"}));

    // A lost level keeps its number.
    TARV::Emit(TARV::Events::StartGame_ButtonClicked);
    TARV::Emit(std::make_shared<RestartGame_Message>(false));
    RunUntilComplete();
    // Without a payload the event carries no win, so this second restart leaves the level at 2 as
    // well.
    TARV::Emit(TARV::Events::RestartGame);
    RunUntilComplete();
    EXPECT_EQ(DataManager::PlayerData()->CurrentLevel, 2);
    EXPECT_EQ(Progression::Reports().back(), "failed 2");

    // A level at the top of the int range (an edited file) stays there instead of wrapping.
    DataManager::PlayerData()->CurrentLevel = std::numeric_limits<int>::max();
    TARV::Emit(TARV::Events::StartGame_ButtonClicked);
    TARV::Emit(std::make_shared<RestartGame_Message>(true));
    RunUntilComplete();
    EXPECT_EQ(DataManager::PlayerData()->CurrentLevel, std::numeric_limits<int>::max());
}

TEST_F(BootTest, FailDuringTheTutorialRestartsAtOnceAndContinueNeedsAFail) {
    RunUntilComplete();
    recorder.Seen.clear();
    TARV::Emit(TARV::Events::ContinueGameAfterFail);  // no fail yet: nothing
    EXPECT_TRUE(recorder.Seen.empty());

    // A new player is in the tutorial: the fail screen is skipped.
    TARV::Emit(TARV::Events::PlayerFail);
    // Both flags are read before another frame runs, so the failure has to take effect within the
    // emit call.
    EXPECT_TRUE(manager->PlayerFailed());
    EXPECT_TRUE(GameManager::GamePause);
    RunUntilComplete();
    EXPECT_EQ(recorder.Seen.front(), "destroy");
    EXPECT_FALSE(manager->PlayerFailed());
    EXPECT_FALSE(Screen(TARV::Entity::UIFailScreen)->ActiveSelf());
}

TEST_F(BootTest, FailAfterTheTutorialShowsTheFailScreenAndContinueResumes) {
    RunUntilComplete();
    // Moves the player past the tutorial; the 60 frames below then give the fail screen 2 s to
    // appear.
    DataManager::PlayerData()->TutorialLevel = 100;
    recorder.Seen.clear();
    TARV::Emit(TARV::Events::PlayerFail);
    loop->Run(60);
    EXPECT_TRUE(Screen(TARV::Entity::UIFailScreen)->ActiveSelf());
    EXPECT_EQ(Count("destroy"), 0u);
    TARV::Emit(TARV::Events::ContinueGameAfterFail);
    EXPECT_FALSE(manager->PlayerFailed());
    EXPECT_FALSE(GameManager::GamePause);
    EXPECT_EQ(recorder.Seen.back(), "analytics 3 1");
}

TEST_F(BootTest, BackgroundSchedulesOneReminderADayLaterAndForegroundCancelsIt) {
    RunUntilComplete();
    loop->GetBackend().QueueApplicationPause(true);
    loop->Step();
    ASSERT_EQ(Notifications::Pending().size(), 1u);
    EXPECT_EQ(Notifications::Pending()[0].ChannelId, "Rungway");
    EXPECT_EQ(Notifications::Pending()[0].SmallIcon, "icon_0");
    const auto& list = DataManager::BaseDataSO()->NotificationList;
    // Which text gets picked is left open: the title only has to be one from the list.
    EXPECT_TRUE(std::any_of(list.begin(), list.end(), [](const NotificationDataType& n) {
        return n.Title == Notifications::Pending()[0].Title;
    }));
    loop->GetBackend().QueueApplicationPause(false);
    loop->Step();
    EXPECT_TRUE(Notifications::Pending().empty());

    // With no texts, nothing is scheduled.
    ResourceCatalogue::Load<DataConfigAsset>("Data")->NotificationList.clear();
    loop->GetBackend().QueueApplicationPause(true);
    loop->Step();
    EXPECT_TRUE(Notifications::Pending().empty());
}

TEST_F(BootTest, EndScreenOpensAfterTheDelayFromTheLastShowing) {
    RunUntilComplete();
    TarvWrapper::SetActive(TARV::Entity::EndScreenDelay, true);
    loop->Run(45);  // 1.5 s at 30 frames per second
    TarvWrapper::SetActive(TARV::Entity::EndScreenDelay, false);
    TarvWrapper::SetActive(TARV::Entity::EndScreenDelay, true);
    loop->Run(60);  // 2 s after the second showing: not yet
    // By now 105 frames have passed since the first showing but only 60 since the second. The
    // screen must be open 100 frames after the second, so a count kept from the first would
    // already have run out here.
    EXPECT_FALSE(Screen(TARV::Entity::UIEndScreen)->ActiveSelf());
    loop->Run(40);
    EXPECT_TRUE(Screen(TARV::Entity::UIEndScreen)->ActiveSelf());
    EXPECT_FALSE(Screen(TARV::Entity::EndScreenDelay)->ActiveSelf());
}

}  // namespace
