#include "levellab/Curve.h"

#include <algorithm>
#include <array>

namespace lab {

namespace {

struct Planet {
    // Win rate of the ordinary level at the first and the last slot of the planet.
    double first, last;
    int minColours, maxColours;
    int minRows, maxRows;
    // Specials new on this planet, in the order they are introduced.
    std::vector<int> introduces;
    int specialsAtStart, specialsAtEnd;
    int maxGoals;
};

// File values: 13 bomb, 11 hidden, 17 wood, 20 row eliminator, 22 rainbow, 10 hurdle, 23
// question, 50 freezed (50-54 by colour), 14 zombie, 24 bonus, 15 gear, 40 spelled, 12 anchor,
// 16 burst. A level file holds at most five colours (values 5-9), so planets 5 and 6 get their
// extra difficulty from specials, goals and taller boards instead of a sixth colour.
const std::array<Planet, 6> kPlanets = {{
    {0.885, 0.83, 3, 4, 6, 9, {13}, 0, 2, 2},
    {0.87, 0.75, 4, 4, 7, 10, {11, 17, 20, 22}, 2, 4, 3},
    {0.79, 0.67, 4, 5, 8, 11, {10, 23, 50, 14, 24}, 3, 6, 3},
    {0.71, 0.59, 5, 5, 8, 12, {15, 40, 12}, 4, 7, 4},
    {0.63, 0.51, 5, 5, 9, 12, {16}, 5, 7, 4},
    {0.55, 0.43, 5, 5, 9, 12, {}, 6, 8, 4},
}};

// Where in a planet the new specials are taught: spread over the first two thirds.
int introductionIndex(size_t k, size_t count) {
    return 3 + static_cast<int>(k * 36 / std::max<size_t>(count, 1));
}

}  // namespace

std::string specialName(int v) {
    switch (v) {
        case 10:
            return "hurdle";
        case 11:
            return "hidden";
        case 12:
            return "anchor";
        case 13:
            return "bomb";
        case 14:
            return "zombie";
        case 15:
            return "gear";
        case 16:
            return "burst";
        case 17:
            return "wood";
        case 20:
            return "row eliminator";
        case 22:
            return "rainbow";
        case 23:
            return "question";
        case 24:
            return "bonus";
        case 30:
            return "kitty cage";
        case 31:
            return "hexagon cage";
        case 32:
            return "reaper cell";
        case 33:
            return "base cage";
        case 40:
            return "spelled";
        case 50:
            return "freezed";
        default:
            return "kind " + std::to_string(v);
    }
}

Slot slotFor(int level) {
    Slot s;
    s.level = std::clamp(level, 1, kLevelCount);
    s.planet = (s.level - 1) / kLevelsPerPlanet + 1;
    s.index = (s.level - 1) % kLevelsPerPlanet + 1;
    const Planet& p = kPlanets[static_cast<size_t>(s.planet - 1)];
    const double t = (s.index - 1) / 59.0;

    // The sawtooth: in every five levels the fourth is the peak and the fifth a breather.
    const int phase = (s.index - 1) % 5;
    static constexpr std::array<double, 5> kOffset = {0.03, 0.0, -0.03, -0.19, 0.06};
    s.peak = phase == 3;
    s.winRate = std::clamp(p.first + (p.last - p.first) * t + kOffset[static_cast<size_t>(phase)],
                           0.2, 0.97);
    s.bandLow = s.winRate - 0.05;
    s.bandHigh = s.winRate + 0.05;

    // Types: rotating boards a few per planet (index 8, 23, 38, 53), free-the-kitty every third
    // level, clear-the-top the rest.
    if (s.index % 15 == 8)
        s.type = 3;
    else
        s.type = s.index % 3 == 2 ? 2 : 1;

    s.colours = p.minColours + static_cast<int>(t * (p.maxColours - p.minColours + 1) - 1e-9);
    s.colours = std::clamp(s.colours + (s.peak ? 1 : 0), p.minColours, p.maxColours);
    s.minRows = p.minRows + (s.peak ? 1 : 0);
    s.maxRows = p.maxRows + (s.peak ? 1 : 0);

    // Specials: everything earlier planets introduced, plus this planet's as they are taught.
    for (int q = 0; q < s.planet - 1; ++q)
        for (int v : kPlanets[static_cast<size_t>(q)].introduces)
            s.specials.push_back(v);
    for (size_t k = 0; k < p.introduces.size(); ++k) {
        // Planet 1's bomb is known from the hand-made levels; it grows from level 26 on.
        const int at = s.planet == 1 ? 26 : introductionIndex(k, p.introduces.size());
        if (s.index == at)
            s.teaches = p.introduces[k];
        if (s.index >= at)
            s.specials.push_back(p.introduces[k]);
    }
    s.specialCount =
        s.specials.empty()
            ? 0
            : p.specialsAtStart + static_cast<int>(t * (p.specialsAtEnd - p.specialsAtStart) + 0.5);
    if (s.peak)
        s.specialCount += 2;
    if (s.teaches) {
        // A teaching level is gentle: the new bubble and little else.
        s.specialCount = 2;
        s.winRate = std::min(0.95, std::max(s.winRate, p.first + 0.05));
        s.bandLow = s.winRate - 0.05;
        s.bandHigh = s.winRate + 0.05;
        s.peak = false;
        s.colours = p.minColours;
    }

    // Goals.
    if (s.type == 2) {
        s.goals = 1 + static_cast<int>(t * p.maxGoals + (s.peak ? 1 : 0));
        s.goals = std::clamp(s.goals, 1, p.maxGoals);
        s.cageKinds = {30};
        if (s.planet >= 4)
            s.cageKinds.push_back(31);
        if (s.planet >= 5)
            s.cageKinds.push_back(33);
    } else if (s.type == 1 && s.planet >= 5 && s.index % 10 == 7) {
        s.reapers = true;
        s.goals = 2;
    }
    return s;
}

}  // namespace lab
