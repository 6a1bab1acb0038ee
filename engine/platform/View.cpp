#include "engine/platform/View.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#if defined(__linux__) && !defined(__ANDROID__)
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <vector>

extern char** environ;
#define STARPOP_GL_CHECK_IN_CHILD 1
#endif

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

View::ContextAttributes g_contextAttributes;

// 9:16 portrait, as tall as fits in the desktop's usable area with a margin for decorations.
void defaultWindowSize(int& width, int& height) {
    SDL_Rect usable{0, 0, 1080, 1920};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0)
        usable = {0, 0, 720, 1280};
    height = std::max(320, usable.h * 9 / 10);
    width = height * 9 / 16;
    if (width > usable.w) {
        width = std::max(180, usable.w * 9 / 10);
        height = width * 16 / 9;
    }
}

// What the current GL context runs on, or empty when it cannot be asked.
std::string glRendererName() {
    if (!SDL_GL_GetCurrentContext())
        return {};
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
}

bool isSoftwareRasteriser(const std::string& glRenderer) {
    static const char* const kSoftware[] = {
        "llvmpipe", "softpipe", "swrast", "Software Rasterizer", "SwiftShader", "SWR"};
    for (const char* s : kSoftware) {
        if (glRenderer.find(s) != std::string::npos)
            return true;
    }
    return false;
}

// What GL on this display runs on, asked through a hidden window and context of its own, or
// empty when it cannot be asked (no GL, or a platform with one window only). The game's window
// is left alone: making it a GL window and a GPU renderer on it only to throw both away cost
// more than the rest of the start-up. The GL libraries stay loaded once opened; the drivers
// refuse to be unloaded.
std::string probeGlRenderer() {
    SDL_Window* probe = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1, 1,
                                         SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!probe)
        return {};
    std::string name;
    if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
        name = glRendererName();
        SDL_GL_MakeCurrent(probe, nullptr);
        SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(probe);
    return name;
}

#ifdef STARPOP_GL_CHECK_IN_CHILD
// A copy of this program started with this variable set only checks GL and exits, before
// main: the GL libraries opened to ask, tens of megabytes a GL driver never lets go, stay in
// that process instead of this one.
constexpr const char* kGlCheckVariable = "STARPOP_GL_CHECK";
// Longer than any GL takes to start; a check that hangs is given up.
constexpr int kGlCheckTimeoutMs = 5000;

[[maybe_unused]] const bool g_isGlCheck = [] {
    if (!std::getenv(kGlCheckVariable))
        return false;
    std::string name;
    if (SDL_Init(SDL_INIT_VIDEO) == 0)
        name = probeGlRenderer();
    name += '\n';
    const ssize_t written = write(STDOUT_FILENO, name.data(), name.size());
    _exit(written == static_cast<ssize_t>(name.size()) ? 0 : 1);
    return true;
}();

struct GlCheck {
    pid_t pid = -1;
    int out = -1;  // the child's standard output
};
GlCheck g_glCheck;

std::string g_glMemoryPath;

// What decides which GL a check finds: the display and the variables that pick a GL driver.
std::string glCheckKey() {
    static const char* const kVariables[] = {"DISPLAY",
                                             "WAYLAND_DISPLAY",
                                             "SDL_VIDEODRIVER",
                                             "LIBGL_ALWAYS_SOFTWARE",
                                             "GALLIUM_DRIVER",
                                             "MESA_LOADER_DRIVER_OVERRIDE",
                                             "__GLX_VENDOR_LIBRARY_NAME",
                                             "__EGL_VENDOR_LIBRARY_FILENAMES"};
    std::string key = "gl-check 1";
    for (const char* name : kVariables) {
        const char* value = std::getenv(name);
        key += ' ';
        key += name;
        key += '=';
        // One line, whatever the value holds.
        for (const char* c = value ? value : ""; *c; ++c)
            key += (*c == '\n' || *c == '\r') ? ' ' : *c;
    }
    return key;
}

// The answer kept by an earlier start for this key, or empty.
std::string rememberedGlAnswer() {
    if (g_glMemoryPath.empty())
        return {};
    std::FILE* f = std::fopen(g_glMemoryPath.c_str(), "rb");
    if (!f)
        return {};
    char buffer[1024];
    const size_t n = std::fread(buffer, 1, sizeof buffer, f);
    std::fclose(f);
    const std::string text(buffer, n);
    const std::string key = glCheckKey() + '\n';
    if (text.size() <= key.size() || text.compare(0, key.size(), key) != 0 || text.back() != '\n')
        return {};
    std::string answer = text.substr(key.size(), text.size() - key.size() - 1);
    // A damaged file: an answer is one line of a renderer's name.
    if (answer.find('\n') != std::string::npos)
        return {};
    return answer;
}

