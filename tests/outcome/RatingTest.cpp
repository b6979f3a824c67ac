/*
 * Drives the rating table through the message bus and a headless frame loop, then reads planks,
 * labels and positions back. Start builds the window, the rival column and the player's plank;
 * Prepare sends old and new values while the window is hidden, which fills the table; showing the
 * window and stepping the loop then plays the count. Ratings are ranks, so a lower number is
 * better and a gain is old minus new. A gain of n needs n + 6 planks, up to MaxRivalPlanks, and
 * plank i starts with rating + 2 - i. Bus, clock and UI state outlive a test, so the fixture
 * resets them on both sides of it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bus/TARV.h"
#include "game/DataManager.h"
#include "messages/Messages.h"
#include "outcome/RatingChanger.h"
#include "outcome/RatingHolder.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIImage.h"
#include "tests/support/BaseData.h"
#include "tests/support/SaveFolder.h"
#include "tests/support/UITestSupport.h"

using namespace Assets::Scripts::Interfaces;
using Mirelo::UI::RatingChanger;
using Mirelo::UI::RatingHolder;

namespace {

// A plank: a rect with the three labels and the flash overlay.
void BuildPlank(SceneObject& root) {
    Scene& scene = root.GetScene();
    root.AddComponent<RectTransform>().Set({0.5f, 0}, {}, {900, 120});
    auto& holder = root.AddComponent<RatingHolder>();
    // Makes one stretched child with a Text and returns it by reference, so the caller can store
    // it in a field of the holder; the tests later read the labels through those fields.
    auto label = [&](const char* name) -> Text& {
        SceneObject& object = scene.CreateObject(name, &root.GetTransform());
        object.AddComponent<RectTransform>().Stretch();
        return object.AddComponent<Text>();
    };
    holder.Rating = label("Rating");
    holder.Name = label("Name");
    holder.Subscribers = label("Subscribers");
    SceneObject& blink = scene.CreateObject("Blink", &root.GetTransform());
    blink.AddComponent<RectTransform>().Stretch();
    auto& image = blink.AddComponent<UIImage>();
    // Starts transparent, so a Blink alpha above zero seen later was put there by the running
    // animation.
    image.Tint.a = 0;
    holder.Blink = image;
}

// Start has to come before Prepare and before the helpers below, because it alone sets the
// pointers they use.
class RatingTest : public SaveFolderTest {
protected:
    void SetUp() override {
        SaveFolderTest::SetUp();
        TARV::Reset();
        Time::Reset();
        // At 50 frames a second the 200 frames of several tests are four seconds. Two tests set 30
        // after this and run 150 frames, which is five seconds.
        Time::SetTargetFrameRate(50);
        ui_test::ResetUI();
        // Registers the builder that Start also uses for the player's plank, so a plank made from
        // the template has the same RatingHolder wiring.
        ResourceCatalogue::RegisterTemplate("PlankBackground", BuildPlank);
    }

    // Undoes SetUp in reverse. The loop was built on a reference to the scene, so it goes first,
    // and the scene's objects are gone before the UI, clock and bus are reset.
    void TearDown() override {
        loop.reset();
        scene.reset();
        ui_test::ResetUI();
        Time::Reset();
        TARV::Reset();
        SaveFolderTest::TearDown();
    }

    // The window on a canvas, shown once (as a screen is created) and hidden again.
    void Start(std::vector<std::string> names) {
        auto config = std::make_shared<DataConfigAsset>();
        config->BotsNames = std::move(names);
        test_data::RegisterGameData(0, config);
        {
            // The capture ends with this block, so it takes in only what Init logs.
            LogCapture firstRun;
            DataManager::Init();
        }
        scene = std::make_unique<Scene>();
        loop = std::make_unique<HeadlessLoop>(*scene);
        SceneObject& canvas = ui_test::MakeCanvas(*scene);
        window = &ui_test::MakeElement(*scene, canvas, "Rating", {0, 0}, {1000, 1200});
        SceneObject& column = ui_test::MakeElement(*scene, *window, "Rivals", {0, -600}, {1000, 0});
        SceneObject& player = scene->CreateObject("Player", &window->GetTransform());
        // Has to run before PlayerHolder is assigned below, because GetComponent looks up the
        // holder that BuildPlank adds.
        BuildPlank(player);
        changer = &window->AddComponent<RatingChanger>();
        changer->RivalsParent = *column.GetComponent<RectTransform>();
        changer->PlayerHolder = *player.GetComponent<RatingHolder>();
        // One frame runs with the window active and both references already set. Hiding it
        // afterwards lets a test call Prepare first and start the animation later with
        // SetActive(true).
        loop->Step();
        window->SetActive(false);
    }

    // Reaches the changer over the bus and not by a direct call. Tests check the planks right
    // afterwards, so the table has to be filled within Emit, without a frame and while the window
    // is inactive.
    void Prepare(int rating, int newRating, int points, int newPoints, bool newRivals = true) {
        TARV::Emit(
            std::make_shared<PrepareRatingWindow_Message>(rating, newRating, points, newPoints, newRivals));
    }

    // Shown ratings in plank order. Index 0 is the lowest row with the largest number; until a
    // count has run, each next plank is one rank better.
    std::vector<int> Ratings() const {
        std::vector<int> ratings;
        for (int i = 0; i < changer->PlankCount(); ++i) {
            ratings.push_back(changer->Plank(i)->ShownRating());
        }
        return ratings;
    }

    RatingHolder& Player() const { return *changer->PlayerHolder; }
    // The pointer to member picks the label, so one helper reads the rating, the name or the
    // subscribers.
    std::string PlayerText(Ref<Text> RatingHolder::*label) const { return (Player().*label)->GetText(); }

    std::unique_ptr<Scene> scene;
    std::unique_ptr<HeadlessLoop> loop;
    // Both point into objects the scene owns: null before Start, and not to be used once the scene
    // is reset.
    SceneObject* window = nullptr;
    RatingChanger* changer = nullptr;
};

TEST_F(RatingTest, ThreeRanksGainedDropThreeRivalsBeneathThePlayer) {
    Start({"Ann", "Bob", "Cid", "Dee", "Eve", "Fay", "Gus", "Hal", "Ivy", "Jon"});
    Prepare(120, 117, 1500, 1800);
    EXPECT_EQ(changer->RatingDifference(), 3);
    // The gain is 120 - 117 = 3, so there are 3 + 6 = 9 planks, from 120 + 2 = 122 down to 120 + 2
    // - 8 = 114.
    EXPECT_EQ(Ratings(), (std::vector<int>{122, 121, 120, 119, 118, 117, 116, 115, 114}));
    for (int i = 0; i < 9; ++i) {
        // Plank 2 carries 120, the player's own starting rank, so it is hidden: the player's plank
        // stands in that row.
        EXPECT_EQ(changer->Plank(i)->GetObject().ActiveSelf(), i != 2) << i;
    }
    EXPECT_EQ(PlayerText(&RatingHolder::Rating), "120");

    window->SetActive(true);
    std::vector<std::string> points;
    float largest = 0;
    for (int frame = 0; frame < 200; ++frame) {
        loop->Step();
        points.push_back(PlayerText(&RatingHolder::Subscribers));
        // Sampled on each frame because the swell is over by the end, when the scale is back at 1.
        largest = std::max(largest, Player().GetTransform().LocalScale().x);
    }
    EXPECT_EQ(PlayerText(&RatingHolder::Rating), "117");
    // Planks 3 to 5 started at 119, 118 and 117, and each lost one rank to the player. Plank 6
    // started at 116, still better than the final 117, and keeps its number.
    EXPECT_EQ(changer->Plank(3)->ShownRating(), 120);
    EXPECT_EQ(changer->Plank(4)->ShownRating(), 119);
    EXPECT_EQ(changer->Plank(5)->ShownRating(), 118);
    EXPECT_EQ(changer->Plank(6)->ShownRating(), 116);
    // The column slid three pitches; each overtaken rival ended one slot lower.
    EXPECT_FLOAT_EQ(changer->RivalsParent->AnchoredPosition.y, -3 * 128.0f);
    // Rows are 128 apart with centres at 64 * (2 * slot + 1). Plank 3 began in slot 3 at 64 * 7 =
    // 448 and ends in slot 2 at 320.
    EXPECT_FLOAT_EQ(changer->Plank(3)->GetObject().GetComponent<RectTransform>()->AnchoredPosition.y,
                    64 * 5.0f);
    EXPECT_NEAR(largest, 1.1f, 1e-4f);
    EXPECT_FLOAT_EQ(Player().GetTransform().LocalScale().x, 1.0f);
    // 1,500 to 1,800 through the values between, each humanised.
    EXPECT_EQ(points.front(), "1.5K");
    EXPECT_EQ(points.back(), "1.8K");
    const std::set<std::string> distinct(points.begin(), points.end());
    EXPECT_TRUE(distinct.count("1.6K") && distinct.count("1.7K"));
    for (const std::string& p : distinct) {
        EXPECT_EQ(p.back(), 'K') << p;
    }
}

// With a difference of zero the table has just the six fixed planks and no rival to drop, yet the
// player's own effects still play.
TEST_F(RatingTest, EqualRatingsDropNobodyButStillSwellShrinkAndFlash) {
    Start({"Ann", "Bob", "Cid", "Dee", "Eve", "Fay", "Gus"});
    Prepare(50, 50, 10, 20);
    EXPECT_EQ(changer->PlankCount(), 6);
    // Rejects the infinity or NaN that dividing by a zero difference would give.
    EXPECT_TRUE(std::isfinite(changer->RivalDropTime()));
    window->SetActive(true);
    float largest = 0;
    float brightest = 0;
    for (int frame = 0; frame < 200; ++frame) {
        loop->Step();
        largest = std::max(largest, Player().GetTransform().LocalScale().x);
        brightest = std::max(brightest, Player().Blink->Tint.a);
    }
    EXPECT_EQ(Ratings(), (std::vector<int>{52, 51, 50, 49, 48, 47}));
    EXPECT_FLOAT_EQ(changer->RivalsParent->AnchoredPosition.y, 0.0f);
    EXPECT_NEAR(largest, 1.1f, 1e-4f);
    EXPECT_FLOAT_EQ(Player().GetTransform().LocalScale().x, 1.0f);
    EXPECT_GT(brightest, 0.5f);
}

TEST_F(RatingTest, TooFewNamesAreReusedInTurn) {
    Start({"Ann", "Bob"});
    // Nine planks have to share two names here.
    Prepare(120, 117, 0, 10);
    for (int i = 0; i < changer->PlankCount(); ++i) {
        const std::string name = changer->Plank(i)->Name->GetText();
        EXPECT_TRUE(name == "Ann" || name == "Bob") << i << ": " << name;
    }
    // A table without new rivals keeps the last six names.
    const auto kept = changer->OldRivalsName();
    // Equal ratings give six planks, one for each kept name; the false flag asks for the old
    // rivals again.
    Prepare(117, 117, 10, 10, false);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(changer->Plank(i)->Name->GetText(), kept[static_cast<std::size_t>(i)]);
    }
}

// A gain of 900 would need 906 planks. The cap limits the planks and the slide, while the labels
// still end on the values of the message.
TEST_F(RatingTest, AHugeGainIsCappedInPlanksButTheNumbersStillCount) {
    Start({"Ann", "Bob", "Cid"});
    Prepare(1000, 100, 0, 45000);
    EXPECT_EQ(changer->PlankCount(), RatingChanger::MaxRivalPlanks);
    EXPECT_EQ(changer->RivalsParent->GetTransform().ChildCount(), RatingChanger::MaxRivalPlanks);
    window->SetActive(true);
    loop->Run(200);
    EXPECT_EQ(PlayerText(&RatingHolder::Rating), "100");
    EXPECT_EQ(PlayerText(&RatingHolder::Subscribers), "45K");
    // The slide covers the planks beyond the six fixed ones, not the 900 ranks.
    EXPECT_FLOAT_EQ(changer->RivalsParent->AnchoredPosition.y, -(RatingChanger::MaxRivalPlanks - 6) * 128.0f);
}

TEST_F(RatingTest, RatingsAtTheEdgesOfTheIntRangePlayOut) {
    Start({"Ann", "Bob", "Cid"});
    // Plank 0 would need 2147483647 + 2, and the gain of 2147483646 plus 6 is too large as well,
    // so sums like these cannot be done in plain int.
    Prepare(2147483647, 1, 2147483647, 0);
    window->SetActive(true);
    loop->Run(200);
    EXPECT_EQ(PlayerText(&RatingHolder::Rating), "1");
    window->SetActive(false);
    // Both ratings fit in an int, but their difference of -4294967294 does not.
    Prepare(-2147483647, 2147483647, 0, 10);
    window->SetActive(true);
    loop->Run(200);
    EXPECT_EQ(PlayerText(&RatingHolder::Rating), "2147483647");
}

// A larger rank number is a loss, so the difference is negative: the label still counts from 117
// to 120, but no rival is overtaken and the planks keep their numbers.
TEST_F(RatingTest, AWorseRatingCountsUpWithoutMovingTheColumn) {
    Start({"Ann", "Bob", "Cid", "Dee", "Eve", "Fay", "Gus", "Hal", "Ivy"});
    Prepare(117, 120, 100, 100);
    const std::vector<int> before = Ratings();
    window->SetActive(true);
    loop->Run(200);
    EXPECT_EQ(PlayerText(&RatingHolder::Rating), "120");
    EXPECT_EQ(Ratings(), before);
    EXPECT_FLOAT_EQ(changer->RivalsParent->AnchoredPosition.y, 0.0f);
}

TEST_F(RatingTest, PlanksLeftFromALargerTableAreHidden) {
    Start({"Ann", "Bob", "Cid", "Dee", "Eve", "Fay", "Gus", "Hal", "Ivy"});
    Prepare(120, 110, 0, 0);
    ASSERT_EQ(changer->PlankCount(), 16);
    // This table needs 6 planks. The 10 others from the first one stay children of the column and
    // have to be switched off, or old rivals would still show.
    Prepare(120, 120, 0, 0);
    const Transform& column = changer->RivalsParent->GetTransform();
    ASSERT_EQ(column.ChildCount(), 16);
    for (int i = 6; i < 16; ++i) {
        EXPECT_FALSE(column.GetChild(i)->GetObject().ActiveSelf()) << i;
    }
}

// Big gains at the game's 30 frames a second: every overtaken rival drops beneath the player, and
// the column around him ends without a hole, one rival per pitch below and above him.
TEST_F(RatingTest, EveryOvertakenRivalDropsAtThirtyFramesASecond) {
    Time::SetTargetFrameRate(30);
    std::vector<std::string> names;
    // 80 names are more than the 64 planks of the largest gain, 58, so no name has to repeat.
    for (int i = 0; i < 80; ++i) {
        names.push_back("Rival" + std::to_string(i));
    }
    Start(names);
    // The gains run one after another on the same window, so each pass also shows that the column
    // starts afresh and not from where the last slide ended.
    for (const int gain : {3, 16, 31, 36, 58}) {
        SCOPED_TRACE(testing::Message() << "gain " << gain);
        const int rating = 5000;
        Prepare(rating, rating - gain, 0, 100);
        // The checks below index planks by gain, so a wrong difference ends the test here.
        ASSERT_EQ(changer->RatingDifference(), gain);
        window->SetActive(true);
        loop->Run(150);
        EXPECT_EQ(PlayerText(&RatingHolder::Rating), std::to_string(rating - gain));
        int stayed = 0;
        // Planks 3 to gain + 2 are the overtaken ones: 0 and 1 start beneath the player, and 2 is
        // the hidden one in his row.
        for (int i = 3; i < gain + 3; ++i) {
            const RatingHolder* plank = changer->Plank(i);
            // Plank i was prepared with rating + 2 - i; overtaken, it lost one rank and one slot.
            const bool dropped = plank->ShownRating() == rating + 3 - i &&
                                 plank->GetObject().GetComponent<RectTransform>()->AnchoredPosition.y ==
                                     64.0f * static_cast<float>(2 * (i - 1) + 1);
            // The exact float comparison above holds because 64 times a small whole number has no
            // rounding. Counting the misses gives one failure per gain instead of one per plank.
            stayed += dropped ? 0 : 1;
        }
        EXPECT_EQ(stayed, 0) << "overtaken rivals that never dropped";
        // Slots around the player's (offsets in pitches, from the column's slide and each plank's
        // place): one shown plank in each, its rating one rank per slot from the player's.
        const float slide = changer->RivalsParent->AnchoredPosition.y;
        EXPECT_FLOAT_EQ(slide, -128.0f * static_cast<float>(gain));
        std::map<int, std::vector<int>> slots;
        for (int i = 0; i < changer->PlankCount(); ++i) {
            const RatingHolder* plank = changer->Plank(i);
            if (!plank->GetObject().ActiveSelf()) {
                continue;
            }
            const float y = plank->GetObject().GetComponent<RectTransform>()->AnchoredPosition.y + slide;
            // Slot 0 is the player's row at 64 * 5 = 320. For a gain of 3, plank 5 ends at 64 * 9
            // = 576, and (576 - 384 - 320) / 128 = -1, one row beneath him.
            const float slot = (y - 64.0f * 5) / 128.0f;
            ASSERT_FLOAT_EQ(slot, std::round(slot)) << "plank " << i << " between slots";
            // Rounded before the cast, since the cast alone would cut 2.9999 to 2.
            slots[static_cast<int>(std::round(slot))].push_back(plank->ShownRating());
        }
        for (int slot = -2; slot <= 3; ++slot) {
            if (slot == 0) {
                // Uses count because operator[] would insert an empty entry for the slot.
                EXPECT_EQ(slots.count(0), 0u) << "a plank shows behind the player's";
                continue;
            }
            // For a gain of 3, slot -1 must hold 4997 + 1 = 4998, the last rival overtaken, and
            // slot 1 holds 4996. A second plank in the same slot fails too.
            EXPECT_EQ(slots[slot], std::vector<int>{rating - gain - slot}) << "slot " << slot;
        }
        window->SetActive(false);
    }
}

// While the count runs, the row just above the player's is never empty: each rival slides down
// into the player's row before it drops beneath him, and the next one is right behind it.
TEST_F(RatingTest, TheRowAboveThePlayerStaysFilledWhileTheCountRuns) {
    Time::SetTargetFrameRate(30);
    std::vector<std::string> names;
    for (int i = 0; i < 80; ++i) {
        names.push_back("Rival" + std::to_string(i));
    }
    Start(names);
    // The last gain is more than the table shows: the column still slides its rivals level first.
    for (const int gain : {3, 16, 58, 900}) {
        SCOPED_TRACE(testing::Message() << "gain " << gain);
        Prepare(5000, 5000 - gain, 0, 100);
        // The number of rows the slide covers: 3 for a gain of 3, and the capped number for 900.
        const int shown = changer->PlankCount() - 6;
        window->SetActive(true);
        int counted = 0;
        float widest = 0;
        for (int frame = 0; frame < 150; ++frame) {
            loop->Step();
            const float slide = changer->RivalsParent->AnchoredPosition.y;
            // Keeps only the frames in the middle of the slide; at rest before or after it there
            // is no count to look at.
            if (slide >= 0 || slide <= -128.0f * static_cast<float>(shown)) {
                continue;
            }
            ++counted;
            // Slots above the player's, in pitches, of the nearest shown plank above him.
            float nearest = 1e9f;
            for (int i = 0; i < changer->PlankCount(); ++i) {
                const RatingHolder* plank = changer->Plank(i);
                const float y = plank->GetObject().GetComponent<RectTransform>()->AnchoredPosition.y + slide;
                const float above = (y - 64.0f * 5) / 128.0f;
                // The 0.05 leaves out planks level with or beneath the player. If no shown plank
                // passes, nearest stays at 1e9 and the limit below fails.
                if (plank->GetObject().ActiveSelf() && above > 0.05f) {
                    nearest = std::min(nearest, above);
                }
            }
            widest = std::max(widest, nearest);
        }
        // Without this, a slide that jumped to its end in one frame would skip the check and pass.
        EXPECT_GT(counted, 10) << "frames of the count seen";
        EXPECT_LE(widest, 1.0f + 1e-3f) << "pitches from the player's row to the nearest rival above";
        window->SetActive(false);
    }
}

}  // namespace
