/*
 * Checks the notice banner in two parts: how its text is wrapped, and how a failed save travels
 * through DataManager to the panel and disappears again. The second test works on static state
 * (time, player data, data folder), so it resets that state at both ends and saves into a
 * temporary folder.
 */
#include "content/PlayerNoticeBanner.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "game/DataManager.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Time.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileIO.h"
#include "platform/storage/SaveWriter.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIImage.h"

namespace {

TEST(PlayerNoticeBannerTest, WordsAreWrappedIntoShortLines) {
    struct Case {
        const char* Text;
        std::size_t Width;
        const char* Lines;
    };
    // With width 9, "one two" takes 7 characters and adding "three" would make 13, so the line
    // breaks; "three four" would be 10 and breaks too. A word longer than the width stays whole on
    // its own line, and runs of spaces shrink to one.
    const Case cases[] = {
        {"", 10, ""},
        {"short", 10, "short"},
        {"one two three four", 9, "one two\nthree\nfour"},
        {"a /very/long/path/to/pp.dat.bad b", 8, "a\n/very/long/path/to/pp.dat.bad\nb"},
        {"  spaced   out  ", 20, "spaced out"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlayerNoticeBanner::Wrapped(c.Text, c.Width), c.Lines) << c.Text;
    }
}

TEST(PlayerNoticeBannerTest, EachNoticeIsShownInTurnForItsTimeThenHidden) {
    Time::Reset();
    DataManager::Reset();
    // mkdtemp overwrites the X characters in place, so the string must be writable.
    std::string folder = ::testing::TempDir() + "rungway-notice-XXXXXX";
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    ASSERT_TRUE(DataFolder::Set(folder));
    DataManager::Init();
    (void)DataManager::TakePlayerNotices();

    Scene scene;
    HeadlessLoop loop{scene};
    SceneObject& root = scene.CreateObject("Root");
    PlayerNoticeBanner& banner = BuildPlayerNoticeBanner(root.GetTransform());
    banner.ShowSeconds = 1.0f;
    loop.Run(2);
    EXPECT_EQ(banner.Shown(), "");
    EXPECT_FALSE(banner.Panel->GetObject().ActiveSelf());

    // Two failed saves make one notice.
    for (int i = 0; i < 2; ++i) {
        FileIO::SetFailureForTests(FileIO::FailurePoint::Rename);
        DataManager::SavePlayerData();
        SaveWriter::Flush();
    }
    loop.Run(1);
    EXPECT_NE(banner.Shown().find("could not be saved"), std::string::npos) << banner.Shown();
    EXPECT_TRUE(banner.Panel->GetObject().ActiveSelf());
    // The line break is looked for in the label, the phrase in Shown(), since wrapping could split
    // the phrase.
    EXPECT_NE(banner.Label->GetText().find('\n'), std::string::npos);
    // Just over one ShowSeconds: a second notice would still be showing now.
    loop.RunSeconds(1.2f);
    EXPECT_EQ(banner.Shown(), "");
    EXPECT_FALSE(banner.Panel->GetObject().ActiveSelf());

    DataManager::Reset();
    DataFolder::Reset();
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing.
    std::filesystem::remove_all(folder, ignored);
    Time::Reset();
}

}  // namespace
