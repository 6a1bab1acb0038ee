#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/render/DrawTypes.h"
#include "engine/render/Image.h"
#include "engine/render/SoftwareRaster.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class Node;
class Texture;

// Collects the triangles of one frame, sorts them by global z (stable), batches those of the
// same texture, blend mode and clip, and draws them through an SDL renderer scaled from
// design units to window pixels by the director's view (the no-border mapping).
//
// Drawing calls (drawTriangles, drawQuad, clip) are meant for Node::draw during renderScene;
// anything queued is drawn at the next flush, i.e. the end of the frame.
class Renderer {
  public:
    // Draws into `sdl` (a window renderer, or a software renderer over a surface when headless).
    // Does not take ownership; destroy this Renderer before `sdl`.
    explicit Renderer(SDL_Renderer* sdl);
    // A software renderer over its own RGBA surface of the given pixel size; no video driver
    // needed. Null, with one log line, if SDL cannot make one.
    static std::unique_ptr<Renderer> createHeadless(int widthPixels, int heightPixels);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    SDL_Renderer* getSdlRenderer() const { return sdl_; }
    // A software target is drawn into by the engine itself (SoftwareRaster) rather than by
    // SDL: on by default where the target's layout allows; off, SDL draws, and only whole
    // frames (no changed regions). For comparing the two.
    void setDrawInMemory(bool on);
    bool drawsInMemory() const { return inMemory_; }
    // The target's size in pixels.
    Size getOutputSize() const;
    // The SDL pixel format a texture should be uploaded in so that a software target copies
    // and blends it without converting each pixel on every draw: the target's own layout,
    // with an alpha channel unless `opaque`. 0 when any format does (a GPU renderer, or a
    // target of another kind).
    uint32_t getUploadFormat(bool opaque);

    // One frame: clear, visit the scene, flush, write a requested screenshot, present.
    // With skipping on (below), a frame whose drawing is exactly the last drawn frame's is
    // neither drawn nor presented: the target already shows it. Returns whether it drew.
    bool renderScene(Node& scene);
    // The same without presenting, for callers that read the pixels of a window's frame.
    // Always draws (and is the last drawn frame from then on).
    void drawFrame(Node& scene);
    void present();

    // Skip frames that show nothing new (off by default). A frame is the same when what it
    // draws is: every visible command, vertex, index, texture (by draw identity), clip, the
    // clear colour, the output size and the view mapping. Whatever changed the scene, be it a
    // node's transform, frame, colour, opacity, visibility or children, a running action, a
    // particle system or a custom draw, shows there; so a skipped frame is pixel-identical to
    // a redraw.
    void setSkipUnchangedFrames(bool skip) { skipUnchanged_ = skip; }
    bool getSkipUnchangedFrames() const { return skipUnchanged_; }
    // Redraw only the regions that changed since the last drawn frame (off by default): the
    // old and new screen bounds of every command added, removed or changed, merged into a few
    // rectangles, each cleared and drawn again with what meets it, and only those presented.
    // Pixel-identical to a full redraw. Software targets only (a GPU back buffer does not keep
    // the last frame); a frame that changes much is drawn whole.
    void setRedrawChangedRegions(bool partial) { redrawChangedRegions_ = partial; }
    bool getRedrawChangedRegions() const { return redrawChangedRegions_; }
    // Let a command join an earlier batch of its texture, blend mode and clip when it overlaps
    // nothing it jumps over, so it cannot change a pixel (on by default; off for comparisons).
    void setReorderBatches(bool reorder) { reorderBatches_ = reorder; }
    // The target no longer holds the last frame (a window exposed or resized): draw the next
    // whole.
    void invalidateLastFrame() { lastFrameValid_ = false; }
    // The backend lost what render targets held (SDL says so after a context loss): the shared
    // pages are made again as they are next needed.
    void renderTargetsLost();
    // The backend lost every texture (a device reset): pictures are uploaded again, from their
    // files where their decoded pixels were dropped, as they are next drawn.
    void deviceLost();
    uint64_t getFramesSkipped() const { return framesSkipped_; }
    // Frames drawn as changed regions only, and the pixels those regions covered.
    uint64_t getFramesDrawnPartially() const { return framesPartial_; }
    uint64_t getPartialPixels() const { return partialPixels_; }
    // Changed regions that started as a copy of the backdrop (the commands that keep still).
    uint64_t getRegionsFromBackdrop() const { return regionsFromBackdrop_; }
    // The regions the last frame drew, in pixels (one rectangle, the target, for a full
    // redraw; none for a skipped frame).
    struct PixelRect {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 exclusive
        bool empty() const { return x0 >= x1 || y0 >= y1; }
        int64_t area() const {
            return empty() ? 0 : static_cast<int64_t>(x1 - x0) * static_cast<int64_t>(y1 - y0);
        }
        bool overlaps(const PixelRect& o) const {
            return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
        }
        bool contains(const PixelRect& o) const {
            return o.empty() || (x0 <= o.x0 && y0 <= o.y0 && o.x1 <= x1 && o.y1 <= y1);
        }
        PixelRect intersect(const PixelRect& o) const {
            return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
        }
        PixelRect unite(const PixelRect& o) const {
            if (empty())
                return o;
            if (o.empty())
                return *this;
            return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
        }
        bool operator==(const PixelRect&) const = default;
    };
    const std::vector<PixelRect>& getLastDrawnRegions() const { return drawnRegions_; }

