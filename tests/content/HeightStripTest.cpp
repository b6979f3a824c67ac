/*
 * Checks which marks HeightStrip::Marks returns for a player and his rivals, in what order and at
 * what fraction of the tower. Each result is spelled as short strings, so one comparison covers
 * kind, place and order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/HeightStrip.h"

namespace {

using Kind = HeightStrip::MarkKind;

// A mark as text, "P0.25" for the player at a quarter of the way, "L1" for a leader on the cap.
std::vector<std::string> Spelled(const std::vector<HeightStrip::Mark>& marks) {
    std::vector<std::string> out;
    for (const HeightStrip::Mark& mark : marks) {
        const char kind = mark.Kind == Kind::Player ? 'P' : mark.Kind == Kind::Leader ? 'L' : 'R';
        std::string number = std::to_string(mark.Fraction);
        // std::to_string writes six decimals, so "0.250000" is cut to "0.25". The point stops the
        // cut: "1.000000" becomes "1." and then "1".
        number.erase(number.find_last_not_of('0') + 1);
        if (number.back() == '.') {
            number.pop_back();
        }
        out.push_back(kind + number);
    }
    return out;
}

TEST(HeightStripTest, ThePlayerAndTheRivalsNearestHimWithTheLeaderAlwaysInView) {
    // Pool limits the rival marks only: with a pool of 2 the player's mark still comes on top, and
    // the leader keeps his place while the rival behind is dropped. In the second row the leader
    // gives 38 / 40 = 0.95 and takes the third place ahead from 26.
    struct Case {
        const char* What;
        float Player;
        std::vector<float> Rivals;
        int Ahead, Behind, Pool;
        std::vector<std::string> Marks;
    };
    // A tower from 0 to 40.
    const Case cases[] = {
        {"alone at the foot", 0, {}, 3, 2, 6, {"P0"}},
        {"nearest two ahead, the leader in place of the third nearest, two behind",
         20,
         {10, 22, 24, 26, 30, 38, 15, 5},
         3,
         2,
         6,
         {"P0.5", "R0.55", "R0.6", "L0.95", "R0.375", "R0.25"}},
        {"leading: nobody gilded, the places ahead go to those behind",
         30,
         {10, 20, 25, 28},
         3,
         2,
         6,
         {"P0.75", "R0.7", "R0.625", "R0.5", "R0.25"}},
        {"finishers level on the cap both lead", 12, {40, 40, 14}, 3, 2, 6, {"P0.3", "R0.35", "L1", "L1"}},
        {"a rival level with the player counts behind", 8, {8}, 3, 2, 6, {"P0.2", "R0.2"}},
        {"a short pool shows fewer", 20, {21, 22, 23, 19}, 3, 2, 2, {"P0.5", "R0.525", "L0.575"}},
        {"heights past the ends stay on the strip", -2, {45}, 3, 2, 6, {"P0", "L1"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Spelled(HeightStrip::Marks(c.Player, c.Rivals, 0, 40, c.Ahead, c.Behind, c.Pool)), c.Marks)
            << c.What;
    }
}

// Foot and top are both 10, so there is no height to divide by; the rival at 5 still counts as the
// leader over the player at 3.
TEST(HeightStripTest, ATowerWithoutHeightKeepsEveryMarkAtTheFoot) {
    EXPECT_EQ(Spelled(HeightStrip::Marks(3, {5}, 10, 10, 3, 2, 6)), (std::vector<std::string>{"P0", "L0"}));
}

}  // namespace
