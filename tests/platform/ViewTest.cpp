// Choosing what draws a window. On SDL's dummy video driver there is no GL at all: auto asks
// (in a copy of the program on desktop Linux), hears no GL, and draws in software.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#ifdef __linux__
#include <sys/wait.h>

#include <cerrno>
#endif

#include "engine/core/Director.h"
#include "engine/platform/View.h"
#include "support/LogCapture.h"

namespace {

using engine::View;

TEST(View, AutoWithoutGlDrawsInSoftwareAndLeavesNoCheckBehind) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    engine::Director::destroyInstance();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    struct Case {
        const char* name;
        bool startedEarly;
    };
    for (const Case c : {Case{"asked when the window is made", false},
                         Case{"asked before SDL's video started", true}}) {
        SCOPED_TRACE(c.name);
        if (c.startedEarly)
            View::startGlCheck();
        LogCapture log;
        View::WindowOptions options;
        options.width = 90;
        options.height = 160;
        options.renderer = View::RendererChoice::Auto;
        std::unique_ptr<View> view = View::createWindow("view test", options);
        ASSERT_NE(view, nullptr);
        SDL_RendererInfo info;
        ASSERT_EQ(SDL_GetRendererInfo(view->getSdlRenderer(), &info), 0);
        EXPECT_STREQ(info.name, "software");
        // A check that ran this program's own main instead would hang until given up.
        EXPECT_FALSE(log.contains("GL check")) << log.text();
#ifdef __linux__
        EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << "a check process is left running";
        EXPECT_EQ(errno, ECHILD);
#endif
    }
    engine::Director::destroyInstance();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