    // The batches of the last drawn frame, in drawing order, for tools and tests that ask
    // which textures cost draw calls. Recorded only while asked for.
    struct BatchInfo {
        std::string texture;  // the texture's file, "" for untextured or made from pixels
        int texturePixelsWide = 0;
        int texturePixelsHigh = 0;
        BlendMode blend = BlendMode::Normal;
        bool clipped = false;
        size_t commands = 0;
    };
    void setRecordBatches(bool record) { recordBatches_ = record; }

    // Copy textures of up to a page's size into a few shared pages as they are first drawn,
    // so that what comes from different images can share a batch (on by default for GPU
    // renderers, where draw calls cost; a software renderer copies quad by quad anyway).
    void setPackTextures(bool pack);
    bool getPackTextures() const { return packTextures_; }
    const std::vector<BatchInfo>& getLastBatches() const { return batchInfo_; }

    // Queue triangles; `texture` may be null for untextured colour. Vertices with a
    // non-finite position are refused (the whole call is dropped, logged once).
    void drawTriangles(Texture* texture, BlendMode blend, const Vertex* vertices,
                       size_t vertexCount, const int* indices, size_t indexCount, float globalZ);
    // Corners in the order bottom-left, bottom-right, top-left, top-right.
    void drawQuad(Texture* texture, BlendMode blend, const Vertex (&quad)[4], float globalZ);

    // Untextured helpers for colour fills and debug drawing; world design units.
    void drawSolidPolygon(const Vec2* points, size_t count, Color4B color, float globalZ);
    void drawSegment(Vec2 from, Vec2 to, float halfWidth, Color4B color, float globalZ);
    void drawSolidCircle(Vec2 centre, float radius, Color4B color, float globalZ);

    // Restricts what is drawn after it (in drawing order) to a world-space rectangle,
    // intersected with any enclosing clip, until the matching pop.
    void pushClipRect(const Rect& worldRect, float globalZ);
    void popClipRect(float globalZ);

    // Draw calls of the last drawn frame: one per batch (triangles of one texture, blend mode
    // and clip, in global-z order but for the reordering above), however the backend carries
    // it out; a frame drawn in regions counts each batch once per region it is drawn in.
    size_t getDrawCallCount() const { return lastDrawCalls_; }
    size_t getTriangleCount() const { return lastTriangles_; }

    void setClearColor(Color4B c) { clearColor_ = c; }
    Color4B getClearColor() const { return clearColor_; }

    // The pixels now in the target (opaque RGBA). For a window renderer, call between
    // drawFrame and present; a software renderer keeps its frame after present too.
    Image readPixels() const;
    // readPixels written as PNG; false (and a log line) on failure.
    bool saveScreenshot(const std::string& path) const;
    // Writes the next frame rendered by renderScene to `path`, before it is presented.
    void requestScreenshot(std::string path) { pendingScreenshot_ = std::move(path); }
    bool hasPendingScreenshot() const { return !pendingScreenshot_.empty(); }

