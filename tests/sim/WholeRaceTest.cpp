#include <chrono>

#include "tests/sim/RaceFixture.h"

namespace {

class WholeRaceTest : public RaceFixture {};

TEST_F(WholeRaceTest, Explore) {
    Boot(0);
    const int release = StartAndRelease();
    ASSERT_GE(release, 0);
    LadderMove* player = session->Player();
    session->Drive(*player, 1.0f, 3);
    const auto t0 = std::chrono::steady_clock::now();
    const int frames = RunUntil([&] { return !session->Ratings().empty(); }, 20000);
    const auto t1 = std::chrono::steady_clock::now();
    std::printf("release %d frames %d time %.3f ms bots %zu\n", release, frames,
                std::chrono::duration<double, std::milli>(t1 - t0).count(), session->Bots().size());
    if (session->Player()) {
        std::printf("player row %d alive %d\n", session->Player()->Position().y, session->Player()->IsAlive());
    }
    EXPECT_GE(frames, 0);
}

}  // namespace
