/*
 * Owns a Cairo ARGB32 surface and its drawing context as a pair, and turns the drawn pixels into
 * PNG or RGBA bytes. Both creation paths pre-scale the context, so callers draw in units while the
 * stored size stays in pixels. Ownership moves from canvas to canvas, and a moved-from canvas
 * holds null handles. Readers flush the surface first, so that pending drawing reaches the pixels
 * they read.
 */
#include "Canvas.h"

#include <cmath>
#include <cstring>

namespace assetgen {

Canvas::Canvas(double w, double h) {
    // The small subtraction absorbs floating-point noise before rounding up: 57 units give exactly
    // 114 pixels, and a product of 114.0000000001 does not grow to 115.
    pxW_ = static_cast<int>(std::ceil(w * kScale - 1e-9));
    pxH_ = static_cast<int>(std::ceil(h * kScale - 1e-9));
    scale_ = kScale;
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pxW_, pxH_);
    cr_ = cairo_create(surface_);
    cairo_scale(cr_, scale_, scale_);
}

Canvas Canvas::pixels(int pxW, int pxH, double scale) {
    Canvas c;
    c.pxW_ = pxW;
    c.pxH_ = pxH;
    c.scale_ = scale;
    c.surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pxW, pxH);
    c.cr_ = cairo_create(c.surface_);
    cairo_scale(c.cr_, scale, scale);
    return c;
}

Canvas::~Canvas() {
    if (cr_ != nullptr) {
        cairo_destroy(cr_);
    }
    if (surface_ != nullptr) {
        cairo_surface_destroy(surface_);
    }
}

Canvas::Canvas(Canvas&& other) noexcept
    : surface_(other.surface_),
      cr_(other.cr_),
      pxW_(other.pxW_),
      pxH_(other.pxH_),
      scale_(other.scale_) {
    // Both handles must be nulled, or the two destructors would each release the same context and
    // surface.
    other.surface_ = nullptr;
    other.cr_ = nullptr;
}

Canvas& Canvas::operator=(Canvas&& other) noexcept {
    // Without this guard a self-move would release the very handles it is about to copy.
    if (this != &other) {
        this->~Canvas();
        surface_ = other.surface_;
        cr_ = other.cr_;
        pxW_ = other.pxW_;
        pxH_ = other.pxH_;
        scale_ = other.scale_;
        other.surface_ = nullptr;
        other.cr_ = nullptr;
    }
    return *this;
}

namespace {
// Cairo delivers the PNG in successive chunks, so each one is appended to the Bytes passed as
// closure.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<Bytes*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}
}  // namespace

Bytes Canvas::png() const {
    Bytes out;
    cairo_surface_flush(surface_);
    cairo_surface_write_to_png_stream(surface_, appendBytes, &out);
    return out;
}

std::vector<std::uint8_t> Canvas::rgba() const {
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    // Rows may be padded, so they are stepped by stride and not by width * 4; the output is packed
    // without gaps.
    const int stride = cairo_image_surface_get_stride(surface_);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(pxW_) * pxH_ * 4);
    for (int y = 0; y < pxH_; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < pxW_; ++x) {
            const std::uint32_t p = row[x];
            // ARGB32 is a native-endian 32-bit word, so channels are taken by shifting, which
            // works on either byte order.
            const unsigned a = p >> 24;
            unsigned r = (p >> 16) & 0xff;
            unsigned g = (p >> 8) & 0xff;
            unsigned b = p & 0xff;
            // Cairo stores colour multiplied by alpha; dividing by alpha undoes it, with a / 2
            // added for rounding. With a = 128 and r = 64, (64 * 255 + 64) / 128 = 128. Zero alpha
            // would divide by zero, and 255 needs no change.
            if (a != 0 && a != 255) {
                r = (r * 255 + a / 2) / a;
                g = (g * 255 + a / 2) / a;
                b = (b * 255 + a / 2) / a;
            }
            std::uint8_t* o = &out[(static_cast<std::size_t>(y) * pxW_ + x) * 4];
            o[0] = static_cast<std::uint8_t>(r);
            o[1] = static_cast<std::uint8_t>(g);
            o[2] = static_cast<std::uint8_t>(b);
            o[3] = static_cast<std::uint8_t>(a);
        }
    }
    return out;
}

void Canvas::blit(const Canvas& src, double x, double y, double alpha) const {
    cairo_save(cr_);
    // The offset is applied while this canvas's scale is still active: at scale 2, (10, 5) lands
    // on pixel (20, 10). The scale of src plays no part.
    cairo_translate(cr_, x, y);
    // One source pixel covers one destination pixel: blits are pixel-exact on pixel positions.
    cairo_scale(cr_, 1.0 / scale_, 1.0 / scale_);
    cairo_set_source_surface(cr_, src.surface_, 0, 0);
    cairo_paint_with_alpha(cr_, alpha);
    cairo_restore(cr_);
}

void Canvas::clear() const {
    cairo_save(cr_);
    // CLEAR erases the destination, where painting a transparent colour with the default operator
    // would change nothing. The paint obeys the current clip, and the restore brings the caller's
    // operator back.
    cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

}  // namespace assetgen
