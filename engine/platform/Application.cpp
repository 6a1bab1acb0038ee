/*
 * Runs the game on top of SDL: SDL events become touches, keys and lifecycle calls, and measured
 * time becomes fixed-length director ticks followed by a drawing pass. run() goes through
 * startUp(), then runHeadless() or repeated frame() calls, then shutDown(), which also follows a
 * failed start. Each frame() drains the event queue, adds the elapsed time to accumulator_, spends
 * it in whole tick intervals, then renders or waits. Events that spoil the picture set
 * needsRender_, which forces a drawing pass until render() clears it. startUp() has to come before
 * frame(), since it creates the view and takes the first time reading.
 */
#include "engine/platform/Application.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "engine/core/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/KeyCode.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

Application* g_application = nullptr;

// The mouse holds touch id 0; touchIdForFinger() hands out ids from 1 up, so both can be down at
// once.
constexpr int kMouseTouchId = 0;
// A frame this close to the tick interval counts as exactly one tick: vsync jitter around
// 1/60 s would otherwise alternate zero and two ticks per frame.
constexpr double kVsyncSnap = 0.002;

// Escape and Android's back key both become Back, so the game handles one code for "go back". Keys
// without a case still reach the game, as Other.
KeyCode keyCodeFor(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Back;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Enter;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_PAUSE:
            return KeyCode::Pause;
        case SDLK_SCROLLLOCK:
            return KeyCode::ScrollLock;
        case SDLK_PRINTSCREEN:
            return KeyCode::Print;
        case SDLK_SYSREQ:
            return KeyCode::SysReq;
        case SDLK_MENU:
            return KeyCode::Menu;
        case SDLK_F1:
            return KeyCode::F1;
        case SDLK_F2:
            return KeyCode::F2;
        case SDLK_F3:
            return KeyCode::F3;
        default:
            return KeyCode::Other;
    }
}

}  // namespace

Application::Application() {
    if (g_application)
        ENGINE_LOGE("Application: a second application replaces the first");
    g_application = this;
}

// After run() this is a second shutDown(): statsReported_ keeps the report from printing twice,
// and sdlVideoStarted_ keeps SDL's video from being quit twice.
Application::~Application() {
    shutDown();
    // If a second application has taken the pointer, destroying the first must leave it alone.
    if (g_application == this)
        g_application = nullptr;
}

Application* Application::getInstance() {
    return g_application;
}

// The move destroys the previous view before the new one is attached to the director. A null view
// just drops the old one.
void Application::setView(std::unique_ptr<View> view) {
    view_ = std::move(view);
    if (view_)
        view_->attachToDirector();
}

// Returns 1 when start-up fails or a headless screenshot cannot be written, otherwise 0. A failed
// start is shut down too, because SDL video or the view may already exist by then.
int Application::run(const RunOptions& options) {
    if (!startUp(options)) {
        shutDown();
        return 1;
    }
    if (options_.headless) {
        const int code = runHeadless();
        shutDown();
        return code;
    }
    while (frame()) {
    }
    shutDown();
    return 0;
}

