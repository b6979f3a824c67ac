/*
 * Exercises file access and the choice, locking and cleaning of the data folder, on a real file
 * system. The fixture gives each test its own root, and the tests compare both file contents and
 * full folder listings, so a stray temporary shows up as an extra name. The armed write failure
 * and the chosen data folder are process-wide state, which teardown clears before the next test.
 * Tests of the per-user folder also redirect the environment, and must do so before the first
 * request for the path, because the resolved folder is remembered.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileIO.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Each test gets a fresh folder from mkdtemp, removed afterwards.
class StorageFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = fs::path(::testing::TempDir()) / "rungway-storage-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        _root = pattern;
    }
    // Clears the shared state first: a failure armed but not yet used would hit the first write of
    // the next test, and a remembered data folder would point into a root that is gone. The
    // error_code overload keeps a failed removal from throwing out of teardown.
    void TearDown() override {
        FileIO::SetFailureForTests(FileIO::FailurePoint::None);
        DataFolder::Reset();
        std::error_code ignored;
        fs::remove_all(_root, ignored);
    }

    std::string In(const std::string& name) const { return _root + "/" + name; }

    // Lists bare names, hidden ones such as .lock included. An empty argument means the root. The
    // iterator gives no fixed order, so the names are sorted, and expected lists must be written
    // in sorted order too.
    std::vector<std::string> Entries(const std::string& folder = {}) const {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder.empty() ? _root : folder)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string _root;
};

// Uses EXPECT, not ASSERT, because ASSERT needs a void function. After a failed read the test goes
// on with whatever text came back, and the log shows the reason.
std::string Contents(const std::string& path) {
    ReadResult read = FileIO::ReadAllText(path);
    EXPECT_EQ(read.Status, ReadResult::Status::Ok) << read.Error;
    return read.Text;
}

using StringList = std::vector<std::string>;

TEST_F(StorageFolderTest, WriteCreatesAPrivateFileWithTheExactBytes) {
    // The s suffix keeps the bytes after the embedded NUL. Built from a plain literal, the string
    // would end after the six bytes of "line\r\n", and the test would no longer cover binary
    // content.
    const std::string text = "line\r\n\0\xff\xc3\xa9 end"s;
    std::string error;
    ASSERT_TRUE(FileIO::WriteAllTextAtomic(In("pp.dat"), text, &error)) << error;

    EXPECT_EQ(Contents(In("pp.dat")), text);
    EXPECT_EQ(Entries(), StringList{"pp.dat"});
    struct stat info {};
    ASSERT_EQ(::stat(In("pp.dat").c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for group and others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(StorageFolderTest, WriteReplacesLongerContentCompletely) {
    ASSERT_TRUE(FileIO::WriteAllTextAtomic(In("pp.dat"), "old content, longer than the new one"));
    // Writing shorter text catches a write that reuses the old file without truncating it, which
    // would leave "new" followed by the old tail.
    ASSERT_TRUE(FileIO::WriteAllTextAtomic(In("pp.dat"), "new"));

    EXPECT_EQ(Contents(In("pp.dat")), "new");
    EXPECT_EQ(Entries(), StringList{"pp.dat"});
}

TEST_F(StorageFolderTest, FailedWriteKeepsTheOldFileAndNoTemporary) {
    struct Case {
        const char* Name;
        FileIO::FailurePoint Point;
        const char* ErrorFragment;
    };
    // The two points lie on either side of the temporary's life: one fails while it is being
    // filled, the other when it is complete and about to take the target's name. Both must clean
    // it up.
    const Case cases[] = {
        {"write", FileIO::FailurePoint::Write, "cannot write"},
        {"rename", FileIO::FailurePoint::Rename, "cannot rename"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(FileIO::WriteAllTextAtomic(In("pp.dat"), "old"));

        // Armed after the "old" write, because the failure hits the next write that comes along.
        FileIO::SetFailureForTests(c.Point);
        std::string error;
        EXPECT_FALSE(FileIO::WriteAllTextAtomic(In("pp.dat"), "new content that never lands", &error));
        EXPECT_NE(error.find(c.ErrorFragment), std::string::npos) << error;
        // The message has to name the file as well as the step that failed.
        EXPECT_NE(error.find("pp.dat"), std::string::npos) << error;
        EXPECT_EQ(Contents(In("pp.dat")), "old");
        EXPECT_EQ(Entries(), StringList{"pp.dat"});

        // The seam fires once: the next write goes through.
        EXPECT_TRUE(FileIO::WriteAllTextAtomic(In("pp.dat"), "next"));
        EXPECT_EQ(Contents(In("pp.dat")), "next");
    }
}

TEST_F(StorageFolderTest, WriteRefusedBySystemLeavesNothingBehind) {
    // A folder where the file should go makes the real rename fail.
    ASSERT_TRUE(fs::create_directory(In("pp.dat")));
    // A file inside the blocking folder proves afterwards that the failed write did not clear the
    // folder to make room.
    ASSERT_TRUE(FileIO::WriteAllTextAtomic(In("pp.dat/keep"), "inside"));
    std::string error;
    EXPECT_FALSE(FileIO::WriteAllTextAtomic(In("pp.dat"), "text", &error));
    EXPECT_NE(error.find("cannot rename"), std::string::npos) << error;
    EXPECT_EQ(Entries(), StringList{"pp.dat"});
    EXPECT_EQ(Contents(In("pp.dat/keep")), "inside");

    error.clear();
    EXPECT_FALSE(FileIO::WriteAllTextAtomic(In("absent/pp.dat"), "text", &error));
    EXPECT_NE(error.find("absent/pp.dat"), std::string::npos) << error;
    // Writing doesn't create parent folders; a missing one is an error and stays missing.
    EXPECT_FALSE(FileIO::Exists(In("absent")));
}

TEST_F(StorageFolderTest, ReadTellsMissingFromUnreadable) {
    ASSERT_TRUE(FileIO::WriteAllTextAtomic(In("file"), "saved"));
    ASSERT_TRUE(FileIO::WriteAllTextAtomic(In("empty"), ""));
    ASSERT_TRUE(fs::create_directory(In("folder")));
    // A plain blocking open of a pipe without a writer would wait forever, so this case also shows
    // that the read refuses a pipe instead of hanging.
    ASSERT_EQ(::mkfifo(In("pipe").c_str(), 0600), 0);
    struct Case {
        const char* Name;
        // ReadResult has both a type and a member called Status, and the member hides the type
        // when the name stands alone. decltype gets the type through the member; before "::" only
        // the type is considered, so Status::Ok works below.
        decltype(ReadResult::Status) Status;
        const char* Text;
    };
    const Case cases[] = {
        {"file", ReadResult::Status::Ok, "saved"},   {"empty", ReadResult::Status::Ok, ""},
        {"absent", ReadResult::Status::Missing, ""}, {"absent/inner", ReadResult::Status::Missing, ""},
        {"folder", ReadResult::Status::Failed, ""},  {"pipe", ReadResult::Status::Failed, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ReadResult read = FileIO::ReadAllText(In(c.Name));
        EXPECT_EQ(read.Status, c.Status);
        EXPECT_EQ(read.Text, c.Text);
        if (c.Status == ReadResult::Status::Ok) {
            EXPECT_EQ(read.Error, "");
        } else {
            // Missing counts here as well as Failed: both must carry a message with the path,
            // though only Failed means that something is there.
            EXPECT_NE(read.Error.find(c.Name), std::string::npos) << read.Error;
        }
    }
}

TEST_F(StorageFolderTest, CopyKeepsADamagedFileAside) {
    // The trailing NUL is part of the data, kept by the s suffix, so a copy that handled the
    // content as a C string would come out one byte short.
    const std::string damaged = "\x01\x02 not a save\0"s;
    ASSERT_TRUE(FileIO::WriteAllTextAtomic(In("pp.dat"), damaged));
    std::string error;
    ASSERT_TRUE(FileIO::CopyFile(In("pp.dat"), In("pp.dat.bad"), &error)) << error;
    EXPECT_EQ(Contents(In("pp.dat.bad")), damaged);
    EXPECT_EQ(Contents(In("pp.dat")), damaged);

    EXPECT_FALSE(FileIO::CopyFile(In("absent"), In("copy"), &error));
    EXPECT_NE(error.find("absent"), std::string::npos) << error;
    // A failed copy must not leave an empty target, which could later pass for a kept damaged
    // file.
    EXPECT_FALSE(FileIO::Exists(In("copy")));
}

TEST_F(StorageFolderTest, StaleTemporariesOfOneFileAndItsCopiesAreRemovedOnly) {
    const std::vector<std::string> stale = {"pp.dat.tmp-a1B2c3", "pp.dat.bad.tmp-QQQQQQ",
                                            "pp.dat.bad.10.tmp-000000"};
    // Each name misses the pattern in one way: another file's prefix, four or seven characters
    // after "tmp-" where six are needed, a character that is no letter or digit, an extra letter
    // in front, or an empty part between two dots.
    const std::vector<std::string> kept = {"pp.dat",
                                           "pp.dat.bad",
                                           "gs.dat.tmp-a1B2c3",
                                           "pp.dat.tmp-a1B2",
                                           "pp.dat.tmp-a1B2c3d",
                                           "pp.dat.tmp-a1B2c!",
                                           "xpp.dat.tmp-a1B2c3",
                                           "pp.dat..tmp-a1B2c3"};
    for (const std::string& name : stale) {
        ASSERT_TRUE(FileIO::WriteAllTextAtomic(In(name), "part"));
    }
    for (const std::string& name : kept) {
        ASSERT_TRUE(FileIO::WriteAllTextAtomic(In(name), "keep"));
    }
    // Only regular files go: a folder or a link of that name is someone else's.
    fs::create_directory(In("pp.dat.tmp-folder"));
    // "folder" and "link00" are six letters or digits, so both names match the pattern and only
    // the kind of entry keeps them. Following the link would be wrong too: it leads to the live
    // save.
    fs::create_symlink(In("pp.dat"), In("pp.dat.tmp-link00"));

    EXPECT_EQ(FileIO::RemoveStaleTemporaries(In("pp.dat")), 3);
    std::vector<std::string> expected = kept;
    expected.push_back("pp.dat.tmp-folder");
    expected.push_back("pp.dat.tmp-link00");
    // The added names break the order of the list, and Entries returns sorted names.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(), expected);
    EXPECT_EQ(Contents(In("pp.dat")), "keep");
    // A folder that is not there has nothing to remove.
    EXPECT_EQ(FileIO::RemoveStaleTemporaries(In("absent/pp.dat")), 0);
}

TEST_F(StorageFolderTest, RemoveLeavesNothingOrSaysWhy) {
    ASSERT_TRUE(FileIO::WriteAllTextAtomic(In("pp.dat"), "x"));
    ASSERT_TRUE(fs::create_directory(In("folder")));
    EXPECT_TRUE(FileIO::Exists(In("pp.dat")));
    EXPECT_TRUE(FileIO::Exists(In("folder")));

    EXPECT_TRUE(FileIO::RemoveFile(In("pp.dat")));
    EXPECT_FALSE(FileIO::Exists(In("pp.dat")));
    // Removing a file that is already gone counts as success, since the wanted state is reached;
    // callers need no check beforehand.
    EXPECT_TRUE(FileIO::RemoveFile(In("pp.dat")));

    std::string error;
    EXPECT_FALSE(FileIO::RemoveFile(In("folder"), &error));
    EXPECT_NE(error.find("folder"), std::string::npos) << error;
    EXPECT_TRUE(FileIO::Exists(In("folder")));
}

TEST_F(StorageFolderTest, SetCreatesTheFolderAndDropsTrailingSlashes) {
    std::string error;
    // Both levels, data and nested, are missing at this point, so the call has to create the whole
    // chain. The slashes must go because callers append "/name" to the path.
    ASSERT_TRUE(DataFolder::Set(In("data/nested//"), &error)) << error;
    EXPECT_EQ(DataFolder::Path(), In("data/nested"));
    EXPECT_TRUE(fs::is_directory(In("data/nested")));

    // An existing folder is accepted as it is.
    ASSERT_TRUE(FileIO::WriteAllTextAtomic(In("data/nested/pp.dat"), "kept"));
    ASSERT_TRUE(DataFolder::Set(In("data/nested"), &error)) << error;
    EXPECT_EQ(Contents(DataFolder::Path() + "/pp.dat"), "kept");
}

TEST_F(StorageFolderTest, SetRefusesWhatCannotBeAFolder) {
    // A valid folder is chosen first, so that each refusal below can be seen to leave the earlier
    // choice in force.
    ASSERT_TRUE(DataFolder::Set(In("good")));
    ASSERT_TRUE(FileIO::WriteAllTextAtomic(In("file"), "x"));
    const std::string paths[] = {"", In("file"), In("file/sub")};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        std::string error;
        EXPECT_FALSE(DataFolder::Set(path, &error));
        EXPECT_FALSE(error.empty());
        // Searching for an empty string succeeds in any text, so the check would prove nothing for
        // the empty path.
        if (!path.empty()) {
            EXPECT_NE(error.find(path), std::string::npos) << error;
        }
        EXPECT_EQ(DataFolder::Path(), In("good"));
    }
}

// Points HOME and XDG_DATA_HOME elsewhere while it lives.
class ScopedEnvironment {
public:
    ScopedEnvironment(const std::string& home, const std::string& dataHome) {
        for (const char* name : {"HOME", "XDG_DATA_HOME"}) {
            const char* value = std::getenv(name);
            // The optional keeps "unset" apart from "set to empty", and the value is copied
            // because setenv may invalidate the pointer from getenv.
            _saved.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
        }
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    }
    // Variables that were unset before are removed again, not set to empty, so later tests see the
    // environment they started with.
    ~ScopedEnvironment() {
        for (const auto& [name, value] : _saved) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }
    // A copy would restore the variables a second time, possibly while another instance still
    // relies on its own values.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> _saved;
};

TEST_F(StorageFolderTest, WithoutSetThePerUserFolderIsUsed) {
    // Must precede the first call to Path, which resolves the folder from the environment and
    // remembers it.
    ScopedEnvironment environment(In("home"), In("xdg"));
    LogCapture log;
    EXPECT_EQ(DataFolder::Path(), In("xdg/Rungway"));
    EXPECT_TRUE(fs::is_directory(In("xdg/Rungway")));
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(StorageFolderTest, TheFolderCanBeNamedWithoutCreatingIt) {
    {
        ScopedEnvironment environment(In("home"), In("xdg"));
        EXPECT_EQ(DataFolder::PathWithoutCreating(), In("xdg/Rungway"));
        EXPECT_FALSE(fs::exists(In("xdg")));
        // The same folder the creating call then makes.
        EXPECT_EQ(DataFolder::Path(), In("xdg/Rungway"));
    }
    // Forgets the folder resolved in the first block. Otherwise the second block would get the xdg
    // path again, whatever its environment says.
    DataFolder::Reset();
    {
        ScopedEnvironment environment(In("home"), "");
        EXPECT_EQ(DataFolder::PathWithoutCreating(), In("home/.local/share/Rungway"));
        EXPECT_FALSE(fs::exists(In("home")));
        // An explicit choice wins over the environment, also for the call that creates nothing.
        ASSERT_TRUE(DataFolder::Set(In("chosen")));
        EXPECT_EQ(DataFolder::PathWithoutCreating(), In("chosen"));
    }
}

TEST_F(StorageFolderTest, FallsBackToHomeWhenSdlHasNoFolder) {
    // A file where SDL wants its folder makes SDL_GetPrefPath return null.
    ASSERT_TRUE(FileIO::WriteAllTextAtomic(In("xdg"), "in the way"));
    ScopedEnvironment environment(In("home"), In("xdg"));
    LogCapture log;
    EXPECT_EQ(DataFolder::Path(), In("home/.local/share/Rungway"));
    EXPECT_TRUE(fs::is_directory(In("home/.local/share/Rungway")));
    // Not being able to use the preferred place is worth one warning, while the fallback itself
    // still has to yield a usable folder.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);

    // Resolved once: no second warning.
    EXPECT_EQ(DataFolder::Path(), In("home/.local/share/Rungway"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST_F(StorageFolderTest, AnEmptyXdgDataHomeCountsAsUnsetWhenCreatingToo) {
    ScopedEnvironment environment(In("home"), "");
    LogCapture log;
    EXPECT_EQ(DataFolder::Path(), In("home/.local/share/Rungway"));
    EXPECT_TRUE(fs::is_directory(In("home/.local/share/Rungway")));
    // Unlike a blocked folder, an empty variable is an ordinary setup, so the home folder is used
    // without a warning.
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    EXPECT_EQ(DataFolder::PathWithoutCreating(), DataFolder::Path());
}

TEST_F(StorageFolderTest, OneProcessAtATimeHoldsTheFolder) {
    ASSERT_TRUE(DataFolder::Set(In("data")));
    EXPECT_EQ(DataFolder::Lock(), DataFolder::LockState::Held);
    // Locking again in the process that holds the lock succeeds, so callers need not track whether
    // they locked before.
    EXPECT_EQ(DataFolder::Lock(), DataFolder::LockState::Held);
    DataFolder::Unlock();
    // Another holder: a lock on a second open of the file conflicts as another process's would.
    const int other = ::open(In("data/.lock").c_str(), O_RDWR);
    ASSERT_GE(other, 0);
    // LOCK_NB makes a lock that was not released fail the test at once instead of blocking it.
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(DataFolder::Lock(), DataFolder::LockState::Busy);
    ::close(other);
    // Closing the only descriptor of the other open dropped its lock, so the folder is free again
    // although the file remains.
    EXPECT_EQ(DataFolder::Lock(), DataFolder::LockState::Held);
}

TEST_F(StorageFolderTest, LeftoverTemporariesGoOnlyWhenNoOtherProgramHoldsTheFolder) {
    ASSERT_TRUE(DataFolder::Set(In("data")));
    const StringList leftovers = {"gs.dat.tmp-a1B2c3", "notifications.json.tmp-ZZZZZZ",
                                  "pp.dat.bak.tmp-000000"};
    // "notes.tmp-12" has only two characters after "tmp-", so it is not taken for a temporary.
    const StringList kept = {"notes.tmp-12", "pp.dat", "pp.dat.bad"};
    // An ASSERT that fails inside the lambda returns from the lambda only; the test itself goes
    // on. It is called twice, since the first cleaning removes the leftovers.
    auto plant = [&] {
        for (const std::string& name : leftovers) {
            ASSERT_TRUE(FileIO::WriteAllTextAtomic(In("data/" + name), "half"));
        }
        for (const std::string& name : kept) {
            ASSERT_TRUE(FileIO::WriteAllTextAtomic(In("data/" + name), "whole"));
        }
    };
    plant();
    fs::create_directory(In("data/folder.tmp-AAAAAA"));
    // Not locked: nothing is touched.
    EXPECT_EQ(DataFolder::RemoveLeftovers(), 0);
    // A reader of a folder no program has locked may clean it, creating nothing.
    EXPECT_EQ(DataFolder::RemoveLeftoversIfIdle(In("data")), 3);
    // The absence of .lock shows that the idle check made no lock file of its own. The folder with
    // a matching name stays, as only files are removed.
    EXPECT_EQ(Entries(In("data")), (StringList{"folder.tmp-AAAAAA", "notes.tmp-12", "pp.dat", "pp.dat.bad"}));

    plant();
    ASSERT_EQ(DataFolder::Lock(), DataFolder::LockState::Held);
    // Held by this process, so a reader acting as another program keeps away.
    EXPECT_EQ(DataFolder::RemoveLeftoversIfIdle(In("data")), 0);
    // With the lock held, the holder's own cleaning removes the three that the idle variant just
    // refused to touch.
    EXPECT_EQ(DataFolder::RemoveLeftovers(), 3);
    EXPECT_EQ(Entries(In("data")),
              (StringList{".lock", "folder.tmp-AAAAAA", "notes.tmp-12", "pp.dat", "pp.dat.bad"}));
}

}  // namespace
