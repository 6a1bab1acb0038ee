// Choosing what draws a window. On SDL's dummy video driver there is no GL at all: auto asks
// (in a copy of the program on desktop Linux), hears no GL, and draws in software.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

#ifdef __linux__
#include <sys/wait.h>

#include <cerrno>
#endif

#include "engine/core/Director.h"
#include "engine/platform/View.h"
#include "support/LogCapture.h"

namespace {

using engine::View;

// A small window left to `auto`; null, with a failure, unless it draws in software.
std::unique_ptr<View> autoWindowDrawnInSoftware() {
    View::WindowOptions options;
    options.width = 90;
    options.height = 160;
    options.renderer = View::RendererChoice::Auto;
    std::unique_ptr<View> view = View::createWindow("view test", options);
    SDL_RendererInfo info;
    if (!view || SDL_GetRendererInfo(view->getSdlRenderer(), &info) != 0) {
        ADD_FAILURE() << "no window: " << SDL_GetError();
        return nullptr;
    }
    EXPECT_STREQ(info.name, "software");
    return view;
}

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
        const std::unique_ptr<View> view = autoWindowDrawnInSoftware();
        ASSERT_NE(view, nullptr);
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

#ifdef __linux__
// The kept answer's file: a key line naming the display and the GL choices of the environment,
// then the answer.
std::string glMemoryText(const std::string& answer) {
    std::string key = "gl-check 1";
    for (const char* name :
         {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "LIBGL_ALWAYS_SOFTWARE",
          "GALLIUM_DRIVER", "MESA_LOADER_DRIVER_OVERRIDE", "__GLX_VENDOR_LIBRARY_NAME",
          "__EGL_VENDOR_LIBRARY_FILENAMES"}) {
        const char* value = getenv(name);
        key += std::string(" ") + name + "=" + (value ? value : "");
    }
    return key + "\n" + answer + "\n";
}

TEST(View, AutoTakesTheLastStartsGlAnswerAndIgnoresADamagedOrForeignOne) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    engine::Director::destroyInstance();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    const std::string path = ::testing::TempDir() + "view-test-glcheck.txt";
    struct Case {
        const char* name;
        std::string file;
        bool used;  // the answer in it is taken
    };
    const Case cases[] = {
        {"kept by the last start", glMemoryText("llvmpipe (kept)"), true},
        {"kept under another display", "gl-check 1 DISPLAY=:elsewhere\nllvmpipe (kept)\n", false},
        {"cut short", glMemoryText("llvmpipe (kept)").substr(0, 20), false},
        {"not text", std::string("\x00\xff\x13gl-check\n\n\n", 12), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (FILE* f = fopen(path.c_str(), "wb")) {
            fwrite(c.file.data(), 1, c.file.size(), f);
            fclose(f);
        }
        View::rememberGlCheckIn(path);
        {
            LogCapture log(engine::LogLevel::Info);
            const std::unique_ptr<View> view = autoWindowDrawnInSoftware();
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(log.contains("llvmpipe (kept)"), c.used) << log.text();
        }
        // The check started beside the kept answer is collected when the window closes.
        EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << "a check process is left running";
        EXPECT_EQ(errno, ECHILD);
    }
    View::rememberGlCheckIn({});
    remove(path.c_str());
    engine::Director::destroyInstance();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
#endif

}  // namespace
