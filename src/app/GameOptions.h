#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/Replay.h"
#include "engine/platform/Application.h"

// The game's command line. Parsing never exits the process itself: main returns the exit code
// parse() gives (0 after --help, 2 after a bad option, with the usage on standard error).
class GameOptions {
  public:
    struct ParseResult {
        bool run = true;        // false: end with exitCode
        int exitCode = 0;       // 0 after --help, 2 after a bad option
        bool help = false;      // --help was asked for
        std::string error;      // what was wrong, for the player
        bool showUsage = true;  // false when the fault is a file's, not the command line's
    };

    // A headless replay that played to its end otherwise than its recording says exits with
    // this code (1 is a replay that cannot be read, 2 a bad command line).
    static constexpr int kReplayDifferedExitCode = 3;

    // True when the game should run; otherwise `exitCode` says how main should end. Prints the
    // usage (on standard output for --help, on standard error after a mistake).
    bool parse(int argc, const char* const* argv, int& exitCode);
    // The same over already split arguments (without the program name), printing nothing.
    ParseResult parseArguments(const std::vector<std::string_view>& args);
    static std::string usage(std::string_view program);

    // Points the engine at the asset and data folders, seeds the random generator, mutes the
    // sound (with --mute, and always headless); call once before the game starts. Remembers
    // these options as current().
    void apply() const;
    // The options the game was started with (defaults before apply()).
    static const GameOptions& current();
    // Back to the defaults, for a host that starts the game more than once in one process: a
    // level or replay of the last start would otherwise choose the next start's first screen.
    static void forgetCurrent();

    engine::Application::RunOptions runOptions() const;

    int windowWidth = 0;  // 0: a 9:16 window that fits the desktop
    int windowHeight = 0;
    bool fullscreen = false;
    bool mute = false;
    bool stats = false;
    // --renderer: which renderer draws the window (auto: the GPU one only on a real GPU)
    engine::View::RendererChoice renderer =
        engine::View::RendererChoice::Auto;  // --stats: print what the run cost at exit
    std::string assetDir;                    // empty: the build tree's generated assets
    std::string dataDir;    // empty: STARPOP_DATA_DIR, else the per-user data folder
    int level = 0;          // 0: the normal start; otherwise the level to open
    std::string boardFile;  // --board: a level file shown as a board, not played
    bool headless = false;
    int frames = 0;  // headless: ticks to run (kDefaultHeadlessFrames when not given)
    std::string screenshotPath;
    std::optional<uint64_t> seed;
    std::string recordPath;  // --record: where the session is written
    // --replay: the session to play, read and checked while parsing. Its seed, level, length
    // (headless) and frame size (headless) stand in for options not given.
    std::optional<Replay> replay;
    // Windowed: why the replay file could not be played (logged by apply; the game starts
    // normally). Headless runs end with exit code 1 instead.
    std::string replayProblem;

    static constexpr int kDefaultHeadlessFrames = 60;
    // The environment variable that names the data folder when --data is not given.
    static constexpr const char* kDataDirVariable = "STARPOP_DATA_DIR";
    static constexpr int kLevelCount = 360;
};
