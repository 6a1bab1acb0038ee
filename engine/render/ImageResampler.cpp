#include "engine/render/ImageResampler.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

// std::lround for 0 <= v < 2^31, without the library call: the fraction of a float is exact.
inline int roundHalfUp(float v) {
    const int i = static_cast<int>(v);
    return i + (v - static_cast<float>(i) >= 0.5f ? 1 : 0);
}

float catmullRom(float x) {
    x = std::fabs(x);
    if (x < 1.f)
        return (1.5f * x - 2.5f) * x * x + 1.f;
    if (x < 2.f)
        return ((-0.5f * x + 2.5f) * x - 4.f) * x + 2.f;
    return 0.f;
}

// Which source pixels make each output pixel along one axis, and how much each counts.
struct Taps {
    std::vector<int> first;     // per output: index into index/weight
    std::vector<int> count;     // per output
    std::vector<int> index;     // source pixel, clamped to the picture
    std::vector<float> weight;  // sums to 1 per output
    int widest = 0;
};

Taps tapsFor(int source, int output) {
    Taps t;
    t.first.resize(static_cast<size_t>(output));
    t.count.resize(static_cast<size_t>(output));
    const float ratio = static_cast<float>(source) / static_cast<float>(output);
    const float widen = std::max(1.f, ratio);
    const float reach = 2.f * widen;
    for (int i = 0; i < output; ++i) {
        const float centre = (static_cast<float>(i) + 0.5f) * ratio - 0.5f;
        const int lo = static_cast<int>(std::ceil(centre - reach));
        const int hi = static_cast<int>(std::floor(centre + reach));
        t.first[static_cast<size_t>(i)] = static_cast<int>(t.index.size());
        float sum = 0.f;
        for (int j = lo; j <= hi; ++j) {
            const float w = catmullRom((static_cast<float>(j) - centre) / widen);
            if (w == 0.f)
                continue;
            t.index.push_back(std::clamp(j, 0, source - 1));
            t.weight.push_back(w);
            sum += w;
        }
        const int n = static_cast<int>(t.index.size()) - t.first[static_cast<size_t>(i)];
        if (n == 0 || sum == 0.f) {
            t.index.resize(static_cast<size_t>(t.first[static_cast<size_t>(i)]));
            t.weight.resize(t.index.size());
            t.index.push_back(std::clamp(static_cast<int>(std::lround(centre)), 0, source - 1));
            t.weight.push_back(1.f);
            t.count[static_cast<size_t>(i)] = 1;
        } else {
            for (size_t k = static_cast<size_t>(t.first[static_cast<size_t>(i)]);
                 k < t.weight.size(); ++k)
                t.weight[k] /= sum;
            t.count[static_cast<size_t>(i)] = n;
        }
        t.widest = std::max(t.widest, t.count[static_cast<size_t>(i)]);
    }
    return t;
}

// Each 2x2 block averaged by coverage: a quarter of the pixels for the cubic to filter, with
// the same result where the cubic would have averaged them anyway.
void halveRows(const SDL_Surface* source, SDL_Surface* out, int fromRow, int toRow) {
    const int w = out->w;
    for (int y = fromRow; y < toRow; ++y) {
        const auto* top = static_cast<const uint8_t*>(source->pixels) + 2 * y * source->pitch;
        const uint8_t* bottom = top + source->pitch;
        auto* dst = static_cast<uint8_t*>(out->pixels) + y * out->pitch;
        for (int x = 0; x < w; ++x) {
            const uint8_t* p[4] = {top + 8 * x, top + 8 * x + 4, bottom + 8 * x,
                                   bottom + 8 * x + 4};
            uint32_t a = 0, r = 0, g = 0, b = 0;
            for (const uint8_t* q : p) {
                a += q[3];
                r += q[0] * uint32_t{q[3]};
                g += q[1] * uint32_t{q[3]};
                b += q[2] * uint32_t{q[3]};
            }
            uint8_t* o = dst + 4 * x;
            o[3] = static_cast<uint8_t>((a + 2) / 4);
            if (a == 0) {
                o[0] = o[1] = o[2] = 0;
                continue;
            }
            // (x + a / 2) / a in integers: every x here is below 2^18 and a at most 1020, so
            // the product's error is far below the bias, and the bias below 1 / a.
            const uint32_t half = a / 2;
            const double inverse = 1.0 / a;
            o[0] = static_cast<uint8_t>((r + half) * inverse + 1e-9);
            o[1] = static_cast<uint8_t>((g + half) * inverse + 1e-9);
            o[2] = static_cast<uint8_t>((b + half) * inverse + 1e-9);
        }
    }
}

// Below this many source pixels a band is not worth a thread.
constexpr size_t kPixelsPerBand = 256 * 1024;
constexpr size_t kMaxBands = 4;

