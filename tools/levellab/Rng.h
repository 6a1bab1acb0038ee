#pragma once

#include <cstdint>
#include <set>
#include <vector>

namespace lab {

// splitmix64: the same stream on every machine and standard library, so a seed makes the same
// board everywhere.
class Rng {
  public:
    explicit Rng(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // [lo, hi]
    int range(int lo, int hi) {
        return lo + static_cast<int>(next() % static_cast<uint64_t>(hi - lo + 1));
    }
    double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    bool chance(double p) { return unit() < p; }

  private:
    uint64_t state_;
};

// A colour (file values 5 on) for a cell being recoloured to break up a one-colour region: one
// that none of its neighbours (`near`) has where there is one, otherwise any but `current`.
inline int colourApart(Rng& rng, int colours, const std::set<int>& near, int current) {
    std::vector<int> options;
    for (int k = 0; k < colours; ++k)
        if (!near.count(5 + k))
            options.push_back(5 + k);
    if (options.empty())
        for (int k = 0; k < colours; ++k)
            if (5 + k != current)
                options.push_back(5 + k);
    return options[static_cast<size_t>(rng.range(0, static_cast<int>(options.size()) - 1))];
}

}  // namespace lab
