/*
 * Tests a writer that queues saves, merges those for the same path and writes them on a thread of
 * its own, or writes at once when set to non-durable. Most tests follow the same course:
 * optionally hold the queue, call Write with a text or a function that makes one, then Flush and
 * look at the folder. Flush is the point where files and failure reports can be relied on. The
 * writer and the armed file failure are shared by the whole process, so the fixture resets both
 * before and after each test. The last tests cover the two ways a process can part from its
 * thread, fork and exit.
 */
#include "platform/storage/SaveWriter.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/storage/FileIO.h"

namespace {

class SaveWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        SaveWriter::Reset();
        FileIO::SetFailureForTests(FileIO::FailurePoint::None);
        std::string pattern = std::filesystem::path(::testing::TempDir()) / "rungway-writer-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        _root = pattern;
    }
    // The writer is reset before the folder is removed, so that its state doesn't outlast the
    // paths it was given.
    void TearDown() override {
        SaveWriter::Reset();
        FileIO::SetFailureForTests(FileIO::FailurePoint::None);
        std::error_code ignored;
        std::filesystem::remove_all(_root, ignored);
    }

    std::string In(const std::string& name) const { return _root + "/" + name; }

    std::string Read(const std::string& name) const {
        const ReadResult read = FileIO::ReadAllText(In(name));
        // A failed read comes back as its error in angle brackets, so a mismatch shows the cause
        // instead of an empty string.
        return read.Status == ReadResult::Status::Ok ? read.Text : "<" + read.Error + ">";
    }

    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(_root)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string _root;
};

using Names = std::vector<std::string>;

TEST_F(SaveWriterTest, WritesThatPileUpForOnePathCostOneWriteOfTheLastText) {
    // Without the hold the thread could write some records between two calls, and the number of
    // files written would depend on timing.
    SaveWriter::HoldForTests(true);
    // The counter runs on for the life of the process, so the test uses the difference.
    const std::uint64_t before = SaveWriter::FilesWritten();
    for (int i = 1; i <= 50; ++i) {
        SaveWriter::Write(In("pp.dat"), "record " + std::to_string(i));
        // A write for another path in the middle must neither end the merging for pp.dat nor be
        // swallowed by it.
        if (i == 10) {
            SaveWriter::Write(In("gs.dat"), "settings");
        }
    }
    SaveWriter::Write(In("notifications.json"), "[]");
    EXPECT_EQ(Entries(), Names{}) << "nothing is written while held";

    SaveWriter::HoldForTests(false);
    SaveWriter::Flush();
    // 52 calls were made, 50 of them for pp.dat, and each of the three paths costs one write.
    EXPECT_EQ(SaveWriter::FilesWritten() - before, 3u);
    EXPECT_EQ(Read("pp.dat"), "record 50");
    EXPECT_EQ(Read("gs.dat"), "settings");
    EXPECT_EQ(Read("notifications.json"), "[]");
    EXPECT_EQ(Entries(), (Names{"gs.dat", "notifications.json", "pp.dat"})) << "no temporary is left";
}

TEST_F(SaveWriterTest, EveryTextReachesItsFileWhateverTheTiming) {
    // Writes race the thread: some merge into a queued one, some follow one under way.
    for (int round = 0; round < 200; ++round) {
        SaveWriter::Write(In("a"), "a" + std::to_string(round));
        SaveWriter::Write(In("b"), "b" + std::to_string(round));
        // Flushes in rounds 0, 37, 74, 111, 148 and 185, so the thread is drained at some points
        // and left to fall behind between them. After each flush the text of that very round must
        // be on disk, not an earlier one.
        if (round % 37 == 0) {
            SaveWriter::Flush();
            EXPECT_EQ(Read("a"), "a" + std::to_string(round));
            EXPECT_EQ(Read("b"), "b" + std::to_string(round));
        }
    }
    SaveWriter::Flush();
    EXPECT_EQ(Read("a"), "a199");
    EXPECT_EQ(Read("b"), "b199");
}