// Resets the loop's state first, so a second run does not inherit a quit request, held touches or
// frame counts. The clock mode and SDL hints are set before the view is created and the game
// launched, as both may depend on them.
bool Application::startUp(const RunOptions& options) {
    options_ = options;
    quit_ = false;
    inBackground_ = false;
    backgroundByMinimise_ = false;
    mouseDown_ = false;
    fingerTouchIds_.clear();
    framesRun_ = 0;
    framesRendered_ = 0;
    stats_.start();
    statsReported_ = false;
    liveStatsShown_ = false;

    initGLContextAttrs();
    if (options_.headless || options_.gameTimeClock)
        Clock::instance().useVirtualTime(0.0);
    // Headless runs race through frames faster than real time and must touch no sound card:
    // the audio device, opened at the first sound, is SDL's dummy one (an SDL_AUDIODRIVER in
    // the environment still wins).
    if (options_.headless)
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    else
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (options_.headless) {
        setView(View::createHeadless(options_.headlessFrameSize));
    } else {
        // Fingers arrive as touches of their own, not also as a mouse; the back key reaches
        // the game instead of closing the activity.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            ENGINE_LOGE("Application: no video: %s", SDL_GetError());
            return false;
        }
        // Remembered so that shutDown() quits the SDL subsystems exactly when this call started
        // them; a headless run leaves them alone.
        sdlVideoStarted_ = true;
        setView(View::createWindow(options_.title, options_.window));
        // A window keeps its one renderer for the whole run: the uploaded copy is enough.
        Texture::setDropDecodedAfterUpload(true);
    }
    if (!view_) {
        ENGINE_LOGE("Application: no view to draw into; giving up");
        return false;
    }
    const Size frame = view_->getFrameSize();
    ENGINE_LOGI("Application: frame %.0fx%.0f pixels%s", frame.width, frame.height,
                options_.headless ? " (headless)" : "");
    if (!applicationDidFinishLaunching()) {
        ENGINE_LOGE("Application: launch failed");
        return false;
    }
    // Read after the launch, so time spent loading in applicationDidFinishLaunching() is not paid
    // back as a burst of ticks in the first frame.
    lastTime_ = pacingSeconds();
    accumulator_ = 0;
    needsRender_ = true;
    return true;
}

// Gives seconds from an arbitrary starting point, so only the difference between two readings
// means anything.
double Application::pacingSeconds() const {
    // On game time the engine clock only moves with ticks, so pacing needs the real one.
    if (options_.gameTimeClock && !options_.headless)
        return static_cast<double>(SDL_GetPerformanceCounter()) /
               static_cast<double>(SDL_GetPerformanceFrequency());
    return Clock::instance().now();
}

// The clock moves one interval before each tick, so a tick sees its own time: with a 1/60 s
// interval, 120 frames end at 2 s of virtual time however long they really took. An ending
// director stops the loop early, and a requested screenshot is still taken.
int Application::runHeadless() {
    Director* director = Director::getInstance();
    for (int i = 0; i < options_.frames && !director->isEnding(); ++i) {
        const double workStart = FrameStats::wallSeconds();
        Clock::instance().advance(director->getAnimationInterval());
        director->tick();
        lastFrameTicks_ = 1;
        recordFrame(workStart, false);
    }
    if (options_.screenshotPath.empty())
        return 0;
    director->drawScene();
    if (!view_->saveScreenshot(options_.screenshotPath))
        return 1;
    ENGINE_LOGI("Application: screenshot written to %s", options_.screenshotPath.c_str());
    return 0;
}

// The queue is emptied before time is measured and ticks run, so input reaches the game ahead of
// this frame's ticks. A quit event stops the draining at once and leaves later events unhandled.
bool Application::frame() {
    const double workStart = FrameStats::wallSeconds();
    Director* director = Director::getInstance();
    SDL_Event event;
    while (!quit_ && SDL_PollEvent(&event))
        handleEvent(event);
    if (quit_ || director->isEnding())
        return false;

    const double now = pacingSeconds();
    double elapsed = now - lastTime_;
    lastTime_ = now;
    const double interval = director->getAnimationInterval();
    lastFrameTicks_ = 0;

    // lastTime_ has already moved on, so time passed while stopped is never added to the
    // accumulator. The wait is given no event to fill, so whatever wakes it stays queued for the
    // next frame() to handle. On a purely virtual clock there is no wait.
    if (!director->isAnimating()) {
        // Stopped (in the background): no ticks, no drawing; sleep until something happens.
        accumulator_ = 0;
        if (!Clock::instance().isVirtual() || options_.gameTimeClock)
            SDL_WaitEventTimeout(nullptr, 100);
        return true;
    }

    // With a 16.67 ms interval, a 17.5 ms frame is taken as 16.67 ms and runs one tick, while a 20
    // ms frame keeps its real length.
    if (std::fabs(elapsed - interval) < kVsyncSnap)
        elapsed = interval;
    accumulator_ += elapsed;
    // A 40 ms frame at a 16.67 ms interval runs two ticks and carries about 6.7 ms over. A 100 ms
    // frame stops at four ticks, and the 33 ms still owed is discarded below. isAnimating() is
    // asked again each time because a tick may stop the director.
    while (accumulator_ >= interval && lastFrameTicks_ < kMaxTicksPerFrame &&
           director->isAnimating()) {
        // Game time advances once per tick, ahead of it, so what the game reads from the clock
        // depends on the tick count and not on real frame lengths.
        if (options_.gameTimeClock && !options_.headless)
            Clock::instance().advance(interval);
        director->tick();
        accumulator_ -= interval;
        ++lastFrameTicks_;
    }
    // Further behind than that: drop the rest, so the game slows down instead of jumping.
    if (accumulator_ >= interval)
        accumulator_ = 0;

    // framesRun_ does not include this frame yet: with a limit of 3, the last frame is the one
    // that starts with framesRun_ at 2.
    const bool lastFrame =
        options_.frames > 0 && framesRun_ + 1 >= static_cast<uint64_t>(options_.frames);
    if (lastFrameTicks_ > 0 || needsRender_ || lastFrame) {
        ++framesRun_;
        if (lastFrame && !options_.screenshotPath.empty())
            view_->saveScreenshot(options_.screenshotPath);
        // render() is an argument, so it finishes before recordFrame() reads the time, and the
        // recorded work includes the drawing.
        recordFrame(workStart, render());
        if (lastFrame)
            return false;
    } else if (!Clock::instance().isVirtual() || options_.gameTimeClock) {
        // Early for the next tick (no vsync, or a faster display): wait for it or for input.
        waitForNextTick(interval - accumulator_);
    }
    // A tick may have ended the director, in which case the loop stops here without another round
    // of events.
    return !director->isEnding();
}

