/*
 * Supports asset generation with a locked index of which sheet holds each frame, a JPEG output
 * step, and contact sheets for viewing many pictures at once. The index treats a repeated frame
 * name as fatal. A contact sheet shrinks each picture into its own thumbnail as it is added, and
 * rendering later lays the collected thumbnails out in a grid without changing them.
 */
#include "Context.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Draw.h"
#include "JpegWriter.h"
#include "Text.h"

namespace assetgen {

// A frame name must be unique across sheets. emplace leaves an existing entry alone, so the
// message can name both the first sheet and the new one before the program aborts, even if the two
// places are identical.
void FrameRegistry::add(const std::string& frame, const Place& place) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto [it, inserted] = frames_.emplace(frame, place);
    if (!inserted) {
        std::fprintf(stderr, "assetgen: frame %s is in both %s and %s\n", frame.c_str(),
                     it->second.sheet.c_str(), place.sheet.c_str());
        std::abort();
    }
}

// Returns a copy made under the lock, so callers never hold a reference into the shared map. An
// unknown frame gives a Place with an empty sheet name and zero numbers.
FrameRegistry::Place FrameRegistry::find(const std::string& frame) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = frames_.find(frame);
    return it == frames_.end() ? Place{"", 0, 0, 0, 0} : it->second;
}

bool FrameRegistry::has(const std::string& frame) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return frames_.count(frame) != 0;
}

// Encodes the canvas at once, so drawing on it later does not alter the stored file.
void Context::jpeg(const std::string& path, const Canvas& c, int quality) {
    out_.add(path, encodeJpeg(c, quality));
}

void ContactSheet::add(const std::string& label, const Canvas& picture, bool darkBackground) {
    const int maxSide = cellPx_ - 8;
    // Pictures are only ever shrunk, never enlarged, keeping their proportions. In a 100-pixel
    // cell the limit is 92, so a 184 x 162 picture gets s = 0.5 and a 92 x 81 thumbnail.
    const double s = std::min(
        1.0, static_cast<double>(maxSide) / std::max(picture.pxWidth(), picture.pxHeight()));
    // A very thin picture could round to zero, for example 2 pixels at s = 0.1, so each side keeps
    // at least one.
    const int w = std::max(1, static_cast<int>(std::lround(picture.pxWidth() * s)));
    const int h = std::max(1, static_cast<int>(std::lround(picture.pxHeight() * s)));
    Canvas thumb = Canvas::pixels(w, h);
    cairo_t* cr = thumb.cr();
    cairo_scale(cr, s, s);
    cairo_set_source_surface(cr, picture.surface(), 0, 0);
    // The filter belongs to the source pattern, so it must be set after the source and before
    // painting.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    items_.push_back(Item{label, std::move(thumb), darkBackground});
}

Canvas ContactSheet::render() const {
    // Columns never exceed the number of items, which avoids blank columns, and stay at least 1 so
    // the divisions below work when there are none. Rows round up: 10 items in 4 columns need (10
    // + 3) / 4 = 3. An empty sheet is just the title strip.
    const int cols = std::max(1, std::min(columns_, static_cast<int>(items_.size())));
    const int rows = static_cast<int>((items_.size() + static_cast<std::size_t>(cols) - 1) /
                                      static_cast<std::size_t>(cols));
    const int labelH = 22;
    const int titleH = 40;
    const int cellH = cellPx_ + labelH;
    Canvas sheet = Canvas::pixels(cols * cellPx_, titleH + rows * cellH);
    cairo_t* cr = sheet.cr();
    cairo_set_source_rgb(cr, 0.16, 0.16, 0.2);
    cairo_paint(cr);
    TextStyle title;
    title.font = FontId::SansBold;
    title.size = 20;
    drawText(cr, title_, 10, 28, title, 0.0);
    TextStyle label;
    label.font = FontId::Sans;
    label.size = 11;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const int cx = static_cast<int>(i % static_cast<std::size_t>(cols)) * cellPx_;
        const int cy = titleH + static_cast<int>(i / static_cast<std::size_t>(cols)) * cellH;
        // Checkerboard (or a dark night sky for additive effects) shows transparency.
        for (int y = 0; y < cellPx_ - 4; y += 10) {
            for (int x = 0; x < cellPx_ - 4; x += 10) {
                const bool odd = ((x / 10) + (y / 10)) % 2 == 1;
                if (items_[i].dark) {
                    cairo_set_source_rgb(cr, odd ? 0.05 : 0.07, odd ? 0.04 : 0.06,
                                         odd ? 0.12 : 0.15);
                } else {
                    cairo_set_source_rgb(cr, odd ? 0.62 : 0.75, odd ? 0.62 : 0.75,
                                         odd ? 0.66 : 0.79);
                }
                // Tiles at the right and bottom are cut to fit: in a 100-pixel cell the backdrop
                // is 96 wide, so the last tile is 6.
                cairo_rectangle(cr, cx + 2 + x, cy + 2 + y, std::min(10, cellPx_ - 4 - x),
                                std::min(10, cellPx_ - 4 - y));
                cairo_fill(cr);
            }
        }
        const Canvas& t = items_[i].thumb;
        // Integer division keeps the thumbnail on whole pixels, so it is copied without
        // resampling.
        const int ox = cx + (cellPx_ - t.pxWidth()) / 2;
        const int oy = cy + (cellPx_ - t.pxHeight()) / 2;
        cairo_set_source_surface(cr, t.surface(), ox, oy);
        cairo_paint(cr);
        cairo_set_source_rgba(cr, 1, 0.3, 0.6, 0.5);
        cairo_set_line_width(cr, 1);
        // The half-pixel offset centres the one-pixel line on the pixels just outside the
        // thumbnail, keeping it sharp and off the picture.
        cairo_rectangle(cr, ox - 0.5, oy - 0.5, t.pxWidth() + 1, t.pxHeight() + 1);
        cairo_stroke(cr);
        drawText(cr, items_[i].label, cx + cellPx_ / 2.0, cy + cellPx_ + 14, label, 0.5);
    }
    return sheet;
}

}  // namespace assetgen
