/*
 * Checks how haptic requests turn into rumble calls on a gamepad, both through the static Haptics
 * functions and by driving the pattern player directly. A fake pad replaces the hardware hooks, so
 * the tests read recorded calls instead of needing a device. Time reaches a pattern only through
 * the value passed to Tick, which lets the tests step it without waiting. Tests that install a
 * sink call Haptics::Reset at the end, because the sink outlives the test body.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/backend/sdl/SdlRumble.h"
#include "platform/device/Haptics.h"

namespace {

// A gamepad that writes down what it is asked to do.
class FakePad : public SdlRumble {
public:
    bool Plugged = true;
    std::vector<int> Rumbles;
    int Stops = 0;

protected:
    bool Connected() const override { return Plugged; }
    void Rumble(int milliseconds) override { Rumbles.push_back(milliseconds); }
    void StopRumble() override { ++Stops; }
};

TEST(SdlRumbleTest, TheGamesPulsesBecomeRumblesOfTheirLength) {
    auto pad = std::make_shared<FakePad>();
    Haptics::SetSink(pad);
    Haptics::Pulse(25);
    Haptics::Pulse(15);
    Haptics::Vibrate();
    EXPECT_EQ(pad->Rumbles, (std::vector<int>{25, 15, Haptics::DefaultMilliseconds}));
    EXPECT_TRUE(Haptics::HasVibrator());
    Haptics::Reset();
}

TEST(SdlRumbleTest, WithoutAGamepadNothingHappens) {
    auto pad = std::make_shared<FakePad>();
    pad->Plugged = false;
    Haptics::SetSink(pad);
    Haptics::Pulse(25);
    // The leading pause is 0, so this pulse would be due at once on a connected pad.
    Haptics::Pattern({0, 100}, -1);
    pad->Tick(1000);
    EXPECT_TRUE(pad->Rumbles.empty());
    EXPECT_FALSE(Haptics::HasVibrator());
    Haptics::Reset();
}

TEST(SdlRumbleTest, PatternsAlternatePausesAndPulsesAsTimePasses) {
    FakePad pad;
    pad.Pattern({50, 100, 30, 200}, -1);
    struct Step {
        std::uint64_t At;
        std::vector<int> Rumbles;
    };
    // The first Tick sets the pattern's zero point, here 1000, so the pulses fall due at 1000 + 50
    // and 1050 + 100 + 30 = 1180. The pulse lengths are passed to Rumble, and the pauses only move
    // the next start.
    const Step steps[] = {
        {1000, {}},                         // the first pause starts
        {1040, {}},                         // still pausing
        {1050, {100}},                      // first pulse
        {1149, {100}},      {1150, {100}},  // second pause
        {1180, {100, 200}},                 // second pulse
        {1500, {100, 200}},                 // done, nothing repeats
        {2000, {100, 200}},
    };
    for (const Step& step : steps) {
        pad.Tick(step.At);
        EXPECT_EQ(pad.Rumbles, step.Rumbles) << "at " << step.At;
    }
}

TEST(SdlRumbleTest, ARepeatingPatternLoopsUntilCancelled) {
    FakePad pad;
    pad.Pattern({10, 20}, 0);
    // One round lasts 10 + 20 = 30 ms, so pulses fall due about 10, 40 and 70 ms after the first
    // tick.
    for (std::uint64_t t = 0; t <= 95; t += 5) {
        pad.Tick(1000 + t);
    }
    EXPECT_GE(pad.Rumbles.size(), 3u);
    const std::size_t before = pad.Rumbles.size();
    pad.Cancel();
    EXPECT_EQ(pad.Stops, 1);
    // Ticking goes on for several more rounds, so a pattern that survived Cancel would add
    // rumbles.
    for (std::uint64_t t = 100; t <= 300; t += 5) {
        pad.Tick(1000 + t);
    }
    EXPECT_EQ(pad.Rumbles.size(), before);
}

}  // namespace
