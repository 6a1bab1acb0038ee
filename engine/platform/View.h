#pragma once

#include <memory>
#include <string>

#include "engine/core/Geometry.h"

struct SDL_Renderer;
struct SDL_Window;

namespace engine {

class Renderer;

// The drawing surface the director renders into: a desktop window with an accelerated,
// vsynced renderer, or (headless) a software renderer over an in-memory surface of a fixed
// pixel size. The frame size is always the drawable size in pixels.
class View {
  public:
    struct ContextAttributes {
        int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
    };
    // Which SDL renderer draws a window. Auto: the GPU one when there is a real GPU; on a
    // software rasteriser behind GL (a virtual display, a machine without a GPU) the plain
    // software renderer, which costs far less for the same pixels.
    enum class RendererChoice { Auto, Gpu, Software };

    struct WindowOptions {
        // Pixels; zero means a 9:16 portrait window that fits the desktop.
        int width = 0;
        int height = 0;
        bool fullscreen = false;
        bool vsync = true;
        RendererChoice renderer = RendererChoice::Auto;
    };

    // Takes effect for windows created afterwards; call before the first window exists.
    static void setContextAttributes(const ContextAttributes& attributes);
    // Auto asks what GL runs on in a short-lived copy of this program (on desktop Linux), so
    // that the GL libraries opened to ask never load here. Starting it as early as possible,
    // before SDL's video, lets it run while the program starts; createWindow waits for its
    // answer (and starts it, if nobody has). Does nothing once started.
    static void startGlCheck();
    // Where the check's answer is kept for the next start (a file in the per-user folder), so
    // that start waits for no check: it takes the answer from before, while a new check runs
    // beside it and keeps its answer for the start after. Kept only for the same display and
    // GL choices in the environment. Call before startGlCheck.
    static void rememberGlCheckIn(std::string path);

    // Null (with a log line) when no window can be made. Needs SDL's video subsystem.
    static std::unique_ptr<View> createWindow(const std::string& title,
                                              const WindowOptions& options);
    // Works without any video subsystem.
    static std::unique_ptr<View> createHeadless(Size framePixels);

    ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    bool isHeadless() const { return window_ == nullptr; }
    const std::string& getTitle() const { return title_; }
    // Drawable size in pixels.
    Size getFrameSize() const { return frameSize_; }
    SDL_Window* getWindow() const { return window_; }
    SDL_Renderer* getSdlRenderer() const { return sdl_; }
    Renderer* getRenderer() const { return renderer_.get(); }

    // Gives the director this view's frame size and renderer.
    void attachToDirector();
    // Re-reads the drawable size after the window changed size and re-fits the director's view.
    void refreshFrameSize();
    // Window coordinates (SDL's mouse units, which may differ from pixels on high-density
    // screens) to drawable pixels.
    Vec2 windowToPixels(Vec2 windowPoint) const;

    // Headless: writes the last rendered frame as PNG now; false (logged) on error.
    // Windowed: the next rendered frame is written, before it is presented.
    bool saveScreenshot(const std::string& pngPath) const;

  private:
    View() = default;

    std::string title_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    Size frameSize_;
    bool glCheckPending_ = false;  // a GL check whose answer is for the next start
};

}  // namespace engine
