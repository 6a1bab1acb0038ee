#pragma once

#include <SDL.h>
#include <benchmark/benchmark.h>

#include "engine/core/Node.h"
#include "engine/render/Renderer.h"

// A hidden window with an accelerated renderer, for timing frames on a GPU-style renderer; run
// under a virtual display (xvfb-run). Without one the benchmark is skipped with the reason.
class AcceleratedWindow {
  public:
    AcceleratedWindow(benchmark::State& state, int width, int height) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            state.SkipWithError("no video; run under xvfb-run");
            return;
        }
        video_ = true;
        window_ = SDL_CreateWindow("bench", 0, 0, width, height, SDL_WINDOW_HIDDEN);
        sdl_ = window_ ? SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED) : nullptr;
        if (!sdl_) {
            state.SkipWithError("no accelerated renderer");
            return;
        }
        SDL_RendererInfo info;
        SDL_GetRendererInfo(sdl_, &info);
        state.SetLabel(info.name);
    }
    ~AcceleratedWindow() {
        if (sdl_)
            SDL_DestroyRenderer(sdl_);
        if (window_)
            SDL_DestroyWindow(window_);
        if (video_)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    AcceleratedWindow(const AcceleratedWindow&) = delete;
    AcceleratedWindow& operator=(const AcceleratedWindow&) = delete;

    SDL_Renderer* sdl() const { return sdl_; }

    // One frame drawn, finished (reading one pixel back waits for it) and presented.
    void drawFrame(engine::Renderer& renderer, engine::Node& scene) const {
        Uint32 pixel = 0;
        const SDL_Rect one{0, 0, 1, 1};
        renderer.drawFrame(scene);
        SDL_RenderReadPixels(sdl_, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
        renderer.present();
    }

  private:
    bool video_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
};
