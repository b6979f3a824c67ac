/*
 * Tests local notifications and progression reports against a temporary data folder. A schedule
 * goes into the pending list and then, by default, through SaveWriter into a JSON file; an
 * installed sink takes the place of that file. Since writing is deferred, a test calls
 * SaveWriter::Flush before it looks at the disk. The fixture resets the static modules before and
 * after each test, so channels, schedules and reports don't carry over.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/device/Notifications.h"
#include "platform/device/Progression.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileIO.h"
#include "platform/storage/SaveWriter.h"

namespace {

class NotificationsTest : public ::testing::Test {
protected:
    NotificationsTest() {
        // A writable array, because mkdtemp replaces the X characters in place with a unique
        // suffix.
        char pattern[] = "/tmp/rungway-notify-XXXXXX";
        folder = mkdtemp(pattern);
        DataFolder::Set(folder);
        Notifications::Reset();
        Progression::Reset();
    }
    ~NotificationsTest() override {
        SaveWriter::Reset();
        Notifications::Reset();
        Progression::Reset();
        DataFolder::Reset();
        // Removed last, once the modules that use the folder have been reset.
        std::filesystem::remove_all(folder);
    }
    std::string folder;
    // As a member it captures from before the constructor body until after the destructor body, so
    // lines logged by the resets land here too.
    LogCapture log;
};

TEST_F(NotificationsTest, ScheduleIsKeptInTheDataFolderAndCancelledAll) {
    Notifications::RegisterChannel({"Rungway", "Default Channel", 3, "Generic notifications"});
    const int id = Notifications::Schedule("Rungway", "The tower waits", "Climb again!", "icon_0", 24 * 3600);
    // Zero is the answer to a refused schedule, so a valid id must be above it.
    EXPECT_GT(id, 0);
    ASSERT_EQ(Notifications::Pending().size(), 1u);
    const Notifications::Scheduled& n = Notifications::Pending()[0];
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    // The clock is read again after scheduling, hence the 5 seconds of slack around 86400.
    EXPECT_NEAR(static_cast<double>(n.FireTimeUnix - now), 24 * 3600.0, 5.0);

    SaveWriter::Flush();
    const ReadResult file = FileIO::ReadAllText(Notifications::SchedulePath());
    ASSERT_EQ(file.Status, ReadResult::Status::Ok);
    const auto json = nlohmann::json::parse(file.Text);
    ASSERT_EQ(json.size(), 1u);
    EXPECT_EQ(json[0]["Title"], "The tower waits");
    EXPECT_EQ(json[0]["SmallIcon"], "icon_0");
    EXPECT_TRUE(log.Contains("scheduled for"));

    Notifications::CancelAll();
    EXPECT_TRUE(Notifications::Pending().empty());
    SaveWriter::Flush();
    // Cancelling must leave valid JSON with no entries: parse throws on an empty text.
    EXPECT_TRUE(nlohmann::json::parse(FileIO::ReadAllText(Notifications::SchedulePath()).Text).empty());
}

// A phone build hands notifications to the system through a sink of its own: the sink gets the
// channels and every schedule, and no desktop file is written meanwhile.
TEST_F(NotificationsTest, AnInstalledSinkGetsTheChannelsAndSchedulesInsteadOfTheFile) {
    struct Recorder : NotificationSink {
        std::vector<std::string> Channels;
        std::vector<std::size_t> Schedules;
        std::string LastTitle;
        void ChannelRegistered(const Notifications::Channel& channel) override {
            Channels.push_back(channel.Id);
        }
        // Receives the whole pending list after a change, not just the new entry, so its size
        // tells how many are waiting.
        void ScheduleChanged(const std::vector<Notifications::Scheduled>& pending) override {
            Schedules.push_back(pending.size());
            LastTitle = pending.empty() ? "" : pending.back().Title;
        }
    };
    auto recorder = std::make_shared<Recorder>();
    // SetSink returns the sink it replaces, with null standing for the file.
    EXPECT_EQ(Notifications::SetSink(recorder), nullptr) << "the file is the default";
    Notifications::RegisterChannel({"Rungway", "Default Channel", 3, "Generic notifications"});
    Notifications::Schedule("Rungway", "The tower waits", "Climb again!", "icon_0", 3600);
    Notifications::Schedule("Rungway", "Still there", "Your rivals climb", "icon_0", 7200);
    Notifications::CancelAll();
    EXPECT_EQ(recorder->Channels, std::vector<std::string>{"Rungway"});
    // Two schedules grow the list to 1 and 2, and CancelAll reports it empty.
    EXPECT_EQ(recorder->Schedules, (std::vector<std::size_t>{1, 2, 0}));
    // Flushed first, so that a write wrongly queued would show up as a file.
    SaveWriter::Flush();
    EXPECT_FALSE(FileIO::Exists(Notifications::SchedulePath()));

    // Taken out again, the file is back.
    EXPECT_EQ(Notifications::SetSink(nullptr), recorder);
    Notifications::Schedule("Rungway", "Back on file", "", "icon_0", 60);
    SaveWriter::Flush();
    EXPECT_TRUE(FileIO::ReadAllText(Notifications::SchedulePath()).Text.find("Back on file") !=
                std::string::npos);
    // Still the three earlier calls: a sink taken out hears nothing of later schedules.
    EXPECT_EQ(recorder->Schedules.size(), 3u);
}

TEST_F(NotificationsTest, UnknownChannelIsRefused) {
    // No channel is registered in this test; the refusal gives id 0, logs one error and leaves
    // nothing pending.
    EXPECT_EQ(Notifications::Schedule("Nowhere", "t", "x", "icon_0", 10), 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(Notifications::Pending().empty());
}

TEST_F(NotificationsTest, ProgressionReportsAreLoggedInOrder) {
    auto level = Progression::GetLevel(3);
    level->Start();
    level->Complete();
    Progression::GetLevel(4)->Failed();
    // Reports from different levels share one list, in the order of the calls.
    EXPECT_EQ(Progression::Reports(), (std::vector<std::string>{"start 3", "complete 3", "failed 4"}));
    EXPECT_TRUE(log.Contains("Progression: level 3 complete"));
}

}  // namespace