// A screen-sized picture resampled on the main thread holds up the first frame that shows it:
// its rows are shared out in bands, one a thread. Each output row depends only on the source,
// so the result is the same however the rows are shared.
template <typename Rows>
void inBands(const SDL_Surface* source, int height, Rows rows) {
    const size_t work = static_cast<size_t>(source->w) * static_cast<size_t>(source->h);
    const size_t threads = std::max(1u, std::thread::hardware_concurrency() / 2);
    const int bands = static_cast<int>(
        std::clamp<size_t>(std::min(work / kPixelsPerBand, threads), 1, kMaxBands));
    std::vector<std::thread> others;
    for (int b = 1; b < bands; ++b)
        others.emplace_back([&, b] { rows(height * b / bands, height * (b + 1) / bands); });
    rows(0, height / bands);
    for (std::thread& t : others)
        t.join();
}

// The same for a picture without alpha, read as it was decoded: no copy with alpha added first.
void halveOpaqueRows(const SDL_Surface* source, SDL_Surface* out, int fromRow, int toRow) {
    const int w = out->w;
    for (int y = fromRow; y < toRow; ++y) {
        const auto* top = static_cast<const uint8_t*>(source->pixels) + 2 * y * source->pitch;
        const uint8_t* bottom = top + source->pitch;
        auto* dst = static_cast<uint8_t*>(out->pixels) + y * out->pitch;
        for (int x = 0; x < w; ++x) {
            const uint8_t* t = top + 6 * x;
            const uint8_t* b = bottom + 6 * x;
            uint8_t* o = dst + 4 * x;
            for (int ch = 0; ch < 3; ++ch)
                o[ch] = static_cast<uint8_t>((t[ch] + t[ch + 3] + b[ch] + b[ch + 3] + 2) / 4);
            o[3] = 255;
        }
    }
}

SDL_Surface* halve(const SDL_Surface* source) {
    SDL_Surface* out =
        SDL_CreateRGBSurfaceWithFormat(0, source->w / 2, source->h / 2, 32, SDL_PIXELFORMAT_RGBA32);
    if (!out)
        return nullptr;
    const bool opaque = source->format->format == SDL_PIXELFORMAT_RGB24;
    inBands(source, out->h, [&](int from, int to) {
        if (opaque)
            halveOpaqueRows(source, out, from, to);
        else
            halveRows(source, out, from, to);
    });
    return out;
}

void resampleRows(const SDL_Surface* source, SDL_Surface* out, const Taps& across, const Taps& down,
                  int fromRow, int toRow);

}  // namespace

SDL_Surface* ImageResampler::resize(const SDL_Surface* source, int width, int height) {
    if (!source || (source->format->format != SDL_PIXELFORMAT_RGBA32 &&
                    source->format->format != SDL_PIXELFORMAT_RGB24)) {
        SDL_SetError("resampling needs an RGBA32 or RGB24 picture");
        return nullptr;
    }
    if (width <= 0 || height <= 0 || source->w <= 0 || source->h <= 0) {
        SDL_SetError("cannot resample to or from %dx%d", width, height);
        return nullptr;
    }
    if (source->w % 2 == 0 && source->h % 2 == 0 && source->w >= 2 * width &&
        source->h >= 2 * height) {
        SDL_Surface* half = halve(source);
        if (!half)
            return nullptr;
        SDL_Surface* out = resize(half, width, height);
        SDL_FreeSurface(half);
        return out;
    }
    if (source->format->format == SDL_PIXELFORMAT_RGB24) {
        SDL_Surface* rgba =
            SDL_ConvertSurfaceFormat(const_cast<SDL_Surface*>(source), SDL_PIXELFORMAT_RGBA32, 0);
        if (!rgba)
            return nullptr;
        SDL_Surface* out = resize(rgba, width, height);
        SDL_FreeSurface(rgba);
        return out;
    }
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!out)
        return nullptr;
    const Taps across = tapsFor(source->w, width);
    const Taps down = tapsFor(source->h, height);
    inBands(source, height,
            [&](int from, int to) { resampleRows(source, out, across, down, from, to); });
    return out;
}

