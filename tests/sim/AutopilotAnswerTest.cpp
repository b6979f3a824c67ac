#include <gtest/gtest.h>

#include "sim/PlayerAutopilot.h"

namespace {

using Answer = PlayerAutopilot::Answer;

// Shares of the answers over evenly spread draws.
struct Shares {
    double Attack = 0;
    double Dodge = 0;
};

Shares SharesOf(float skill, bool attacks) {
    constexpr int draws = 1000;
    Shares shares;
    for (int i = 0; i < draws; ++i) {
        const Answer answer =
            PlayerAutopilot::ChooseAnswer(skill, attacks, (static_cast<float>(i) + 0.5f) / draws);
        shares.Attack += answer == Answer::Attack ? 1.0 / draws : 0.0;
        shares.Dodge += answer == Answer::Dodge ? 1.0 / draws : 0.0;
    }
    return shares;
}

// The stronger the player, the likelier a rival beside him is answered, by a blow or by climbing
// out of reach; one who does not attack dodges instead.
TEST(AutopilotAnswerTest, EscapesGrowWithSkill) {
    double last = -1;
    for (const float skill : {0.0f, 0.2f, 0.5f, 0.7f, 1.0f}) {
        const Shares shares = SharesOf(skill, true);
        const double escapes = shares.Attack + shares.Dodge;
        EXPECT_GT(escapes, last) << skill;
        last = escapes;
        EXPECT_NEAR(shares.Attack, 0.7 * skill, 0.002) << skill;
        const Shares peaceful = SharesOf(skill, false);
        EXPECT_EQ(peaceful.Attack, 0.0);
        EXPECT_NEAR(peaceful.Dodge, 0.8 * skill, 0.002) << skill;
    }
    EXPECT_EQ(SharesOf(0.0f, true).Dodge, 0.0);
    EXPECT_GT(SharesOf(1.0f, true).Attack + SharesOf(1.0f, true).Dodge, 0.9);
}

}  // namespace