void Application::waitForNextTick(double seconds) {
    const double start = FrameStats::wallSeconds();
    // Truncates on purpose: 5.4 ms gives a 5 ms SDL wait and leaves about 0.4 ms for the sleep
    // below. Under 1 ms the SDL wait is skipped, since a timeout of 0 would not wait at all.
    const int ms = static_cast<int>(seconds * 1000.0);
    if (ms > 0 && SDL_WaitEventTimeout(nullptr, ms) == 1)
        return;  // input came first: the next frame handles it
    // SDL waits in whole milliseconds. The fraction left is slept, not polled for: polling it
    // away passed over the event queue some thirty times a frame, a syscall or more each time.
    const double left = seconds - (FrameStats::wallSeconds() - start);
    // Negative when SDL's wait ran over, and then there is nothing left to sleep.
    if (left > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(left));
}

// Feeds the same figures to the whole-run statistics and, while they are shown, to the live ones.
// Work time runs from workStart to this call, so the wait for the next tick is not part of it.
void Application::recordFrame(double workStart, bool drawn) {
    const double now = FrameStats::wallSeconds();
    Renderer* renderer = Director::getInstance()->getRenderer();
    const size_t drawCalls = drawn && renderer ? renderer->getDrawCallCount() : 0;
    double share = 1.0;
    if (drawn && renderer) {
        const Size out = renderer->getOutputSize();
        double pixels = 0;
        for (const Renderer::PixelRect& r : renderer->getLastDrawnRegions())
            pixels += static_cast<double>(r.area());
        // One 540x960 region on a 1080x1920 output gives a share of 0.25. The cap at 1 covers
        // regions that overlap and so count the same pixels twice.
        if (out.width > 0 && out.height > 0)
            share = std::min(1.0, pixels / (static_cast<double>(out.width) * out.height));
    }
    stats_.recordFrame(now - workStart, lastFrameTicks_, drawn, drawCalls, share);
    if (!liveStatsShown_ || !view_ || !view_->getWindow())
        return;
    liveStats_.recordFrame(now - workStart, lastFrameTicks_, drawn, drawCalls, share);
    // The title changes about once a second, and the live figures then start afresh, so each title
    // covers just the time since the previous one.
    if (now - liveStatsSince_ >= 1.0) {
        const std::string title = options_.title + " | " + FrameStats::brief(liveStats_.summary());
        SDL_SetWindowTitle(view_->getWindow(), title.c_str());
        liveStats_.start();
        liveStatsSince_ = now;
    }
}

