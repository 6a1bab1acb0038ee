#include "app/GameOptions.h"

#include <sys/stat.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/FileUtils.h"

namespace {

GameOptions g_current;

template <typename T>
bool parseNumber(std::string_view text, T& out) {
    if (text.empty())
        return false;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

bool parseWindowSize(std::string_view text, int& w, int& h) {
    const size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos)
        return false;
    return parseNumber(text.substr(0, x), w) && parseNumber(text.substr(x + 1), h);
}

bool isFolder(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The assets that came with the binary, found from the folder it is in, so an installed or
// unpacked tree works wherever it lies: first the installed layout, then the build tree's.
// Empty where the program has no folder (Android: the assets are in the app package).
std::string bundledAssetFolder() {
    const std::string program = engine::FileUtils::getProgramFolder();
    if (program.empty())
        return {};
    for (const char* relative :
         {STARPOP_INSTALLED_ASSETS_FROM_BINARY, STARPOP_BUILD_ASSETS_FROM_BINARY}) {
        const std::string folder = program + relative;
        if (isFolder(folder))
            return folder;
    }
    return program + STARPOP_INSTALLED_ASSETS_FROM_BINARY;
}

}  // namespace

std::string GameOptions::usage(std::string_view program) {
    std::string text = "usage: ";
    text += program;
    text += R"( [options]

Starpop, a bubble shooter.

  --window WxH       window size in pixels (default: a 9:16 window that fits the desktop);
                     with --headless, the size of the rendered frame (default 1080x1920)
  --fullscreen       fill the screen
  --mute             no sound or music
  --assets DIR       the game's asset folder (default: the one that came with the game,
                     found from the binary's folder: installed, ../share/starpop; in the
                     build tree, the generated one)
  --data DIR         where settings and progress are kept (default: $STARPOP_DATA_DIR,
                     else the per-user data folder)
  --level N          open level N (1-360) directly
  --board FILE       show the board of a level file (an asset name or a path), not played
  --headless         no window, no sound: run a fixed number of frames on virtual time, exit
  --frames N         number of 1/60 s frames to run (headless default 60; windowed: quit
                     after N frames)
  --screenshot FILE  write the last frame as PNG (needs --headless or --frames)
  --seed N           seed for every random choice, to replay a run exactly
  --record FILE      write the seed and every touch of this session to FILE
  --replay FILE      play the session recorded in FILE (its seed and level; headless, its
                     length and frame size too, and exit code 3 if it ends otherwise)
  --renderer R       auto, gpu or software (default auto: the GPU renderer only on a real
                     GPU, not on a software rasteriser)
  --stats            at exit, print frames, CPU seconds per second, frame time, draw calls
                     and peak memory (F2 in a window shows them live in the title)
  --help             show this text
)";
    return text;
}

bool GameOptions::parse(int argc, const char* const* argv, int& exitCode) {
    std::vector<std::string_view> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    const ParseResult result = parseArguments(args);
    const std::string program = argc > 0 && argv[0] ? argv[0] : "starpop";
    if (result.help)
        std::fputs(usage(program).c_str(), stdout);
    if (!result.error.empty()) {
        std::fprintf(stderr, "%s: %s\n%s", program.c_str(), result.error.c_str(),
                     result.showUsage ? usage(program).c_str() : "");
    }
    exitCode = result.exitCode;
    return result.run;
}

