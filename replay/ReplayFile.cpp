/*
 * Turns a Replay into bytes and back: a text header of "key value" lines, then a binary body.
 * EncodeBody and DecodeBody walk the same sections in the same order, so a change to one needs its
 * mirror in the other. Steps and inputs are stored as changes from the ones before, which means
 * both sides must carry the same running state from the same starting values. Decoding checks the
 * format version, header numbers, data hash, length and checksum before it parses the body, and a
 * failure gives no replay and a message in error.
 */
#include "replay/ReplayFile.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>

#include "platform/storage/FileIO.h"

namespace {

constexpr const char* kMagic = "rungway-replay";
// Far more than a race of the longest length the simulator allows at 60 frames a second.
constexpr std::size_t kMaxFileBytes = 16u << 20;

// Takes the running hash and returns the new one, so several strings can be chained into one
// result.
std::uint64_t Fnv1a(std::uint64_t hash, const std::string& bytes) {
    for (const unsigned char byte : bytes) {
        hash = (hash ^ byte) * 0x100000001B3ull;
    }
    return hash;
}

std::string Hex(std::uint64_t value, int digits) {
    // Room for the 16 digits of a full 64-bit value and the terminator. The digits argument is a
    // least width padded with zeros: Hex(0x2A, 8) gives "0000002a".
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%0*llx", digits, static_cast<unsigned long long>(value));
    return buffer;
}

// Seven bits go in each byte, lowest first, and the top bit says that another byte follows. 300
// becomes 0xAC 0x02, and zero still takes one byte.
void PutVarint(std::string& out, std::uint64_t value) {
    while (value >= 0x80) {
        out.push_back(static_cast<char>((value & 0x7F) | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<char>(value));
}

void PutFloat(std::string& out, float value) {
    // The bit pattern is stored, not a rounded text, so the very same float comes back. Shifting
    // puts the low byte first whatever the machine's own byte order.
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
    }
}

// Reads the body; every read checks the bytes left, so a short body fails instead of reading past.
class BodyReader {
public:
    // Only a reference is kept, so the string must outlive the reader.
    explicit BodyReader(const std::string& bytes) : _bytes(bytes) {}

    bool Varint(std::uint64_t& value) {
        value = 0;
        // The shifts run from 0 to 63, ten bytes at most; a number whose tenth byte still asks for
        // another is refused.
        for (int shift = 0; shift < 64; shift += 7) {
            if (_at >= _bytes.size()) {
                return false;
            }
            const auto byte = static_cast<unsigned char>(_bytes[_at++]);
            value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
            if (!(byte & 0x80)) {
                return true;
            }
        }
        return false;
    }
    bool Byte(unsigned char& value) {
        if (_at >= _bytes.size()) {
            return false;
        }
        value = static_cast<unsigned char>(_bytes[_at++]);
        return true;
    }
    bool Float(float& value) {
        std::uint64_t bits = 0;
        if (!Fixed(bits, 4)) {
            return false;
        }
        const auto word = static_cast<std::uint32_t>(bits);
        std::memcpy(&value, &word, sizeof value);
        return true;
    }
    bool Fixed(std::uint64_t& value, int bytes) {
        // _at never passes the size, so the subtraction cannot wrap. The check comes before the
        // first byte is taken, so a failed read leaves the position where it was.
        if (_bytes.size() - _at < static_cast<std::size_t>(bytes)) {
            return false;
        }
        value = 0;
        for (int i = 0; i < bytes; ++i) {
            value |= static_cast<std::uint64_t>(static_cast<unsigned char>(_bytes[_at++])) << (8 * i);
        }
        return true;
    }
    bool AtEnd() const { return _at == _bytes.size(); }

private:
    const std::string& _bytes;
    std::size_t _at = 0;
};

// Request codes: the four whole directions the autopilot and the keys give, or the two floats.
const Vector2 kDirections[] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
// Codes 0 to 3 are indexes into kDirections, so reordering that table would change the meaning of
// files already written.
constexpr unsigned char kRawRequest = 4;

// Compares bit patterns and not values: 0.0 and -0.0 differ, while a NaN equals an identical NaN.
// Exact equality is needed because whatever counts as the same is left out of the file and rebuilt
// from the earlier value.
bool SameBits(const Vector2& a, const Vector2& b) {
    return std::memcmp(&a.x, &b.x, sizeof a.x) == 0 && std::memcmp(&a.y, &b.y, sizeof a.y) == 0;
}

void PutInput(std::string& out, const ReplayInput& input, const ReplayInput& previous) {
    // Each bit marks a group of fields that differs from the previous input, and the groups follow
    // in bit order, as ReadInput expects them. A frame where nothing changed costs a single zero
    // byte.
    unsigned char mask = 0;
    mask |= input.Keys != previous.Keys ? 1 : 0;
    mask |= !SameBits(input.Stick, previous.Stick) ? 2 : 0;
    mask |= !SameBits(input.Pointer, previous.Pointer) ? 4 : 0;
    mask |= input.PointerHeld != previous.PointerHeld || input.PressAndRelease != previous.PressAndRelease
                ? 8
                : 0;
    mask |= input.ScreenWidth != previous.ScreenWidth || input.ScreenHeight != previous.ScreenHeight ? 16 : 0;
    // A pause is an event of one frame and not a lasting state, so it is written whenever it is
    // set (0 or 1) and is not compared with the previous input.
    mask |= input.AppPause >= 0 ? 32 : 0;
    out.push_back(static_cast<char>(mask));
    if (mask & 1) {
        PutVarint(out, input.Keys);
    }
    if (mask & 2) {
        PutFloat(out, input.Stick.x);
        PutFloat(out, input.Stick.y);
    }
    if (mask & 4) {
        PutFloat(out, input.Pointer.x);
        PutFloat(out, input.Pointer.y);
    }
    if (mask & 8) {
        out.push_back(static_cast<char>((input.PointerHeld ? 1 : 0) | (input.PressAndRelease ? 2 : 0)));
    }
    if (mask & 16) {
        PutVarint(out, static_cast<std::uint32_t>(input.ScreenWidth));
        PutVarint(out, static_cast<std::uint32_t>(input.ScreenHeight));
    }
    if (mask & 32) {
        out.push_back(static_cast<char>(input.AppPause));
    }
}

bool ReadInput(BodyReader& in, ReplayInput& input, const ReplayInput& previous) {
    unsigned char mask = 0;
    // Only six mask bits are in use, so a value of 64 or more means damage.
    if (!in.Byte(mask) || mask >= 64) {
        return false;
    }
    // Groups without a mask bit keep their previous value. AppPause is the exception: without its
    // bit it goes back to -1, or one pause would repeat on later frames.
    input = previous;
    input.AppPause = -1;
    std::uint64_t number = 0;
    if (mask & 1) {
        // A varint can carry 64 bits but Keys has 32, so a larger number is refused and not cut
        // short.
        if (!in.Varint(number) || number > 0xFFFFFFFFu) {
            return false;
        }
        input.Keys = static_cast<std::uint32_t>(number);
    }
    if ((mask & 2) && (!in.Float(input.Stick.x) || !in.Float(input.Stick.y))) {
        return false;
    }
    if ((mask & 4) && (!in.Float(input.Pointer.x) || !in.Float(input.Pointer.y))) {
        return false;
    }
    if (mask & 8) {
        unsigned char flags = 0;
        // The writer uses two bits here, so 3 is the highest flag value it can produce.
        if (!in.Byte(flags) || flags > 3) {
            return false;
        }
        input.PointerHeld = flags & 1;
        input.PressAndRelease = (flags & 2) != 0;
    }
    if (mask & 16) {
        std::uint64_t width = 0, height = 0;
        if (!in.Varint(width) || !in.Varint(height) || width > 100000 || height > 100000) {
            return false;
        }
        input.ScreenWidth = static_cast<int>(width);
        input.ScreenHeight = static_cast<int>(height);
    }
    if (mask & 32) {
        unsigned char pause = 0;
        if (!in.Byte(pause) || pause > 1) {
            return false;
        }
        input.AppPause = pause;
    }
    return true;
}

// A frame time that is a whole number of microseconds (the window's clock gives those) is stored as
// that number.
std::optional<std::uint32_t> Microseconds(float seconds) {
    // Written as a negated range so that a NaN fails it too. Zero, negative times and those of ten
    // seconds or more are stored as raw floats.
    if (!(seconds > 0 && seconds < 10)) {
        return std::nullopt;
    }
    // Rounds to the nearest microsecond, then converts back and compares bits, so the short form
    // is used only when it loses nothing. 0.016667f gives 16667 and comes back the same; 1/60 as a
    // float also gives 16667 but comes back different, so it is stored raw.
    const auto micro = static_cast<std::uint32_t>(static_cast<double>(seconds) * 1e6 + 0.5);
    const auto back = static_cast<float>(micro / 1e6);
    if (std::memcmp(&back, &seconds, sizeof back) != 0) {
        return std::nullopt;
    }
    return micro;
}

// A step: a flag byte (bit 0: the frame time of the step before; bit 1: a frame's input follows;
// bit 2: the frame time is whole microseconds; bits 3-7: the request count, 31 meaning a varint
// follows), the frame time when it changed, the input as changes from the last one written, then
// one code per request.
void PutStep(std::string& out, const ReplayStep& step, float previousTime, ReplayInput& previousInput) {
    const bool sameTime = std::memcmp(&step.FrameTime, &previousTime, sizeof previousTime) == 0;
    const std::optional<std::uint32_t> micro = sameTime ? std::nullopt : Microseconds(step.FrameTime);
    const std::size_t count = step.Requests.size();
    // For example, an unchanged frame time (1), a new frame (2) and one request (1 << 3) give the
    // flag byte 11.
    out.push_back(static_cast<char>((sameTime ? 1 : 0) | (step.NewFrame ? 2 : 0) | (micro ? 4 : 0) |
                                    (std::min<std::size_t>(count, 31) << 3)));
    // A count of exactly 31 needs the varint as well, because the reader takes 31 as the sign that
    // one follows.
    if (count >= 31) {
        PutVarint(out, count);
    }
    if (micro) {
        PutVarint(out, *micro);
    } else if (!sameTime) {
        PutFloat(out, step.FrameTime);
    }
    // previousInput moves on only when an input is written. Steps without a new frame leave it
    // alone, so the next change is measured from the last input in the file.
    if (step.NewFrame) {
        PutInput(out, step.Input, previousInput);
        previousInput = step.Input;
    }
    for (const Vector2& request : step.Requests) {
        // A request stays raw unless it matches a direction bit for bit, so one with -0.0 in place
        // of 0 is written as two floats.
        unsigned char code = kRawRequest;
        for (unsigned char i = 0; i < 4; ++i) {
            if (SameBits(request, kDirections[i])) {
                code = i;
            }
        }
        out.push_back(static_cast<char>(code));
        if (code == kRawRequest) {
            PutFloat(out, request.x);
            PutFloat(out, request.y);
        }
    }
}

// Mirrors PutStep field by field. previousInput is updated here, while the caller carries the
// frame time forward, on both the writing and the reading side.
bool ReadStep(BodyReader& in, ReplayStep& step, float previousTime, ReplayInput& previousInput) {
    unsigned char flags = 0;
    if (!in.Byte(flags)) {
        return false;
    }
    std::uint64_t count = flags >> 3;
    if (count == 31 && !in.Varint(count)) {
        return false;
    }
    step.FrameTime = previousTime;
    if (flags & 4) {
        std::uint64_t micro = 0;
        // "Same time" and "whole microseconds" exclude each other, and the writer sets at most one
        // of them. The limit is the ten seconds that Microseconds keeps to.
        if ((flags & 1) || !in.Varint(micro) || micro >= 10000000) {
            return false;
        }
        // This is the same division that Microseconds tested, so the float gets back its exact
        // bits.
        step.FrameTime = static_cast<float>(static_cast<std::uint32_t>(micro) / 1e6);
    } else if (!(flags & 1) && !in.Float(step.FrameTime)) {
        return false;
    }
    step.NewFrame = (flags & 2) != 0;
    if (step.NewFrame) {
        if (!ReadInput(in, step.Input, previousInput)) {
            return false;
        }
        previousInput = step.Input;
    }
    // Limits the work that a damaged count could cause before the loop starts.
    if (count > 1000) {
        return false;
    }
    step.Requests.clear();
    for (std::uint64_t i = 0; i < count; ++i) {
        unsigned char code = 0;
        if (!in.Byte(code) || code > kRawRequest) {
            return false;
        }
        Vector2 request;
        if (code == kRawRequest) {
            if (!in.Float(request.x) || !in.Float(request.y)) {
                return false;
            }
        } else {
            request = kDirections[code];
        }
        step.Requests.push_back(request);
    }
    return true;
}

void PutText(std::string& out, const std::string& text) {
    PutVarint(out, text.size());
    out += text;
}

bool ReadText(BodyReader& in, std::string& text) {
    std::uint64_t size = 0;
    if (!in.Varint(size) || size > kMaxFileBytes) {
        return false;
    }
    text.clear();
    // The text grows byte by byte, so a size larger than the bytes left fails at the end of the
    // body without memory being set aside for it.
    for (std::uint64_t i = 0; i < size; ++i) {
        unsigned char c = 0;
        if (!in.Byte(c)) {
            return false;
        }
        text.push_back(static_cast<char>(c));
    }
    return true;
}

// The optional positions section: a tag, the count, then each axis in centimetres as a zigzag
// varint difference from the previous sample (a climb moves a few centimetres a sample, one byte).
constexpr unsigned char kPositionsTag = 'P';
// About a million samples; a larger count is taken as damage.
constexpr std::uint64_t kMaxPositions = 1u << 20;

// Rounds to the nearest whole centimetre, so 1.234 becomes 123; positions in a file are thus not
// bit-exact, unlike the steps.
std::int64_t Centimetres(float metres) {
    return static_cast<std::int64_t>(std::lround(static_cast<double>(metres) * 100.0));
}

void PutPositions(std::string& out, const std::vector<Vector3>& positions) {
    out.push_back(static_cast<char>(kPositionsTag));
    PutVarint(out, positions.size());
    // Starting from zero makes the first sample's differences its full position; ReadPositions
    // must start the same way.
    std::int64_t previous[3] = {0, 0, 0};
    for (const Vector3& position : positions) {
        const std::int64_t now[3] = {Centimetres(position.x), Centimetres(position.y),
                                     Centimetres(position.z)};
        for (int axis = 0; axis < 3; ++axis) {
            // The difference is taken between rounded values, so rounding errors do not add up
            // along the climb.
            const std::int64_t delta = now[axis] - previous[axis];
            // Zigzag keeps small negative differences short: 3 becomes 6 and -3 becomes 5, one
            // byte each. Without it a negative number would fill all ten varint bytes.
            PutVarint(out,
                      (static_cast<std::uint64_t>(delta) << 1) ^ static_cast<std::uint64_t>(delta >> 63));
            previous[axis] = now[axis];
        }
    }
}

bool ReadPositions(BodyReader& in, std::vector<Vector3>& positions) {
    std::uint64_t count = 0;
    if (!in.Varint(count) || count > kMaxPositions) {
        return false;
    }
    std::int64_t previous[3] = {0, 0, 0};
    for (std::uint64_t i = 0; i < count; ++i) {
        float axes[3];
        for (int axis = 0; axis < 3; ++axis) {
            std::uint64_t coded = 0;
            if (!in.Varint(coded)) {
                return false;
            }
            // Undoes the zigzag: 5 splits into 2 and a set low bit, and 2 ^ -1 gives -3.
            const auto delta = static_cast<std::int64_t>(coded >> 1) ^ -static_cast<std::int64_t>(coded & 1);
            previous[axis] += delta;
            axes[axis] = static_cast<float>(static_cast<double>(previous[axis]) / 100.0);
        }
        positions.push_back({axes[0], axes[1], axes[2]});
    }
    // Left-over bytes count as a failure, so this section has to stay the last one in the body.
    return in.AtEnd();
}

std::string EncodeBody(const Replay& replay) {
    std::string body;
    // Runs of equal steps, each stored once with its length.
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    // Each pair holds the index of the run's first step and its length; a step is compared with
    // that first one. Ten equal steps followed by a different one give {0, 10} and {10, 1}.
    for (std::size_t i = 0; i < replay.Steps.size(); ++i) {
        if (!runs.empty() && replay.Steps[runs.back().first] == replay.Steps[i]) {
            ++runs.back().second;
        } else {
            runs.push_back({i, 1});
        }
    }
    PutText(body, replay.PlayerRecord);
    PutText(body, replay.Settings);
    std::uint64_t phaseBits;
    // The phase goes in as its raw 64 bits, so no rounding enters the physics timing.
    std::memcpy(&phaseBits, &replay.FixedStepPhase, sizeof phaseBits);
    for (int i = 0; i < 8; ++i) {
        body.push_back(static_cast<char>((phaseBits >> (8 * i)) & 0xFF));
    }
    for (const auto* state : {&replay.RandomState, &replay.SelectionState}) {
        for (const std::uint32_t word : *state) {
            for (int i = 0; i < 4; ++i) {
                body.push_back(static_cast<char>((word >> (8 * i)) & 0xFF));
            }
        }
    }
    PutVarint(body, runs.size());
    // DecodeBody begins with the same zero time and default input; different starting values would
    // shift the first step read.
    float previousTime = 0;
    ReplayInput previousInput;
    for (const auto& [first, length] : runs) {
        PutVarint(body, length);
        PutStep(body, replay.Steps[first], previousTime, previousInput);
        // The time of the run's first step serves for the whole run, since equal steps have
        // bit-equal frame times.
        previousTime = replay.Steps[first].FrameTime;
    }
    PutVarint(body, replay.SecondHashes.size());
    for (const std::uint64_t hash : replay.SecondHashes) {
        for (int i = 0; i < 8; ++i) {
            body.push_back(static_cast<char>((hash >> (8 * i)) & 0xFF));
        }
    }
    PutVarint(body, replay.StepChecks.size());
    body.append(replay.StepChecks.begin(), replay.StepChecks.end());
    // Without positions the section is left out entirely, and DecodeBody accepts a body that ends
    // after the step checks.
    if (!replay.Positions.empty()) {
        PutPositions(body, replay.Positions);
    }
    return body;
}

// Fills the replay as it reads, so after a false result it may be partly filled; DecodeReplay then
// discards it. stepCount comes from the header and bounds the counts of runs, hashes and checks.
bool DecodeBody(const std::string& body, std::size_t stepCount, Replay& replay) {
    BodyReader in(body);
    std::uint64_t phaseBits = 0;
    if (!ReadText(in, replay.PlayerRecord) || !ReadText(in, replay.Settings) || !in.Fixed(phaseBits, 8)) {
        return false;
    }
    std::memcpy(&replay.FixedStepPhase, &phaseBits, sizeof phaseBits);
    for (auto* state : {&replay.RandomState, &replay.SelectionState}) {
        for (std::uint32_t& word : *state) {
            std::uint64_t value = 0;
            if (!in.Fixed(value, 4)) {
                return false;
            }
            word = static_cast<std::uint32_t>(value);
        }
    }
    std::uint64_t runs = 0;
    // A run holds at least one step, so more runs than steps means damage.
    if (!in.Varint(runs) || runs > stepCount) {
        return false;
    }
    float previousTime = 0;
    ReplayInput previousInput;
    for (std::uint64_t r = 0; r < runs; ++r) {
        std::uint64_t length = 0;
        ReplayStep step;
        // The steps read so far never exceed stepCount, so the subtraction cannot wrap. With 100
        // steps in the header and 90 read, a run of 11 is refused before it takes any memory.
        if (!in.Varint(length) || length == 0 || length > stepCount - replay.Steps.size() ||
            !ReadStep(in, step, previousTime, previousInput)) {
            return false;
        }
        previousTime = step.FrameTime;
        replay.Steps.insert(replay.Steps.end(), length, step);
    }
    std::uint64_t hashes = 0;
    // The runs must add up to exactly the header's count; a smaller sum means that steps are
    // missing.
    if (replay.Steps.size() != stepCount || !in.Varint(hashes) || hashes > stepCount) {
        return false;
    }
    for (std::uint64_t i = 0; i < hashes; ++i) {
        std::uint64_t hash = 0;
        if (!in.Fixed(hash, 8)) {
            return false;
        }
        replay.SecondHashes.push_back(hash);
    }
    std::uint64_t checks = 0;
    if (!in.Varint(checks) || checks > stepCount) {
        return false;
    }
    for (std::uint64_t i = 0; i < checks; ++i) {
        unsigned char check = 0;
        if (!in.Byte(check)) {
            return false;
        }
        replay.StepChecks.push_back(check);
    }
    if (in.AtEnd()) {
        return true;
    }
    // The only thing allowed after the checks is the tagged positions section. A different tag
    // fails the whole replay, while a bad section behind the right tag does not.
    unsigned char tag = 0;
    if (!in.Byte(tag) || tag != kPositionsTag) {
        return false;
    }
    // The steps are whole without it: a positions section that cannot be read only loses the ghost.
    if (!ReadPositions(in, replay.Positions)) {
        // Samples read before the failure go too, so the list is either complete or empty.
        replay.Positions.clear();
    }
    return true;
}

bool ParseUnsigned(const std::string& text, std::uint64_t& value, int base = 10) {
    // Twenty decimal digits are enough for the largest 64-bit number.
    if (text.empty() || text.size() > 20) {
        return false;
    }
    char* end = nullptr;
    value = std::strtoull(text.c_str(), &end, base);
    // The whole text must be used up, so "12x" is refused. The minus sign needs its own test
    // because strtoull accepts it and wraps the value round.
    return end && *end == '\0' && text[0] != '-';
}

}  // namespace

// The stick and pointer are compared by bits, as in PutInput, so an input that counts as equal
// here would also have nothing to write there.
bool ReplayInput::operator==(const ReplayInput& other) const {
    return Keys == other.Keys && SameBits(Stick, other.Stick) && SameBits(Pointer, other.Pointer) &&
           PointerHeld == other.PointerHeld && PressAndRelease == other.PressAndRelease &&
           ScreenWidth == other.ScreenWidth && ScreenHeight == other.ScreenHeight &&
           AppPause == other.AppPause;
}

// Decides which steps EncodeBody folds into one run, so it has to cover whatever PutStep writes: a
// field left out would be lost for the later steps of a run. Input counts only on new frames, as
// it is stored only then.
bool ReplayStep::operator==(const ReplayStep& other) const {
    if (std::memcmp(&FrameTime, &other.FrameTime, sizeof FrameTime) != 0 || NewFrame != other.NewFrame ||
        (NewFrame && !(Input == other.Input)) || Requests.size() != other.Requests.size()) {
        return false;
    }
    for (std::size_t i = 0; i < Requests.size(); ++i) {
        if (!SameBits(Requests[i], other.Requests[i])) {
            return false;
        }
    }
    return true;
}

// The common CRC-32, worked bit by bit without a table; the text "123456789" gives cbf43926.
std::uint32_t ReplayBodyChecksum(const std::string& body) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const unsigned char byte : body) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            // 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so the
            // polynomial is mixed in only for a set bit, without a branch.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