void rememberGlAnswer(const std::string& answer) {
    if (g_glMemoryPath.empty() || answer.empty() || answer == rememberedGlAnswer())
        return;
    // Written whole and then renamed over the old one: a start never reads half a file.
    const std::string part = g_glMemoryPath + ".part";
    std::FILE* f = std::fopen(part.c_str(), "wb");
    if (!f)
        return;
    const std::string text = glCheckKey() + '\n' + answer + '\n';
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (std::fclose(f) != 0 || !written || std::rename(part.c_str(), g_glMemoryPath.c_str()) != 0) {
        ENGINE_LOGW("View: cannot keep the GL check's answer in %s", g_glMemoryPath.c_str());
        std::remove(part.c_str());
    }
}

// What the check started by View::startGlCheck() found; empty when it could not tell.
std::string glCheckAnswer() {
    if (g_glCheck.pid < 0)
        return {};
    std::string answer;
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kGlCheckTimeoutMs);
    bool ended = false;
    while (!ended) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              until - std::chrono::steady_clock::now())
                              .count();
        pollfd p{g_glCheck.out, POLLIN, 0};
        if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0)
            break;
        char buffer[256];
        const ssize_t n = read(g_glCheck.out, buffer, sizeof buffer);
        if (n <= 0)
            ended = true;
        else
            answer.append(buffer, static_cast<size_t>(n));
    }
    if (!ended) {
        ENGINE_LOGW("View: the GL check gave no answer in %d ms; given up", kGlCheckTimeoutMs);
        kill(g_glCheck.pid, SIGKILL);
        answer.clear();
    }
    close(g_glCheck.out);
    int status = 0;
    waitpid(g_glCheck.pid, &status, 0);
    g_glCheck = GlCheck{};
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || answer.empty() || answer.back() != '\n')
        return {};
    answer.pop_back();
    rememberGlAnswer(answer);
    return answer;
}
#endif

SDL_Renderer* createSoftwareRenderer(SDL_Window* window) {
    // The window's own surface, not a GL texture: presenting must not go through GL either.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

}  // namespace

void View::startGlCheck() {
#ifdef STARPOP_GL_CHECK_IN_CHILD
    if (g_glCheck.pid >= 0)
        return;
    int pipeEnds[2];
    // Neither end leaks into other programs this one starts.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    std::vector<std::string> environment{std::string(kGlCheckVariable) + "=1"};
    for (char** e = environ; e && *e; ++e)
        environment.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    char program[] = "/proc/self/exe";
    char* argv[] = {program, nullptr};
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, program, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (failed) {
        close(pipeEnds[0]);
        return;
    }
    g_glCheck = {pid, pipeEnds[0]};
#endif
}

void View::rememberGlCheckIn(std::string path) {
#ifdef STARPOP_GL_CHECK_IN_CHILD
    g_glMemoryPath = std::move(path);
#else
    (void)path;
#endif
}

void View::setContextAttributes(const ContextAttributes& attributes) {
    g_contextAttributes = attributes;
}

