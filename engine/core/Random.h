#pragma once

#include <cstdint>
#include <utility>

namespace engine {

// The engine-wide random generator. Every random choice in the engine and the game draws from
// global(), so a run started with the same seed makes the same choices. The sequence for a
// seed is fixed by this class alone (not by the standard library's distributions), so it is
// the same on every platform and compiler.
class Random {
  public:
    static constexpr uint64_t kDefaultSeed = 1;

    explicit Random(uint64_t seed = kDefaultSeed);

    // The instance everything uses; --seed sets it at start-up.
    static Random& global();

    void seed(uint64_t seed);
    uint64_t getSeed() const { return seed_; }

    // Uniform in the closed range [min, max]; the bounds may come in either order.
    int nextInt(int min, int max);
    // Uniform in the closed range [min, max] (both ends reachable); either order.
    float nextFloat(float min, float max);
    // Uniform in [0, 1].
    float nextFloat01();
    // 64 uniform random bits.
    uint64_t nextBits();

    // Puts [first, last) in a uniformly random order (Fisher-Yates over nextInt). Use this,
    // never std::shuffle: the standard library's shuffle and distributions differ between
    // implementations, so a seed would deal other orders on a phone.
    template <typename RandomIt>
    void shuffle(RandomIt first, RandomIt last) {
        const auto count = last - first;
        for (decltype(last - first) i = count - 1; i > 0; --i) {
            const auto j = static_cast<decltype(i)>(nextInt(0, static_cast<int>(i)));
            if (j != i) {
                using std::swap;
                swap(first[i], first[j]);
            }
        }
    }

  private:
    uint64_t seed_ = kDefaultSeed;
    uint64_t state_[4] = {};
};

}  // namespace engine