std::string EncodeReplay(const Replay& replay) {
    // The body is built first because the header carries its length and checksum.
    const std::string body = EncodeBody(replay);
    char skill[32];
    // Three decimals only: a skill of 0.12345 is written as 0.123 and read back as that.
    std::snprintf(skill, sizeof skill, "%.3f", static_cast<double>(replay.Skill));
    std::ostringstream out;
    // The "body" line has to be the last one, as DecodeReplay ends the header there and takes the
    // bytes after its newline as the body.
    out << kMagic << ' ' << Replay::FormatVersion << '\n'
        << "game " << replay.GameVersion << '\n'
        << "source " << replay.Source << '\n'
        << "seed " << replay.Seed << '\n'
        << "level " << replay.Level << '\n'
        << "difficulty " << replay.Difficulty << '\n'
        << "skill " << skill << '\n'
        << "data " << Hex(replay.DataHash, 16) << '\n'
        << "steps " << replay.Steps.size() << '\n'
        << "place " << replay.Place << '\n'
        << "fell " << (replay.Fell ? 1 : 0) << '\n'
        << (replay.StartsItself ? "start itself\n" : "") << "body " << body.size() << ' '
        << Hex(ReplayBodyChecksum(body), 8) << '\n';
    return out.str() + body;
}

std::optional<Replay> DecodeReplay(const std::string& bytes, std::optional<std::uint64_t> dataHash,
                                   std::string& error) {
    // The trailing space is part of the match, so a longer word that merely begins with the magic
    // does not pass.
    const std::string magic = std::string(kMagic) + ' ';
    if (bytes.compare(0, magic.size(), magic) != 0) {
        error = "not a replay file";
        return std::nullopt;
    }
    std::map<std::string, std::string> fields;
    std::size_t at = 0;
    std::string version;
    // Leaves only at the "body" line or with an error. The first line is the magic and version,
    // and the others go into the map.
    for (bool first = true;; first = false) {
        const std::size_t newline = bytes.find('\n', at);
        // A line of more than 200 bytes is treated like a header without an end.
        if (newline == std::string::npos || newline - at > 200) {
            error = "replay is truncated (its header does not end)";
            return std::nullopt;
        }
        const std::string line = bytes.substr(at, newline - at);
        at = newline + 1;
        const std::size_t space = line.find(' ');
        const std::string key = line.substr(0, space);
        const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
        if (first) {
            version = value;
            std::uint64_t number = 0;
            // Checked before the other lines are read, so a file of another format is reported by
            // its version and not as damaged.
            if (!ParseUnsigned(version, number) || number != Replay::FormatVersion) {
                error = "replay format version " + version + " cannot be read (this game reads version " +
                        std::to_string(Replay::FormatVersion) + ")";
                return std::nullopt;
            }
            continue;
        }
        // Unknown keys are stored and then ignored, and a repeated key keeps its last value.
        fields[key] = value;
        if (key == "body") {
            break;
        }
    }
    Replay replay;
    std::uint64_t number = 0;
    // Puts the name of the failing field in error; the chain of || below stops at the first one.
    const auto need = [&](const char* key, std::uint64_t& value, int base = 10) {
        const auto found = fields.find(key);
        if (found == fields.end() || !ParseUnsigned(found->second, value, base)) {
            error =
                std::string("replay is damaged (the header's \"") + key + "\" is missing or not a number)";
            return false;
        }
        return true;
    };
    std::uint64_t level = 0, difficulty = 0, steps = 0, place = 0, fell = 0, data = 0;
    if (!need("seed", replay.Seed) || !need("level", level) || !need("difficulty", difficulty) ||
        !need("steps", steps) || !need("place", place) || !need("fell", fell) || !need("data", data, 16)) {
        return std::nullopt;
    }
    // The ranges are checked while the numbers are still 64 bits wide, so the casts to int below
    // cannot change a value.
    if (level > 1000000 || difficulty > 1000000 || place > 1000 || fell > 1 || steps > kMaxFileBytes) {
        error = "replay is damaged (a header number is out of range)";
        return std::nullopt;
    }
    // These text fields may be missing: game and source are then empty, and an absent skill is
    // read as 0.
    replay.GameVersion = fields["game"];
    replay.Source = fields["source"];
    replay.Skill = std::strtof(fields["skill"].c_str(), nullptr);
    replay.Level = static_cast<int>(level);
    replay.Difficulty = static_cast<int>(difficulty);
    replay.Place = static_cast<int>(place);
    replay.Fell = fell == 1;
    // Written only when so: files without the line start from the button.
    replay.StartsItself = fields["start"] == "itself";
    replay.DataHash = data;
    // A caller that passes no hash skips this check and gets the replay whatever data it was
    // recorded on.
    if (dataHash && *dataHash != replay.DataHash) {
        error = "replay was recorded on other game data (data " + Hex(replay.DataHash, 16) +
                ", this game's " + Hex(*dataHash, 16) + ")";
        return std::nullopt;
    }
    std::istringstream bodyLine(fields["body"]);
    std::string length, crc;
    bodyLine >> length >> crc;
    std::uint64_t crcValue = 0;
    if (!ParseUnsigned(length, number) || !ParseUnsigned(crc, crcValue, 16)) {
        error = "replay is damaged (the header's \"body\" line is not a length and a checksum)";
        return std::nullopt;
    }
    // A body that is too short gets its own message with both byte counts; one that is too long
    // fails the size test below as damaged.
    if (bytes.size() - at < number) {
        error = "replay is truncated (" + std::to_string(bytes.size() - at) + " of " +
                std::to_string(number) + " body bytes)";
        return std::nullopt;
    }
    const std::string body = bytes.substr(at);
    if (body.size() != number || ReplayBodyChecksum(body) != crcValue) {
        error = "replay is damaged (its body does not match its checksum)";
        return std::nullopt;
    }
    if (!DecodeBody(body, static_cast<std::size_t>(steps), replay)) {
        error = "replay is damaged (its body does not hold " + std::to_string(steps) + " steps)";
        return std::nullopt;
    }
    return replay;
}