void Application::toggleLiveStats() {
    if (!view_ || !view_->getWindow())
        return;
    liveStatsShown_ = !liveStatsShown_;
    liveStats_.start();
    liveStatsSince_ = FrameStats::wallSeconds();
    // The joined title is a temporary that lives until the end of this full statement, so its
    // c_str() stays valid during the SDL call.
    SDL_SetWindowTitle(view_->getWindow(), liveStatsShown_
                                               ? (options_.title + " | measuring...").c_str()
                                               : options_.title.c_str());
}

// Returns false when the director found nothing to draw. A set needsRender_ invalidates the last
// frame first; otherwise the skipping enabled here could leave a resized or uncovered window with
// its old content.
bool Application::render() {
    Renderer* renderer = view_ ? view_->getRenderer() : nullptr;
    if (renderer && !options_.headless) {
        // A window keeps what it showed: frames that show nothing new cost no drawing, and
        // in software those that show a little new cost only that.
        renderer->setSkipUnchangedFrames(true);
        renderer->setRedrawChangedRegions(true);
        if (needsRender_)
            renderer->invalidateLastFrame();
    }
    const bool drawn = Director::getInstance()->drawScene();
    needsRender_ = false;
    if (drawn)
        ++framesRendered_;
    return drawn;
}

// The order matters: report, background decoding, director, view, SDL video. Each step takes down
// something that may still use what the later ones destroy.
void Application::shutDown() {
    Texture::setDropDecodedAfterUpload(false);
    if (options_.stats && !statsReported_) {
        statsReported_ = true;
        std::fputs(FrameStats::report(stats_.summary()).c_str(), stdout);
        std::fflush(stdout);
    }
    // No picture is left decoding on a worker while the program ends.
    TextureCache::getInstance()->stopBackgroundImages();
    // Scenes go while the renderer their textures belong to still exists.
    if (Director::hasInstance())
        Director::destroyInstance();
    // The view goes before SDL's video subsystem, which its window depends on.
    view_.reset();
    if (sdlVideoStarted_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        sdlVideoStarted_ = false;
    }
}

// A repeated call is ignored, so the game hears one background event per stay. byMinimise records
// the cause, which decides whether a window event may bring the game back.
void Application::enterBackground(bool byMinimise) {
    if (inBackground_)
        return;
    inBackground_ = true;
    backgroundByMinimise_ = byMinimise;
    ENGINE_LOGI("Application: background");
    applicationDidEnterBackground();
}

void Application::enterForeground() {
    if (!inBackground_)
        return;
    inBackground_ = false;
    backgroundByMinimise_ = false;
    ENGINE_LOGI("Application: foreground");
    // Called before the time is read again, so whatever the game does to resume is not counted as
    // elapsed time either.
    applicationWillEnterForeground();
    // Time spent hidden is not game time: resume where the game stopped.
    lastTime_ = pacingSeconds();
    accumulator_ = 0;
    needsRender_ = true;
}

Vec2 Application::designPointFromWindow(float x, float y) const {
    const Vec2 pixels = view_ ? view_->windowToPixels({x, y}) : Vec2{x, y};
    return Director::getInstance()->frameToDesign(pixels);
}

// SDL gives finger positions as fractions of the window: (0.5, 0.25) on a 1080x1920 frame is pixel
// (540, 480), which the director then maps to design units.
Vec2 Application::designPointFromNormalized(float x, float y) const {
    const Size frame = Director::getInstance()->getFrameSize();
    return Director::getInstance()->frameToDesign({x * frame.width, y * frame.height});
}

// Returns the finger's existing id. For an unknown finger it returns -1, or with create set
// assigns the lowest free id: with 1 and 3 in use, the new finger gets 2.
int Application::touchIdForFinger(int64_t fingerId, bool create) {
    auto it = fingerTouchIds_.find(fingerId);
    if (it != fingerTouchIds_.end())
        return it->second;
    if (!create)
        return -1;
    // Touch ids stay small and never collide with the mouse's.
    int id = kMouseTouchId + 1;
    while (std::any_of(fingerTouchIds_.begin(), fingerTouchIds_.end(),
                       [id](const auto& entry) { return entry.second == id; })) {
        ++id;
    }
    fingerTouchIds_[fingerId] = id;
    return id;
}

