// Deterministic randomness for the generator: a seeded generator and smooth value noise.
// Never use std::random_device, rand() or the time: every asset must come out the same.
#pragma once

#include <cstdint>

namespace assetgen {

class Rng {
  public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    double uniform(double a, double b) { return a + (b - a) * uniform(); }
    int range(int lo, int hi) {  // inclusive
        return lo + static_cast<int>(next() % static_cast<std::uint64_t>(hi - lo + 1));
    }
    double gauss();  // approximately normal, mean 0, deviation 1

  private:
    std::uint64_t state_;
};

// Smooth 2D value noise in [0, 1] with a seed; period-free.
double valueNoise(double x, double y, std::uint32_t seed);
// Fractal sum of `octaves` noise layers, normalised to [0, 1].
double fbm(double x, double y, int octaves, std::uint32_t seed, double gain = 0.5,
           double lacunarity = 2.0);
// Ridged variant, good for wisps and filaments of nebulae.
double ridged(double x, double y, int octaves, std::uint32_t seed);
// A hash of integer coordinates to [0, 1).
double hash01(std::int64_t x, std::int64_t y, std::uint32_t seed);

}  // namespace assetgen
