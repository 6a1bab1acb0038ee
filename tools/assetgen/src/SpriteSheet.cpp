#include "SpriteSheet.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

#include "PlistWriter.h"

namespace assetgen {

PackResult packRects(const std::vector<std::pair<int, int>>& sizes, int padding, int maxWidth) {
    std::vector<std::size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (sizes[a].second != sizes[b].second) {
            return sizes[a].second > sizes[b].second;
        }
        return sizes[a].first > sizes[b].first;
    });
    int widest = 0;
    long long area = 0;
    for (const auto& s : sizes) {
        widest = std::max(widest, s.first + 2 * padding);
        area += static_cast<long long>(s.first + padding) * (s.second + padding);
    }
    PackResult best;
    long long bestArea = -1;
    for (int width = 64; width <= std::max(maxWidth, widest); width += 32) {
        if (width < widest) {
            continue;
        }
        PackResult r;
        r.rects.resize(sizes.size());
        int x = padding;
        int y = padding;
        int shelfH = 0;
        for (std::size_t i : order) {
            const int w = sizes[i].first;
            const int h = sizes[i].second;
            if (x + w + padding > width) {
                x = padding;
                y += shelfH + padding;
                shelfH = 0;
            }
            r.rects[i] = PackedRect{x, y, w, h};
            x += w + padding;
            shelfH = std::max(shelfH, h);
        }
        r.width = width;
        r.height = y + shelfH + padding;
        const long long a = static_cast<long long>(r.width) * r.height;
        // Prefer small area, then squarer sheets.
        const bool better =
            bestArea < 0 || a < bestArea ||
            (a == bestArea && std::max(r.width, r.height) < std::max(best.width, best.height));
        if (better && r.height <= std::max(4096, r.width)) {
            best = r;
            bestArea = a;
        }
        if (static_cast<long long>(width) * width > area * 8 && bestArea > 0) {
            break;
        }
    }
    return best;
}

void SpriteSheet::add(const std::string& frameName, Canvas&& frame) {
    frames_.push_back(Frame{frameName, std::move(frame)});
}

static std::string rectText(int x, int y, int w, int h) {
    return "{{" + std::to_string(x) + "," + std::to_string(y) + "},{" + std::to_string(w) + "," +
           std::to_string(h) + "}}";
}

void SpriteSheet::write(Context& ctx, bool darkPreview) {
    std::vector<std::pair<int, int>> sizes;
    for (const Frame& f : frames_) {
        sizes.emplace_back(f.canvas.pxWidth(), f.canvas.pxHeight());
    }
    const PackResult pack = packRects(sizes, 2, 2048);
    Canvas sheet = Canvas::pixels(pack.width, pack.height);
    for (std::size_t i = 0; i < frames_.size(); ++i) {
        sheet.blit(frames_[i].canvas, pack.rects[i].x, pack.rects[i].y);
    }
    const std::string slash = base_.substr(base_.find_last_of('/') + 1);
    const std::string imageName = slash + ".png";

    // Frames sorted by name in the file, for stable diffs.
    std::vector<std::size_t> byName(frames_.size());
    std::iota(byName.begin(), byName.end(), 0);
    std::sort(byName.begin(), byName.end(),
              [&](std::size_t a, std::size_t b) { return frames_[a].name < frames_[b].name; });

    PlistWriter w;
    w.beginDict();
    w.key("frames");
    w.beginDict();
    for (std::size_t i : byName) {
        const PackedRect& r = pack.rects[i];
        w.key(frames_[i].name);
        w.beginDict();
        w.keyString("frame", rectText(r.x, r.y, r.w, r.h));
        w.keyString("offset", "{0,0}");
        w.keyBool("rotated", false);
        w.keyString("sourceColorRect", rectText(0, 0, r.w, r.h));
        w.keyString("sourceSize", "{" + std::to_string(r.w) + "," + std::to_string(r.h) + "}");
        w.endDict();
        ctx.frames().add(frames_[i].name, FrameRegistry::Place{base_, r.x, r.y, r.w, r.h});
    }
    w.endDict();
    w.key("metadata");
    w.beginDict();
    w.keyInteger("format", 2);
    w.keyString("realTextureFileName", imageName);
    w.keyString("size", "{" + std::to_string(pack.width) + "," + std::to_string(pack.height) + "}");
    w.keyString("textureFileName", imageName);
    w.endDict();
    w.endDict();
    ctx.text(base_ + ".plist", w.finish());
    ctx.png(base_ + ".png", sheet);

    if (ctx.previewing()) {
        ContactSheet cs(base_ + " (" + std::to_string(frames_.size()) + " frames, " +
                        std::to_string(pack.width) + "x" + std::to_string(pack.height) + " px)");
        for (std::size_t i : byName) {
            cs.add(frames_[i].name, frames_[i].canvas, darkPreview);
        }
        std::string name = base_;
        std::replace(name.begin(), name.end(), '/', '_');
        ctx.previewPng("sheet_" + name + ".png", cs.render());
    }
}

}  // namespace assetgen