TEST_F(SaveWriterTest, AFailureIsReportedOnTheCallingThreadAndKeepsThePreviousFile) {
    SaveWriter::Write(In("pp.dat"), "old");
    SaveWriter::Flush();

    struct Case {
        FileIO::FailurePoint Point;
        const char* Cause;
    };
    const std::vector<Case> cases = {{FileIO::FailurePoint::Write, "cannot write"},
                                     {FileIO::FailurePoint::Rename, "cannot rename"}};
    for (const Case& c : cases) {
        std::vector<std::string> failures;
        // Armed before the write is queued, because the thread may pick it up at once. The
        // preceding Flush made sure that no older write is left to use up the failure.
        FileIO::SetFailureForTests(c.Point);
        SaveWriter::Write(In("pp.dat"), "new",
                          [&failures](const std::string& error) { failures.push_back(error); });
        // The handler fills a local vector without a lock. That works because reports are
        // delivered on the calling thread, and this one has arrived when Flush returns.
        SaveWriter::Flush();
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_NE(failures[0].find(c.Cause), std::string::npos) << failures[0];
        EXPECT_EQ(Read("pp.dat"), "old");
        EXPECT_EQ(Entries(), Names{"pp.dat"});
    }

    // Without a handler the failure still reaches the log, with its path.
    LogCapture log;
    FileIO::SetFailureForTests(FileIO::FailurePoint::Write);
    SaveWriter::Write(In("pp.dat"), "new");
    SaveWriter::Flush();
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains(In("pp.dat")));

    // The armed failure was used up by the write before, so the writer must recover without a
    // reset.
    SaveWriter::Write(In("pp.dat"), "new");
    SaveWriter::Flush();
    EXPECT_EQ(Read("pp.dat"), "new");
}

// A made text: made off the calling thread once per write that reaches the disk, the last queued
// maker wins over texts and makers before it, and a maker that fails is a failed write.
TEST_F(SaveWriterTest, AMadeTextIsMadeOnceForTheWriteThatReachesTheFile) {
    SaveWriter::Write(In("pp.dat"), "old");
    SaveWriter::Flush();
    SaveWriter::HoldForTests(true);
    // Atomic, since the maker runs on the writer's thread while the test reads the values here.
    std::atomic<int> made{0};
    std::atomic<bool> offThread{false};
    const std::thread::id caller = std::this_thread::get_id();
    for (int i = 1; i <= 5; ++i) {
        // The loop variable is captured by value, as the maker runs long after its round has
        // ended. The captured references stay valid because Flush is called before the test leaves
        // their scope.
        SaveWriter::Write(In("pp.dat"), [i, &made, &offThread, caller](std::string& text, std::string&) {
            ++made;
            offThread = std::this_thread::get_id() != caller;
            text = "made " + std::to_string(i);
            return true;
        });
    }
    SaveWriter::Write(In("gs.dat"), "settings");
    EXPECT_EQ(made.load(), 0) << "nothing is made while held";
    SaveWriter::HoldForTests(false);
    SaveWriter::Flush();
    // Five makers were queued for one path and only the last ran: the four it replaced were
    // dropped unused, so none of their work was done.
    EXPECT_EQ(made.load(), 1);
    EXPECT_TRUE(offThread.load());
    EXPECT_EQ(Read("pp.dat"), "made 5");
    EXPECT_EQ(Read("gs.dat"), "settings");

    std::vector<std::string> failures;
    // Fills in a text and then fails, to show that the return value decides: "half" must not reach
    // the file, and the error text arrives at the handler unchanged.
    const auto failing = [](std::string& text, std::string& error) {
        text = "half";
        error = "no key";
        return false;
    };
    SaveWriter::Write(In("pp.dat"), failing,
                      [&failures](const std::string& error) { failures.push_back(error); });
    SaveWriter::Flush();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0], "no key");
    EXPECT_EQ(Read("pp.dat"), "made 5") << "the file is left as it was";
    EXPECT_EQ(Entries(), (Names{"gs.dat", "pp.dat"}));

    // In a scratch folder the maker runs at once, on the calling thread.
    SaveWriter::SetDurable(false);
    // A plain bool is enough here, since the maker runs on this thread before Write returns.
    bool ranHere = false;
    SaveWriter::Write(In("pp.dat"), [&ranHere, caller](std::string& text, std::string&) {
        ranHere = std::this_thread::get_id() == caller;
        text = "scratch";
        return true;
    });
    EXPECT_TRUE(ranHere);
    EXPECT_EQ(Read("pp.dat"), "scratch");
}

