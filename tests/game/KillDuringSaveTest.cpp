#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>

#include "game/PlayerFile.h"
#include "tests/support/SaveFolder.h"

// A child process saves the player record in a loop and is killed (SIGKILL) at a random moment,
// a few hundred times. Whatever the moment, the file left must decode to the record as it was
// before that child or to one the child wrote, and the next start must clear the temporaries.

namespace {

namespace fs = std::filesystem;

class KillDuringSaveTest : public SaveFolderTest {
protected:
    PlayerSaveDataObject FileRecord() const {
        PlayerSaveDataObject record;
        std::string error;
        const std::string text = Read("pp.dat");
        EXPECT_TRUE(PlayerFile::DecodeRecord(text, SaveSettings::Defaults(), record, error))
            << error << " (" << text.size() << " bytes)";
        return record;
    }

    int Temporaries() const {
        int count = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(_root)) {
            count += entry.path().filename().string().find(".tmp-") != std::string::npos ? 1 : 0;
        }
        return count;
    }
};

TEST_F(KillDuringSaveTest, EveryFileLeftIsTheOldOrANewRecord) {
    RegisterConfig();
    DataManager::Init();
    PlayerSaveDataObject& record = *DataManager::PlayerData();
    record.CurrentLevel = 7;
    record.CurrentPoints = 0;
    DataManager::SavePlayerData();
    const PlayerSaveDataObject saved = record;

    std::mt19937 random(20261224);
    std::uniform_int_distribution<int> delayMicros(0, 4000);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int kills = 0;
    int changed = 0;
    int old = 0;
    while (kills < 300 && std::chrono::steady_clock::now() < deadline) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Each save writes a larger number, so the file can only stay or move forward.
            for (int points = old + 1;; ++points) {
                record.CurrentPoints = points;
                DataManager::SavePlayerData();
            }
        }
        ::usleep(static_cast<useconds_t>(delayMicros(random)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended on its own";
        ++kills;

        PlayerSaveDataObject left = FileRecord();
        ASSERT_GE(left.CurrentPoints, old) << "after kill " << kills;
        changed += left.CurrentPoints > old ? 1 : 0;
        old = left.CurrentPoints;
        left.CurrentPoints = saved.CurrentPoints;
        ASSERT_EQ(left, saved) << "after kill " << kills;
    }
    // Normally 300; the sanitizer build is slower and may reach the time limit first.
    EXPECT_GE(kills, 50);
    // Most kills land after at least one whole save; if none did, the test saw nothing.
    EXPECT_GT(changed, 0);

    RecordProperty("kills", kills);
    RecordProperty("changed", changed);
    RecordProperty("temporaries_left", Temporaries());
    DataManager::Reset();
    DataManager::Init();
    EXPECT_EQ(Temporaries(), 0);
    EXPECT_EQ(DataManager::PlayerData()->CurrentPoints, old);
}

}  // namespace
