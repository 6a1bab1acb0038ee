// levellab: the level designer's workbench. Makes boards for slots of the difficulty curve,
// plays level files headless with the game's own rules, sets their move budgets and star
// scores from the players' games, builds the whole set and reports on it.

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "levellab/Curve.h"
#include "levellab/Generator.h"
#include "levellab/Report.h"
#include "levellab/Runner.h"

namespace fs = std::filesystem;
using namespace lab;

namespace {

// --key value and --flag arguments after the command; positional ones in order.
struct Args {
    std::map<std::string, std::string> values;
    std::vector<std::string> positional;
    bool has(const std::string& k) const { return values.count(k) > 0; }
    std::string get(const std::string& k, const std::string& fallback = "") const {
        const auto it = values.find(k);
        return it == values.end() ? fallback : it->second;
    }
    std::optional<long long> number(const std::string& k) const {
        const auto it = values.find(k);
        if (it == values.end())
            return std::nullopt;
        char* end = nullptr;
        const long long v = std::strtoll(it->second.c_str(), &end, 10);
        if (it->second.empty() || *end)
            return std::nullopt;
        return v;
    }
};

// Report games start at this run number; calibration plays runs from 0.
constexpr int kReportFirstRun = 1000;

const std::vector<std::string> kFlags = {"--help", "--write", "--quiet", "--no-sheets"};

bool parse(int argc, char** argv, int from, Args& args, std::string& error) {
    for (int i = from; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--", 0) == 0) {
            if (std::find(kFlags.begin(), kFlags.end(), a) != kFlags.end()) {
                args.values[a] = "1";
                continue;
            }
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            args.values[a] = argv[++i];
        } else {
            args.positional.push_back(a);
        }
    }
    return true;
}

int numberOr(const Args& args, const std::string& key, int fallback, int lo, int hi, bool& ok) {
    if (!args.has(key))
        return fallback;
    const auto v = args.number(key);
    if (!v || *v < lo || *v > hi) {
        std::fprintf(stderr, "levellab: %s wants a whole number from %d to %d\n", key.c_str(), lo,
                     hi);
        ok = false;
        return fallback;
    }
    return static_cast<int>(*v);
}

