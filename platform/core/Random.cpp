/*
 * Expands a 64-bit seed into four 32-bit state words and steps them on every draw. Both Range
 * overloads and Value take their bits from NextUInt, so results depend on the order of calls as
 * well as the seed, and an integer Range may use up more than one draw.
 */
#include "platform/core/Random.h"

#include <chrono>

namespace {

// Advances x through the reference, so back-to-back calls yield different words.
std::uint64_t SplitMix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint32_t Rotl(std::uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

}  // namespace

void RandomGenerator::Seed(std::uint64_t seed) {
    std::uint64_t x = seed;
    // The mixing is one-to-one and x differs between the calls, so a and b cannot both be zero. An
    // all-zero state would make NextUInt return 0 forever.
    const std::uint64_t a = SplitMix64(x);
    const std::uint64_t b = SplitMix64(x);
    _state[0] = static_cast<std::uint32_t>(a);
    _state[1] = static_cast<std::uint32_t>(a >> 32);
    _state[2] = static_cast<std::uint32_t>(b);
    _state[3] = static_cast<std::uint32_t>(b >> 32);
}

std::uint32_t RandomGenerator::NextUInt() {
    const std::uint32_t result = Rotl(_state[1] * 5, 7) * 9;
    // Taken before _state[1] is overwritten below; the update order is part of the sequence.
    const std::uint32_t t = _state[1] << 9;
    _state[2] ^= _state[0];
    _state[3] ^= _state[1];
    _state[1] ^= _state[2];
    _state[0] ^= _state[3];
    _state[2] ^= t;
    _state[3] = Rotl(_state[3], 11);
    return result;
}

int RandomGenerator::Range(int min, int max) {
    if (max <= min) {
        return min;
    }
    // Widened first because max - min can overflow an int.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Multiply-shift with rejection of the short last interval: exactly uniform.
    std::uint64_t product = static_cast<std::uint64_t>(NextUInt()) * span;
    std::uint32_t low = static_cast<std::uint32_t>(product);
    if (low < span) {
        // This is 2^32 mod span: for span 6 it is 4, so a low word of 0 to 3 is redrawn.
        const std::uint32_t threshold = static_cast<std::uint32_t>((0x100000000ull - span) % span);
        while (low < threshold) {
            product = static_cast<std::uint64_t>(NextUInt()) * span;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<int>(min + static_cast<std::int64_t>(product >> 32));
}

float RandomGenerator::Value() {
    // 24 random bits over 2^24 - 1 steps, so 0 and 1 can both come out.
    return static_cast<float>(NextUInt() >> 8) / 16777215.0f;
}

float RandomGenerator::Range(float min, float max) {
    const float t = Value();
    const float value = min + (max - min) * t;
    // Rounding must not step past either end.
    if (min <= max) {
        return value < min ? min : (value > max ? max : value);
    }
    return value < max ? max : (value > min ? min : value);
}

RandomGenerator& Random::Global() {
    // Built on the first call; InitState also passes through here and then replaces the clock
    // seed.
    static RandomGenerator generator(ClockSeed());
    return generator;
}

std::uint64_t Random::ClockSeed() {
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
           static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}