// Chains the names and contents of the files into one hash, so their order in the list matters. If
// one cannot be read it returns 0 and sets error, which is what tells a failure apart.
std::uint64_t GameDataHash(const std::string& assetsDir, std::string& error) {
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (const char* name : {"Data.json", "data.json", "BotPatterns.json"}) {
        const ReadResult read = FileIO::ReadAllText(assetsDir + "/" + name);
        if (read.Status != ReadResult::Status::Ok) {
            error = "cannot read " + assetsDir + "/" + name + " for the data hash";
            return 0;
        }
        hash = Fnv1a(hash, read.Text);
        // The name between files: moving bytes from one to the next changes the hash.
        hash = Fnv1a(hash, name);
    }
    return hash;
}

bool WriteReplayFile(const std::string& path, const Replay& replay, std::string& error) {
    std::string cause;
    if (!FileIO::WriteAllTextAtomic(path, EncodeReplay(replay), &cause)) {
        error = "cannot write the replay " + path + ": " + cause;
        return false;
    }
    return true;
}

std::optional<Replay> ReadReplayFile(const std::string& path, std::optional<std::uint64_t> dataHash,
                                     std::string& error) {
    // The size limit applies to the read itself, and a file above it is reported as no replay and
    // not as unreadable.
    const ReadResult read = FileIO::ReadAllText(path, kMaxFileBytes);
    if (read.Status != ReadResult::Status::Ok) {
        error = read.TooLarge ? path + ": not a replay file (too large)" : "cannot read " + path;
        return std::nullopt;
    }
    std::optional<Replay> replay = DecodeReplay(read.Text, dataHash, error);
    if (!replay) {
        // DecodeReplay sets error on each of its failures, without knowing the file, so the path
        // is put in front here.
        error = path + ": " + error;
    }
    return replay;
}
