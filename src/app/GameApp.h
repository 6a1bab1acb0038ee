#pragma once

#include "engine/core/Geometry.h"
#include "engine/platform/Application.h"

// The game's application object: the engine calls it when the app has launched and when it
// goes to the background or comes back. It adds no state of its own.
class GameApp : public engine::Application {
  public:
    // The fixed design area every screen is laid out in, in design units.
    static constexpr engine::Size kDesignSize{768.f, 1165.f};
    // What every screen shape shows whole: the design height and the width of a 9:16 phone,
    // which is exactly the board between its side walls. Longer screens show more around it.
    static constexpr engine::Size kPlayAreaSize{kDesignSize.height * 9.f / 16.f,
                                                kDesignSize.height};
    // 60 frames per second.
    static constexpr float kFrameInterval = 1.0f / 60;

    // RGBA 8 bits each, a 24-bit depth and an 8-bit stencil buffer.
    void initGLContextAttrs() override;
    // The start-up sequence: view, search paths, design resolution, visible frame, frame rate,
    // first scene. Always succeeds.
    bool applicationDidFinishLaunching() override;
    // Stops the frame loop, and nothing else (sound keeps its own state).
    void applicationDidEnterBackground() override;
    // Restarts the frame loop, and nothing else.
    void applicationWillEnterForeground() override;
    // Keeps the screen on show as it was laid out, its column whole and centred in the new
    // window; the backgrounds spread over whatever else the window now shows. The next screen
    // is laid out for the new window (layOutForNextScreen).
    void applicationScreenSizeChanged(engine::Size framePixels) override;

    // The design resolution for the director's frame size: the play area whole, centred, the
    // visible area reaching beyond the design area on longer screens.
    static void fitScreen();
    // Called before a screen is built: if the window changed size since the visible frame was
    // computed, fits the screen and computes the frame again, as a start at this size would.
    // Does nothing otherwise.
    static void layOutForNextScreen();
};
