#include "engine/core/Random.h"

#include <utility>

namespace engine {

namespace {

uint64_t splitMix64(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

uint64_t rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

}  // namespace

Random::Random(uint64_t seed) {
    this->seed(seed);
}

Random& Random::global() {
    static Random random;
    return random;
}

void Random::seed(uint64_t seed) {
    seed_ = seed;
    // Expanding the seed this way never yields the all-zero state the generator cannot leave.
    uint64_t x = seed;
    for (uint64_t& s : state_)
        s = splitMix64(x);
}

// xoshiro256** by Blackman and Vigna: fast, small state, excellent statistics.
uint64_t Random::nextBits() {
    const uint64_t result = rotl(state_[1] * 5, 7) * 9;
    const uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotl(state_[3], 45);
    return result;
}

int Random::nextInt(int min, int max) {
    if (min > max)
        std::swap(min, max);
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min) + 1;
    // Rejection keeps every value equally likely: drop the top partial block of 2^64.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t r = nextBits();
    while (r >= limit)
        r = nextBits();
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(r % span));
}

float Random::nextFloat01() {
    // 2^24 + 1 equally spaced values from 0 to 1 inclusive: exact in a float.
    constexpr uint64_t kSteps = 1ull << 24;
    uint64_t r = nextBits() >> 39;  // 25 bits
    while (r > kSteps)
        r = nextBits() >> 39;
    return static_cast<float>(r) / static_cast<float>(kSteps);
}

float Random::nextFloat(float min, float max) {
    if (min > max)
        std::swap(min, max);
    const float t = nextFloat01();
    if (t >= 1.f)
        return max;
    const float v = min + (max - min) * t;
    return v > max ? max : v;
}

}  // namespace engine
