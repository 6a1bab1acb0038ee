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
    double width() const { return pxW_ / scale_; }   // in the context's units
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