  private:
    enum class CommandKind : uint8_t { Triangles, PushClip, PopClip };
    struct Command {
        CommandKind kind;
        BlendMode blend;
        Texture* texture;
        float globalZ;
        size_t firstVertex;
        size_t vertexCount;
        size_t firstIndex;
        size_t indexCount;
        Rect clip;
    };
    struct ViewMapping {
        float scale;
        Vec2 origin;  // pixel position of design (0, 0)
    };
    // A software copy of one axis-aligned textured quad (see copyableQuad).
    struct CopyRect {
        int srcX, srcY, srcW, srcH;
        float dstX, dstY, dstW, dstH;
        float angle;
        uint8_t flip;
        Color4B color;
    };
    // One visible triangles command of a frame, in drawing order, with the clip it is drawn
    // under and the pixels it can touch.
    struct Item {
        Texture* texture;  // only for the frame being drawn
        uint64_t textureId;
        BlendMode blend;
        bool clipped;
        PixelRect clip;  // as handed to SDL
        size_t firstVertex, vertexCount, firstIndex, indexCount;
        PixelRect bounds;  // within the clip and the target
        uint64_t hash;
        int page;  // the shared page it is drawn from, or -1
        bool copy;
        CopyRect copyRect;
        // The pixels it sets whatever lies under them (an opaque picture copied at full
        // alpha), or empty: nothing drawn before it shows there.
        PixelRect covers;
    };
    struct Batch {
        Texture* texture;
        int page;
        BlendMode blend;
        bool clipped;
        PixelRect clip;
        PixelRect bounds;
        std::vector<size_t> items;
    };
    // Where a picture sits in a shared page.
    struct PackedPlace {
        int page;  // -1: not packed
        int x, y;
    };
    struct Page {
        SDL_Texture* target;
        uint32_t format;
        int width, height;
        std::vector<PixelRect> free;
    };

    Renderer(SDL_Renderer* sdl, SDL_Surface* ownedSurface);
    // Where `texture` sits in a shared page, placing it there on first use; null when it is
    // drawn from its own texture.
    const PackedPlace* packedPlaceFor(Texture& texture);
    bool allocateInPage(Page& page, int w, int h, int& x, int& y);
    void dropPages();
    ViewMapping currentMapping();
    // Sorts the queued commands and turns them into items and batches.
    void prepareFrame(const ViewMapping& m);
    void buildBatches();
    bool sameStateAsLastFrame(const ViewMapping& m) const;
    bool itemsEqual(const Item& old, const Item& now) const;
    // The changed regions against the last drawn frame; false when they are too many or too
    // large to be worth drawing apart.
    bool findDamage(std::vector<PixelRect>& out);
    void drawFull();
    bool memoryTarget(raster::Target& out) const;
    void checkMemoryTarget();
    void drawItemsInMemory(const raster::Target& target, const Batch& batch,
                           const PixelRect* region, const PixelRect& clip, size_t first,
                           const uint8_t* skip = nullptr);
    // The backdrop: the commands that have kept still, drawn once into a buffer of the
    // target's size; a changed region where none of them has gone, and none lies over a
    // command that is not in it, starts as a copy of it.
    struct Step {
        size_t batch, item;
    };
    struct Kept;
    struct DrawStart;
    const Item& itemAt(size_t step) const {
        return items_[batches_[steps_[step].batch].items[steps_[step].item]];
    }
    void orderSteps();
    void trackStability(bool compared);
    void dropBackdrop();
    bool keptEqual(const Kept& k, const Item& it) const;
    void buildBackdrop();
    void matchBackdrop();
    bool regionFromBackdrop(const PixelRect& r, const DrawStart& start, size_t startStep);
    void drawRegions(const std::vector<PixelRect>& regions);
    // Where drawing `region` starts: the last item in drawing order that covers it (batch and
    // place in the batch), or the frame's start (the clear) when none does.
    struct DrawStart {
        size_t batch = 0, item = 0;
        bool covered = false;
    };
    DrawStart drawStartFor(const PixelRect& region) const;
    // Draws the items of `batch` from its `first` on that meet `region` (all of them when
    // null), clipped to `clip` (none when null).
    void drawBatch(const Batch& batch, const PixelRect* region, const PixelRect* clip,
                   size_t first = 0);
    void setClip(const PixelRect* clip);
    void submitBatch(SDL_Texture* device);
    // Remembers the drawn frame for the next comparison and clears the queue.
    void finishFrame(bool drawn);
    void discardQueued();
    void presentRegions(const std::vector<PixelRect>& regions);
    void recordBatchInfo();

