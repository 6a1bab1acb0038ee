// A fast sample of the shipped levels played to a decision: for each planet and game type the
// first level there is, by the greedy bot on two seeds, headless through the game's touches.
// The whole set over many seeds is `levellab report`, not part of CI.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <tuple>

#include "board/LevelReadFromJson.h"
#include "levellab/Curve.h"
#include "levellab/Runner.h"

namespace {

struct Found {
    int level = 0;
    std::string text;
};

// The first shipped level of the planet with that type, reading the copied asset folder.
Found firstOf(int planet, int type) {
    for (int level = (planet - 1) * lab::kLevelsPerPlanet + 1;
         level <= planet * lab::kLevelsPerPlanet; ++level) {
        std::ifstream in(std::string(STARPOP_TEST_ASSET_DIR) + "/levelData/levelData" +
                             std::to_string(level) + ".json",
                         std::ios::binary);
        if (!in)
            continue;
        std::ostringstream s;
        s << in.rdbuf();
        if (LevelReadFromJson::readFromText(s.str(), "sample") &&
            LevelReadFromJson::levelType == type) {
            LevelReadFromJson::clear();
            return {level, s.str()};
        }
    }
    LevelReadFromJson::clear();
    return {};
}

class LevelSampleTest : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(LevelSampleTest, TheBotPlaysItToADecisionOnTwoSeeds) {
    const auto [planet, type] = GetParam();
    const Found found = firstOf(planet, type);
    if (!found.level)
        GTEST_SKIP() << "no level of type " << type << " on planet " << planet << " yet";
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE("level " + std::to_string(found.level) + " run " + std::to_string(run));
        const lab::RunResult r =
            lab::playOnce(found.text, found.level, lab::runSeed(found.level, run),
                          lab::Player::Greedy, {STARPOP_TEST_ASSET_DIR, "", 540, 960});
        EXPECT_TRUE(r.decided) << "after " << r.frames << " frames and " << r.shots << " moves";
        EXPECT_GT(r.shots, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(OnePerPlanetAndType, LevelSampleTest,
                         ::testing::Combine(::testing::Range(1, 7), ::testing::Range(1, 4)),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& param) {
                             return "Planet" + std::to_string(std::get<0>(param.param)) + "Type" +
                                    std::to_string(std::get<1>(param.param));
                         });

}  // namespace
