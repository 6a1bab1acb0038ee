#include "app/GameApp.h"
#include "app/GameOptions.h"

int main(int argc, char** argv) {
    GameOptions options;
    int exitCode = 0;
    if (!options.parse(argc, argv, exitCode))
        return exitCode;
    options.apply();
    GameApp app;
    return app.run(options.runOptions());
}