    SDL_Renderer* sdl_;
    SDL_Surface* ownedSurface_ = nullptr;
    bool ownsRenderer_ = false;
    bool software_ = false;
    bool inMemory_ = false;
    raster::Layout layout_;
    uint32_t targetFormat_ = 0;  // found on first use; 0: not yet

    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<Command> commands_;
    std::vector<Command> sorted_;
    std::vector<Vertex> pixelVertices_;  // vertices_ in window pixels, clamped
    std::vector<Item> items_;
    std::vector<Batch> batches_;
    size_t batchCount_ = 0;
    // Scratch for one batch, kept to avoid reallocating every frame.
    std::vector<Vertex> batchVertices_;  // in window pixels
    std::vector<int> batchIndices_;

    size_t lastDrawCalls_ = 0;
    size_t lastTriangles_ = 0;
    size_t drawCalls_ = 0;
    size_t triangles_ = 0;
    Color4B clearColor_{0, 0, 0, 255};

    bool skipUnchanged_ = false;
    bool redrawChangedRegions_ = false;
    bool reorderBatches_ = true;
    bool recordBatches_ = false;
    bool lastFrameValid_ = false;
    uint64_t framesSkipped_ = 0;
    uint64_t framesPartial_ = 0;
    uint64_t partialPixels_ = 0;
    uint64_t regionsFromBackdrop_ = 0;
    uint64_t frameNumber_ = 0;
    // The last drawn frame: its items (texture pointers not to be followed), vertices and
    // indices, and what it was drawn with.
    std::vector<Item> lastItems_;
    std::vector<Vertex> lastVertices_;
    std::vector<int> lastIndices_;
    Color4B lastClearColor_;
    Size lastOutputSize_;
    float lastScale_ = 0;
    Vec2 lastOrigin_;
    std::vector<PixelRect> drawnRegions_;
    std::vector<Step> steps_;        // every item in drawing order
    std::vector<size_t> firstStep_;  // where each batch's items begin in it
    struct Kept {
        uint64_t hash, textureId;
        BlendMode blend;
        bool clipped;
        PixelRect clip, bounds;
        std::vector<Vertex> vertices;
        std::vector<int> indices;
    };
    std::vector<Kept> backdropItems_;
    std::vector<uint32_t> backdrop_;
    int backdropWidth_ = 0, backdropHeight_ = 0;
    bool backdropBuilt_ = false;
    bool backdropFromClear_ = true;  // drawn on the clear colour, not from a whole-frame cover
    uint64_t backdropFrame_ = 0;     // the frame it was made in
    uint64_t backdropMissed_ = 0;    // pixels of regions since then that it could not serve
    // Frames each command (by its hash) has kept still.
    std::unordered_map<uint64_t, int> stableFrames_, nextStableFrames_;
    std::vector<int> stepKept_;  // per step: the backdrop command it is, or -1
    std::vector<size_t> backdropGone_;
    std::vector<std::pair<uint64_t, size_t>> byHash_;
    std::vector<uint8_t> skipMask_;
    std::vector<PixelRect> regionNew_;
    std::vector<BatchInfo> batchInfo_;
    bool packTextures_ = false;
    std::vector<Page> pages_;
    std::unordered_map<uint64_t, PackedPlace> packed_;  // by texture draw identity
    // Diff scratch.
    std::vector<int> diffV_;
    std::vector<int> diffTrace_;
    std::vector<char> oldMatched_;
    std::vector<char> newMatched_;
    std::string pendingScreenshot_;
    bool warnedBadVertex_ = false;
    bool warnedFrameSize_ = false;
};

}  // namespace engine
