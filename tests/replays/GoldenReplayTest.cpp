// One winning session per hand-made level, kept in tests/replays/levelN.json: played back
// through the game's own start-up, each must still win with the score it won with. A change in
// any rule, effect, timing or level file that changes how a level plays shows here first.
//
// The files are golden: rewrite one only in a commit that says why its result had to change.
// To write them again, run the disabled writer below with --gtest_also_run_disabled_tests; it
// lets the bot play each level until it wins and keeps that session. When a rule change moves
// only the results, the disabled rewriter keeps every session's input and stores the result it
// plays to now (it refuses a session that no longer wins).

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/GameOptions.h"
#include "app/Replay.h"
#include "app/ReplaySession.h"
#include "board/Bubble.h"
#include "board/LevelReadFromJson.h"
#include "bot/LevelBot.h"
#include "support/GameHarness.h"

namespace {

namespace fs = std::filesystem;

constexpr int kHandMadeLevels = 24;
constexpr uint64_t kFrameBudget = 60 * 60 * 6;

std::string goldenFile(int level) {
    return std::string(STARPOP_TEST_FIXTURE_DIR) + "/../replays/level" + std::to_string(level) +
           ".json";
}

GameHarness::Options harnessFor(const Replay& replay) {
    GameHarness::Options options;
    options.frameSize = replay.frameSize;
    options.seed = replay.seed;
    return options;
}

// Starts the game as `starpop --headless <args>` would.
bool launch(GameHarness& harness, std::vector<std::string> args) {
    GameOptions options;
    std::vector<std::string_view> views = {"--headless", "--assets", STARPOP_TEST_ASSET_DIR,
                                           "--data", harness.dataDir()};
    for (const std::string& a : args)
        views.push_back(a);
    const auto parsed = options.parseArguments(views);
    EXPECT_TRUE(parsed.run) << parsed.error;
    if (!parsed.run)
        return false;
    options.apply();
    harness.launchGame();
    return true;
}

// Plays `file` to its end; the result the game showed, if it decided a level.
std::optional<Replay::Result> playBack(const std::string& file, const Replay& replay) {
    GameHarness harness(harnessFor(replay));
    if (!launch(harness, {"--replay", file}))
        return std::nullopt;
    harness.step(static_cast<int>(replay.frames));
    EXPECT_TRUE(ReplaySession::isPlaybackFinished());
    std::optional<Replay::Result> result = ReplaySession::result();
    ReplaySession::stop();
    return result;
}

class GoldenReplayTest : public ::testing::TestWithParam<int> {
  protected:
    void TearDown() override {
        ReplaySession::stop();
        LevelReadFromJson::clear();
        Bubble::resetStaticElements();
    }
};

TEST_P(GoldenReplayTest, StillWinsWithTheSameScoreAndBoard) {
    const int level = GetParam();
    const std::string file = goldenFile(level);
    Replay golden;
    std::string error;
    ASSERT_TRUE(golden.readFromFile(file, error)) << file << ": " << error;
    ASSERT_TRUE(golden.result.has_value()) << file << " holds no result";
    ASSERT_TRUE(golden.result->won) << file << " is not a win";
    ASSERT_TRUE(golden.result->boardHash.has_value()) << file << " holds no board hash";
    ASSERT_EQ(golden.result->level, level);
    ASSERT_EQ(golden.level, level);

    const std::optional<Replay::Result> now = playBack(file, golden);
    ASSERT_TRUE(now.has_value()) << "the replay of level " << level << " decided nothing";
    EXPECT_TRUE(now->won) << "level " << level << " is lost now";
    EXPECT_EQ(now->score, golden.result->score) << "level " << level;
    EXPECT_EQ(now->stars, golden.result->stars) << "level " << level;
    EXPECT_EQ(now->boardHash, golden.result->boardHash)
        << "level " << level << ": " << now->describe();
}

INSTANTIATE_TEST_SUITE_P(HandMade, GoldenReplayTest, ::testing::Range(1, kHandMadeLevels + 1),
                         [](const ::testing::TestParamInfo<int>& param) {
                             return "Level" + std::to_string(param.param);
                         });

// Writes tests/replays/levelN.json for every level (or the one STARPOP_GOLDEN_LEVEL names):
// the first session, over a handful of seeds and bot paces, that wins and replays to the same
// result.
TEST(GoldenReplayWriter, DISABLED_WriteWinningReplays) {
    const char* only = std::getenv("STARPOP_GOLDEN_LEVEL");
    for (int level = 1; level <= kHandMadeLevels; ++level) {
        if (only && std::atoi(only) != level)
            continue;
        SCOPED_TRACE("level " + std::to_string(level));
        const std::string scratch =
            (fs::temp_directory_path() / ("starpop-golden-" + std::to_string(level) + ".json"))
                .string();
        bool written = false;
        for (int attempt = 0; attempt < 16 && !written; ++attempt) {
            const uint64_t seed = 100 * static_cast<uint64_t>(level) + attempt;
            LevelBot::Outcome out;
            {
                GameHarness harness;
                if (!launch(harness, {"--level", std::to_string(level), "--seed",
                                      std::to_string(seed), "--record", scratch}))
                    return;
                out = LevelBot::play(harness, kFrameBudget, 30, "", 10 + 2 * attempt);
                ReplaySession::stop();
            }
            if (!out.won)
                continue;
            Replay recorded;
            std::string error;
            ASSERT_TRUE(recorded.readFromFile(scratch, error)) << error;
            const std::optional<Replay::Result> again = playBack(scratch, recorded);
            if (!recorded.result || !again || !(*again == *recorded.result)) {
                ADD_FAILURE() << "seed " << seed << ": the session does not replay to its result";
                continue;
            }
            fs::copy_file(scratch, goldenFile(level), fs::copy_options::overwrite_existing);
            std::printf("level %2d: seed %llu, %d shots, score %d, %d stars -> %s\n", level,
                        static_cast<unsigned long long>(seed), out.shots, recorded.result->score,
                        recorded.result->stars, goldenFile(level).c_str());
            written = true;
        }
        EXPECT_TRUE(written) << "the bot won no session of level " << level;
        fs::remove(scratch);
    }
}

// Stores in each golden file (or the one STARPOP_GOLDEN_LEVEL names) the result its input plays
// to now; the touches stay as recorded.
TEST(GoldenReplayWriter, DISABLED_RewriteResults) {
    const char* only = std::getenv("STARPOP_GOLDEN_LEVEL");
    for (int level = 1; level <= kHandMadeLevels; ++level) {
        if (only && std::atoi(only) != level)
            continue;
        SCOPED_TRACE("level " + std::to_string(level));
        const std::string file = goldenFile(level);
        Replay golden;
        std::string error;
        ASSERT_TRUE(golden.readFromFile(file, error)) << error;
        const std::optional<Replay::Result> now = playBack(file, golden);
        LevelReadFromJson::clear();
        Bubble::resetStaticElements();
        if (!now || !now->won) {
            ADD_FAILURE() << "the session no longer wins; record it again with the writer";
            continue;
        }
        golden.result = now;
        ASSERT_TRUE(golden.writeToFile(file, error)) << error;
        std::printf("level %2d: score %d, %d stars -> %s\n", level, now->score, now->stars,
                    file.c_str());
    }
}

}  // namespace
