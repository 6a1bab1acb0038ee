#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/render/SoftwareRaster.h"

using namespace engine;
namespace raster = engine::raster;

namespace {

constexpr int kTargetW = 540, kTargetH = 960;
constexpr raster::Layout kArgb{16, 8, 0, 24};

// A bubble-like 96 x 128 picture: clear corners, a soft four-pixel rim, a solid body.
std::vector<uint32_t> bubblePixels(int w, int h) {
    std::vector<uint32_t> px(static_cast<size_t>(w * h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const double dx = (x + 0.5 - w / 2.0) / (w / 2.0), dy = (y + 0.5 - h / 2.0) / (h / 2.0);
            const double rim = (1.0 - std::sqrt(dx * dx + dy * dy)) * (w / 2.0) / 4.0;
            const auto a = static_cast<uint8_t>(std::clamp(rim, 0.0, 1.0) * 255.0);
            px[static_cast<size_t>(y * w + x)] = raster::pack(
                kArgb, {static_cast<uint8_t>(x * 2), static_cast<uint8_t>(y * 2), 200, a});
        }
    }
    return px;
}

// The target in the window's own layout, cleared to an opaque colour.
struct Canvas {
    std::vector<uint32_t> pixels =
        std::vector<uint32_t>(static_cast<size_t>(kTargetW * kTargetH), 0xff203040u);
    raster::Target target() { return {pixels.data(), kTargetW, kTargetW, kTargetH}; }
};

constexpr raster::Box kWhole{0, 0, kTargetW, kTargetH};

void perPixel(benchmark::State& state, int pixels) {
    state.counters["ns_per_px"] = benchmark::Counter(
        static_cast<double>(pixels),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A 96 x 128 quad turned by 30 degrees about its centre, as two triangles.
struct TurnedQuad {
    Vertex v[4];
    int idx[6] = {0, 1, 2, 0, 2, 3};
    explicit TurnedQuad(Color4B corner) {
        const float c = std::cos(0.5236f), s = std::sin(0.5236f);
        const float hx[4] = {-48, 48, 48, -48}, hy[4] = {-64, -64, 64, 64};
        const float u[4] = {0, 1, 1, 0}, t[4] = {0, 0, 1, 1};
        for (int i = 0; i < 4; ++i) {
            v[i] = {{270.3f + hx[i] * c - hy[i] * s, 480.6f + hx[i] * s + hy[i] * c},
                    corner,
                    {u[i], t[i]}};
        }
    }
};

void BM_RasterCopy(benchmark::State& state, Color4B tint) {
    const std::vector<uint32_t> pic = bubblePixels(96, 128);
    const raster::Picture picture{pic.data(), 96, 96, 128, false};
    Canvas canvas;
    raster::Copy c;
    c.src = {0, 0, 96, 128};
    c.dstX = 200;
    c.dstY = 400;
    c.tint = tint;
    for (auto _ : state) {
        raster::copy(canvas.target(), kWhole, picture, c, kArgb);
        benchmark::ClobberMemory();
    }
    perPixel(state, 96 * 128);
}
BENCHMARK_CAPTURE(BM_RasterCopy, normal, Color4B{255, 255, 255, 255})->Name("Raster/copy_normal");
BENCHMARK_CAPTURE(BM_RasterCopy, tinted, Color4B{200, 180, 255, 200})->Name("Raster/copy_tinted");

void BM_RasterTriangles(benchmark::State& state, Color4B corner) {
    const std::vector<uint32_t> pic = bubblePixels(96, 128);
    const raster::Picture picture{pic.data(), 96, 96, 128, false};
    Canvas canvas;
    const TurnedQuad quad(corner);
    for (auto _ : state) {
        raster::triangles(canvas.target(), kWhole, &picture, quad.v, 4, quad.idx, 6,
                          BlendMode::Normal, kArgb);
        benchmark::ClobberMemory();
    }
    perPixel(state, 96 * 128);
}
BENCHMARK_CAPTURE(BM_RasterTriangles, white, Color4B{255, 255, 255, 255})
    ->Name("Raster/triangles_turned_quad");
BENCHMARK_CAPTURE(BM_RasterTriangles, faded, Color4B{255, 255, 255, 160})
    ->Name("Raster/triangles_turned_quad_faded");

void BM_RasterStretch(benchmark::State& state) {
    const std::vector<uint32_t> pic = bubblePixels(64, 64);
    const raster::Picture picture{pic.data(), 64, 64, 64, false};
    Canvas canvas;
    raster::Stretch s;
    s.src = {0, 0, 64, 64};
    s.dstX = 200;
    s.dstY = 400;
    s.dstW = 80;
    s.dstH = 80;
    for (auto _ : state) {
        raster::stretch(canvas.target(), kWhole, picture, s, kArgb);
        benchmark::ClobberMemory();
    }
    perPixel(state, 80 * 80);
}
BENCHMARK(BM_RasterStretch)->Name("Raster/stretch_64_to_80");

// The same draws through SDL's software renderer into a surface, for comparison.
struct SdlTarget {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    SdlTarget(int w, int h) {
        surface =
            SDL_CreateRGBSurfaceWithFormat(0, kTargetW, kTargetH, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        if (!renderer)
            return;
        SDL_SetRenderDrawColor(renderer, 0x20, 0x30, 0x40, 0xff);
        SDL_RenderClear(renderer);
        std::vector<uint32_t> pic = bubblePixels(w, h);
        SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(pic.data(), w, h, 32, w * 4,
                                                              SDL_PIXELFORMAT_ARGB8888);
        texture = src ? SDL_CreateTextureFromSurface(renderer, src) : nullptr;
        SDL_FreeSurface(src);
        if (texture)
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
    ~SdlTarget() {
        if (texture)
            SDL_DestroyTexture(texture);
        if (renderer)
            SDL_DestroyRenderer(renderer);
        if (surface)
            SDL_FreeSurface(surface);
    }
    bool ok(benchmark::State& state) const {
        if (texture)
            return true;
        state.SkipWithError(SDL_GetError());
        return false;
    }
};

void BM_SdlCopy(benchmark::State& state, Color4B tint) {
    SdlTarget sdl(96, 128);
    if (!sdl.ok(state))
        return;
    SDL_SetTextureColorMod(sdl.texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(sdl.texture, tint.a);
    const SDL_Rect dst{200, 400, 96, 128};
    for (auto _ : state) {
        SDL_RenderCopy(sdl.renderer, sdl.texture, nullptr, &dst);
        benchmark::ClobberMemory();
    }
    perPixel(state, 96 * 128);
}
BENCHMARK_CAPTURE(BM_SdlCopy, normal, Color4B{255, 255, 255, 255})->Name("SdlSoftware/copy_normal");
BENCHMARK_CAPTURE(BM_SdlCopy, tinted, Color4B{200, 180, 255, 200})->Name("SdlSoftware/copy_tinted");

void BM_SdlTriangles(benchmark::State& state, Color4B corner) {
    SdlTarget sdl(96, 128);
    if (!sdl.ok(state))
        return;
    const TurnedQuad quad(corner);
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        v[i].position = {quad.v[i].position.x, quad.v[i].position.y};
        v[i].color = {corner.r, corner.g, corner.b, corner.a};
        v[i].tex_coord = {quad.v[i].texCoord.x, quad.v[i].texCoord.y};
    }
    for (auto _ : state) {
        SDL_RenderGeometry(sdl.renderer, sdl.texture, v, 4, quad.idx, 6);
        benchmark::ClobberMemory();
    }
    perPixel(state, 96 * 128);
}
BENCHMARK_CAPTURE(BM_SdlTriangles, white, Color4B{255, 255, 255, 255})
    ->Name("SdlSoftware/triangles_turned_quad");
BENCHMARK_CAPTURE(BM_SdlTriangles, faded, Color4B{255, 255, 255, 160})
    ->Name("SdlSoftware/triangles_turned_quad_faded");

void BM_SdlStretch(benchmark::State& state) {
    SdlTarget sdl(64, 64);
    if (!sdl.ok(state))
        return;
    SDL_SetTextureScaleMode(sdl.texture, SDL_ScaleModeLinear);
    const SDL_Rect dst{200, 400, 80, 80};
    for (auto _ : state) {
        SDL_RenderCopy(sdl.renderer, sdl.texture, nullptr, &dst);
        benchmark::ClobberMemory();
    }
    perPixel(state, 80 * 80);
}
BENCHMARK(BM_SdlStretch)->Name("SdlSoftware/stretch_64_to_80");

}  // namespace
