// An ARGB32 Cairo image surface with its drawing context.
// Canvases are made in design units: a Canvas(57, 57) is 114 x 114 pixels and its context is
// already scaled by the content scale (2), so drawing code speaks design units throughout.
#pragma once

#include <cairo.h>

#include "AssetSink.h"

namespace assetgen {

inline constexpr double kScale = 2.0;  // pixels per design unit (the 2x density of every asset)

class Canvas {
  public:
    Canvas() = default;
    // A canvas of w x h design units (ceil(w*2) x ceil(h*2) pixels), context scaled by kScale.
    Canvas(double w, double h);
    // A canvas of exactly pxW x pxH pixels, context scaled by `scale`.
    static Canvas pixels(int pxW, int pxH, double scale = 1.0);
    ~Canvas();
    Canvas(Canvas&& other) noexcept;
    Canvas& operator=(Canvas&& other) noexcept;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }
    int pxWidth() const { return pxW_; }
    int pxHeight() const { return pxH_; }
    double width() const { return pxW_ / scale_; }  // in the context's units
    double height() const { return pxH_ / scale_; }
    double scale() const { return scale_; }
    bool valid() const { return surface_ != nullptr; }

    Bytes png() const;
    // Straight-alpha RGBA bytes, row-major (used by packers and previews).
    std::vector<std::uint8_t> rgba() const;
    // Draws `src` with its top-left corner at (x, y) of this canvas, in this canvas's units.
    void blit(const Canvas& src, double x, double y, double alpha = 1.0) const;
    // Makes every pixel fully transparent.
    void clear() const;

  private:
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    int pxW_ = 0;
    int pxH_ = 0;
    double scale_ = 1.0;
};

}  // namespace assetgen

namespace assetgen {
// Fills every pixel of c from fn(x, y) (x, y = pixel centre in the canvas's units), straight
// alpha in, premultiplied ARGB out. Used for noise-based art (nebulae, planet surfaces).
template <typename Fn>
void shadePixels(const Canvas& c, Fn fn) {
    cairo_surface_flush(c.surface());
    unsigned char* data = cairo_image_surface_get_data(c.surface());
    const int stride = cairo_image_surface_get_stride(c.surface());
    for (int y = 0; y < c.pxHeight(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < c.pxWidth(); ++x) {
            double rgba[4];
            fn((x + 0.5) / c.scale(), (y + 0.5) / c.scale(), rgba);
            auto q = [](double v) {
                v = v < 0 ? 0 : (v > 1 ? 1 : v);
                return static_cast<std::uint32_t>(v * 255.0 + 0.5);
            };
            const double a = rgba[3] < 0 ? 0 : (rgba[3] > 1 ? 1 : rgba[3]);
            row[x] = (q(a) << 24) | (q(rgba[0] * a) << 16) | (q(rgba[1] * a) << 8) | q(rgba[2] * a);
        }
    }
    cairo_surface_mark_dirty(c.surface());
}
}  // namespace assetgen
