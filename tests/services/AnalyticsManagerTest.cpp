/*
 * Drives the analytics manager through the static event bus and reads the outcome from the log: a
 * proper request gives one warning with the values it carries, a payload of another type gives one
 * error. Apart from Dispose, the tests call nothing on the manager, so they depend on it having
 * registered when the fixture added it to the scene.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "bus/LogSystem.h"
#include "bus/TARV.h"
#include "messages/GameDataMessages.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Log.h"
#include "platform/scene/Scene.h"
#include "services/AnalyticsManager.h"

namespace {

using Assets::Scripts::Manager::AnalyticsManager;
using namespace Assets::Scripts::Interfaces;

// A base, so that the bus is clean before the fixture's manager registers on it.
struct CleanBus {
    CleanBus() {
        TARV::Reset();
        LogSystem::Reset();
    }
    // Bases are destroyed after members, so this second reset runs once the scene and its manager
    // are gone. It is also the only cleanup after the test that changes LogImportanceParam.
    ~CleanBus() {
        TARV::Reset();
        LogSystem::Reset();
    }
};

class AnalyticsManagerTest : public ::testing::Test, private CleanBus {
protected:
    // An empty optional stands for a value the request does not carry. The type comes last here
    // but first in the message's constructor.
    static void Send(std::optional<int> level, std::optional<int> all, std::optional<int> earned,
                     AnalyticsType type) {
        TARV::Emit(TARV::Events::AnalyticsSend,
                   std::make_shared<AnalyticsSend_Message>(type, level, all, earned));
    }

    Scene scene;
    // Members are initialised in order of declaration, so the scene has to stay above this
    // reference into it.
    AnalyticsManager& manager = scene.CreateObject("AnalyticsManager").AddComponent<AnalyticsManager>();
};

TEST_F(AnalyticsManagerTest, EachRequestBecomesOneWarningLineWithThePresentValues) {
    struct Case {
        AnalyticsType Type;
        std::optional<int> Level, All, Earned;
        const char* Line;
    };
    // A 0 or a negative number is still a value and is printed; only an empty optional is left
    // out. A type without a name, 9 here, is printed as its number.
    const Case cases[] = {
        {AnalyticsType::StartLevel, 1, {}, {}, "Anal type: StartLevel, params: LevelNumber: 1"},
        {AnalyticsType::CompleteLevel, 7, 250, 40,
         "Anal type: CompleteLevel, params: LevelNumber: 7,AllResourceCount: 250,EarnedResourceCount: 40"},
        {AnalyticsType::ContinueLevel, 3, {}, {}, "Anal type: ContinueLevel, params: LevelNumber: 3"},
        {AnalyticsType::CompleteTutorial, {}, {}, {}, "Anal type: CompleteTutorial, params: "},
        {AnalyticsType::RetryLevel, {}, {}, 5, "Anal type: RetryLevel, params: EarnedResourceCount: 5"},
        {AnalyticsType::CompleteLevel,
         {},
         0,
         -3,
         "Anal type: CompleteLevel, params: AllResourceCount: 0,EarnedResourceCount: -3"},
        {static_cast<AnalyticsType>(9), 2, {}, {}, "Anal type: 9, params: LevelNumber: 2"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        Send(c.Level, c.All, c.Earned, c.Type);
        ASSERT_EQ(log.Entries().size(), 1u) << c.Line;
        EXPECT_EQ(log.Entries()[0].Text, c.Line);
        EXPECT_EQ(log.Entries()[0].Level, LogLevel::Warning) << c.Line;
    }
}

TEST_F(AnalyticsManagerTest, AnotherPayloadLogsTheInvalidCastOnly) {
    const TARVPayload payloads[] = {nullptr, std::make_shared<PositionRecord>(),
                                    std::make_shared<AddResource_Message>(ResourceType::Coins, 5)};
    for (const TARVPayload& payload : payloads) {
        LogCapture log;
        TARV::Emit(TARV::Events::AnalyticsSend, payload);
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].Text, "Invalid cast analytics send");
        EXPECT_EQ(log.Entries()[0].Level, LogLevel::Error);
    }
}

TEST_F(AnalyticsManagerTest, RequestLinesAreUnimportantAndTheCastErrorImportant) {
    LogSystem::LogImportanceParam = LogSystem::LogImportance::important;
    LogCapture log;
    Send(4, {}, {}, AnalyticsType::StartLevel);
    EXPECT_TRUE(log.Entries().empty());
    TARV::Emit(TARV::Events::AnalyticsSend, nullptr);
    EXPECT_EQ(log.Count("Invalid cast analytics send"), 1);
}

TEST_F(AnalyticsManagerTest, DisposeLeavesTheBusAtTheEndOfTheFrame) {
    EXPECT_TRUE(TARV::IsRegistered(manager));
    manager.Dispose();
    // Dispose takes effect when the frame ends, so the step has to come before the lookup. The
    // manager reference must not be used after it.
    HeadlessLoop(scene).Step();
    EXPECT_EQ(scene.FindObjectOfType<AnalyticsManager>(true), nullptr);
    LogCapture log;
    Send(1, {}, {}, AnalyticsType::StartLevel);
    EXPECT_TRUE(log.Entries().empty());
}

}  // namespace
