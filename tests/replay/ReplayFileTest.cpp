/*
 * Checks that an encoded replay decodes to the same values, that long runs stay small, and that
 * damaged or foreign files are refused with a one-line error. Sample builds a replay full of
 * awkward values, which several tests encode and then decode, whole or with altered bytes. A file
 * is a text header, closed by a line with the body's length and checksum, and then the body. A
 * test that edits the body therefore goes through WithBody, or the checksum would stop the decoder
 * first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "replay/ReplayFile.h"

namespace {

// Leaves NewFrame and Input at their defaults, which makes a step that brings no window input of
// its own.
ReplayStep Step(float frameTime, std::vector<Vector2> requests) {
    ReplayStep step;
    step.FrameTime = frameTime;
    step.Requests = std::move(requests);
    return step;
}

// A window's frame: its input, the pointer held at (x, 300).
ReplayStep WindowStep(float frameTime, float x, std::uint32_t keys, int appPause = -1) {
    ReplayStep step = Step(frameTime, {});
    step.NewFrame = true;
    step.Input.Keys = keys;
    step.Input.Pointer = {x, 300};
    // One argument sets both position and state: an x of 0 means that the pointer is up.
    step.Input.PointerHeld = x > 0;
    step.Input.ScreenWidth = 540;
    step.Input.ScreenHeight = 960;
    step.Input.AppPause = appPause;
    return step;
}

Replay Sample() {
    Replay replay;
    replay.GameVersion = "1.2.3";
    // The largest 64-bit value, which a signed or narrower number could not carry through the text
    // header.
    replay.Seed = 18446744073709551615ull;
    replay.Level = 4;
    replay.Difficulty = 7;
    replay.Skill = 0.5f;
    // Starts with a zero digit, which the message about other game data has to print.
    replay.DataHash = 0x0123456789ABCDEFull;
    replay.Place = 2;
    const float frame = 1.0f / 30.0f;
    for (int i = 0; i < 100; ++i) {
        replay.Steps.push_back(Step(frame, {}));
    }
    for (int i = 0; i < 50; ++i) {
        replay.Steps.push_back(Step(frame, {{0, 1}}));
    }
    // Varied frame times and requests that are not whole directions, several in one step.
    replay.Steps.push_back(Step(0.021f, {{0.4f, 0.92f}, {-1, 0}, {0, -0.0f}}));
    replay.Steps.push_back(Step(0.021f, {{1, 0}}));
    replay.Steps.push_back(Step(frame, {{0, 0.125f}}));
    // Frames of the window: a long one run as two steps, the pointer moving, keys, a trip to the
    // background and back, a stick pushed.
    replay.Steps.push_back(WindowStep(0.025f, 12.5f, 0));
    replay.Steps.push_back(Step(0.025f, {{0, 1}}));
    replay.Steps.push_back(WindowStep(0.031f, 13.0f, 1u << 4, 1));
    replay.Steps.push_back(WindowStep(0.031f, 0, 0, 0));
    ReplayStep stick = WindowStep(0.02f, 0, 3);
    stick.Input.Stick = {0.4f, -0.92f};
    stick.Input.PressAndRelease = true;
    stick.Input.ScreenWidth = 1080;
    // This has to stay the last step, and the trip to the background the third from the end: the
    // read-back test finds both by counting from the back.
    replay.Steps.push_back(stick);
    replay.PlayerRecord = "{\n  \"CurrentLevel\": 4\n}";
    replay.Settings = "{}";
    replay.RandomState = {1, 2, 0xFFFFFFFFu, 4};
    replay.SelectionState = {5, 6, 7, 0x80000000u};
    for (int i = 0; i < 5; ++i) {
        replay.SecondHashes.push_back(0xF0E1D2C3B4A59687ull * static_cast<unsigned>(i + 1));
    }
    for (std::size_t i = 0; i < replay.Steps.size(); ++i) {
        // One check for each step. The cast keeps the low 8 bits, so step 7 gives 259 - 256 = 3.
        replay.StepChecks.push_back(static_cast<std::uint8_t>(i * 37));
    }
    return replay;
}

// Compares the stored bytes, because == treats 0.0f and -0.0f as equal.
bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(ReplayFileTest, WhatIsWrittenIsReadBackBitForBit) {
    const Replay written = Sample();
    const std::string bytes = EncodeReplay(written);
    // Self-describing: the header reads as text.
    EXPECT_EQ(
        bytes.rfind("rungway-replay 1\ngame 1.2.3\nsource sim\nseed 18446744073709551615\nlevel 4\n", 0), 0u);
    std::string error;
    const std::optional<Replay> read = DecodeReplay(bytes, written.DataHash, error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->GameVersion, "1.2.3");
    EXPECT_EQ(read->Seed, written.Seed);
    EXPECT_EQ(read->Level, 4);
    EXPECT_EQ(read->Difficulty, 7);
    EXPECT_FLOAT_EQ(read->Skill, 0.5f);
    EXPECT_EQ(read->Place, 2);
    EXPECT_FALSE(read->Fell);
    EXPECT_EQ(read->Steps, written.Steps);
    EXPECT_EQ(read->SecondHashes, written.SecondHashes);
    EXPECT_EQ(read->StepChecks, written.StepChecks);
    EXPECT_EQ(read->PlayerRecord, written.PlayerRecord);
    EXPECT_EQ(read->Settings, "{}");
    EXPECT_EQ(read->RandomState, written.RandomState);
    EXPECT_EQ(read->SelectionState, written.SelectionState);
    EXPECT_EQ(read->Steps.back().Input.Stick.y, -0.92f);
    EXPECT_EQ(read->Steps[read->Steps.size() - 3].Input.AppPause, 1);
    // The negative zero keeps its sign bit.
    EXPECT_TRUE(SameBits(read->Steps[150].Requests[2].y, -0.0f));
}

// A race that started by itself says so in its header; a file without the line starts from the
// button, as every file written before the line existed.
TEST(ReplayFileTest, ARaceThatStartedByItselfReadsBackSoAndOthersDoNot) {
    for (const bool itself : {false, true}) {
        SCOPED_TRACE(itself);
        Replay written = Sample();
        written.StartsItself = itself;
        const std::string bytes = EncodeReplay(written);
        EXPECT_EQ(bytes.find("\nstart itself\n") != std::string::npos, itself);
        std::string error;
        const std::optional<Replay> read = DecodeReplay(bytes, written.DataHash, error);
        ASSERT_TRUE(read) << error;
        EXPECT_EQ(read->StartsItself, itself);
        EXPECT_EQ(read->Steps, written.Steps);
    }
}

TEST(ReplayFileTest, RunsOfEqualStepsCostAFewBytes) {
    Replay replay;
    // A minute at 30 steps a second. Staying under 300 bytes with the header included is possible
    // only if equal neighbours are stored as a run.
    replay.Steps.assign(1800, Step(1.0f / 30.0f, {{0, 1}}));
    std::string error;
    const std::string bytes = EncodeReplay(replay);
    EXPECT_LT(bytes.size(), 300u);
    // Passing no hash skips the comparison with the game's data; a hash that is passed must match
    // the one in the file.
    const std::optional<Replay> read = DecodeReplay(bytes, std::nullopt, error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->Steps, replay.Steps);
}

// Five ways a file goes wrong, five clear lines.
TEST(ReplayFileTest, EachKindOfBadFileGetsItsOwnLine) {
    const Replay replay = Sample();
    const std::string good = EncodeReplay(replay);
    // The newline in the search ties the match to the start of a header line. The body begins
    // right after the end of that line.
    const std::size_t body = good.find("\nbody ");
    ASSERT_NE(body, std::string::npos);
    const std::size_t bodyStart = good.find('\n', body + 1) + 1;
    std::string versioned = good;
    versioned.replace(0, std::strlen("rungway-replay 1"), "rungway-replay 2");
    std::string flipped = good;
    // Flips a single bit and keeps the length, so it is left to the checksum to notice.
    flipped[bodyStart + 10] = static_cast<char>(flipped[bodyStart + 10] ^ 0x20);
    struct Case {
        const char* What;
        std::string Bytes;
        std::uint64_t DataHash;
        const char* Error;
    };
    // The game's hash 42 is printed as 16 hex digits ending in 2a. Cutting 7 bytes leaves the
    // header whole, so the announced length is more than what follows; cutting at body + 3 ends
    // the file inside the word body.
    const Case cases[] = {
        {"not a replay", "{\"seed\": 1}\n", replay.DataHash, "not a replay file"},
        {"another version", versioned, replay.DataHash,
         "replay format version 2 cannot be read (this game reads version 1)"},
        {"other data", good, 42,
         "replay was recorded on other game data (data 0123456789abcdef, this game's 000000000000002a)"},
        {"cut in the body", good.substr(0, good.size() - 7), replay.DataHash, "replay is truncated ("},
        {"cut in the header", good.substr(0, body + 3), replay.DataHash,
         "replay is truncated (its header does not end)"},
        {"a flipped bit", flipped, replay.DataHash,
         "replay is damaged (its body does not match its checksum)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        std::string error;
        EXPECT_FALSE(DecodeReplay(c.Bytes, c.DataHash, error));
        // Searching from position 0 tests for a prefix, so the truncation case can leave out the
        // figures that follow the bracket.
        EXPECT_EQ(error.rfind(c.Error, 0), 0u) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

// The body's checksum is the standard CRC-32, so other tools can check a file.
TEST(ReplayFileTest, TheBodyChecksumIsTheStandardCrc32) {
    // This is the well-known check value of CRC-32 for these nine digits.
    EXPECT_EQ(ReplayBodyChecksum("123456789"), 0xCBF43926u);
    EXPECT_EQ(ReplayBodyChecksum(""), 0u);
}

// Replaces a file's body (and its length and checksum) with body.
std::string WithBody(const std::string& file, const std::string& body) {
    // Steps over the newline, so that the header is kept up to and including it.
    const std::size_t line = file.find("\nbody ") + 1;
    char crc[16];
    std::snprintf(crc, sizeof crc, "%08x", ReplayBodyChecksum(body));
    return file.substr(0, line) + "body " + std::to_string(body.size()) + " " + crc + "\n" + body;
}

TEST(ReplayFileTest, PositionsReadBackToTheCentimetreAndOlderFilesHaveNone) {
    Replay replay = Sample();
    std::string error;
    const std::string without = EncodeReplay(replay);
    const std::optional<Replay> old = DecodeReplay(without, std::nullopt, error);
    ASSERT_TRUE(old) << error;
    EXPECT_TRUE(old->Positions.empty());
    // A climb round the tower: negative and positive sides, a jump of metres, 600 samples (60 s).
    for (int i = 0; i < 600; ++i) {
        const float angle = static_cast<float>(i) * 0.01f;
        replay.Positions.push_back(
            {6.0f * std::cos(angle), 0.043f * static_cast<float>(i), -6.0f * std::sin(angle)});
    }
    // Makes one height difference about 404 cm and the next about -396 cm, both too large for a
    // single byte.
    replay.Positions[300].y += 4.0f;
    const std::string with = EncodeReplay(replay);
    // A minute of positions costs a few kilobytes.
    EXPECT_LT(with.size() - without.size(), 4000u);
    const std::optional<Replay> read = DecodeReplay(with, std::nullopt, error);
    ASSERT_TRUE(read) << error;
    ASSERT_EQ(read->Positions.size(), replay.Positions.size());
    for (std::size_t i = 0; i < replay.Positions.size(); ++i) {
        // Rounding to whole centimetres is off by at most 0.005; the rest allows for float error.
        EXPECT_NEAR(read->Positions[i].x, replay.Positions[i].x, 0.0051f) << i;
        EXPECT_NEAR(read->Positions[i].y, replay.Positions[i].y, 0.0051f) << i;
        EXPECT_NEAR(read->Positions[i].z, replay.Positions[i].z, 0.0051f) << i;
    }
    EXPECT_EQ(read->Steps, replay.Steps);
}

TEST(ReplayFileTest, AnUnreadablePositionsSectionLosesOnlyThePositions) {
    Replay replay = Sample();
    // In centimetres these are 1, 2, 3 and then a change of 1, 0, 0, small enough for one byte
    // each.
    replay.Positions = {{0.01f, 0.02f, 0.03f}, {0.02f, 0.02f, 0.03f}};
    const std::string file = EncodeReplay(replay);
    const std::size_t bodyAt = file.find('\n', file.find("\nbody ") + 1) + 1;
    const std::string body = file.substr(bodyAt);
    // The section is the last bytes: 'P', the count 2, six one-byte differences.
    ASSERT_EQ(body[body.size() - 8], 'P');
    struct Case {
        const char* What;
        std::string Body;
    };
    // Counted from the end, the tag is byte 8, the count byte 7 and the differences the last 6.
    // The second case announces 9 samples where there are bytes for 2.
    const Case cases[] = {
        {"cut short", body.substr(0, body.size() - 3)},
        {"a count beyond the bytes", body.substr(0, body.size() - 7) + "\x09" + body.substr(body.size() - 6)},
        {"bytes after it", body + "xy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        std::string error;
        // The rebuilt length and checksum are valid, so the decoder gets as far as the positions
        // section.
        const std::optional<Replay> read = DecodeReplay(WithBody(file, c.Body), std::nullopt, error);
        ASSERT_TRUE(read) << error;
        EXPECT_TRUE(read->Positions.empty());
        EXPECT_EQ(read->Steps, replay.Steps);
    }
    // Another tag there is not a positions section: the file is damaged as before.
    std::string error;
    EXPECT_FALSE(DecodeReplay(WithBody(file, body.substr(0, body.size() - 8) + "Q"), std::nullopt, error));
}

TEST(ReplayFileTest, ABodyThatLiesAboutItsStepsIsDamagedNotRead) {
    const Replay replay = Sample();
    std::string bytes = EncodeReplay(replay);
    const std::string steps = "steps " + std::to_string(replay.Steps.size()) + "\n";
    // The step count stands in the header, which the body's checksum does not cover. The change
    // from 158 to 9 therefore passes the checksum and is caught when the steps in the body are
    // counted.
    bytes.replace(bytes.find(steps), steps.size(), "steps 9\n");
    std::string error;
    EXPECT_FALSE(DecodeReplay(bytes, replay.DataHash, error));
    EXPECT_EQ(error, "replay is damaged (its body does not hold 9 steps)");
}

}  // namespace
