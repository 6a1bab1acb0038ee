#include "app/GameApp.h"
#include "app/GameOptions.h"
#include "app/ReplaySession.h"
#include "engine/platform/EntryPoint.h"

// The host's start hook: a phone starts the game through it as a desktop does through main.
ENGINE_MAIN(int argc, char** argv) {
    GameOptions options;
    int parseExitCode = 0;
    if (!options.parse(argc, argv, parseExitCode))
        return parseExitCode;
    options.apply();
    GameApp app;
    const int exitCode = app.run(options.runOptions());
    // Scripts that replay recordings must be able to tell a changed outcome from a clean run.
    if (exitCode == 0 && options.headless && ReplaySession::playbackDiffered())
        return GameOptions::kReplayDifferedExitCode;
    return exitCode;
}
