#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <vector>

#include "engine/core/Random.h"

using engine::Random;

namespace {

TEST(Random, SameSeedSameSequenceAcrossInstancesAndReseeding) {
    Random a(42);
    Random b(42);
    std::vector<int> first;
    for (int i = 0; i < 100; ++i)
        first.push_back(a.nextInt(0, 1000));
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(b.nextInt(0, 1000), first[i]) << "draw " << i;
    a.seed(42);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(a.nextInt(0, 1000), first[i]) << "draw " << i << " after reseed";
    Random c(43);
    int same = 0;
    for (int i = 0; i < 100; ++i)
        same += c.nextInt(0, 1000) == first[i];
    EXPECT_LT(same, 10) << "a different seed should give a different sequence";
}

// Replays recorded with a seed depend on this exact sequence; change it only on purpose.
TEST(Random, SeedOneSequenceIsPinned) {
    Random r(1);
    std::vector<int> got;
    for (int i = 0; i < 8; ++i)
        got.push_back(r.nextInt(0, 99));
    const std::vector<int> golden = {57, 22, 0, 83, 71, 62, 86, 29};
    EXPECT_EQ(got, golden);
}

TEST(Random, IntegersStayInTheClosedRangeAndReachBothEnds) {
    struct Case {
        const char* name;
        int min, max;
    };
    const Case cases[] = {
        {"single value", 7, 7}, {"small", 3, 5},        {"reversed bounds", 5, 3},
        {"negative", -4, -1},   {"across zero", -2, 2}, {"whole int range", INT_MIN, INT_MAX},
    };
    Random r(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int lo = std::min(c.min, c.max);
        const int hi = std::max(c.min, c.max);
        bool sawLo = false;
        bool sawHi = false;
        for (int i = 0; i < 2000; ++i) {
            const int v = r.nextInt(c.min, c.max);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            sawLo = sawLo || v == lo;
            sawHi = sawHi || v == hi;
        }
        if (static_cast<long long>(hi) - lo < 100) {
            EXPECT_TRUE(sawLo);
            EXPECT_TRUE(sawHi);
        }
    }
}

TEST(Random, IntegersAreEvenlySpread) {
    Random r(3);
    constexpr int kDraws = 90000;
    std::map<int, int> counts;
    for (int i = 0; i < kDraws; ++i)
        ++counts[r.nextInt(0, 8)];
    ASSERT_EQ(counts.size(), 9u);
    double chi2 = 0;
    for (const auto& [value, n] : counts) {
        const double expected = kDraws / 9.0;
        chi2 += (n - expected) * (n - expected) / expected;
    }
    // 8 degrees of freedom: 26.1 is the 0.1 % tail.
    EXPECT_LT(chi2, 26.1);
}

TEST(Random, FloatsStayInTheClosedRange) {
    struct Case {
        const char* name;
        float min, max;
    };
    const Case cases[] = {{"unit", 0.f, 1.f},
                          {"reversed", 2.f, -2.f},
                          {"degenerate", 0.5f, 0.5f},
                          {"wide", -1e6f, 1e6f}};
    Random r(11);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float lo = std::min(c.min, c.max);
        const float hi = std::max(c.min, c.max);
        double sum = 0;
        for (int i = 0; i < 5000; ++i) {
            const float v = r.nextFloat(c.min, c.max);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            sum += v;
        }
        EXPECT_NEAR(sum / 5000, (lo + hi) / 2.0, (hi - lo) * 0.02 + 1e-6);
    }
}

}  // namespace

namespace {

// The shuffle is the engine's own, so a seed deals the same order on every standard library:
// the order for seed 1 is pinned, every permutation of three is reachable and about as likely,
// and nothing is lost or duplicated.
TEST(Random, ShuffleIsPinnedUniformAndAPermutation) {
    Random pinned(1);
    std::vector<int> order = {0, 1, 2, 3, 4, 5, 6, 7};
    pinned.shuffle(order.begin(), order.end());
    // Replays depend on this order; change it only on purpose.
    EXPECT_EQ(order, (std::vector<int>{7, 0, 1, 4, 3, 2, 6, 5}));

    Random r(7);
    std::map<std::vector<int>, int> seen;
    constexpr int kRounds = 60000;
    for (int i = 0; i < kRounds; ++i) {
        std::vector<int> v = {0, 1, 2};
        r.shuffle(v.begin(), v.end());
        ++seen[v];
    }
    ASSERT_EQ(seen.size(), 6u);
    for (const auto& [permutation, count] : seen)
        EXPECT_NEAR(count, kRounds / 6, kRounds / 60)
            << permutation[0] << permutation[1] << permutation[2];

    std::vector<int> none;
    r.shuffle(none.begin(), none.end());
    std::vector<int> one = {5};
    r.shuffle(one.begin(), one.end());
    EXPECT_EQ(one, std::vector<int>{5});
}

}  // namespace