GameOptions::ParseResult GameOptions::parseArguments(const std::vector<std::string_view>& args) {
    *this = GameOptions{};
    ParseResult result;
    bool framesGiven = false;
    std::string replayPath;
    auto fail = [&](std::string message) {
        result.run = false;
        result.error = std::move(message);
        result.exitCode = 2;
        return result;
    };

    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        std::string_view value;
        bool hasInlineValue = false;
        if (const size_t eq = arg.find('=');
            arg.substr(0, 2) == "--" && eq != std::string_view::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasInlineValue = true;
        }
        auto takeValue = [&](std::string_view& out) {
            if (hasInlineValue) {
                out = value;
                return true;
            }
            if (i + 1 >= args.size())
                return false;
            out = args[++i];
            return true;
        };
        auto flag = [&](bool& target) {
            if (hasInlineValue)
                return false;
            target = true;
            return true;
        };
        const std::string name(arg);

        if (arg == "--help" || arg == "-h") {
            result.run = false;
            result.help = true;
            return result;
        } else if (arg == "--fullscreen") {
            if (!flag(fullscreen))
                return fail(name + " takes no value");
        } else if (arg == "--mute") {
            if (!flag(mute))
                return fail(name + " takes no value");
        } else if (arg == "--renderer") {
            std::string_view v;
            if (!takeValue(v) || (v != "auto" && v != "gpu" && v != "software"))
                return fail(name + " wants auto, gpu or software");
            renderer = v == "gpu"        ? engine::View::RendererChoice::Gpu
                       : v == "software" ? engine::View::RendererChoice::Software
                                         : engine::View::RendererChoice::Auto;
        } else if (arg == "--stats") {
            if (!flag(stats))
                return fail(name + " takes no value");
        } else if (arg == "--headless") {
            if (!flag(headless))
                return fail(name + " takes no value");
        } else if (arg == "--window") {
            std::string_view v;
            if (!takeValue(v))
                return fail(name + " needs a size such as 540x960");
            if (!parseWindowSize(v, windowWidth, windowHeight) || windowWidth < 64 ||
                windowHeight < 64 || windowWidth > 16384 || windowHeight > 16384) {
                return fail(name + " wants WxH with each side from 64 to 16384, not \"" +
                            std::string(v) + "\"");
            }
        } else if (arg == "--record" || arg == "--replay") {
            std::string_view v;
            if (!takeValue(v) || v.empty())
                return fail(name + " needs a file");
            (arg == "--record" ? recordPath : replayPath) = std::string(v);
        } else if (arg == "--board") {
            std::string_view v;
            if (!takeValue(v) || v.empty())
                return fail(name + " needs a level file");
            boardFile = std::string(v);
        } else if (arg == "--assets" || arg == "--data" || arg == "--screenshot") {
            std::string_view v;
            if (!takeValue(v) || v.empty())
                return fail(name + " needs a path");
            (arg == "--assets" ? assetDir
             : arg == "--data" ? dataDir
                               : screenshotPath) = std::string(v);
        } else if (arg == "--level") {
            std::string_view v;
            if (!takeValue(v) || !parseNumber(v, level) || level < 1 || level > kLevelCount) {
                return fail(name + " wants a level number from 1 to " +
                            std::to_string(kLevelCount));
            }
        } else if (arg == "--frames") {
            std::string_view v;
            if (!takeValue(v) || !parseNumber(v, frames) || frames < 0 || frames > 100'000'000) {
                return fail(name + " wants a number of frames (0 or more)");
            }
            framesGiven = true;
        } else if (arg == "--seed") {
            std::string_view v;
            uint64_t s = 0;
            if (!takeValue(v) || !parseNumber(v, s))
                return fail(name + " wants a whole number from 0 up");
            seed = s;
        } else {
            return fail("unknown option \"" + std::string(args[i]) + "\"");
        }
    }

    if (!replayPath.empty()) {
        if (!recordPath.empty())
            return fail("--record and --replay do not go together");
        Replay loaded;
        std::string problem;
        if (loaded.readFromFile(replayPath, problem)) {
            seed = loaded.seed;
            level = loaded.level;
            if (headless && !framesGiven) {
                frames = static_cast<int>(loaded.frames);
                framesGiven = true;
            }
            if (headless && windowWidth == 0) {
                windowWidth = static_cast<int>(loaded.frameSize.width);
                windowHeight = static_cast<int>(loaded.frameSize.height);
            }
            replay = std::move(loaded);
        } else {
            replayProblem = "cannot play \"" + replayPath + "\": " + problem;
            if (headless) {
                fail("--replay: " + replayProblem);
                result.exitCode = 1;
                result.showUsage = false;
                return result;
            }
        }
    }
    if (headless && !framesGiven)
        frames = kDefaultHeadlessFrames;
    if (!screenshotPath.empty() && !headless && frames == 0) {
        return fail("--screenshot needs --headless or --frames N: it is taken of the last frame");
    }
    if (!assetDir.empty() && !isFolder(assetDir))
        return fail("--assets: \"" + assetDir + "\" is not a folder");
    return result;
}

void GameOptions::apply() const {
    g_current = *this;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string assets = assetDir.empty() ? bundledAssetFolder() : assetDir;
    if (!assets.empty() && !isFolder(assets)) {
        ENGINE_LOGE(
            "GameOptions: the asset folder \"%s\" is missing; images and sounds will not show "
            "(build the assets, or pass --assets DIR)",
            assets.c_str());
    }
    files->setAssetRoot(assets);
    if (assets.empty())
        ENGINE_LOGI("GameOptions: assets from the app package");
    else
        ENGINE_LOGI("GameOptions: assets from \"%s\"", files->getAssetRoot().c_str());
    files->setApplicationName("Starpop", "Starpop");
    files->setWritablePathVariable(kDataDirVariable);
    if (!dataDir.empty())
        files->setWritablePath(dataDir);

    // Headless runs race through frames faster than real time: sound would make no sense (the
    // engine gives them a silent device). The sounds asked for are still recorded.
    // Muted in a window: no device to open and no sound to decode.
    if (mute && !headless)
        engine::AudioEngine::setOpensDevice(false);
    if (mute || headless)
        engine::AudioEngine::getInstance()->setMuted(true);

    uint64_t s = 0;
    if (seed) {
        s = *seed;
    } else {
        std::random_device device;
        s = (static_cast<uint64_t>(device()) << 32) ^ device();
    }
    engine::Random::global().seed(s);
    if (!replayProblem.empty())
        ENGINE_LOGE("Replay: %s; the game starts normally", replayProblem.c_str());
    ENGINE_LOGI("GameOptions: random seed %llu (replay with --seed %llu)",
                static_cast<unsigned long long>(s), static_cast<unsigned long long>(s));
}

const GameOptions& GameOptions::current() {
    return g_current;
}

void GameOptions::forgetCurrent() {
    g_current = GameOptions{};
}

engine::Application::RunOptions GameOptions::runOptions() const {
    engine::Application::RunOptions run;
    run.title = "Starpop";
    run.window.width = windowWidth;
    run.window.height = windowHeight;
    run.window.fullscreen = fullscreen;
    run.window.renderer = renderer;
    run.headless = headless;
    run.frames = frames;
    run.screenshotPath = screenshotPath;
    run.stats = stats;
    // Recorded and replayed sessions run the engine clock on game time, so nothing that reads
    // it can tell a window from a headless run.
    run.gameTimeClock = !recordPath.empty() || replay.has_value();
    if (headless && windowWidth > 0) {
        run.headlessFrameSize = {static_cast<float>(windowWidth), static_cast<float>(windowHeight)};
    }
    return run;
}