TEST_F(SaveWriterTest, AFolderThatCannotTakeTheFileFailsWithItsCause) {
    std::vector<std::string> failures;
    SaveWriter::Write(In("missing/pp.dat"), "text",
                      [&failures](const std::string& error) { failures.push_back(error); });
    SaveWriter::Flush();
    ASSERT_EQ(failures.size(), 1u);
    // The cause from the system must survive into the report. The writer doesn't create the
    // missing folder.
    EXPECT_NE(failures[0].find("No such file or directory"), std::string::npos) << failures[0];
}

TEST_F(SaveWriterTest, AScratchFolderIsWrittenAtOnceOnTheCallingThread) {
    SaveWriter::SetDurable(false);
    EXPECT_FALSE(SaveWriter::Durable());
    // Set on purpose: if the write went to the queue after all, the file would be missing in the
    // check below.
    SaveWriter::HoldForTests(true);
    SaveWriter::Write(In("pp.dat"), "now");
    EXPECT_EQ(Read("pp.dat"), "now") << "a hold does not apply: nothing is queued";

    std::vector<std::string> failures;
    FileIO::SetFailureForTests(FileIO::FailurePoint::Rename);
    SaveWriter::Write(In("pp.dat"), "lost",
                      [&failures](const std::string& error) { failures.push_back(error); });
    // No Flush comes before this check, so the handler must have run inside Write.
    EXPECT_EQ(failures.size(), 1u) << "reported before Write returns";
    EXPECT_EQ(Read("pp.dat"), "now");
    SaveWriter::HoldForTests(false);

    // Brings back the durable mode, which is the default; without this a scratch setting would
    // leak into later tests.
    SaveWriter::Reset();
    EXPECT_TRUE(SaveWriter::Durable());
}

TEST_F(SaveWriterTest, AForkWaitsForTheQueueAndTheChildWritesOnItsOwn) {
    SaveWriter::Write(In("parent"), "before the fork");
    // No Flush before the fork: the queued write for "parent" has to be finished by the fork
    // itself.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The parent's thread did not come along; the child writes at once, without one.
        SaveWriter::Write(In("child"), "from the child");
        // Read before Flush, so a write that was merely queued is noticed. The child reports
        // through its exit status, because a failed EXPECT would be recorded only in its own copy
        // of the test state. It leaves by _exit, which skips the exit handlers inherited from the
        // parent.
        const bool atOnce = FileIO::ReadAllText(In("child")).Text == "from the child";
        SaveWriter::Flush();
        ::_exit(atOnce ? 0 : 1);
    }
    // Read before anything else could flush: the fork itself drained the queue.
    EXPECT_EQ(Read("parent"), "before the fork");
    int status = 0;
    // Waiting for this very child reaps it and makes sure its status is final before it is
    // examined.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(SaveWriterTest, ExitWritesWhatIsStillQueued) {
    // A process of its own, as a forked child would write at once: the test program runs again.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The run again has a folder of its own; the first one's is passed on.
    ::setenv("RUNGWAY_WRITER_EXIT_FOLDER", _root.c_str(), 0);
    // In the threadsafe style the test runs again from its start in the new process, whose fixture
    // makes another _root. The setenv above doesn't overwrite, so both runs get the first folder
    // here.
    const std::string folder = std::getenv("RUNGWAY_WRITER_EXIT_FOLDER");
    // The block runs only in the second process. It calls no Flush before exit, so the files can
    // be complete only if exiting drains the queue.
    EXPECT_EXIT(
        {
            SaveWriter::HoldForTests(true);
            for (int i = 0; i <= 20; ++i) {
                SaveWriter::Write(folder + "/pp.dat", "record " + std::to_string(i));
            }
            SaveWriter::Write(folder + "/gs.dat", "settings");
            SaveWriter::HoldForTests(false);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    ::unsetenv("RUNGWAY_WRITER_EXIT_FOLDER");
    // Checked in the first process, after the other has ended. The loop queued records 0 to 20,
    // and the last one must be what was saved.
    EXPECT_EQ(Read("pp.dat"), "record 20");
    EXPECT_EQ(Read("gs.dat"), "settings");
}

}  // namespace
