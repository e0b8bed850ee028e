/*
 * Draws integers and floats from one 64-bit Mersenne Twister per object, so reseeding with the
 * same value repeats the sequence. The float Range scales a draw from Value.
 */
#include "engine/util/Random.h"

#include <chrono>

namespace Engine {

Random::Random() {
    std::random_device rd;
    uint64_t seed = (static_cast<uint64_t>(rd()) << 32) ^ rd() ^
                    static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    _engine.seed(seed);
}

Random::Random(uint64_t seed) : _engine(seed) {}

int Random::Range(int minInclusive, int maxExclusive) {
    // An empty range returns before the engine is used, so it consumes no random number.
    if (maxExclusive <= minInclusive) return minInclusive;
    // The distribution includes both ends, hence the - 1: Range(0, 6) draws 0 to 5.
    std::uniform_int_distribution<int64_t> d(minInclusive, static_cast<int64_t>(maxExclusive) - 1);
    return static_cast<int>(d(_engine));
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

float Random::Value() {
    // 24 random bits over [0, 2^24] so both ends can come out.
    std::uniform_int_distribution<uint32_t> d(0, 1u << 24);
    // A float holds every integer up to 2^24 exactly, so the conversion does not round.
    return static_cast<float>(d(_engine)) / static_cast<float>(1u << 24);
}

Random& Random::Shared() {
    static Random r;
    return r;
}

}  // namespace Engine