std::unique_ptr<View> View::createWindow(const std::string& title, const WindowOptions& options) {
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, g_contextAttributes.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, g_contextAttributes.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, g_contextAttributes.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, g_contextAttributes.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, g_contextAttributes.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, g_contextAttributes.stencil);

    int width = options.width;
    int height = options.height;
    SDL_DisplayMode desktop;
    if (options.fullscreen && SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
        // Made at the screen's size: without a window manager to enlarge it, a smaller window
        // would stay small under a full-screen drawable size.
        width = desktop.w;
        height = desktop.h;
    }
    if (width <= 0 || height <= 0)
        defaultWindowSize(width, height);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

    std::unique_ptr<View> view(new View());
    view->title_ = title;
    view->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     width, height, flags);
    if (!view->window_) {
        ENGINE_LOGE("View: cannot open a %dx%d window: %s", width, height, SDL_GetError());
        return nullptr;
    }
    bool tryGpu = options.renderer != RendererChoice::Software;
    bool probed = false;
    if (options.renderer == RendererChoice::Auto) {
#ifdef STARPOP_GL_CHECK_IN_CHILD
        startGlCheck();
        // The answer of an earlier start, if there is one: the check started now keeps its
        // own for the next (collected when this window closes).
        std::string gl = rememberedGlAnswer();
        const bool remembered = !gl.empty();
        if (remembered) {
            view->glCheckPending_ = true;
            ENGINE_LOGI("View: GL ran on %s at the last start", gl.c_str());
        } else {
            gl = glCheckAnswer();
        }
#else
        const std::string gl = probeGlRenderer();
#endif
        probed = !gl.empty();
        if (isSoftwareRasteriser(gl)) {
            ENGINE_LOGI("View: GL runs on %s, a software rasteriser; drawing in software instead",
                        gl.c_str());
            tryGpu = false;
        }
    }
    if (tryGpu) {
        const Uint32 rendererFlags =
            SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        view->sdl_ = SDL_CreateRenderer(view->window_, -1, rendererFlags);
        if (!view->sdl_) {
            // No GPU (a virtual display, a remote session): software still plays.
            ENGINE_LOGW("View: no accelerated renderer (%s); drawing in software", SDL_GetError());
        } else if (options.renderer == RendererChoice::Auto && !probed) {
            // No window of its own to ask through: ask the renderer's context instead.
            const std::string gl = glRendererName();
            if (isSoftwareRasteriser(gl)) {
                ENGINE_LOGI(
                    "View: the GPU renderer runs on %s, a software rasteriser; drawing in "
                    "software instead",
                    gl.c_str());
                SDL_DestroyRenderer(view->sdl_);
                view->sdl_ = nullptr;
            }
        }
    }
    if (!view->sdl_)
        view->sdl_ = createSoftwareRenderer(view->window_);
    if (!view->sdl_) {
        ENGINE_LOGE("View: cannot create a renderer: %s", SDL_GetError());
        return nullptr;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(view->sdl_, &info) == 0) {
        ENGINE_LOGI("View: %dx%d window, renderer %s%s", width, height, info.name,
                    (info.flags & SDL_RENDERER_PRESENTVSYNC) ? " (vsync)" : "");
    }
    view->renderer_ = std::make_unique<Renderer>(view->sdl_);
    view->refreshFrameSize();
    return view;
}

std::unique_ptr<View> View::createHeadless(Size framePixels) {
    const int width = std::max(1, static_cast<int>(framePixels.width));
    const int height = std::max(1, static_cast<int>(framePixels.height));
    std::unique_ptr<View> view(new View());
    view->title_ = "headless";
    view->renderer_ = Renderer::createHeadless(width, height);
    if (!view->renderer_)
        return nullptr;
    view->sdl_ = view->renderer_->getSdlRenderer();
    view->frameSize_ = {static_cast<float>(width), static_cast<float>(height)};
    return view;
}

View::~View() {
#ifdef STARPOP_GL_CHECK_IN_CHILD
    // Long finished by now: its answer is read, kept for the next start, and the copy reaped.
    if (glCheckPending_)
        glCheckAnswer();
#endif
    const bool ownsSdlRenderer = window_ != nullptr;
    // The renderer unhooks itself from the director and its textures.
    renderer_.reset();
    if (ownsSdlRenderer && sdl_)
        SDL_DestroyRenderer(sdl_);
    if (window_)
        SDL_DestroyWindow(window_);
}

void View::attachToDirector() {
    Director* director = Director::getInstance();
    director->setFrameSize(frameSize_);
    director->setRenderer(renderer_.get());
}

void View::refreshFrameSize() {
    if (!window_)
        return;
    int w = 0;
    int h = 0;
    if (SDL_GetRendererOutputSize(sdl_, &w, &h) != 0 || w <= 0 || h <= 0) {
        SDL_GetWindowSize(window_, &w, &h);
    }
    frameSize_ = {static_cast<float>(std::max(1, w)), static_cast<float>(std::max(1, h))};
    if (Director::hasInstance() && Director::getInstance()->getRenderer() == renderer_.get()) {
        Director::getInstance()->setFrameSize(frameSize_);
    }
}

Vec2 View::windowToPixels(Vec2 p) const {
    if (!window_)
        return p;
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w <= 0 || h <= 0)
        return p;
    return {p.x * frameSize_.width / static_cast<float>(w),
            p.y * frameSize_.height / static_cast<float>(h)};
}

bool View::saveScreenshot(const std::string& pngPath) const {
    if (!renderer_)
        return false;
    if (window_) {
        // A window's back buffer is gone once presented: capture the next frame instead.
        renderer_->requestScreenshot(pngPath);
        return true;
    }
    return renderer_->saveScreenshot(pngPath);
}

}  // namespace engine
