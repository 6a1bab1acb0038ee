/*
 * Collects triangle and clip commands from the visited nodes, sorts them by globalZ, maps them to
 * pixels and groups them into batches that go either to SDL or straight into the target's memory.
 * A frame runs as visit, prepareFrame, drawing, present and finishFrame; the item and batch lists
 * are valid only between prepareFrame and finishFrame. The finished frame's lists are kept, so the
 * next one can be compared with them and skipped or redrawn in a few rectangles. Drawing by
 * rectangles can start from a backdrop, a stored picture of the commands that have stayed still
 * for some frames.
 */
#include "engine/render/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <numbers>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/render/SoftwareRaster.h"
#include "engine/render/Texture.h"

namespace engine {

// A batch is handed to SDL without copying into SDL's own vertex type.
static_assert(sizeof(Vertex) == sizeof(SDL_Vertex));
// Equal sizes alone would let two swapped fields through. submitBatch reinterprets the whole
// vertex array, so each field has to sit at SDL's offset.
static_assert(offsetof(Vertex, position) == offsetof(SDL_Vertex, position));
static_assert(offsetof(Vertex, color) == offsetof(SDL_Vertex, color));
static_assert(offsetof(Vertex, texCoord) == offsetof(SDL_Vertex, tex_coord));

namespace {

SDL_BlendMode sdlBlend(BlendMode b) {
    switch (b) {
        case BlendMode::Normal:
            return SDL_BLENDMODE_BLEND;
        case BlendMode::Additive:
            return SDL_BLENDMODE_ADD;
        case BlendMode::None:
            return SDL_BLENDMODE_NONE;
    }
    return SDL_BLENDMODE_BLEND;
}

bool finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Far off-screen vertices are pulled in so SDL's integer pixel maths cannot overflow.
constexpr float kMaxPixelCoordinate = 1.0e6f;

// A null renderer or a failed query counts as not software, which keeps the in-memory drawing off.
bool isSoftware(SDL_Renderer* sdl) {
    SDL_RendererInfo info;
    return sdl && SDL_GetRendererInfo(sdl, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// An axis-aligned textured quad of one colour, as a copy of a texture rectangle, turned a
// quarter when the texture runs across the screen rectangle (a rotated sheet frame shown
// upright, or a sprite turned 90°), and flipped as its corners say.
struct QuadCopy {
    // In texels of the stored picture; prepareFrame shifts it by the picture's place when the
    // picture lives in a shared page.
    SDL_Rect src;
    // In pixels before the turn, so for a turned quad the sides are swapped against the rectangle
    // seen on screen.
    SDL_FRect dst;
    double angle;
    SDL_RendererFlip flip;
    SDL_Color color;
};

bool closeTo(float a, float b) {
    return std::fabs(a - b) < 1e-3f;
}

// Finds the bounding boxes of the four corners on screen and in the texture, then checks that one
// mapping explains every corner: straight (u follows x, v follows y) or turned (u follows y, v
// follows x), each with optional flips. Screen positions are compared with a small tolerance,
// texture coordinates exactly. On false, out may already be partly written and must not be used.
bool copyableQuad(const Vertex (&v)[4], int textureWidth, int textureHeight, QuadCopy& out) {
    float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
    float u0 = v[0].texCoord.x, u1 = u0, v0 = v[0].texCoord.y, v1 = v0;
    for (const Vertex& p : v) {
        // A copy carries a single tint, so a quad with a colour gradient has to stay triangles.
        if (!(p.color == v[0].color))
            return false;
        x0 = std::min(x0, p.position.x);
        x1 = std::max(x1, p.position.x);
        y0 = std::min(y0, p.position.y);
        y1 = std::max(y1, p.position.y);
        u0 = std::min(u0, p.texCoord.x);
        u1 = std::max(u1, p.texCoord.x);
        v0 = std::min(v0, p.texCoord.y);
        v1 = std::max(v1, p.texCoord.y);
    }
    // Without extent in both spaces the tests below could not tell one side from the other.
    if (closeTo(x0, x1) || closeTo(y0, y1) || u0 == u1 || v0 == v1)
        return false;
    int corners = 0;
    int straight = 0, turned = 0;  // bit i: that corner fits the straight / turned mapping
    int flipU = -1, flipV = -1, turnU = -1, turnV = -1;
    for (int i = 0; i < 4; ++i) {
        const Vertex& p = v[i];
        const bool onX = closeTo(p.position.x, x0) || closeTo(p.position.x, x1);
        const bool onY = closeTo(p.position.y, y0) || closeTo(p.position.y, y1);
        const bool onU = p.texCoord.x == u0 || p.texCoord.x == u1;
        const bool onV = p.texCoord.y == v0 || p.texCoord.y == v1;
        if (!onX || !onY || !onU || !onV)
            return false;
        // Each flag tells which side of its box the corner is on: sx and sy on screen (1 for
        // right, bottom), su and sv in the texture.
        const int sx = closeTo(p.position.x, x1), sy = closeTo(p.position.y, y1);
        const int su = p.texCoord.x == u1, sv = p.texCoord.y == v1;
        // Numbers the screen corners 0 to 3, the bottom right being 1 + 2 = 3. All four bits must
        // be set in the end, so a quad that names one corner twice is refused.
        corners |= 1 << (sx + 2 * sy);
        // The first corner fixes the flips for both mappings; the other three only confirm or
        // refute them. A corner at the right (sx 1) that reads the left texture edge (su 0) gives
        // flipU 1.
        if (i == 0) {
            flipU = su ^ sx;
            flipV = sv ^ sy;
            turnU = su ^ sy;
            turnV = sv ^ sx;
        }
        if ((su ^ sx) == flipU && (sv ^ sy) == flipV)
            straight |= 1 << i;
        if ((su ^ sy) == turnU && (sv ^ sx) == turnV)
            turned |= 1 << i;
    }
    if (corners != 0xf || (straight != 0xf && turned != 0xf))
        return false;
    const float tw = static_cast<float>(textureWidth);
    const float th = static_cast<float>(textureHeight);
    out.src = {static_cast<int>(std::lround(u0 * tw)), static_cast<int>(std::lround(v0 * th)),
               static_cast<int>(std::lround((u1 - u0) * tw)),
               static_cast<int>(std::lround((v1 - v0) * th))};
    if (out.src.w <= 0 || out.src.h <= 0)
        return false;
    // A texture stored at the size it appears differs from the quad by rounding alone; copied
    // at exactly its size it is a plain copy instead of a scaling.
    const bool turnedQuad = straight != 0xf;
    // In a turned quad the texture's height runs across the screen, so the sizes to compare swap
    // places.
    const int acrossPixels = turnedQuad ? out.src.h : out.src.w;
    const int downPixels = turnedQuad ? out.src.w : out.src.h;
    const bool snapAcross = std::fabs(x1 - x0 - static_cast<float>(acrossPixels)) <= 1.f;
    const bool snapDown = std::fabs(y1 - y0 - static_cast<float>(downPixels)) <= 1.f;
    // The software backend cuts copy rectangles to whole pixels by truncation, which moves a
    // rectangle at 27.99999 a pixel up; round instead.
    x0 = std::round(x0);
    // For a 64-texel picture drawn from 10.4 to 74.6, x0 becomes 10 and x1 becomes 10 + 64 = 74.
    // Rounding both sides on their own would give 10 to 75, which is 65 pixels and a scaling.
    x1 = snapAcross ? x0 + static_cast<float>(acrossPixels) : std::round(x1);
    y0 = std::round(y0);
    y1 = snapDown ? y0 + static_cast<float>(downPixels) : std::round(y1);
    // A sliver thinner than half a pixel can round to nothing; it stays with the triangles.
    if (x0 == x1 || y0 == y1)
        return false;
    const float w = x1 - x0, h = y1 - y0;
    out.color = {v[0].color.r, v[0].color.g, v[0].color.b, v[0].color.a};
    if (straight == 0xf) {
        out.dst = {x0, y0, w, h};
        out.angle = 0;
        out.flip = static_cast<SDL_RendererFlip>((flipU ? SDL_FLIP_HORIZONTAL : 0) |
                                                 (flipV ? SDL_FLIP_VERTICAL : 0));
        return true;
    }
    // SDL flips the source, fits it to dst, then turns dst clockwise about its centre; so dst
    // is the screen rectangle with its sides swapped.
    out.dst = {(x0 + x1) / 2 - h / 2, (y0 + y1) / 2 - w / 2, h, w};
    // A screen rectangle 10..50 by 20..40 gives dst {20, 10, 20, 40}, and a quarter turn about its
    // centre (30, 30) covers the rectangle again. The angle and flip follow from where texel (u0,
    // v0) lands: bottom left needs 270 degrees, top right 90, top left 90 after a vertical flip,
    // and bottom right 90 after a horizontal flip.
    out.angle = turnU == 1 && turnV == 0 ? 270.0 : 90.0;
    out.flip = turnU == 0 && turnV == 0   ? SDL_FLIP_VERTICAL
               : turnU == 1 && turnV == 1 ? SDL_FLIP_HORIZONTAL
                                          : SDL_FLIP_NONE;
    return true;
}

}  // namespace

// Packing is settled first because setDrawInMemory switches it off again when it takes over. For a
// hardware renderer that call returns early and packing stays as set here.
Renderer::Renderer(SDL_Renderer* sdl) : sdl_(sdl), software_(isSoftware(sdl)) {
    setPackTextures(!software_);
    setDrawInMemory(true);
}

// Takes ownership of both the SDL renderer and the surface it draws into; the destructor releases
// them in that order.
Renderer::Renderer(SDL_Renderer* sdl, SDL_Surface* ownedSurface)
    : sdl_(sdl), ownedSurface_(ownedSurface), ownsRenderer_(true), software_(isSoftware(sdl)) {
    setDrawInMemory(true);
}

// Starts from off, so every early return below leaves SDL drawing. It turns on only for a software
// renderer whose target has a known 32-bit layout. Turning it off does not bring packing back;
// setPackTextures has to be called again for that.
void Renderer::setDrawInMemory(bool on) {
    inMemory_ = false;
    dropBackdrop();
    if (!on || !sdl_ || !software_ || getUploadFormat(false) == 0)
        return;
    int bpp = 0;
    Uint32 r = 0, g = 0, b = 0, a = 0;
    if (!SDL_PixelFormatEnumToMasks(getUploadFormat(false), &bpp, &r, &g, &b, &a) || bpp != 32)
        return;
    // The shift is the position of the mask's lowest set bit: 0x00ff0000 gives 16. An empty mask
    // would give 32, which is no valid shift for a 32-bit pixel, so it maps to 0.
    auto shift = [](Uint32 mask) { return mask ? std::countr_zero(mask) : 0; };
    layout_ = {shift(r), shift(g), shift(b), shift(a)};
    inMemory_ = true;
    packTextures_ = false;
    dropPages();
    // Pictures uploaded for the other way of drawing are of no use now.
    Texture::forgetRenderer(*this);
    // The stored lists describe a frame made the other way, so the next one is drawn whole.
    lastFrameValid_ = false;
}

// Looks the surface up on each call instead of keeping the pointer, because SDL replaces a
// window's surface when the window changes size. On false, out is left as it was.
bool Renderer::memoryTarget(raster::Target& out) const {
    SDL_Surface* surface = ownedSurface_;
    if (!surface) {
        SDL_Window* window = SDL_RenderGetWindow(sdl_);
        surface = window ? SDL_GetWindowSurface(window) : nullptr;
    }
    // Only a surface in the layout the pictures were stored in, and one that needs no lock.
    if (!surface || surface->format->format != targetFormat_ || SDL_MUSTLOCK(surface))
        return false;
    out.pixels = static_cast<uint32_t*>(surface->pixels);
    // SDL counts the pitch in bytes, the raster code in 32-bit pixels: 3200 bytes become 800.
    out.pitch = surface->pitch / 4;
    out.width = surface->w;
    out.height = surface->h;
    return true;
}

std::unique_ptr<Renderer> Renderer::createHeadless(int widthPixels, int heightPixels) {
    if (widthPixels <= 0 || heightPixels <= 0) {
        ENGINE_LOGE("Renderer: invalid headless size %dx%d", widthPixels, heightPixels);
        return nullptr;
    }
    // This is one of the layouts getUploadFormat accepts, so a headless renderer can draw in
    // memory as well.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, widthPixels, heightPixels, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        ENGINE_LOGE("Renderer: cannot make a %dx%d surface: %s", widthPixels, heightPixels,
                    SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    if (!sdl) {
        ENGINE_LOGE("Renderer: cannot make a software renderer: %s", SDL_GetError());
        // Ownership passes to the Renderer only in the last line, so the surface must be released
        // here.
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::unique_ptr<Renderer>(new Renderer(sdl, surface));
}

// The order matters: the pages and the pictures' uploads belong to the SDL renderer and go before
// it, and the surface goes last because the SDL renderer draws into it. The director is told in
// between, so it keeps no pointer to a destroyed renderer.
Renderer::~Renderer() {
    if (sdl_) {
        dropPages();
    }
    Texture::forgetRenderer(*this);
    if (Director::hasInstance() && Director::getInstance()->getRenderer() == this) {
        Director::getInstance()->setRenderer(nullptr);
    }
    if (ownsRenderer_)
        SDL_DestroyRenderer(sdl_);
    if (ownedSurface_)
        SDL_FreeSurface(ownedSurface_);
}

Size Renderer::getOutputSize() const {
    int w = 0, h = 0;
    if (sdl_)
        SDL_GetRendererOutputSize(sdl_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

// Picks the pixel layout in which pictures are stored, so that drawing needs no conversion. Opaque
// pictures take the target's own format, others the format with alpha in the same channel order:
// an RGB888 target gives RGB888 and ARGB8888. Zero means no preference, as for hardware renderers
// and targets not listed below.
uint32_t Renderer::getUploadFormat(bool opaque) {
    if (!sdl_ || !software_)
        return 0;
    // Looked up once and kept. It stays 0 when no surface was to be had, so the next call tries
    // again; memoryTarget compares later surfaces with the kept value.
    if (targetFormat_ == 0) {
        if (ownedSurface_) {
            targetFormat_ = ownedSurface_->format->format;
        } else if (SDL_Window* window = SDL_RenderGetWindow(sdl_)) {
            // The software renderer of a window draws into the window's own surface.
            SDL_Surface* surface = SDL_GetWindowSurface(window);
            targetFormat_ = surface ? surface->format->format : 0;
        }
    }
    // Only 32-bit targets: SDL's fast copies and blends are written for them.
    uint32_t withAlpha = 0;
    switch (targetFormat_) {
        case SDL_PIXELFORMAT_RGB888:
        case SDL_PIXELFORMAT_ARGB8888:
            withAlpha = SDL_PIXELFORMAT_ARGB8888;
            break;
        case SDL_PIXELFORMAT_BGR888:
        case SDL_PIXELFORMAT_ABGR8888:
            withAlpha = SDL_PIXELFORMAT_ABGR8888;
            break;
        case SDL_PIXELFORMAT_RGBX8888:
        case SDL_PIXELFORMAT_RGBA8888:
            withAlpha = SDL_PIXELFORMAT_RGBA8888;
            break;
        case SDL_PIXELFORMAT_BGRX8888:
        case SDL_PIXELFORMAT_BGRA8888:
            withAlpha = SDL_PIXELFORMAT_BGRA8888;
            break;
        default:
            return 0;
    }
    return opaque ? targetFormat_ : withAlpha;
}

// ---- frame -----------------------------------------------------------------------------------

namespace {

// Beyond this many edits between two frames' draw lists the frame is drawn whole.
constexpr int kMaxEdits = 160;
// At most this many damage rectangles; more are merged.
constexpr size_t kMaxRegions = 8;
// Regions covering more of the target than this are drawn as one full frame.
constexpr double kMaxRegionShare = 0.55;

// Runs over every vertex of every command each frame, so it takes eight bytes a step. It only
// tells changed commands apart quickly: equal hashes are confirmed byte by byte.
uint64_t hashBytes(uint64_t h, const void* data, size_t size) {
    constexpr uint64_t kMultiplier = 0x9e3779b97f4a7c15ull;
    const auto* p = static_cast<const unsigned char*>(data);
    for (; size >= 8; p += 8, size -= 8) {
        uint64_t word;
        // memcpy because the data need not be aligned for an eight-byte read.
        std::memcpy(&word, p, 8);
        h = (h ^ word) * kMultiplier;
        // A multiplication carries changes only towards the high bits; the shift brings them back
        // down, so the next word meets a well-mixed value.
        h ^= h >> 29;
    }
    if (size > 0) {
        uint64_t word = 0;
        std::memcpy(&word, p, size);
        // The tail is padded with zeros, so tails of one and of two zero bytes would give the same
        // word. Its length, 1 to 7 here, goes into the top byte to tell them apart.
        h = (h ^ word ^ (static_cast<uint64_t>(size) << 56)) * kMultiplier;
        h ^= h >> 29;
    }
    return h;
}

}  // namespace

// The mapping is a uniform scale plus the frame pixel where the design point (0, 0) lands. A size
// mismatch with the director is logged once per renderer, not every frame.
Renderer::ViewMapping Renderer::currentMapping() {
    Director* d = Director::getInstance();
    const Size out = getOutputSize();
    if (!warnedFrameSize_ && out.width > 0 && d->getFrameSize() != out) {
        ENGINE_LOGW("Renderer: drawing %gx%g pixels but the director's frame is %gx%g",
                    static_cast<double>(out.width), static_cast<double>(out.height),
                    static_cast<double>(d->getFrameSize().width),
                    static_cast<double>(d->getFrameSize().height));
        warnedFrameSize_ = true;
    }
    return {d->getViewScale(), d->designToFrame({0, 0})};
}

// Turns the queue into items_ and batches_ and has to run before findDamage or any drawing.
// vertices_ keeps the design coordinates, which the hashes and frame comparisons use;
// pixelVertices_ is the copy that gets mapped to pixels and, for packed pictures, to page
// coordinates.
void Renderer::prepareFrame(const ViewMapping& m) {
    ++frameNumber_;
    // At a new screen scale pictures are stored again under new identities: their places in
    // the shared pages would never be drawn from again, and the pages would fill up.
    if (!pages_.empty() && lastScale_ != 0 && m.scale != lastScale_)
        dropPages();
    // The sort is stable, so commands of equal globalZ keep the order in which the nodes queued
    // them. Clip commands are sorted along with the triangles.
    sorted_ = commands_;
    std::stable_sort(sorted_.begin(), sorted_.end(),
                     [](const Command& a, const Command& b) { return a.globalZ < b.globalZ; });

    pixelVertices_.resize(vertices_.size());
    for (size_t i = 0; i < vertices_.size(); ++i) {
        // Design y points up and pixel y down, hence the minus. With scale 2 and origin (0, 600),
        // the point (100, 50) lands on pixel (200, 500).
        Vertex v = vertices_[i];
        v.position = {std::clamp(m.origin.x + v.position.x * m.scale, -kMaxPixelCoordinate,
                                 kMaxPixelCoordinate),
                      std::clamp(m.origin.y - v.position.y * m.scale, -kMaxPixelCoordinate,
                                 kMaxPixelCoordinate)};
        // Keeps sampling inside the picture; in a shared page a coordinate beyond 0..1 would reach
        // a neighbouring image.
        v.texCoord = {std::clamp(v.texCoord.x, 0.f, 1.f), std::clamp(v.texCoord.y, 0.f, 1.f)};
        pixelVertices_[i] = v;
    }

    const Size out = getOutputSize();
    const PixelRect target{0, 0, static_cast<int>(out.width), static_cast<int>(out.height)};
    auto clampPx = [](float v) {
        return static_cast<int>(std::clamp(v, -kMaxPixelCoordinate, kMaxPixelCoordinate));
    };
    // Holds design rectangles, each already cut by the ones below it, so the top entry alone is
    // the clip in force.
    std::vector<Rect> clipStack;
    bool clipped = false;
    PixelRect clip;
    auto updateClip = [&] {
        clipped = !clipStack.empty();
        if (!clipped)
            return;
        const Rect& r = clipStack.back();
        // Design y up → pixel y down: the rectangle's top edge is its smallest pixel row.
        const int x0 = clampPx(std::floor(m.origin.x + r.getMinX() * m.scale));
        // Minimum edges are floored and maximum edges raised, so a pixel the clip touches only in
        // part is still drawn.
        const int x1 = clampPx(std::ceil(m.origin.x + r.getMaxX() * m.scale));
        const int y0 = clampPx(std::floor(m.origin.y - r.getMaxY() * m.scale));
        const int y1 = clampPx(std::ceil(m.origin.y - r.getMinY() * m.scale));
        clip = {x0, y0, std::max(x0, x1), std::max(y0, y1)};
    };

    items_.clear();
    for (const Command& c : sorted_) {
        if (c.kind == CommandKind::PushClip) {
            Rect r = c.clip;
            if (!clipStack.empty()) {
                const Rect& o = clipStack.back();
                const float x0 = std::max(r.getMinX(), o.getMinX());
                const float y0 = std::max(r.getMinY(), o.getMinY());
                const float x1 = std::min(r.getMaxX(), o.getMaxX());
                const float y1 = std::min(r.getMaxY(), o.getMaxY());
                // Rectangles that do not meet give a zero size: 0..10 and 20..30 make x0 20, x1 10
                // and width 0. The empty entry is still pushed, so the matching pop removes the
                // right one.
                r = {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
            }
            clipStack.push_back(r);
            updateClip();
            continue;
        }
        // A pop with nothing on the stack is ignored.
        if (c.kind == CommandKind::PopClip) {
            if (!clipStack.empty())
                clipStack.pop_back();
            updateClip();
            continue;
        }
        if (c.indexCount == 0)
            continue;
        // The upload first: a picture stored again at a new screen scale changes its stored
        // size and draw identity, which everything below reads.
        if (c.texture && sdl_)
            c.texture->uploadFor(*this);
        Item item{};
        item.texture = c.texture;
        item.textureId = c.texture ? c.texture->getDrawIdentity() : 0;
        item.blend = c.blend;
        item.clipped = clipped;
        // An unclipped item takes the whole target as its clip, so the later intersections need no
        // special case.
        item.clip = clipped ? clip : target;
        item.firstVertex = c.firstVertex;
        item.vertexCount = c.vertexCount;
        item.firstIndex = c.firstIndex;
        item.indexCount = c.indexCount;
        float x0 = kMaxPixelCoordinate, y0 = kMaxPixelCoordinate;
        float x1 = -kMaxPixelCoordinate, y1 = -kMaxPixelCoordinate;
        for (size_t i = 0; i < c.vertexCount; ++i) {
            const Vec2 p = pixelVertices_[c.firstVertex + i].position;
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
        // Two pixels of margin: rounding of copies and turned copies, and triangle edges.
        const PixelRect raw{clampPx(std::floor(x0)) - 2, clampPx(std::floor(y0)) - 2,
                            clampPx(std::ceil(x1)) + 2, clampPx(std::ceil(y1)) + 2};
        // Cut to clip and target, so damage made from these bounds lies inside the surface. An
        // item that touches no pixel is left out here and takes no part in the comparison.
        item.bounds = raw.intersect(item.clip).intersect(target);
        if (item.bounds.empty())
            continue;  // touches no pixel
        item.page = -1;
        // Null when packing is off or the picture is not in a page; the item then draws from its
        // own texture.
        const PackedPlace* place =
            c.texture && packTextures_ ? packedPlaceFor(*c.texture) : nullptr;
        QuadCopy copy;
        // Only software drawing gains from copies; on a GPU a quad stays two triangles and can
        // share a batch with its neighbours.
        if (software_ && c.texture && c.vertexCount == 4 &&
            copyableQuad(*reinterpret_cast<const Vertex(*)[4]>(&pixelVertices_[c.firstVertex]),
                         c.texture->getStoredPixelsWide(), c.texture->getStoredPixelsHigh(),
                         copy)) {
            if (place) {
                copy.src.x += place->x;
                copy.src.y += place->y;
            }
            item.copy = true;
            item.copyRect = {copy.src.x,
                             copy.src.y,
                             copy.src.w,
                             copy.src.h,
                             copy.dst.x,
                             copy.dst.y,
                             copy.dst.w,
                             copy.dst.h,
                             static_cast<float>(copy.angle),
                             static_cast<uint8_t>(copy.flip),
                             {copy.color.r, copy.color.g, copy.color.b, copy.color.a}};
            // An upright copy has whole-pixel sides after copyableQuad, so these casts lose
            // nothing for the covers test below.
            const PixelRect dst{static_cast<int>(copy.dst.x), static_cast<int>(copy.dst.y),
                                static_cast<int>(copy.dst.x + copy.dst.w),
                                static_cast<int>(copy.dst.y + copy.dst.h)};
            // Source-over or a copy of an opaque picture at full alpha leaves nothing of what
            // is under it; only an upright copy is known to fill its rectangle exactly.
            if (copy.angle == 0 && copy.color.a == 255 && c.blend != BlendMode::Additive &&
                c.texture->isOpaque() && c.texture->uploadFor(*this))
                item.covers = dst.intersect(item.clip).intersect(target);
        } else if (place) {
            const Page& page = pages_[static_cast<size_t>(place->page)];
            const float tw = static_cast<float>(c.texture->getStoredPixelsWide());
            const float th = static_cast<float>(c.texture->getStoredPixelsHigh());
            const float pw = static_cast<float>(page.width), ph = static_cast<float>(page.height);
            const float px = static_cast<float>(place->x), py = static_cast<float>(place->y);
            for (size_t i = 0; i < c.vertexCount; ++i) {
                Vec2& uv = pixelVertices_[c.firstVertex + i].texCoord;
                if (software_) {
                    // SDL's software triangles take whole texels, cut toward zero: the centre
                    // of the same texel in the page is cut to the same one.
                    uv = {(px + std::trunc(uv.x * tw) + 0.5f) / pw,
                          (py + std::trunc(uv.y * th) + 0.5f) / ph};
                } else {
                    // Scales the coordinate to texels, adds the picture's place and divides by the
                    // page size. For u = 0.5 in a picture 100 wide placed at x = 202 of a
                    // 4096-wide page, that is (202 + 50) / 4096.
                    uv = {(px + uv.x * tw) / pw, (py + uv.y * th) / ph};
                }
            }
        }
        if (place)
            item.page = place->page;
        // Hashes the design vertices, not the pixel ones, so a picture that gets another place in
        // a page does not count as changed. Indices count from the command's own first vertex, so
        // the hash does not depend on where the command sits in the lists. Blend and clip are left
        // to itemsEqual.
        uint64_t h = 14695981039346656037ull;
        h = hashBytes(h, &vertices_[c.firstVertex], c.vertexCount * sizeof(Vertex));
        h = hashBytes(h, &indices_[c.firstIndex], c.indexCount * sizeof(int));
        h = hashBytes(h, &item.textureId, sizeof item.textureId);
        item.hash = h;
        items_.push_back(item);
    }
    buildBatches();
}

// Puts each item into the latest batch with the same state that it can reach without jumping over
// something it overlaps. With items A1, B1, A2 from pictures A and B, A2 joins A1 when its bounds
// miss B1; otherwise it opens a third batch. With reorderBatches_ off, only the last batch can be
// joined.
void Renderer::buildBatches() {
    batchCount_ = 0;
    auto sameKey = [](const Batch& b, const Item& it) {
        // Pictures in one page share a device texture, so their own pointers do not matter. That
        // makes texture in a page batch merely the first item's picture.
        return b.page == it.page && (it.page >= 0 || b.texture == it.texture) &&
               b.blend == it.blend && b.clipped == it.clipped && (!it.clipped || b.clip == it.clip);
    };
    for (size_t i = 0; i < items_.size(); ++i) {
        const Item& it = items_[i];
        size_t join = batchCount_;
        for (size_t k = batchCount_; k-- > 0;) {
            const Batch& b = batches_[k];
            if (sameKey(b, it)) {
                join = k;
                break;
            }
            if (!reorderBatches_ || b.bounds.overlaps(it.bounds)) {
                // Jumping over it would change the order of overlapping pixels, unless no
                // single command of it meets this one.
                bool meets = !reorderBatches_;
                for (size_t j = 0; !meets && j < b.items.size(); ++j)
                    meets = items_[b.items[j]].bounds.overlaps(it.bounds);
                if (meets)
                    break;
            }
        }
        // batches_ keeps its entries from frame to frame so their item lists need not be allocated
        // again; only the first batchCount_ of them are valid.
        if (join == batchCount_) {
            if (batches_.size() <= batchCount_)
                batches_.emplace_back();
            Batch& b = batches_[batchCount_++];
            b.texture = it.texture;
            b.page = it.page;
            b.blend = it.blend;
            b.clipped = it.clipped;
            b.clip = it.clip;
            b.bounds = {};
            b.items.clear();
        }
        Batch& b = batches_[join];
        b.items.push_back(i);
        b.bounds = b.bounds.unite(it.bounds);
    }
}

// These values change what a frame looks like without changing any command, so a difference in one
// of them rules out comparing the lists.
bool Renderer::sameStateAsLastFrame(const ViewMapping& m) const {
    return lastFrameValid_ && clearColor_ == lastClearColor_ &&
           getOutputSize() == lastOutputSize_ && m.scale == lastScale_ && m.origin == lastOrigin_;
}

// Pictures are compared by draw identity, not by pointer. The counts are checked ahead of memcmp,
// so both reads stay within their commands. Bounds need no test: with the same mapping they follow
// from the vertices and the clip.
bool Renderer::itemsEqual(const Item& old, const Item& now) const {
    return old.hash == now.hash && old.textureId == now.textureId && old.blend == now.blend &&
           old.clipped == now.clipped && old.clip == now.clip &&
           old.vertexCount == now.vertexCount && old.indexCount == now.indexCount &&
           std::memcmp(&lastVertices_[old.firstVertex], &vertices_[now.firstVertex],
                       now.vertexCount * sizeof(Vertex)) == 0 &&
           std::memcmp(&lastIndices_[old.firstIndex], &indices_[now.firstIndex],
                       now.indexCount * sizeof(int)) == 0;
}

// Compares the last frame's commands with this one's and collects the rectangles to redraw. True
// with an empty list means the picture is the same; false means too much changed and the frame
// should be drawn whole. It also fills newMatched_, which trackStability reads, so it must run
// first.
bool Renderer::findDamage(std::vector<PixelRect>& out) {
    out.clear();
    const size_t n = lastItems_.size(), m = items_.size();
    oldMatched_.assign(n, 0);
    newMatched_.assign(m, 0);
    // Common head and tail first; what is left is diffed (shortest edit script), so that a
    // command drawn in a new place in the order counts as changed.
    size_t head = 0;
    while (head < n && head < m && itemsEqual(lastItems_[head], items_[head])) {
        oldMatched_[head] = newMatched_[head] = 1;
        ++head;
    }
    // Limited to what the head left over, so no command is matched twice. For old [A] and new [A,
    // A], the head takes one pair, the tail none, and one new command remains.
    size_t tail = 0;
    while (tail < n - head && tail < m - head &&
           itemsEqual(lastItems_[n - 1 - tail], items_[m - 1 - tail])) {
        oldMatched_[n - 1 - tail] = newMatched_[m - 1 - tail] = 1;
        ++tail;
    }
    const int a = static_cast<int>(n - head - tail), b = static_cast<int>(m - head - tail);
    if (a > 0 && b > 0) {
        // Diagonals k = x - y run from -limit to limit. The offset makes them valid indices, and
        // the spare cell at each end serves the k - 1 and k + 1 reads: for limit 160 the width is
        // 323, and k = -160 and 160 sit at 1 and 321.
        const int limit = std::min(a + b, kMaxEdits);
        const int width = 2 * limit + 3;
        const int offset = limit + 1;
        diffV_.assign(static_cast<size_t>(width), 0);
        diffTrace_.clear();
        int found = -1;
        for (int d = 0; d <= limit && found < 0; ++d) {
            // Kept for the walk back: only the diagonals it reads, those of the last round
            // (-(d - 1) to d - 1), which start at (d - 1)² in the trace.
            if (d > 0)
                diffTrace_.insert(diffTrace_.end(), diffV_.begin() + (offset - d + 1),
                                  diffV_.begin() + (offset + d));
            for (int k = -d; k <= d; k += 2) {
                // diffV_ holds the furthest old index x reached on each diagonal. A step from k +
                // 1 takes in a new command, leaving x as it is; a step from k - 1 drops an old
                // one, adding 1. The one that got further wins, and the outermost diagonals have
                // only one neighbour to come from.
                int x = (k == -d || (k != d && diffV_[k - 1 + offset] < diffV_[k + 1 + offset]))
                            ? diffV_[k + 1 + offset]
                            : diffV_[k - 1 + offset] + 1;
                int y = x - k;
                // The hashes first: most pairs tried differ, and differ there.
                while (x < a && y < b &&
                       lastItems_[head + static_cast<size_t>(x)].hash ==
                           items_[head + static_cast<size_t>(y)].hash &&
                       itemsEqual(lastItems_[head + static_cast<size_t>(x)],
                                  items_[head + static_cast<size_t>(y)])) {
                    ++x;
                    ++y;
                }
                diffV_[k + offset] = x;
                if (x >= a && y >= b) {
                    found = d;
                    break;
                }
            }
        }
        // More edits than the limit allows: the commands in the middle stay unmatched, and the
        // caller draws everything.
        if (found < 0)
            return false;
        // Walk the edit script back; its diagonal steps are the commands both frames draw.
        int x = a, y = b;
        auto match = [&] {
            --x;
            --y;
            oldMatched_[head + static_cast<size_t>(x)] = 1;
            newMatched_[head + static_cast<size_t>(y)] = 1;
        };
        // Retraces which step each round took, using the values saved before it. For d = 3 the
        // saved run starts at 4 and v points at its middle, 6, so v[-2] to v[2] read entries 4 to
        // 8.
        for (int d = found; d > 0; --d) {
            // v[k] for k in -(d - 1)..d - 1.
            const int* v = &diffTrace_[static_cast<size_t>((d - 1) * (d - 1) + d - 1)];
            const int k = x - y;
            const int prevK = (k == -d || (k != d && v[k - 1] < v[k + 1])) ? k + 1 : k - 1;
            const int prevX = v[prevK];
            const int prevY = prevX - prevK;
            while (x > prevX && y > prevY)
                match();
            x = prevX;
            y = prevY;
        }
        // What remains is the run of equal commands from round 0, before the first edit.
        while (x > 0 && y > 0)
            match();
    }
    std::vector<PixelRect>& rects = out;
    // A command that is gone leaves its old place to be repainted. One that moved is unmatched in
    // both lists, so its old and its new rectangle are both added.
    for (size_t i = 0; i < n; ++i) {
        if (!oldMatched_[i])
            rects.push_back(lastItems_[i].bounds);
    }
    for (size_t i = 0; i < m; ++i) {
        if (!newMatched_[i])
            rects.push_back(items_[i].bounds);
    }
    if (rects.empty())
        return true;

    const Size outSize = getOutputSize();
    const int64_t targetArea =
        static_cast<int64_t>(outSize.width) * static_cast<int64_t>(outSize.height);
    const auto maxArea = static_cast<int64_t>(static_cast<double>(targetArea) * kMaxRegionShare);
    // Merge what overlaps or nearly touches until nothing changes; then down to a few by least
    // added area.
    constexpr int64_t kSlack = 48 * 48;
    for (bool changed = true; changed;) {
        changed = false;
        int64_t total = 0;
        for (const PixelRect& r : rects)
            total += r.area();
        // Overlaps count twice in this sum, so a total over the limit may still shrink through
        // merging. Beyond twice the limit, one enclosing rectangle replaces the search over pairs.
        if (total > maxArea * 2 && rects.size() > 1) {
            PixelRect all;
            for (const PixelRect& r : rects)
                all = all.unite(r);
            rects.assign(1, all);
        }
        for (size_t i = 0; i < rects.size(); ++i) {
            for (size_t j = i + 1; j < rects.size(); ++j) {
                // Two 10 x 10 rectangles 30 pixels apart in a row unite to 50 x 10 = 500 pixels,
                // well below 100 + 100 + 2304, so they become one.
                const PixelRect u = rects[i].unite(rects[j]);
                if (rects[i].overlaps(rects[j]) ||
                    u.area() <= rects[i].area() + rects[j].area() + kSlack) {
                    rects[i] = u;
                    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
                    // The loop's step makes this i + 1, so the grown rectangle is tested again
                    // against all that follow it. Those before it get their turn in another pass,
                    // as changed is set.
                    j = i;
                    changed = true;
                }
            }
        }
        while (rects.size() > kMaxRegions) {
            size_t bi = 0, bj = 1;
            int64_t best = std::numeric_limits<int64_t>::max();
            for (size_t i = 0; i < rects.size(); ++i) {
                for (size_t j = i + 1; j < rects.size(); ++j) {
                    const int64_t extra =
                        rects[i].unite(rects[j]).area() - rects[i].area() - rects[j].area();
                    if (extra < best) {
                        best = extra;
                        bi = i;
                        bj = j;
                    }
                }
            }
            rects[bi] = rects[bi].unite(rects[bj]);
            rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bj));
            // The united rectangle may now overlap another one, so the merging runs once more.
            changed = true;
        }
    }
    int64_t total = 0;
    for (const PixelRect& r : rects)
        total += r.area();
    // For a target of 1000 x 500 the limit is 275000 pixels; above it false is returned, and the
    // rectangles in out are not used.
    return total <= maxArea;
}

// Draws the whole frame without comparing or presenting it. The lists are still recorded, so a
// following renderScene compares against this frame. The memory target is checked first because
// losing it discards uploads that prepareFrame relies on.
void Renderer::drawFrame(Node& scene) {
    checkMemoryTarget();
    scene.visit(*this, AffineTransform::identity(), 255, Color3B::WHITE);
    prepareFrame(currentMapping());
    drawFull();
    finishFrame(true);
}

void Renderer::present() {
    if (sdl_)
        SDL_RenderPresent(sdl_);
}

// Returns false when the frame equals the last one and was neither drawn nor presented. Otherwise
// it redraws the changed regions or the whole frame and shows the result.
bool Renderer::renderScene(Node& scene) {
    checkMemoryTarget();
    scene.visit(*this, AffineTransform::identity(), 255, Color3B::WHITE);
    const ViewMapping m = currentMapping();
    prepareFrame(m);
    const bool sameState = sameStateAsLastFrame(m);
    std::vector<PixelRect> damage;
    bool partial = false;
    if (sameState && (skipUnchanged_ || (redrawChangedRegions_ && inMemory_))) {
        partial = findDamage(damage);
        // Reads the matches findDamage has just made, so it cannot come earlier.
        if (inMemory_)
            trackStability(true);
        // A waiting screenshot keeps an unchanged frame from being skipped. With no damage,
        // partial then turns false below and the frame is drawn whole.
        if (partial && damage.empty() && skipUnchanged_ && pendingScreenshot_.empty()) {
            drawnRegions_.clear();
            finishFrame(false);
            ++framesSkipped_;
            return false;
        }
        partial = partial && redrawChangedRegions_ && inMemory_ && !damage.empty();
    }
    // The backdrop was painted for another scale, size, origin or clear colour, so its pixels no
    // longer fit, and the stillness counts start again from zero.
    if (inMemory_ && !sameState) {
        trackStability(false);
        dropBackdrop();
    }
    if (partial)
        drawRegions(damage);
    else
        drawFull();
    if (!pendingScreenshot_.empty()) {
        // Moved out and cleared, so one request gives one attempt even when saving fails. The
        // pixels are read before present, since SDL does not promise the back buffer's contents
        // afterwards.
        const std::string path = std::move(pendingScreenshot_);
        pendingScreenshot_.clear();
        if (saveScreenshot(path))
            ENGINE_LOGI("Renderer: screenshot written to %s", path.c_str());
    }
    if (partial) {
        ++framesPartial_;
        for (const PixelRect& r : damage)
            partialPixels_ += static_cast<uint64_t>(r.area());
        presentRegions(damage);
    } else {
        present();
    }
    finishFrame(true);
    return true;
}

void Renderer::presentRegions(const std::vector<PixelRect>& regions) {
    if (!sdl_)
        return;
    SDL_Window* window = SDL_RenderGetWindow(sdl_);
    // A renderer without a window has nothing to show; the flush just carries out what SDL still
    // has queued.
    if (!window) {
        SDL_RenderFlush(sdl_);
        return;
    }
    std::vector<SDL_Rect> rects;
    rects.reserve(regions.size());
    for (const PixelRect& r : regions)
        rects.push_back({r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0});
    SDL_RenderFlush(sdl_);
    // The window's surface keeps the rest of the frame; only the regions go to the screen.
    if (SDL_UpdateWindowSurfaceRects(window, rects.data(), static_cast<int>(rects.size())) != 0) {
        // If the window refuses the partial update, an ordinary present is used instead.
        SDL_RenderPresent(sdl_);
    }
}

// Swaps rather than copies: this frame's lists become the last ones, and the older buffers are
// emptied below and used again for the next queue. A skipped frame passes false, so the equal
// lists already stored stay. recordBatchInfo runs after the swap and must not read items_.
void Renderer::finishFrame(bool drawn) {
    if (drawn) {
        lastItems_.swap(items_);
        lastVertices_.swap(vertices_);
        lastIndices_.swap(indices_);
        lastClearColor_ = clearColor_;
        lastOutputSize_ = getOutputSize();
        const ViewMapping m = currentMapping();
        lastScale_ = m.scale;
        lastOrigin_ = m.origin;
        lastFrameValid_ = true;
        lastDrawCalls_ = drawCalls_;
        lastTriangles_ = triangles_;
        if (recordBatches_)
            recordBatchInfo();
    }
    discardQueued();
}

// batches_ is left alone, but its item indices mean nothing once items_ is empty, so no drawing
// may follow until prepareFrame has run again.
void Renderer::discardQueued() {
    vertices_.clear();
    indices_.clear();
    commands_.clear();
    sorted_.clear();
    items_.clear();
}

void Renderer::recordBatchInfo() {
    batchInfo_.clear();
    for (size_t k = 0; k < batchCount_; ++k) {
        const Batch& b = batches_[k];
        BatchInfo info;
        if (b.page >= 0) {
            info.texture = "packed page " + std::to_string(b.page);
            info.texturePixelsWide = pages_[static_cast<size_t>(b.page)].width;
            info.texturePixelsHigh = pages_[static_cast<size_t>(b.page)].height;
        } else if (b.texture) {
            info.texture = b.texture->getPath();
            info.texturePixelsWide = b.texture->getStoredPixelsWide();
            info.texturePixelsHigh = b.texture->getStoredPixelsHigh();
        }
        info.blend = b.blend;
        info.clipped = b.clipped;
        info.commands = b.items.size();
        batchInfo_.push_back(std::move(info));
    }
}

// ---- drawing ---------------------------------------------------------------------------------

void Renderer::setClip(const PixelRect* clip) {
    if (!sdl_)
        return;
    if (!clip) {
        SDL_RenderSetClipRect(sdl_, nullptr);
        return;
    }
    SDL_Rect px{clip->x0, clip->y0, std::max(0, clip->x1 - clip->x0),
                std::max(0, clip->y1 - clip->y0)};
    if (px.w == 0 || px.h == 0) {
        // SDL treats an empty clip rectangle as "no clipping"; clip to an off-screen pixel.
        px = {-2, -2, 1, 1};
    }
    SDL_RenderSetClipRect(sdl_, &px);
}

namespace {

raster::Box boxOf(const Renderer::PixelRect& r) {
    return {r.x0, r.y0, r.x1, r.y1};
}

}  // namespace

// Draws every batch over the whole target, leaving out what an opaque picture covering all of it
// would hide. The same batches go either to the raster code or to SDL.
void Renderer::drawFull() {
    drawCalls_ = 0;
    triangles_ = 0;
    const Size out = getOutputSize();
    drawnRegions_.assign(1, {0, 0, static_cast<int>(out.width), static_cast<int>(out.height)});
    if (!sdl_)
        return;
    const DrawStart start = drawStartFor(drawnRegions_.front());
    raster::Target target;
    if (inMemory_ && memoryTarget(target)) {
        const PixelRect whole = drawnRegions_.front();
        // A picture that covers the whole target overwrites the clear colour anyway, so the fill
        // is saved.
        if (!start.covered)
            raster::fill(target, boxOf(whole), raster::pack(layout_, clearColor_));
        for (size_t k = start.batch; k < batchCount_; ++k) {
            const Batch& b = batches_[k];
            drawItemsInMemory(target, b, nullptr, b.clipped ? b.clip.intersect(whole) : whole,
                              k == start.batch ? start.item : 0);
        }
        return;
    }
    SDL_RenderSetClipRect(sdl_, nullptr);
    if (!start.covered) {
        SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(sdl_, clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a);
        SDL_RenderClear(sdl_);
    }
    for (size_t k = start.batch; k < batchCount_; ++k) {
        const Batch& b = batches_[k];
        drawBatch(b, nullptr, b.clipped ? &b.clip : nullptr, k == start.batch ? start.item : 0);
    }
    SDL_RenderSetClipRect(sdl_, nullptr);
}

// Counts for how many frames running each command has been matched, keyed by its hash;
// buildBackdrop takes those that reach its threshold. Passing false sets all counts to zero. A
// fresh map is filled and swapped in, so commands no longer drawn drop out.
void Renderer::trackStability(bool compared) {
    nextStableFrames_.clear();
    for (size_t i = 0; i < items_.size(); ++i) {
        int frames = 0;
        if (compared && i < newMatched_.size() && newMatched_[i]) {
            const auto was = stableFrames_.find(items_[i].hash);
            // Capped at 1048576, so a scene left standing cannot overflow the count.
            frames = was == stableFrames_.end() ? 1 : std::min(was->second + 1, 1 << 20);
        }
        nextStableFrames_[items_[i].hash] = frames;
    }
    stableFrames_.swap(nextStableFrames_);
}

// Has to run before prepareFrame, because the switch back to SDL must be known before pictures are
// uploaded. The switch lasts until setDrawInMemory(true) is called.
void Renderer::checkMemoryTarget() {
    raster::Target target;
    if (!inMemory_ || memoryTarget(target))
        return;
    ENGINE_LOGW("Renderer: the window's surface cannot be drawn into; SDL draws from now on");
    setDrawInMemory(false);
}

// Draws a batch's items from first onwards with the raster code, cut to clip. A region leaves out
// items that do not touch it. The skip flags are indexed from the batch's item 0, not from first.
// However many items it draws, a batch counts as one draw call.
void Renderer::drawItemsInMemory(const raster::Target& target, const Batch& batch,
                                 const PixelRect* region, const PixelRect& clip, size_t first,
                                 const uint8_t* skip) {
    raster::Picture picture;
    if (batch.texture && !batch.texture->pixelsFor(*this, picture))
        return;
    const raster::Picture* source = batch.texture ? &picture : nullptr;
    const raster::Box box = boxOf(clip);
    bool drew = false;
    for (size_t n = first; n < batch.items.size(); ++n) {
        const Item& it = items_[batch.items[n]];
        if ((skip && skip[n]) || (region && !it.bounds.overlaps(*region)))
            continue;
        drew = true;
        // Quarter-turned copies go as their triangles, which land on whole texels all the same.
        if (it.copy && it.copyRect.angle == 0 && source) {
            const CopyRect& c = it.copyRect;
            // An opaque picture at full alpha gives the same pixels when copied, and copying saves
            // reading the target.
            BlendMode blend = it.blend;
            if (blend == BlendMode::Normal && source->opaque && c.color.a == 255)
                blend = BlendMode::None;
            const raster::Box src{c.srcX, c.srcY, c.srcX + c.srcW, c.srcY + c.srcH};
            const bool flipX = (c.flip & SDL_FLIP_HORIZONTAL) != 0;
            const bool flipY = (c.flip & SDL_FLIP_VERTICAL) != 0;
            // Equal sizes allow a texel-for-pixel copy: 64 texels on 64 pixels. On 96 pixels the
            // same picture goes through stretch with its own filter.
            if (c.srcW == static_cast<int>(c.dstW) && c.srcH == static_cast<int>(c.dstH)) {
                raster::copy(target, box, *source,
                             {src, static_cast<int>(c.dstX), static_cast<int>(c.dstY), flipX, flipY,
                              c.color, blend},
                             layout_);
            } else {
                const bool linear = batch.texture->getFilter() == Texture::Filter::Linear;
                raster::stretch(
                    target, box, *source,
                    {src, c.dstX, c.dstY, c.dstW, c.dstH, flipX, flipY, linear, c.color, blend},
                    layout_);
            }
            triangles_ += 2;
            continue;
        }
        // Passing the address of the command's first vertex makes its indices, which count from
        // there, fit as they are.
        raster::triangles(target, box, source, &pixelVertices_[it.firstVertex], it.vertexCount,
                          &indices_[it.firstIndex], it.indexCount, it.blend, layout_);
        triangles_ += it.indexCount / 3;
    }
    if (drew)
        ++drawCalls_;
}

// Searches from the topmost command down for the last one that hides the whole region; drawing can
// start there, since nothing beneath it shows. The batch bounds are a quick test before its items
// are tried. With no such command the result is not covered, and the region begins with the clear
// colour.
Renderer::DrawStart Renderer::drawStartFor(const PixelRect& region) const {
    for (size_t k = batchCount_; k-- > 0;) {
        const Batch& b = batches_[k];
        if (!b.bounds.contains(region))
            continue;
        for (size_t i = b.items.size(); i-- > 0;) {
            if (items_[b.items[i]].covers.contains(region) && !region.empty())
                return {k, i, true};
        }
    }
    return {};
}

// Numbers the items of all batches in drawing order, so a command can be named by a single step.
// Batches of 3 and 2 items give firstStep_ {0, 3, 5}, and step 4 is item 1 of batch 1.
void Renderer::orderSteps() {
    steps_.clear();
    firstStep_.assign(batchCount_ + 1, 0);
    for (size_t k = 0; k < batchCount_; ++k) {
        firstStep_[k] = steps_.size();
        for (size_t i = 0; i < batches_[k].items.size(); ++i)
            steps_.push_back({k, i});
    }
    firstStep_[batchCount_] = steps_.size();
}

namespace {

// Frames a command must keep still to go into the backdrop, and the least gap between two
// backdrops: a board that changes all over does not make one every frame.
constexpr int kBackdropAfterFrames = 10;

}  // namespace

// The empty item list is what marks the backdrop as unusable; the pixel buffer stays for the next
// one. backdropFrame_ is kept, so the least gap between two backdrops still holds.
void Renderer::dropBackdrop() {
    backdropItems_.clear();
    backdropBuilt_ = false;
    backdropMissed_ = 0;
}

// The backdrop outlives the frame it was made from, so Kept owns copies of its vertices and
// indices; the frame's own lists are replaced each time.
bool Renderer::keptEqual(const Kept& k, const Item& it) const {
    return k.hash == it.hash && k.textureId == it.textureId && k.blend == it.blend &&
           k.clipped == it.clipped && k.clip == it.clip && k.bounds == it.bounds &&
           k.vertices.size() == it.vertexCount && k.indices.size() == it.indexCount &&
           std::memcmp(k.vertices.data(), &vertices_[it.firstVertex],
                       it.vertexCount * sizeof(Vertex)) == 0 &&
           std::memcmp(k.indices.data(), &indices_[it.firstIndex], it.indexCount * sizeof(int)) ==
               0;
}

// Paints the commands that have stayed still into backdrop_ and remembers each one in
// backdropItems_. Needs the steps from orderSteps and the current counts from trackStability.
// Overwrites skipMask_, which matchBackdrop then fills anew for the regions.
void Renderer::buildBackdrop() {
    dropBackdrop();
    backdropBuilt_ = true;
    backdropFrame_ = frameNumber_;
    const Size out = getOutputSize();
    const PixelRect whole{0, 0, static_cast<int>(out.width), static_cast<int>(out.height)};
    if (whole.empty())
        return;
    auto stable = [this](const Item& it) {
        const auto f = stableFrames_.find(it.hash);
        return f != stableFrames_.end() && f->second >= kBackdropAfterFrames;
    };
    const DrawStart start = drawStartFor(whole);
    size_t startStep = start.covered ? firstStep_[start.batch] + start.item : 0;
    // The backdrop may start at a covering picture only if that picture is itself still. Otherwise
    // it starts from the clear colour and step 0, so that the still commands beneath are in it
    // too.
    backdropFromClear_ = !start.covered || !stable(itemAt(startStep));
    if (backdropFromClear_)
        startStep = 0;
    // A command kept under one that moves would show through it: what is drawn over a
    // moving command is left out as well.
    skipMask_.assign(steps_.size(), 1);
    std::vector<PixelRect> moving;
    for (size_t s = startStep; s < steps_.size(); ++s) {
        const Item& it = itemAt(s);
        bool keep = stable(it);
        // A command left out counts as moving for those above it. With A still, B moving over A
        // and C still over B, the backdrop gets A but not C.
        for (size_t m = 0; keep && m < moving.size(); ++m)
            keep = !moving[m].overlaps(it.bounds);
        if (!keep) {
            moving.push_back(it.bounds);
            continue;
        }
        // 0 means drawn into the backdrop. Steps before startStep keep their 1 and are left out.
        skipMask_[s] = 0;
        Kept k{it.hash, it.textureId, it.blend, it.clipped, it.clip, it.bounds, {}, {}};
        k.vertices.assign(
            vertices_.begin() + static_cast<std::ptrdiff_t>(it.firstVertex),
            vertices_.begin() + static_cast<std::ptrdiff_t>(it.firstVertex + it.vertexCount));
        k.indices.assign(
            indices_.begin() + static_cast<std::ptrdiff_t>(it.firstIndex),
            indices_.begin() + static_cast<std::ptrdiff_t>(it.firstIndex + it.indexCount));
        backdropItems_.push_back(std::move(k));
    }
    // Nothing is still enough yet. backdropBuilt_ stays set, so the next attempt waits until the
    // missed regions add up to a frame.
    if (backdropItems_.empty())
        return;
    backdropWidth_ = whole.x1;
    backdropHeight_ = whole.y1;
    backdrop_.assign(static_cast<size_t>(whole.area()), 0);
    const raster::Target target{backdrop_.data(), backdropWidth_, backdropWidth_, backdropHeight_};
    if (backdropFromClear_)
        raster::fill(target, boxOf(whole), raster::pack(layout_, clearColor_));
    // Drawn as a frame draws them; the counts are the frame's, not the backdrop's.
    const size_t drawCalls = drawCalls_, triangles = triangles_;
    for (size_t k = steps_[std::min(startStep, steps_.size() - 1)].batch; k < batchCount_; ++k) {
        const Batch& b = batches_[k];
        // Only the batch that holds startStep begins partway: with firstStep_ 3 and startStep 5 it
        // begins at item 2, and later batches at 0.
        const size_t first = firstStep_[k] < startStep ? startStep - firstStep_[k] : 0;
        drawItemsInMemory(target, b, nullptr, b.clipped ? b.clip.intersect(whole) : whole, first,
                          &skipMask_[firstStep_[k]]);
    }
    drawCalls_ = drawCalls;
    triangles_ = triangles;
}

// Finds which steps of this frame are already in the backdrop. stepKept_ gets the kept command's
// index or -1 for each step, and backdropGone_ lists kept commands this frame no longer draws.
// Must follow orderSteps and any buildBackdrop of the same frame.
void Renderer::matchBackdrop() {
    stepKept_.assign(steps_.size(), -1);
    backdropGone_.clear();
    if (backdropItems_.empty())
        return;
    byHash_.clear();
    for (size_t s = 0; s < steps_.size(); ++s)
        byHash_.push_back({itemAt(s).hash, s});
    std::sort(byHash_.begin(), byHash_.end());
    // In order: a kept command matches the first equal one after the last match.
    size_t next = 0;
    for (size_t k = 0; k < backdropItems_.size(); ++k) {
        const Kept& kept = backdropItems_[k];
        // The pairs are sorted by hash and then step, so this finds the first step with that hash
        // at or after next.
        auto at = std::lower_bound(byHash_.begin(), byHash_.end(),
                                   std::pair<uint64_t, size_t>{kept.hash, next});
        bool found = false;
        for (; at != byHash_.end() && at->first == kept.hash; ++at) {
            if (keptEqual(kept, itemAt(at->second))) {
                stepKept_[at->second] = static_cast<int>(k);
                // Matched steps must rise in the order the backdrop was painted. For kept X, Y and
                // a frame drawing Y, X, X matches step 1 and Y finds nothing from step 2 on, so Y
                // counts as gone.
                next = at->second + 1;
                found = true;
                break;
            }
        }
        if (!found)
            backdropGone_.push_back(k);
    }
    // What a region drawn from the backdrop leaves out.
    skipMask_.resize(steps_.size());
    for (size_t s = 0; s < steps_.size(); ++s)
        skipMask_[s] = stepKept_[s] >= 0 ? 1 : 0;
}

// Decides whether the backdrop's pixels in r are a correct start for this frame. Three things must
// hold: what lies at the bottom is the same, no vanished command is still visible there, and no
// command missing from the backdrop belongs under one that is in it.
bool Renderer::regionFromBackdrop(const PixelRect& r, const DrawStart& start, size_t startStep) {
    if (backdropItems_.empty())
        return false;
    // The backdrop's pixels under the region's first command must be ones a frame hides too.
    int under = -1;
    if (start.covered) {
        // The picture hiding the region must itself be in the backdrop; its index then marks which
        // kept commands lie beneath it.
        under = stepKept_[startStep];
        if (under < 0)
            return false;
    } else if (!backdropFromClear_) {
        return false;
    }
    // A vanished command still shows in the stored pixels, unless it was painted before the
    // covering picture, which then hides it.
    for (size_t g : backdropGone_) {
        if (static_cast<int>(g) > under && backdropItems_[g].bounds.overlaps(r))
            return false;
    }
    // Commands that are not in it are drawn over it: none may lie under one that is.
    regionNew_.clear();
    for (size_t s = startStep; s < steps_.size(); ++s) {
        const Item& it = itemAt(s);
        if (!it.bounds.overlaps(r))
            continue;
        // Cut to the region, as an overlap outside it does not affect the pixels copied here.
        const PixelRect b = it.bounds.intersect(r);
        if (stepKept_[s] < 0) {
            regionNew_.push_back(b);
            continue;
        }
        // The new command would be drawn after the copy and so end up on top of a kept one that
        // belongs above it.
        for (const PixelRect& n : regionNew_) {
            if (n.overlaps(b))
                return false;
        }
    }
    return true;
}

// Redraws the given rectangles in memory and leaves the other pixels of the target as they were.
// The steps must be numbered before a backdrop is built, and matching comes after building because
// it reads the new list. The regions come from bounds cut to the target, so the row copies stay
// inside both buffers.
void Renderer::drawRegions(const std::vector<PixelRect>& regions) {
    drawCalls_ = 0;
    triangles_ = 0;
    drawnRegions_ = regions;
    raster::Target target;
    if (!sdl_ || !memoryTarget(target))
        return;
    orderSteps();
    const Size out = getOutputSize();
    // For a frame of 1000 x 500 where 50000 pixels are missed each time, a rebuild falls due after
    // ten such frames.
    const uint64_t frameArea = static_cast<uint64_t>(out.width) * out.height;
    // A new backdrop costs about one whole frame: made once the regions it could not serve
    // have cost as much.
    if ((!backdropBuilt_ || backdropMissed_ >= frameArea) &&
        frameNumber_ >= backdropFrame_ + kBackdropAfterFrames)
        buildBackdrop();
    matchBackdrop();
    for (const PixelRect& r : regions) {
        // Only what is drawn from the last picture that hides the whole region on shows.
        const DrawStart start = drawStartFor(r);
        const size_t startStep = start.covered ? firstStep_[start.batch] + start.item : 0;
        const bool fromBackdrop = regionFromBackdrop(r, start, startStep);
        if (fromBackdrop) {
            ++regionsFromBackdrop_;
            // The same pixels a frame makes there from the commands it holds.
            for (int y = r.y0; y < r.y1; ++y) {
                // Copied row by row because the target's pitch may be wider than the backdrop,
                // whose rows are packed.
                std::memcpy(target.pixels + static_cast<ptrdiff_t>(y) * target.pitch + r.x0,
                            backdrop_.data() + static_cast<ptrdiff_t>(y) * backdropWidth_ + r.x0,
                            static_cast<size_t>(r.x1 - r.x0) * sizeof(uint32_t));
            }
        } else {
            // Adds to the cost that decides when the next backdrop is worth building.
            backdropMissed_ += static_cast<uint64_t>(r.area());
            if (!start.covered)
                raster::fill(target, boxOf(r), raster::pack(layout_, clearColor_));
        }
        for (size_t k = start.batch; k < batchCount_; ++k) {
            const Batch& b = batches_[k];
            if (!b.bounds.overlaps(r))
                continue;
            const PixelRect clip = b.clipped ? b.clip.intersect(r) : r;
            if (clip.empty())
                continue;
            drawItemsInMemory(target, b, &r, clip, k == start.batch ? start.item : 0,
                              fromBackdrop ? &skipMask_[firstStep_[k]] : nullptr);
        }
    }
}

// Draws one batch through SDL: triangles are gathered into one geometry call, while items marked
// as copies go out one at a time in their place between them. A batch whose picture has no device
// texture is left out.
void Renderer::drawBatch(const Batch& batch, const PixelRect* region, const PixelRect* clip,
                         size_t first) {
    SDL_Texture* device = nullptr;
    if (batch.page >= 0) {
        device = pages_[static_cast<size_t>(batch.page)].target;
        // The opaque shortcut below is not tried for pages, as batch.texture names only one of the
        // pictures the batch may draw from.
        SDL_SetTextureBlendMode(device, sdlBlend(batch.blend));
    } else if (batch.texture) {
        device = batch.texture->deviceTextureFor(*this);
        if (!device)
            return;
        // Source-over of an opaque picture at full alpha is a copy; copying costs far less.
        bool copies = batch.blend == BlendMode::Normal && batch.texture->isOpaque();
        // SDL keeps the blend mode on the texture, not on the draw, so a single vertex below full
        // alpha makes the whole batch blend.
        for (size_t index : batch.items) {
            const Item& it = items_[index];
            for (size_t i = 0; copies && i < it.vertexCount; ++i)
                copies = pixelVertices_[it.firstVertex + i].color.a == 255;
            if (!copies)
                break;
        }
        SDL_SetTextureBlendMode(device, sdlBlend(copies ? BlendMode::None : batch.blend));
    } else {
        SDL_SetRenderDrawBlendMode(sdl_, sdlBlend(batch.blend));
    }
    setClip(clip);
    batchVertices_.clear();
    batchIndices_.clear();
    bool drew = false;
    for (size_t n = first; n < batch.items.size(); ++n) {
        const Item& it = items_[batch.items[n]];
        if (region && !it.bounds.overlaps(*region))
            continue;
        drew = true;
        // SDL's software backend turns axis-aligned quads into copies only when their
        // corners are exact, and then loses a quarter turn of the texture; its triangles
        // sample a texel off. Upright and turned quads go over as exact copies instead.
        if (it.copy) {
            // Triangles gathered so far belong beneath this copy and have to go out first.
            submitBatch(device);
            const CopyRect& c = it.copyRect;
            const SDL_Rect src{c.srcX, c.srcY, c.srcW, c.srcH};
            const SDL_FRect dstF{c.dstX, c.dstY, c.dstW, c.dstH};
            SDL_SetTextureColorMod(device, c.color.r, c.color.g, c.color.b);
            SDL_SetTextureAlphaMod(device, c.color.a);
            if (SDL_RenderCopyExF(sdl_, device, &src, &dstF, c.angle, nullptr,
                                  static_cast<SDL_RendererFlip>(c.flip)) != 0) {
                ENGINE_LOGW("Renderer: copy refused: %s", SDL_GetError());
            }
            // The tint is state of the texture, not of the draw; it is put back so the next use
            // starts untinted.
            SDL_SetTextureColorMod(device, 255, 255, 255);
            SDL_SetTextureAlphaMod(device, 255);
            triangles_ += 2;
            continue;
        }
        // Indices count from their own command's first vertex. With 4 vertices already gathered,
        // the quad 0 1 2 2 1 3 becomes 4 5 6 6 5 7.
        const int base = static_cast<int>(batchVertices_.size());
        batchVertices_.insert(
            batchVertices_.end(),
            pixelVertices_.begin() + static_cast<std::ptrdiff_t>(it.firstVertex),
            pixelVertices_.begin() + static_cast<std::ptrdiff_t>(it.firstVertex + it.vertexCount));
        for (size_t i = 0; i < it.indexCount; ++i)
            batchIndices_.push_back(base + indices_[it.firstIndex + i]);
    }
    submitBatch(device);
    if (drew)
        ++drawCalls_;
}

// Sends the gathered triangles, if there are any, and empties both lists whether or not SDL
// accepts them, so a refused call is not repeated. Only accepted triangles are counted.
void Renderer::submitBatch(SDL_Texture* device) {
    if (batchIndices_.empty()) {
        batchVertices_.clear();
        return;
    }
    const auto* sdlVertices = reinterpret_cast<const SDL_Vertex*>(batchVertices_.data());
    if (SDL_RenderGeometry(sdl_, device, sdlVertices, static_cast<int>(batchVertices_.size()),
                           batchIndices_.data(), static_cast<int>(batchIndices_.size())) != 0) {
        ENGINE_LOGW("Renderer: geometry refused: %s", SDL_GetError());
    } else {
        triangles_ += batchIndices_.size() / 3;
    }
    batchVertices_.clear();
    batchIndices_.clear();
}

// ---- shared pages ----------------------------------------------------------------------------

namespace {

// One page holds every sheet, font and panel a level shows (the background apart), so a level
// frame batches by blend mode and clip alone. GPUs of phones take 4096-pixel textures.
constexpr int kPageWidth = 4096;
// In a 32-bit format a page of this size takes 32 MiB.
constexpr int kPageHeight = 2048;
// A picture that finds no room in these pages is drawn from its own texture.
constexpr size_t kMaxPages = 2;
// Each image keeps this many pixels of its own edge around it in a page, so filtering at its
// border reads what its own texture's clamping would.
constexpr int kPagePad = 2;

}  // namespace

// A request is granted only while SDL does the drawing and supports render targets, so
// setDrawInMemory(false) has to come before it.
void Renderer::setPackTextures(bool pack) {
    // Pages are SDL's render targets; a target drawn in memory reads each picture's own pixels.
    packTextures_ = pack && sdl_ && !inMemory_ && SDL_RenderTargetSupported(sdl_);
}

// Takes the free rectangle that leaves the least room on its tighter side, places the image and
// its pad in the top left corner and splits the rest in two. x and y name the image itself,
// without the pad. Room is not given back singly; dropPages clears everything.
bool Renderer::allocateInPage(Page& page, int w, int h, int& x, int& y) {
    // Guillotine packing over free rectangles that reach a pad beyond the page: an image at
    // the page's edge needs no pad there, the page's own clamping does it.
    const int pw = w + 2 * kPagePad, ph = h + 2 * kPagePad;
    size_t best = page.free.size();
    int bestFit = std::numeric_limits<int>::max();
    for (size_t i = 0; i < page.free.size(); ++i) {
        const PixelRect& f = page.free[i];
        const int fw = f.x1 - f.x0, fh = f.y1 - f.y0;
        if (fw < pw || fh < ph)
            continue;
        const int fit = std::min(fw - pw, fh - ph);
        if (fit < bestFit) {
            bestFit = fit;
            best = i;
        }
    }
    if (best == page.free.size())
        return false;
    const PixelRect f = page.free[best];
    page.free.erase(page.free.begin() + static_cast<std::ptrdiff_t>(best));
    x = f.x0 + kPagePad;
    y = f.y0 + kPagePad;
    // Split along the longer leftover, keeping the bigger free piece whole.
    const int rightW = (f.x1 - f.x0) - pw, belowH = (f.y1 - f.y0) - ph;
    // A new page's free area is -2..4098 by -2..2050. A 100 x 100 image takes 104 x 104 with its
    // pad and leaves 3996 to the right and 1948 below, so the right piece keeps its full height
    // from x = 102 and the lower one is 104 wide.
    if (rightW > belowH) {
        page.free.push_back({f.x0 + pw, f.y0, f.x1, f.y1});
        page.free.push_back({f.x0, f.y0 + ph, f.x0 + pw, f.y1});
    } else {
        page.free.push_back({f.x0, f.y0 + ph, f.x1, f.y1});
        page.free.push_back({f.x0 + pw, f.y0, f.x1, f.y0 + ph});
    }
    // An exact fit on one side leaves a piece without area.
    std::erase_if(page.free, [](const PixelRect& r) { return r.empty(); });
    return true;
}

// Finds the picture's place in a shared page, copying it there on first use. Null means it draws
// from its own texture. Copying switches SDL's render target, so this belongs in prepareFrame,
// before the frame is drawn.
const Renderer::PackedPlace* Renderer::packedPlaceFor(Texture& texture) {
    // First the texture's own upload: a store made again at a new screen scale takes a new
    // identity, so it never finds the old copy in a page.
    SDL_Texture* device = texture.deviceTextureFor(*this);
    const uint64_t id = texture.getDrawIdentity();
    // An entry with page -1 records an earlier refusal, so the picture is not tried again every
    // frame.
    if (auto it = packed_.find(id); it != packed_.end())
        return it->second.page >= 0 ? &it->second : nullptr;
    if (!device)
        return nullptr;  // an upload that failed may work later
    const int w = texture.getStoredPixelsWide(), h = texture.getStoredPixelsHigh();
    SDL_RendererInfo info;
    int pageW = kPageWidth, pageH = kPageHeight;
    if (SDL_GetRendererInfo(sdl_, &info) == 0 && info.max_texture_width > 0) {
        pageW = std::min(pageW, info.max_texture_width);
        pageH = std::min(pageH, info.max_texture_height);
    }
    // Pages are sampled linearly, so a picture with another filter would look different in one. A
    // picture may take at most a quarter of a page: 1024 x 2048 is just allowed at full page size,
    // 1500 x 1500 is not.
    const bool fits = texture.getFilter() == Texture::Filter::Linear && w > 0 && h > 0 &&
                      w <= pageW && h <= pageH &&
                      static_cast<int64_t>(w) * h <= static_cast<int64_t>(pageW) * pageH / 4;
    if (!fits) {
        packed_[id] = {-1, 0, 0};
        return nullptr;
    }
    // A GPU samples every format alike, so one page takes them all; in software an image blends
    // exactly as its own texture only from a page of its own format.
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;
    if (software_)
        SDL_QueryTexture(device, &format, nullptr, nullptr, nullptr);
    PackedPlace place{-1, 0, 0};
    for (size_t p = 0; p < pages_.size() && place.page < 0; ++p) {
        if (pages_[p].format == format && allocateInPage(pages_[p], w, h, place.x, place.y))
            place.page = static_cast<int>(p);
    }
    if (place.page < 0 && pages_.size() < kMaxPages) {
        SDL_Texture* target =
            SDL_CreateTexture(sdl_, format, SDL_TEXTUREACCESS_TARGET, pageW, pageH);
        if (target) {
            SDL_SetTextureScaleMode(target, SDL_ScaleModeLinear);
            pages_.push_back({target,
                              format,
                              pageW,
                              pageH,
                              {{-kPagePad, -kPagePad, pageW + kPagePad, pageH + kPagePad}}});
            if (allocateInPage(pages_.back(), w, h, place.x, place.y))
                place.page = static_cast<int>(pages_.size() - 1);
        }
    }
    if (place.page >= 0) {
        SDL_Texture* target = pages_[static_cast<size_t>(place.page)].target;
        // The texels, alpha included, must arrive unchanged, so blending and any tint left on the
        // texture are switched off.
        SDL_SetTextureBlendMode(device, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(device, 255, 255, 255);
        SDL_SetTextureAlphaMod(device, 255);
        bool ok = SDL_SetRenderTarget(sdl_, target) == 0;
        // A clip rectangle left over would cut the copy.
        SDL_RenderSetClipRect(sdl_, nullptr);
        const SDL_Rect whole{place.x, place.y, w, h};
        ok = ok && SDL_RenderCopy(sdl_, device, nullptr, &whole) == 0;
        // The edge rows and columns stretched over the pad, unfiltered.
        SDL_ScaleMode mode = SDL_ScaleModeLinear;
        SDL_GetTextureScaleMode(device, &mode);
        SDL_SetTextureScaleMode(device, SDL_ScaleModeNearest);
        const int x = place.x, y = place.y, p = kPagePad;
        // Source strip and destination for the four sides, then the four corners. For a picture
        // 100 wide at x = 202, column 99 is stretched over columns 302 and 303.
        const SDL_Rect pads[8][2] = {
            {{0, 0, 1, h}, {x - p, y, p, h}},         {{w - 1, 0, 1, h}, {x + w, y, p, h}},
            {{0, 0, w, 1}, {x, y - p, w, p}},         {{0, h - 1, w, 1}, {x, y + h, w, p}},
            {{0, 0, 1, 1}, {x - p, y - p, p, p}},     {{w - 1, 0, 1, 1}, {x + w, y - p, p, p}},
            {{0, h - 1, 1, 1}, {x - p, y + h, p, p}}, {{w - 1, h - 1, 1, 1}, {x + w, y + h, p, p}},
        };
        for (const auto& pad : pads)
            ok = ok && SDL_RenderCopy(sdl_, device, &pad[0], &pad[1]) == 0;
        SDL_SetTextureScaleMode(device, mode);
        // Back to the normal target before anything of the frame is drawn.
        SDL_SetRenderTarget(sdl_, nullptr);
        if (!ok) {
            ENGINE_LOGW("Renderer: cannot copy '%s' into a shared page: %s",
                        texture.getPath().c_str(), SDL_GetError());
            place.page = -1;
        }
    }
    PackedPlace& stored = packed_[id];
    // Stored even when no page had room or the copy failed, so the answer holds until dropPages
    // clears the table.
    stored = place;
    return stored.page >= 0 ? &stored : nullptr;
}

// For when SDL has lost what was drawn into render targets. The pictures' own textures remain, so
// the pages are dropped to be filled again, and the next frame is drawn whole.
void Renderer::renderTargetsLost() {
    if (sdl_)
        dropPages();
    lastFrameValid_ = false;
}

// Here the pictures' uploads are lost as well, so each texture forgets what it stored for this
// renderer.
void Renderer::deviceLost() {
    renderTargetsLost();
    dropBackdrop();
    Texture::forgetRenderer(*this);
}

// The places in packed_ are indices into pages_, so both are cleared together. Recorded refusals
// go too, and those pictures get another try.
void Renderer::dropPages() {
    for (Page& p : pages_)
        SDL_DestroyTexture(p.target);
    pages_.clear();
    packed_.clear();
}

// ---- queueing --------------------------------------------------------------------------------

void Renderer::drawTriangles(Texture* texture, BlendMode blend, const Vertex* vertices,
                             size_t vertexCount, const int* indices, size_t indexCount,
                             float globalZ) {
    if (!vertices || !indices || vertexCount == 0 || indexCount < 3)
        return;
    // The checks run before anything is appended, so a dropped command leaves no stray vertices
    // behind. One bad value drops the whole command, and only the first such case is logged.
    for (size_t i = 0; i < vertexCount; ++i) {
        if (!finite(vertices[i].position)) {
            if (!warnedBadVertex_)
                ENGINE_LOGW("Renderer: triangles with a non-finite vertex dropped");
            warnedBadVertex_ = true;
            return;
        }
    }
    for (size_t i = 0; i < indexCount; ++i) {
        if (indices[i] < 0 || static_cast<size_t>(indices[i]) >= vertexCount) {
            if (!warnedBadVertex_)
                ENGINE_LOGW("Renderer: triangles with an index out of range dropped");
            warnedBadVertex_ = true;
            return;
        }
    }
    Command c{};
    c.kind = CommandKind::Triangles;
    c.blend = blend;
    // Kept as a bare pointer and read until the frame is finished, so the texture must live that
    // long.
    c.texture = texture;
    c.globalZ = globalZ;
    // An offset rather than a pointer, as the list may move when it grows.
    c.firstVertex = vertices_.size();
    c.vertexCount = vertexCount;
    c.firstIndex = indices_.size();
    // Drops an incomplete last triangle: 8 indices become 6.
    c.indexCount = indexCount - indexCount % 3;
    vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
    indices_.insert(indices_.end(), indices, indices + c.indexCount);
    commands_.push_back(c);
}

void Renderer::drawQuad(Texture* texture, BlendMode blend, const Vertex (&quad)[4], float globalZ) {
    // The triangles share the edge between corners 1 and 2, so corners 0 and 3 lie opposite each
    // other; the corners are not given in order around the outline.
    static const int kIdx[6] = {0, 1, 2, 2, 1, 3};
    drawTriangles(texture, blend, quad, 4, kIdx, 6, globalZ);
}

// Splits the polygon into a fan from the first point, which is right for convex outlines. Five
// points give the triangles 0 1 2, 0 2 3 and 0 3 4.
void Renderer::drawSolidPolygon(const Vec2* points, size_t count, Color4B color, float globalZ) {
    if (!points || count < 3)
        return;
    std::vector<Vertex> v(count);
    std::vector<int> idx;
    idx.reserve((count - 2) * 3);
    for (size_t i = 0; i < count; ++i)
        v[i] = {points[i], color, {}};
    for (size_t i = 1; i + 1 < count; ++i) {
        idx.push_back(0);
        idx.push_back(static_cast<int>(i));
        idx.push_back(static_cast<int>(i + 1));
    }
    drawTriangles(nullptr, BlendMode::Normal, v.data(), v.size(), idx.data(), idx.size(), globalZ);
}

// Makes a rectangle around the line, with ends that stop at the points. From (0, 0) to (10, 0)
// with halfWidth 2, the normal is (0, 2) and the corners lie at y -2 and 2. Equal end points give
// no direction, and nothing is drawn.
void Renderer::drawSegment(Vec2 from, Vec2 to, float halfWidth, Color4B color, float globalZ) {
    const Vec2 d = (to - from).getNormalized();
    if (d == Vec2{})
        return;
    const Vec2 n{-d.y * halfWidth, d.x * halfWidth};
    const Vertex quad[4] = {
        {from - n, color, {}}, {to - n, color, {}}, {from + n, color, {}}, {to + n, color, {}}};
    drawQuad(nullptr, BlendMode::Normal, quad, globalZ);
}

void Renderer::drawSolidCircle(Vec2 centre, float radius, Color4B color, float globalZ) {
    // Written as a negation so that NaN is refused too.
    if (!(radius > 0.f))
        return;
    // The sides of a 32-sided polygon run at most about 0.5 % of the radius inside the true
    // circle, half a unit at radius 100.
    constexpr int kSegments = 32;
    Vec2 points[kSegments];
    for (int i = 0; i < kSegments; ++i) {
        const float a = 2.f * std::numbers::pi_v<float> * static_cast<float>(i) / kSegments;
        points[i] = centre + Vec2{std::cos(a), std::sin(a)} * radius;
    }
    drawSolidPolygon(points, kSegments, color, globalZ);
}

// Takes design coordinates; cutting by the enclosing clip waits until prepareFrame. Push, content
// and pop are sorted by globalZ together, so the values must keep them in that order: with push
// and pop at 0, content at 5 is sorted behind the pop and drawn unclipped.
void Renderer::pushClipRect(const Rect& worldRect, float globalZ) {
    Command c{};
    c.kind = CommandKind::PushClip;
    c.globalZ = globalZ;
    c.clip = worldRect;
    commands_.push_back(c);
}

void Renderer::popClipRect(float globalZ) {
    Command c{};
    c.kind = CommandKind::PopClip;
    c.globalZ = globalZ;
    commands_.push_back(c);
}

// ---- capture ---------------------------------------------------------------------------------

Image Renderer::readPixels() const {
    const Size out = getOutputSize();
    const int w = static_cast<int>(out.width), h = static_cast<int>(out.height);
    if (!sdl_ || w <= 0 || h <= 0) {
        ENGINE_LOGE("Renderer: no frame to read");
        return {};
    }
    // RGBA32 means the byte order red, green, blue, alpha on any platform, with rows packed at
    // four bytes a pixel.
    std::vector<Color4B> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    if (SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4) != 0) {
        ENGINE_LOGE("Renderer: cannot read the frame: %s", SDL_GetError());
        return {};
    }
    // What the player sees is opaque whatever the target kept in its alpha channel.
    for (auto& p : pixels)
        p.a = 255;
    return Image(w, h, std::move(pixels));
}

// False both when the frame could not be read and when the file could not be written.
bool Renderer::saveScreenshot(const std::string& path) const {
    const Image frame = readPixels();
    return !frame.empty() && frame.savePng(path);
}

}  // namespace engine
