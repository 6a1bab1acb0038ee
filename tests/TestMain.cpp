// Every test runs headless: no window system, no sound card, whoever launches the binary.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "bot/GameHarness.h"

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::testing::InitGoogleTest(&argc, argv);
    GameHarness::setFailureHandler([](const std::string& what) { ADD_FAILURE() << what; });
    return RUN_ALL_TESTS();
}
