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

// A quad, 96 x 128 unless told, turned by 30 degrees about its centre, as two triangles.
struct TurnedQuad {
    Vertex v[4];
    int idx[6] = {0, 1, 2, 0, 2, 3};
    explicit TurnedQuad(Color4B corner, float w = 96, float h = 128, float cx = 270.3f,
                        float cy = 480.6f) {
        const float c = std::cos(0.5236f), s = std::sin(0.5236f);
        const float hx[4] = {-w / 2, w / 2, w / 2, -w / 2}, hy[4] = {-h / 2, -h / 2, h / 2, h / 2};
        const float u[4] = {0, 1, 1, 0}, t[4] = {0, 0, 1, 1};
        for (int i = 0; i < 4; ++i) {
            v[i] = {{cx + hx[i] * c - hy[i] * s, cy + hx[i] * s + hy[i] * c}, corner, {u[i], t[i]}};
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

void BM_RasterTriangles(benchmark::State& state, Color4B corner, BlendMode blend) {
    const std::vector<uint32_t> pic = bubblePixels(96, 128);
    const raster::Picture picture{pic.data(), 96, 96, 128, false};
    Canvas canvas;
    const TurnedQuad quad(corner);
    for (auto _ : state) {
        raster::triangles(canvas.target(), kWhole, &picture, quad.v, 4, quad.idx, 6, blend, kArgb);
        benchmark::ClobberMemory();
    }
    perPixel(state, 96 * 128);
}
BENCHMARK_CAPTURE(BM_RasterTriangles, white, Color4B{255, 255, 255, 255}, BlendMode::Normal)
    ->Name("Raster/triangles_turned_quad");
BENCHMARK_CAPTURE(BM_RasterTriangles, faded, Color4B{255, 255, 255, 160}, BlendMode::Normal)
    ->Name("Raster/triangles_turned_quad_faded");
BENCHMARK_CAPTURE(BM_RasterTriangles, added, Color4B{255, 200, 120, 180}, BlendMode::Additive)
    ->Name("Raster/triangles_turned_quad_additive_tinted");

// 64 small turned quads (12 x 16, a spark's size): what each triangle costs beyond its pixels.
std::vector<TurnedQuad> smallQuads() {
    std::vector<TurnedQuad> quads;
    for (int i = 0; i < 64; ++i) {
        quads.emplace_back(Color4B{255, 255, 255, 255}, 12.f, 16.f, 40.3f + float(i % 8) * 60.f,
                           100.6f + float(i / 8) * 90.f);
    }
    return quads;
}

void BM_RasterSmallQuads(benchmark::State& state) {
    const std::vector<uint32_t> pic = bubblePixels(12, 16);
    const raster::Picture picture{pic.data(), 12, 12, 16, false};
    Canvas canvas;
    const std::vector<TurnedQuad> quads = smallQuads();
    for (auto _ : state) {
        for (const TurnedQuad& q : quads) {
            raster::triangles(canvas.target(), kWhole, &picture, q.v, 4, q.idx, 6,
                              BlendMode::Normal, kArgb);
        }
        benchmark::ClobberMemory();
    }
    perPixel(state, 64 * 12 * 16);
}
BENCHMARK(BM_RasterSmallQuads)->Name("Raster/triangles_64_small_quads");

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

// A picture stretched 1.6 times, as the cat's scaled parts and the panel pieces are.
void BM_RasterStretchBy1_6(benchmark::State& state, bool linear) {
    const std::vector<uint32_t> pic = bubblePixels(60, 75);
    const raster::Picture picture{pic.data(), 60, 60, 75, false};
    Canvas canvas;
    raster::Stretch s;
    s.src = {0, 0, 60, 75};
    s.dstX = 200.25f;
    s.dstY = 400.5f;
    s.dstW = 96;
    s.dstH = 120;
    s.linear = linear;
    for (auto _ : state) {
        raster::stretch(canvas.target(), kWhole, picture, s, kArgb);
        benchmark::ClobberMemory();
    }
    perPixel(state, 96 * 120);
}
BENCHMARK_CAPTURE(BM_RasterStretchBy1_6, linear, true)->Name("Raster/stretch_1.6x_linear");
BENCHMARK_CAPTURE(BM_RasterStretchBy1_6, nearest, false)->Name("Raster/stretch_1.6x_nearest");

// 64 portal sparks: a 32 x 32 glow drawn 10 pixels across, turned, tinted, added, each a
// triangle pair.
void BM_RasterAdditiveSparks(benchmark::State& state) {
    const std::vector<uint32_t> pic = bubblePixels(32, 32);
    const raster::Picture picture{pic.data(), 32, 32, 32, false};
    Canvas canvas;
    std::vector<Vertex> v;
    std::vector<int> idx;
    for (int i = 0; i < 64; ++i) {
        const float cx = 40.3f + float(i % 8) * 60.f, cy = 100.6f + float(i / 8) * 90.f;
        const float turn = 0.3f * float(i), half = 5.f;
        const float c = std::cos(turn) * half, s = std::sin(turn) * half;
        const Color4B tint{255, 200, 120, static_cast<uint8_t>(120 + i)};
        const int base = static_cast<int>(v.size());
        v.push_back({{cx - c - s, cy + s - c}, tint, {0, 0}});
        v.push_back({{cx + c - s, cy - s - c}, tint, {1, 0}});
        v.push_back({{cx - c + s, cy + s + c}, tint, {0, 1}});
        v.push_back({{cx + c + s, cy - s + c}, tint, {1, 1}});
        for (int k : {0, 1, 2, 2, 1, 3})
            idx.push_back(base + k);
    }
    for (auto _ : state) {
        raster::triangles(canvas.target(), kWhole, &picture, v.data(), v.size(), idx.data(),
                          idx.size(), BlendMode::Additive, kArgb);
        benchmark::ClobberMemory();
    }
    perPixel(state, 64 * 10 * 10);
}
BENCHMARK(BM_RasterAdditiveSparks)->Name("Raster/triangles_64_additive_sparks");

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

void BM_SdlSmallQuads(benchmark::State& state) {
    SdlTarget sdl(12, 16);
    if (!sdl.ok(state))
        return;
    std::vector<std::vector<SDL_Vertex>> quads;
    for (const TurnedQuad& q : smallQuads()) {
        std::vector<SDL_Vertex> v(4);
        for (int i = 0; i < 4; ++i) {
            v[static_cast<size_t>(i)] = {{q.v[i].position.x, q.v[i].position.y},
                                         {255, 255, 255, 255},
                                         {q.v[i].texCoord.x, q.v[i].texCoord.y}};
        }
        quads.push_back(v);
    }
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    for (auto _ : state) {
        for (const std::vector<SDL_Vertex>& v : quads) {
            SDL_RenderGeometry(sdl.renderer, sdl.texture, v.data(), 4, idx, 6);
        }
        benchmark::ClobberMemory();
    }
    perPixel(state, 64 * 12 * 16);
}
BENCHMARK(BM_SdlSmallQuads)->Name("SdlSoftware/triangles_64_small_quads");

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