namespace {

void resampleRows(const SDL_Surface* source, SDL_Surface* out, const Taps& across, const Taps& down,
                  int fromRow, int toRow) {
    const int width = out->w;
    const size_t rowFloats = static_cast<size_t>(width) * 4;
    // Source rows filtered across, kept only while the rows below still need them.
    const int ringRows = down.widest + 1;
    std::vector<float> ring(rowFloats * static_cast<size_t>(ringRows));
    std::vector<int> ringHolds(static_cast<size_t>(ringRows), -1);
    std::vector<float> premultiplied(static_cast<size_t>(source->w) * 4);
    std::vector<float> column(rowFloats);
#if defined(__SSE2__)
    // Every column given as many taps as the widest, the extra ones weighing nothing (adding
    // 0 leaves a sum as it was): the loop over them is the same length every time, so it is
    // never mispredicted. Source offsets in floats.
    const size_t taps = static_cast<size_t>(across.widest);
    std::vector<int> tapAt(static_cast<size_t>(width) * taps);
    std::vector<float> tapWeight(tapAt.size(), 0.f);
    for (size_t x = 0; x < static_cast<size_t>(width); ++x) {
        const size_t first = static_cast<size_t>(across.first[x]);
        const size_t n = static_cast<size_t>(across.count[x]);
        for (size_t k = 0; k < taps; ++k) {
            const size_t from = first + std::min(k, n - 1);
            tapAt[x * taps + k] = across.index[from] * 4;
            if (k < n)
                tapWeight[x * taps + k] = across.weight[from];
        }
    }
#endif

    auto filteredRow = [&](int y) -> const float* {
        const size_t slot = static_cast<size_t>(y % ringRows);
        float* row = &ring[slot * rowFloats];
        if (ringHolds[slot] == y)
            return row;
        ringHolds[slot] = y;
        const auto* src = static_cast<const uint8_t*>(source->pixels) + y * source->pitch;
#if defined(__SSE2__)
        // Four channels a vector, each lane the same multiplies and adds in the same order as
        // the plain loops below: the same floats.
        const __m128i zero = _mm_setzero_si128();
        for (int x = 0; x < source->w; ++x) {
            const __m128 c = _mm_cvtepi32_ps(_mm_unpacklo_epi16(
                _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(
                                      *reinterpret_cast<const uint32_t*>(src + x * 4))),
                                  zero),
                zero));
            const float a = src[x * 4 + 3] * (1.f / 255.f);
            _mm_storeu_ps(&premultiplied[static_cast<size_t>(x) * 4],
                          _mm_mul_ps(c, _mm_setr_ps(a, a, a, 1.f)));
        }
        const int* at = tapAt.data();
        const float* weight = tapWeight.data();
        for (int x = 0; x < width; ++x, at += taps, weight += taps) {
            __m128 sum = _mm_setzero_ps();
            for (size_t k = 0; k < taps; ++k)
                sum = _mm_add_ps(
                    sum, _mm_mul_ps(_mm_set1_ps(weight[k]),
                                    _mm_loadu_ps(&premultiplied[static_cast<size_t>(at[k])])));
            _mm_storeu_ps(&row[static_cast<size_t>(x) * 4], sum);
        }
        return row;
#else
        for (int x = 0; x < source->w; ++x) {
            const float a = src[x * 4 + 3] * (1.f / 255.f);
            float* p = &premultiplied[static_cast<size_t>(x) * 4];
            p[0] = src[x * 4 + 0] * a;
            p[1] = src[x * 4 + 1] * a;
            p[2] = src[x * 4 + 2] * a;
            p[3] = src[x * 4 + 3];
        }
        for (int x = 0; x < width; ++x) {
            float r = 0, g = 0, b = 0, al = 0;
            const int first = across.first[static_cast<size_t>(x)];
            const int n = across.count[static_cast<size_t>(x)];
            for (int k = first; k < first + n; ++k) {
                const float w = across.weight[static_cast<size_t>(k)];
                const float* p =
                    &premultiplied[static_cast<size_t>(across.index[static_cast<size_t>(k)]) * 4];
                r += w * p[0];
                g += w * p[1];
                b += w * p[2];
                al += w * p[3];
            }
            float* o = &row[static_cast<size_t>(x) * 4];
            o[0] = r;
            o[1] = g;
            o[2] = b;
            o[3] = al;
        }
        return row;
#endif
    };

    for (int y = fromRow; y < toRow; ++y) {
        std::fill(column.begin(), column.end(), 0.f);
        const int first = down.first[static_cast<size_t>(y)];
        const int n = down.count[static_cast<size_t>(y)];
        for (int k = first; k < first + n; ++k) {
            const float w = down.weight[static_cast<size_t>(k)];
            const float* row = filteredRow(down.index[static_cast<size_t>(k)]);
            size_t i = 0;
#if defined(__SSE2__)
            const __m128 wv = _mm_set1_ps(w);
            for (; i < rowFloats; i += 4)  // a whole number of pixels, four floats each
                _mm_storeu_ps(&column[i], _mm_add_ps(_mm_loadu_ps(&column[i]),
                                                     _mm_mul_ps(wv, _mm_loadu_ps(&row[i]))));
#endif
            for (; i < rowFloats; ++i)
                column[i] += w * row[i];
        }
        auto* dst = static_cast<uint8_t*>(out->pixels) + y * out->pitch;
        for (int x = 0; x < width; ++x) {
            const float* c = &column[static_cast<size_t>(x) * 4];
            // The cubic's lobes overshoot; a colour can be no brighter than its coverage.
            const float a = std::clamp(c[3], 0.f, 255.f);
            uint8_t* o = dst + x * 4;
            o[3] = static_cast<uint8_t>(roundHalfUp(a));
            if (o[3] == 0) {
                o[0] = o[1] = o[2] = 0;
                continue;
            }
            const float unmultiply = 255.f / a;
            for (int ch = 0; ch < 3; ++ch) {
                const float v = std::clamp(c[ch], 0.f, a) * unmultiply;
                o[ch] = static_cast<uint8_t>(roundHalfUp(std::min(v, 255.f)));
            }
        }
    }
}

}  // namespace

}  // namespace engine