bool readText(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

bool writeText(const std::string& path, const std::string& text) {
    const fs::path p(path);
    if (p.has_parent_path())
        fs::create_directories(p.parent_path());
    // Write beside and rename, so a cut-off run never leaves half a level file.
    const std::string temp = path + ".part";
    {
        std::ofstream out(temp, std::ios::binary);
        if (!(out << text))
            return false;
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    return !ec;
}

// The source tree's level folder: assets/levelData next to tools/.
std::string defaultLevelDir() {
    return std::string(STARPOP_SOURCE_DIR) + "/assets/levelData";
}

std::string levelPath(const std::string& dir, int level) {
    return dir + "/levelData" + std::to_string(level) + ".json";
}

PlaySettings settingsFrom(const Args& args) {
    PlaySettings s;
    s.assetDir = args.get("--assets");
    s.screenshotDir = args.get("--screenshots");
    return s;
}

const char* kCommonHelp = "  --assets DIR   the generated asset folder (default: the build's)\n";

// ---- generate -------------------------------------------------------------------------------

int cmdGenerate(const Args& args) {
    if (args.has("--help")) {
        std::printf(
            "usage: levellab generate --level N [--seed S] [--moves M] [--out FILE]\n"
            "       levellab generate --planet P --slot I [...]\n\n"
            "Makes a board for a slot of the designed curve (level N, or slot I of planet P):\n"
            "its game type, rows, colours, special bubbles, cages and kitties follow the slot;\n"
            "a rotating slot gets one cluster round an anchor in the middle, where the kitty\n"
            "is held, in one of six symmetric shapes. The seed picks the board. Prints the\n"
            "level file, or writes it to FILE. The move budget is a first guess (--moves sets\n"
            "it); `calibrate` sets the real one.\n");
        return 0;
    }
    bool ok = true;
    int level = numberOr(args, "--level", 0, 1, kLevelCount, ok);
    const int planet = numberOr(args, "--planet", 0, 1, 6, ok);
    const int index = numberOr(args, "--slot", 0, 1, kLevelsPerPlanet, ok);
    const int seed = numberOr(args, "--seed", 1, 0, 1 << 30, ok);
    if (!ok)
        return 2;
    if (!level && planet && index)
        level = (planet - 1) * kLevelsPerPlanet + index;
    if (!level) {
        std::fprintf(stderr, "levellab generate: give --level N or --planet P --slot I\n");
        return 2;
    }
    const Slot slot = slotFor(level);
    LevelDraft draft = generate(slot, static_cast<uint64_t>(seed));
    draft.moves = numberOr(args, "--moves", 20 + slot.goals * 4 + slot.planet * 2, 1, 500, ok);
    if (!ok)
        return 2;
    const std::string fault = checkDraft(draft);
    if (!fault.empty()) {
        std::fprintf(stderr, "levellab generate: level %d: %s\n", level, fault.c_str());
        return 1;
    }
    const std::string text = toFileText(draft);
    if (args.has("--out")) {
        if (!writeText(args.get("--out"), text)) {
            std::fprintf(stderr, "levellab generate: cannot write %s\n", args.get("--out").c_str());
            return 1;
        }
        std::fprintf(stderr, "level %d (planet %d slot %d, %s, %s): %s\n", level, slot.planet,
                     slot.index, draft.shape.c_str(), draft.palette.c_str(),
                     args.get("--out").c_str());
    } else {
        std::fputs(text.c_str(), stdout);
    }
    return 0;
}

// ---- play -----------------------------------------------------------------------------------

bool loadLevel(const std::string& path, LevelDraft& draft, std::string& text) {
    if (!readText(path, text)) {
        std::fprintf(stderr, "levellab: cannot read %s\n", path.c_str());
        return false;
    }
    if (!fromFileText(text, path, draft)) {
        std::fprintf(stderr, "levellab: %s is not a level the game can read\n", path.c_str());
        return false;
    }
    return true;
}

// "levelData37.json" gives 37; anything else 0.
int levelFromName(const std::string& path) {
    const std::string name = fs::path(path).filename().string();
    int n = 0;
    if (std::sscanf(name.c_str(), "levelData%d.json", &n) == 1)
        return n;
    return 0;
}

int cmdPlay(const Args& args) {
    if (args.has("--help")) {
        std::printf(
            "usage: levellab play FILE [--runs N] [--first K] [--player greedy|human|both]\n"
            "                          [--level N] [--screenshots DIR]\n\n"
            "Plays the level file N times (default 10) headless, each game with its own seed,\n"
            "through the game's touches, and prints per game: won or lost, shots used, score,\n"
            "stars and frames; then the win rate. --player picks the greedy bot or the\n"
            "human-like player (default both). --screenshots keeps the board before every\n"
            "shot. --first K starts at run K (the same games as in a longer list). --level is\n"
            "the level number the game is told (default from the name).\n%s",
            kCommonHelp);
        return 0;
    }
    if (args.positional.size() != 1) {
        std::fprintf(stderr, "levellab play: give one level file (see --help)\n");
        return 2;
    }
    bool ok = true;
    const int runs = numberOr(args, "--runs", 10, 1, 100000, ok);
    const int level = numberOr(args, "--level", std::max(1, levelFromName(args.positional[0])), 1,
                               kLevelCount, ok);
    const int first = numberOr(args, "--first", 1, 1, 1000000, ok) - 1;
    const std::string who = args.get("--player", "both");
    if (who != "greedy" && who != "human" && who != "both") {
        std::fprintf(stderr, "levellab play: --player is greedy, human or both\n");
        return 2;
    }
    if (!ok)
        return 2;
    LevelDraft draft;
    std::string text;
    if (!loadLevel(args.positional[0], draft, text))
        return 1;
    std::vector<Player> players;
    if (who != "human")
        players.push_back(Player::Greedy);
    if (who != "greedy")
        players.push_back(Player::HumanLike);
    const PlaySettings settings = settingsFrom(args);
    for (Player player : players) {
        const Figures f = playMany(text, level, runs, player, settings, first);
        for (size_t i = 0; i < f.results.size(); ++i) {
            const RunResult& r = f.results[i];
            std::printf("%-10s run %3zu: %-9s shots %2d  score %6d  stars %d  frames %llu\n",
                        playerName(player), first + i + 1,
                        !r.decided ? "UNDECIDED"
                        : r.won    ? "won"
                                   : "lost",
                        r.shots, r.score, r.stars, static_cast<unsigned long long>(r.frames));
        }
        std::printf("%-10s: won %d of %d (%.0f %%), %.1f shots, %.2f stars, %d undecided\n",
                    playerName(player), f.wins, f.runs, f.winRate() * 100, f.meanShots, f.meanStars,
                    f.undecided);
    }
    return 0;
}

// ---- calibrate ------------------------------------------------------------------------------

int cmdCalibrate(const Args& args) {
    if (args.has("--help")) {
        std::printf(
            "usage: levellab calibrate FILE [--level N] [--runs N] [--write]\n\n"
            "Finds the move budget that puts the human-like player's win rate in the band the\n"
            "level's slot on the curve asks for (--level, default from the file name), and star\n"
            "scores from its games (an ordinary win two stars, a good game three). Prints them;\n"
            "--write puts them into the file. Runs per trial: default 20.\n%s",
            kCommonHelp);
        return 0;
    }
    if (args.positional.size() != 1) {
        std::fprintf(stderr, "levellab calibrate: give one level file (see --help)\n");
        return 2;
    }
    bool ok = true;
    const int runs = numberOr(args, "--runs", 20, 2, 100000, ok);
    const int level =
        numberOr(args, "--level", levelFromName(args.positional[0]), 1, kLevelCount, ok);
    if (!ok)
        return 2;
    if (!level) {
        std::fprintf(stderr, "levellab calibrate: give --level N (the slot on the curve)\n");
        return 2;
    }
    LevelDraft draft;
    std::string text;
    if (!loadLevel(args.positional[0], draft, text))
        return 1;
    draft.level = level;
    const Slot slot = slotFor(level);
    const Calibration cal = calibrate(draft, slot, runs, settingsFrom(args), !args.has("--quiet"));
    if (!cal.ok) {
        std::printf("level %d: not calibrated: %s\n", level, cal.why.c_str());
        return 1;
    }
    std::printf("level %d: %d moves (human-like wins %.0f %%, band %.0f-%.0f %%), stars %d %d %d\n",
                level, cal.moves, cal.human.winRate() * 100, slot.bandLow * 100,
                slot.bandHigh * 100, cal.stars[0], cal.stars[1], cal.stars[2]);
    if (args.has("--write")) {
        draft.moves = cal.moves;
        std::copy(cal.stars, cal.stars + 3, draft.stars);
        if (!writeText(args.positional[0], toFileText(draft))) {
            std::fprintf(stderr, "levellab calibrate: cannot write %s\n",
                         args.positional[0].c_str());
            return 1;
        }
    }
    return 0;
}

// ---- build ----------------------------------------------------------------------------------

// Runs `work(level)` for each level, spread over `jobs` processes. Each level's result depends
// only on the level and the seed, never on which process made it or in what order.
template <typename F>
bool forEachLevel(const std::vector<int>& levels, int jobs, F&& work) {
    if (jobs <= 1) {
        bool all = true;
        for (int level : levels)
            all = work(level) && all;
        return all;
    }
    std::vector<pid_t> children;
    for (int j = 0; j < jobs; ++j) {
        const pid_t pid = fork();
        if (pid < 0) {
            std::perror("levellab: fork");
            return false;
        }
        if (pid == 0) {
            bool all = true;
            for (size_t i = static_cast<size_t>(j); i < levels.size();
                 i += static_cast<size_t>(jobs))
                all = work(levels[i]) && all;
            std::fflush(stdout);
            _exit(all ? 0 : 1);
        }
        children.push_back(pid);
    }
    bool all = true;
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        all = all && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    return all;
}

std::vector<int> levelRange(const Args& args, int from, int to, bool& ok) {
    const int a = numberOr(args, "--from", from, 1, kLevelCount, ok);
    const int b = numberOr(args, "--to", to, 1, kLevelCount, ok);
    std::vector<int> out;
    for (int l = a; l <= b; ++l)
        out.push_back(l);
    return out;
}

int cmdBuild(const Args& args) {
    if (args.has("--help")) {
        std::printf(
            "usage: levellab build [--seed S] [--from A] [--to B] [--runs N] [--jobs J]\n"
            "                      [--attempts K] [--out DIR]\n\n"
            "Makes the generated levels (25-360, or A-B of them) from one seed (default 1):\n"
            "for each level a board for its slot, calibrated on the human-like player (N games\n"
            "per trial, default 20); a board that cannot be brought into its band is replaced\n"
            "by the next of up to K (default 40). Writes DIR/levelDataN.json (default the source\n"
            "tree's assets/levelData). The same seed gives the same bytes on every run, with\n"
            "any number of jobs. Levels below 25 are hand-made and never written.\n%s",
            kCommonHelp);
        return 0;
    }
    bool ok = true;
    const int seed = numberOr(args, "--seed", 1, 0, 1 << 30, ok);
    const int runs = numberOr(args, "--runs", 20, 2, 10000, ok);
    const int jobs = numberOr(args, "--jobs", 1, 1, 64, ok);
    const int attempts = numberOr(args, "--attempts", 40, 1, 1000, ok);
    std::vector<int> levels = levelRange(args, kFirstGeneratedLevel, kLevelCount, ok);
    if (!ok)
        return 2;
    levels.erase(std::remove_if(levels.begin(), levels.end(),
                                [](int l) { return l < kFirstGeneratedLevel; }),
                 levels.end());
    const std::string out = args.get("--out", defaultLevelDir());
    const PlaySettings settings = settingsFrom(args);
    const bool quiet = args.has("--quiet");
    const bool all = forEachLevel(levels, jobs, [&](int level) {
        const Slot slot = slotFor(level);
        std::string last;
        for (int k = 0; k < attempts; ++k) {
            LevelDraft draft =
                generate(slot, static_cast<uint64_t>(seed) * 1000 + static_cast<uint64_t>(k));
            const Calibration cal = calibrate(draft, slot, runs, settings, false);
            if (!cal.ok) {
                last = cal.why;
                if (!quiet)
                    std::fprintf(stderr, "level %d: board %d refused: %s\n", level, k,
                                 cal.why.c_str());
                continue;
            }
            draft.moves = cal.moves;
            std::copy(cal.stars, cal.stars + 3, draft.stars);
            if (!writeText(levelPath(out, level), toFileText(draft))) {
                std::fprintf(stderr, "level %d: cannot write %s\n", level,
                             levelPath(out, level).c_str());
                return false;
            }
            std::printf(
                "level %3d: board %d (%s, %s), %d moves, human-like %3.0f %% (band %.0f-%.0f), "
                "stars %d %d %d\n",
                level, k, draft.shape.c_str(), draft.palette.c_str(), draft.moves,
                cal.human.winRate() * 100, slot.bandLow * 100, slot.bandHigh * 100, draft.stars[0],
                draft.stars[1], draft.stars[2]);
            std::fflush(stdout);
            return true;
        }
        // A level that exists must be a good one: leave the slot empty rather than ship a board
        // off the curve.
        std::error_code ec;
        fs::remove(levelPath(out, level), ec);
        std::printf("level %3d: NOT BUILT (%s)\n", level, last.c_str());
        std::fflush(stdout);
        return false;
    });
    // Boards must differ from each other.
    std::map<uint64_t, int> seen;
    bool distinct = true;
    for (int level = 1; level <= kLevelCount; ++level) {
        std::string text;
        LevelDraft d;
        if (!readText(levelPath(out, level), text) || !fromFileText(text, "", d))
            continue;
        const auto [it, fresh] = seen.emplace(boardHash(d), level);
        if (!fresh) {
            std::printf("levels %d and %d share one board\n", it->second, level);
            distinct = false;
        }
    }
    return all && distinct ? 0 : 1;
}

// ---- report ---------------------------------------------------------------------------------

int cmdReport(const Args& args) {
    if (args.has("--help")) {
        std::printf(
            "usage: levellab report [--levels DIR] [--out DIR] [--runs N] [--jobs J]\n"
            "                       [--from A] [--to B] [--no-sheets]\n\n"
            "Plays every level file in DIR (default assets/levelData) N times (default 20) with\n"
            "both players, on other seeds than calibration uses, and writes into the --out\n"
            "folder (default docs/levels) levels.csv with each level's figures, the plots\n"
            "winrate.png, shots.png, stars.png and content.png, and one contact sheet of\n"
            "board thumbnails per planet (planetP.png).\n%s",
            kCommonHelp);
        return 0;
    }
    bool ok = true;
    const int runs = numberOr(args, "--runs", 20, 1, 10000, ok);
    const int jobs = numberOr(args, "--jobs", 1, 1, 64, ok);
    const std::vector<int> levels = levelRange(args, 1, kLevelCount, ok);
    if (!ok)
        return 2;
    const std::string dir = args.get("--levels", defaultLevelDir());
    const std::string out = args.get("--out", std::string(STARPOP_SOURCE_DIR) + "/docs/levels");
    const PlaySettings settings = settingsFrom(args);
    const fs::path scratch =
        fs::temp_directory_path() / ("levellab-report-" + std::to_string(getpid()));
    fs::create_directories(scratch);
    // Each process leaves one line of figures per level; the parent gathers them in order.
    forEachLevel(levels, jobs, [&](int level) {
        std::string text;
        LevelDraft d;
        if (!readText(levelPath(dir, level), text) || !fromFileText(text, "", d))
            return true;
        // Other games than the ones calibration played: the figures are a fresh measurement,
        // not the calibration's own.
        const Figures h = playMany(text, level, runs, Player::HumanLike, settings, kReportFirstRun);
        const Figures g = playMany(text, level, runs, Player::Greedy, settings, kReportFirstRun);
        std::ofstream line(scratch / (std::to_string(level) + ".txt"));
        line << h.runs << ' ' << h.wins << ' ' << h.undecided << ' ' << h.meanShots << ' '
             << h.meanStars << ' ' << g.runs << ' ' << g.wins << ' ' << g.undecided << ' '
             << g.meanShots << ' ' << g.meanStars << '\n';
        std::printf("level %3d: human-like %3.0f %%, greedy %3.0f %%\n", level, h.winRate() * 100,
                    g.winRate() * 100);
        std::fflush(stdout);
        return true;
    });
    std::vector<LevelRow> rows;
    for (int level = 1; level <= kLevelCount; ++level) {
        LevelRow row;
        row.level = level;
        row.slot = slotFor(level);
        std::string text;
        if (readText(levelPath(dir, level), text) && fromFileText(text, "", row.draft)) {
            row.present = true;
            row.draft.level = level;
            describeBoard(row);
            std::ifstream line(scratch / (std::to_string(level) + ".txt"));
            line >> row.human.runs >> row.human.wins >> row.human.undecided >>
                row.human.meanShots >> row.human.meanStars >> row.greedy.runs >> row.greedy.wins >>
                row.greedy.undecided >> row.greedy.meanShots >> row.greedy.meanStars;
        }
        rows.push_back(row);
    }
    std::error_code ec;
    fs::remove_all(scratch, ec);
    fs::create_directories(out);
    if (!writeCsv(rows, out + "/levels.csv") || !writePlots(rows, out)) {
        std::fprintf(stderr, "levellab report: cannot write into %s\n", out.c_str());
        return 1;
    }
    if (!args.has("--no-sheets") && !writeContactSheets(rows, out, settings)) {
        std::fprintf(stderr, "levellab report: cannot write the contact sheets\n");
        return 1;
    }
    // Per planet, for the notes.
    for (int p = 1; p <= 6; ++p) {
        double hw = 0, gw = 0, hs = 0, gs = 0, hst = 0, gst = 0;
        int n = 0;
        for (const LevelRow& r : rows)
            if (r.present && r.slot.planet == p && r.human.runs) {
                ++n;
                hw += r.human.winRate();
                gw += r.greedy.winRate();
                hs += r.human.meanShots;
                gs += r.greedy.meanShots;
                hst += r.human.meanStars;
                gst += r.greedy.meanStars;
            }
        if (n)
            std::printf(
                "planet %d (%d levels): human-like %.0f %% wins, %.1f shots, %.2f stars; "
                "greedy %.0f %%, %.1f shots, %.2f stars\n",
                p, n, hw / n * 100, hs / n, hst / n, gw / n * 100, gs / n, gst / n);
    }
    std::printf("report: %s\n", out.c_str());
    return 0;
}

void usage(FILE* to) {
    std::fprintf(to,
                 "usage: levellab COMMAND [options]   (levellab COMMAND --help for each)\n\n"
                 "  generate   a board for a slot of the difficulty curve, from a seed\n"
                 "  play       play a level file N times headless, per game won/lost, shots, "
                 "score, stars\n"
                 "  calibrate  the move budget and star scores that fit the level's slot\n"
                 "  build      make levels 25-360 from one seed, byte-identical on every run\n"
                 "  report     CSV, plots and contact sheets of every level file\n");
}

}  // namespace

int main(int argc, char** argv) {
    // Headless: no window system, no sound card.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (argc < 2) {
        usage(stderr);
        return 2;
    }
    const std::string command = argv[1];
    if (command == "--help" || command == "-h" || command == "help") {
        usage(stdout);
        return 0;
    }
    Args args;
    std::string error;
    if (!parse(argc, argv, 2, args, error)) {
        std::fprintf(stderr, "levellab %s: %s\n", command.c_str(), error.c_str());
        return 2;
    }
    if (command == "generate")
        return cmdGenerate(args);
    if (command == "play")
        return cmdPlay(args);
    if (command == "calibrate")
        return cmdCalibrate(args);
    if (command == "build")
        return cmdBuild(args);
    if (command == "report")
        return cmdReport(args);
    std::fprintf(stderr, "levellab: no command \"%s\"\n", command.c_str());
    usage(stderr);
    return 2;
}