// Works in two passes. Quit, lifecycle, renderer and window events are handled even in the
// background, since they are what ends or resumes it; touches and keys come after the background
// check.
void Application::handleEvent(const SDL_Event& e) {
    EventDispatcher* input = Director::getInstance()->getEventDispatcher();
    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            quit_ = true;
            return;
        case SDL_APP_WILLENTERBACKGROUND:
            enterBackground(false);
            return;
        case SDL_APP_DIDENTERFOREGROUND:
            enterForeground();
            return;
        // Here render target contents are lost; a device reset below loses the textures as well,
        // hence the separate renderer calls. Both need a full redraw.
        case SDL_RENDER_TARGETS_RESET:
            if (view_ && view_->getRenderer())
                view_->getRenderer()->renderTargetsLost();
            needsRender_ = true;
            return;
        case SDL_RENDER_DEVICE_RESET:
            if (view_ && view_->getRenderer())
                view_->getRenderer()->deviceLost();
            needsRender_ = true;
            return;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                    enterBackground(true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN:
                    // Window events resume the game only if minimising paused it. A background
                    // entered through the app lifecycle event waits for its foreground
                    // counterpart.
                    if (backgroundByMinimise_)
                        enterForeground();
                    needsRender_ = true;
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    if (view_) {
                        // The frame size is refreshed first, so the game is told the new size and
                        // not the old one.
                        view_->refreshFrameSize();
                        applicationScreenSizeChanged(view_->getFrameSize());
                    }
                    needsRender_ = true;
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    needsRender_ = true;
                    break;
                default:
                    break;
            }
            return;
        default:
            break;
    }
    // Input reaches the game only while it runs.
    if (inBackground_)
        return;
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // Mouse events that SDL makes out of touches are skipped, as the finger cases handle
            // those. mouseDown_ pairs each begin with one end, so a second press while held is
            // ignored.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                mouseDown_)
                break;
            mouseDown_ = true;
            input->dispatchTouchBegan(kMouseTouchId, designPointFromWindow(e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            // Motion without the button held is hovering, which has no touch counterpart.
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_)
                break;
            input->dispatchTouchMoved(kMouseTouchId, designPointFromWindow(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                !mouseDown_)
                break;
            mouseDown_ = false;
            input->dispatchTouchEnded(kMouseTouchId, designPointFromWindow(e.button.x, e.button.y));
            break;
        case SDL_FINGERDOWN: {
            // A finger already tracked gets no second begin.
            if (touchIdForFinger(e.tfinger.fingerId, false) >= 0)
                break;
            const int id = touchIdForFinger(e.tfinger.fingerId, true);
            input->dispatchTouchBegan(id, designPointFromNormalized(e.tfinger.x, e.tfinger.y));
            break;
        }
        case SDL_FINGERMOTION: {
            const int id = touchIdForFinger(e.tfinger.fingerId, false);
            if (id >= 0)
                input->dispatchTouchMoved(id, designPointFromNormalized(e.tfinger.x, e.tfinger.y));
            break;
        }
        case SDL_FINGERUP: {
            const int id = touchIdForFinger(e.tfinger.fingerId, false);
            if (id < 0)
                break;
            // The id is freed before the dispatch; the local copy still names the touch that
            // ended.
            fingerTouchIds_.erase(e.tfinger.fingerId);
            input->dispatchTouchEnded(id, designPointFromNormalized(e.tfinger.x, e.tfinger.y));
            break;
        }
        case SDL_KEYDOWN:
            // F2 switches the live figures and still goes on to the game as an ordinary key.
            if (e.key.keysym.sym == SDLK_F2 && !e.key.repeat)
                toggleLiveStats();
            // Held keys repeat; a held back key must not walk back through every screen.
            if (!e.key.repeat)
                input->dispatchKeyPressed(keyCodeFor(e.key.keysym.sym));
            break;
        case SDL_KEYUP:
            input->dispatchKeyReleased(keyCodeFor(e.key.keysym.sym));
            break;
        default:
            break;
    }
}

}  // namespace engine
