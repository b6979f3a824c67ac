#pragma once

#include <cstdint>

// A small, fast, seedable generator (xoshiro128**). The same seed gives the same sequence on
// every platform: the range mappings below are our own, not the standard library's.
class RandomGenerator {
public:
    explicit RandomGenerator(std::uint64_t seed = 0) { Seed(seed); }

    void Seed(std::uint64_t seed);
    std::uint32_t NextUInt();

    // Integer in [min, max); min when max <= min.
    int Range(int min, int max);
    // Float in [min, max], both ends included.
    float Range(float min, float max);
    // Float in [0, 1], both ends included.
    float Value();
    // The whole state folded to one number, without drawing: two generators that agree here
    // continue alike (replays check this).
    std::uint64_t Fingerprint() const {
        return (static_cast<std::uint64_t>(_state[0] ^ _state[2]) << 32) | (_state[1] ^ _state[3]);
    }

    // The whole state, to be put back later (a replay restarts a race from it).
    void GetState(std::uint32_t state[4]) const {
        for (int i = 0; i < 4; ++i) {
            state[i] = _state[i];
        }
    }
    void SetState(const std::uint32_t state[4]) {
        for (int i = 0; i < 4; ++i) {
            _state[i] = state[i];
        }
    }

private:
    std::uint32_t _state[4] = {};
};

// The one global generator. Seeded from the clock at start-up unless a test or --seed sets it.
class Random {
public:
    static void InitState(std::uint64_t seed) { Global().Seed(seed); }
    static int Range(int min, int max) { return Global().Range(min, max); }
    static float Range(float min, float max) { return Global().Range(min, max); }
    static float Value() { return Global().Value(); }

    static RandomGenerator& Global();
    // A seed drawn from the clock, for generators that are seeded separately.
    static std::uint64_t ClockSeed();
};
