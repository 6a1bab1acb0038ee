#include <gtest/gtest.h>

#include "engine/core/Clock.h"

using engine::Clock;

namespace {

TEST(Clock, VirtualTimeMovesOnlyWhenAdvanced) {
    Clock& clock = Clock::instance();
    clock.useVirtualTime(10.0);
    EXPECT_TRUE(clock.isVirtual());
    EXPECT_EQ(clock.now(), 10.0);
    EXPECT_EQ(clock.now(), 10.0);
    clock.advance(0.5);
    EXPECT_EQ(clock.now(), 10.5);
    clock.advance(-3.0);  // refused: time never goes back
    EXPECT_EQ(clock.now(), 10.5);
    EXPECT_EQ(clock.wallSeconds(), Clock::kVirtualEpoch + 10);

    clock.useRealTime();
    EXPECT_FALSE(clock.isVirtual());
    const double a = clock.now();
    EXPECT_GE(a, 10.5) << "switching back to real time must not jump backwards";
    EXPECT_GE(clock.now(), a);
    EXPECT_GT(clock.wallSeconds(), Clock::kVirtualEpoch);
}

}  // namespace
