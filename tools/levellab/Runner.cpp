#include "levellab/Runner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "app/Loading.h"
#include "board/Bubble.h"
#include "board/LevelReadFromJson.h"
#include "bot/GameHarness.h"
#include "bot/LevelBot.h"
#include "engine/audio/AudioEngine.h"
#include "engine/render/AnimationCache.h"
#include "engine/render/SpriteFrameCache.h"
#include "gameplay/HelloWorld.h"
#include "gameplay/RotateLevel.h"
#include "gameplay/ScrollLevel.h"

namespace lab {

// Later games keep the caches (GameHarness::Options::keepCaches).
void loadGameSheets() {
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    if (frames->findSpriteFrame("0.png"))
        return;
    for (const Loading::SpriteSheet& sheet : Loading::kSpriteSheets)
        frames->addSpriteFramesWithFile(sheet.frames, sheet.image);
    engine::AnimationCache::getInstance()->addAnimationsWithFile(Loading::kAnimationFile);
}

const char* playerName(Player player) {
    return player == Player::Greedy ? "greedy" : "human-like";
}

uint64_t runSeed(int level, int run) {
    return 0x5EEDull + static_cast<uint64_t>(level) * 104729ull +
           static_cast<uint64_t>(run) * 7919ull;
}

RunResult playOnce(const std::string& text, int level, uint64_t seed, Player player,
                   const PlaySettings& settings) {
    RunResult result;
    GameHarness::Options options;
    options.seed = seed;
    options.keepCaches = true;
    if (!settings.assetDir.empty())
        options.assetRoot = settings.assetDir;
    if (!settings.screenshotDir.empty())
        options.frameSize = {static_cast<float>(settings.screenshotWidth),
                             static_cast<float>(settings.screenshotHeight)};
    GameHarness harness(options);
    engine::AudioEngine::getInstance()->setMuted(true);
    loadGameSheets();

    if (!LevelReadFromJson::readFromText(text, "level " + std::to_string(level)))
        return result;
    Bubble::resetStaticElements();
    const int type = LevelReadFromJson::levelType;
    const int moves = LevelReadFromJson::totalMoves;
    engine::RefPtr<engine::Scene> scene;
    if (type == Level::CLEAR_TOP || type == Level::FREE_KITTY)
        scene = ScrollLevel::createScene(type, level);
    else if (type == Level::ROTATING)
        scene = RotateLevel::createScene(type, level);
    if (!scene) {
        LevelReadFromJson::clear();
        return result;
    }
    harness.runScene(scene);

    LevelBot bot(player == Player::Greedy ? LevelBot::Style::greedy()
                                          : LevelBot::Style::humanLike(seed));
    // The pace between shots differs from game to game, as a person's does; the cannon deals by
    // the clock, so this alone gives other games.
    const int patience = 8 + static_cast<int>(seed % 9);
    std::string prefix;
    if (!settings.screenshotDir.empty()) {
        std::filesystem::create_directories(settings.screenshotDir);
        prefix = (std::filesystem::path(settings.screenshotDir) /
                  ("level" + std::to_string(level) + "-seed" + std::to_string(seed) + "-"))
                     .string();
    }
    // Far more than any game needs; a game that never ends shows as undecided.
    const uint64_t budget = static_cast<uint64_t>(moves) * 240 + 60 * 30;
    const LevelBot::Outcome out = bot.run(harness, budget, 0, prefix, patience);
    result.decided = out.decided;
    result.won = out.won;
    result.shots = out.movesUsed;
    result.score = out.score;
    result.stars = out.stars;
    result.frames = out.frames;
    LevelReadFromJson::clear();
    Bubble::resetStaticElements();
    return result;
}

Figures playMany(const std::string& text, int level, int runs, Player player,
                 const PlaySettings& settings, int firstRun) {
    Figures f;
    double shots = 0, winShots = 0, stars = 0, winScore = 0;
    for (int i = 0; i < runs; ++i) {
        const RunResult r = playOnce(text, level, runSeed(level, firstRun + i), player, settings);
        f.results.push_back(r);
        ++f.runs;
        shots += r.shots;
        stars += r.stars;
        if (!r.decided)
            ++f.undecided;
        if (r.won) {
            ++f.wins;
            winShots += r.shots;
            winScore += r.score;
        }
    }
    if (f.runs) {
        f.meanShots = shots / f.runs;
        f.meanStars = stars / f.runs;
    }
    if (f.wins) {
        f.meanWinShots = winShots / f.wins;
        f.meanWinScore = winScore / f.wins;
    }
    return f;
}

bool starScoresFrom(const Figures& figures, int out[3]) {
    std::vector<int> wins;
    for (const RunResult& r : figures.results)
        if (r.won)
            wins.push_back(r.score);
    if (wins.empty())
        return false;
    std::sort(wins.begin(), wins.end());
    auto quantile = [&](double q) {
        const double at = q * static_cast<double>(wins.size() - 1);
        const size_t lo = static_cast<size_t>(at);
        const size_t hi = std::min(lo + 1, wins.size() - 1);
        return wins[lo] + (wins[hi] - wins[lo]) * (at - static_cast<double>(lo));
    };
    auto tens = [](double v) { return static_cast<int>(std::floor(v / 10.0)) * 10; };
    // One star for any win; two for an ordinary one (below the median); three for the best
    // fifth of the games.
    out[0] = std::max(10, tens(wins.front() * 0.6));
    out[1] = std::max(out[0] + 10, tens(quantile(0.35)));
    out[2] = std::max(out[1] + 10, tens(quantile(0.8)));
    return true;
}

Calibration calibrate(LevelDraft draft, const Slot& slot, int runs, const PlaySettings& settings,
                      bool verbose) {
    Calibration cal;
    constexpr int kMinMoves = 8, kMaxMoves = 70;
    // A generous budget first: the shots each game's win takes. A game with more moves plays
    // exactly like one with fewer until the fewer run out, so these give the win rate of every
    // budget at once.
    draft.moves = kMaxMoves;
    draft.stars[0] = draft.stars[1] = draft.stars[2] = 0;
    const Figures open =
        playMany(toFileText(draft), draft.level, runs, Player::HumanLike, settings);
    if (open.undecided > 0) {
        cal.why = std::to_string(open.undecided) + " games undecided";
        return cal;
    }
    std::vector<int> winShots;
    for (const RunResult& r : open.results)
        if (r.won)
            winShots.push_back(r.shots);
    auto rateAt = [&](int moves) {
        int n = 0;
        for (int s : winShots)
            n += s <= moves ? 1 : 0;
        return static_cast<double>(n) / runs;
    };
    if (rateAt(kMaxMoves) < slot.bandLow) {
        cal.why = "too hard: " + std::to_string(static_cast<int>(rateAt(kMaxMoves) * 100)) +
                  " % with " + std::to_string(kMaxMoves) + " moves";
        return cal;
    }
    int moves = kMaxMoves;
    double bestMiss = 1e9;
    for (int m = kMinMoves; m <= kMaxMoves; ++m) {
        const double miss = std::fabs(rateAt(m) - slot.winRate);
        if (miss < bestMiss - 1e-9) {
            bestMiss = miss;
            moves = m;
        }
    }
    if (rateAt(kMinMoves) > slot.bandHigh) {
        cal.why = "too easy: " + std::to_string(static_cast<int>(rateAt(kMinMoves) * 100)) +
                  " % with " + std::to_string(kMinMoves) + " moves";
        return cal;
    }
    // The check: the budget played as it will ship (the end of a game changes with it: the
    // waiting bubble, the bonus bubbles).
    for (int tries = 0; tries < 4; ++tries) {
        draft.moves = moves;
        cal.human = playMany(toFileText(draft), draft.level, runs, Player::HumanLike, settings);
        const double rate = cal.human.winRate();
        if (verbose)
            std::fprintf(stderr,
                         "levellab: level %d: %d moves, human-like wins %.0f %% (band %.0f-%.0f)\n",
                         draft.level, moves, rate * 100, slot.bandLow * 100, slot.bandHigh * 100);
        if (cal.human.undecided > 0) {
            cal.why = "games undecided at the chosen budget";
            return cal;
        }
        if (rate < slot.bandLow - 1e-9 && moves < kMaxMoves)
            ++moves;
        else if (rate > slot.bandHigh + 1e-9 && moves > kMinMoves)
            --moves;
        else
            break;
    }
    const double rate = cal.human.winRate();
    if (rate < slot.bandLow - 0.05 || rate > slot.bandHigh + 0.05) {
        cal.why = "no budget in the band";
        return cal;
    }
    cal.moves = draft.moves;
    if (!starScoresFrom(cal.human, cal.stars)) {
        cal.why = "no win to set stars from";
        return cal;
    }
    cal.ok = true;
    return cal;
}

}  // namespace lab
