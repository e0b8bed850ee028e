#pragma once
// Seedable pseudo-random generator. Code that draws numbers takes a Random*
// (or uses Random::Shared()) so tests can seed it.
#include <cstdint>
#include <random>

namespace Engine {

class Random {
public:
    Random();                       // seeded from the clock and the OS
    explicit Random(uint64_t seed);

    // [minInclusive, maxExclusive); answers minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // [min, max] inclusive of both ends.
    float Range(float minInclusive, float maxInclusive);
    float Value();                  // [0, 1]
    int Next(int maxExclusive) { return Range(0, maxExclusive); }
    void Seed(uint64_t seed) { _engine.seed(seed); }

    // Process-wide generator; tests may reseed it.
    static Random& Shared();

private:
    std::mt19937_64 _engine;
};

}  // namespace Engine
