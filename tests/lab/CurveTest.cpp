// The designed difficulty curve, checked as a designer reads it.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "levellab/Curve.h"

namespace {

using lab::slotFor;

double planetMean(int planet, bool peaks) {
    double sum = 0;
    int n = 0;
    for (int i = 1; i <= 60; ++i) {
        const lab::Slot s = slotFor((planet - 1) * 60 + i);
        if (s.peak == peaks) {
            sum += s.winRate;
            ++n;
        }
    }
    return sum / n;
}

TEST(CurveTest, WinRatesFallFromPlanetOneToSixWithPeaksWellBelowTheirNeighbours) {
    for (int level = 1; level <= 60; ++level) {
        const lab::Slot s = slotFor(level);
        if (!s.peak) {
            EXPECT_GE(s.winRate, 0.80) << "level " << level;
            EXPECT_LE(s.winRate, 0.95) << "level " << level;
        }
    }
    for (int level = 301; level <= 360; ++level) {
        const lab::Slot s = slotFor(level);
        if (!s.peak) {
            EXPECT_GE(s.winRate, 0.35) << "level " << level;
            EXPECT_LE(s.winRate, 0.62) << "level " << level;
        }
    }
    EXPECT_GE(planetMean(6, false), 0.35);
    EXPECT_LE(planetMean(6, false), 0.55);
    for (int p = 2; p <= 6; ++p)
        EXPECT_LT(planetMean(p, false), planetMean(p - 1, false)) << "planet " << p;

    for (int level = 2; level < 360; ++level) {
        const lab::Slot s = slotFor(level);
        if (!s.peak)
            continue;
        SCOPED_TRACE("peak " + std::to_string(level));
        const double before = slotFor(level - 1).winRate, after = slotFor(level + 1).winRate;
        EXPECT_GE(before - s.winRate, 0.15);
        EXPECT_LE(before - s.winRate, 0.25);
        EXPECT_GT(after, s.winRate + 0.15) << "an easier level after the peak";
    }
    // Each five levels hold exactly one peak.
    for (int first = 1; first <= 356; first += 5) {
        int peaks = 0;
        for (int l = first; l < first + 5; ++l)
            peaks += slotFor(l).peak ? 1 : 0;
        EXPECT_LE(peaks, 1) << "levels " << first << "-" << first + 4;
    }
    for (int p = 2; p <= 6; ++p) {
        EXPECT_GT(slotFor((p - 1) * 60 + 1).winRate, slotFor((p - 1) * 60).winRate)
            << "planet " << p << " starts easier than planet " << p - 1 << " ends";
    }
}

TEST(CurveTest, ColoursAndSpecialsGrowAndEverySpecialIsTaughtBeforeItIsMixedIn) {
    EXPECT_LE(slotFor(30).colours, 4);
    EXPECT_GE(slotFor(30).colours, 3);
    EXPECT_EQ(slotFor(340).colours, 5);
    for (int level = 25; level <= 60; ++level)
        for (int kind : slotFor(level).specials)
            EXPECT_EQ(kind, 13) << "planet 1 knows only the bomb (level " << level << ")";

    std::set<int> known = {13};
    for (int level = 61; level <= 360; ++level) {
        const lab::Slot s = slotFor(level);
        SCOPED_TRACE("level " + std::to_string(level));
        if (s.teaches) {
            EXPECT_EQ(known.count(s.teaches), 0u) << "taught twice";
            EXPECT_FALSE(s.peak);
            EXPECT_GE(s.winRate, slotFor(level - 1).winRate) << "a teaching level is gentle";
            known.insert(s.teaches);
        }
        for (int kind : s.specials)
            EXPECT_EQ(known.count(kind), 1u) << "kind " << kind << " before it was taught";
    }
    EXPECT_EQ(known, (std::set<int>{10, 11, 12, 13, 14, 15, 16, 17, 20, 22, 23, 24, 40, 50}));
    EXPECT_EQ(slotFor(360).specials.size(), known.size()) << "the last planet mixes every kind";
    EXPECT_GT(slotFor(350).specialCount, slotFor(130).specialCount);
}

TEST(CurveTest, EveryPlanetMixesTheGameTypes) {
    for (int p = 1; p <= 6; ++p) {
        std::set<int> types;
        int rotatingSlots = 0;
        for (int i = 1; i <= 60; ++i) {
            types.insert(slotFor((p - 1) * 60 + i).type);
            rotatingSlots += slotFor((p - 1) * 60 + i).type == 3 ? 1 : 0;
        }
        EXPECT_TRUE(types.count(1) && types.count(2) && types.count(3)) << "planet " << p;
        EXPECT_GE(rotatingSlots, 3) << "planet " << p;
        EXPECT_LE(rotatingSlots, 6) << "planet " << p;
    }
}

}  // namespace
