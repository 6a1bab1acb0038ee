// What a generator group gets: the sink for asset files, the preview sink (contact sheets)
// and the registry of sprite-frame names that every sheet adds its frames to.
#pragma once

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "AssetSink.h"
#include "Canvas.h"

namespace assetgen {

class FrameRegistry {
  public:
    // Records that `frame` lives in `sheet`. A frame name in two sheets aborts the run
    // (the engine's frame cache is keyed by name alone).
    struct Place {
        std::string sheet;  // sheet base path, e.g. "animations/Bubbles"
        int x, y, w, h;     // pixels in the sheet image
    };
    void add(const std::string& frame, const Place& place);
    bool has(const std::string& frame) const;
    Place find(const std::string& frame) const;  // empty sheet when missing

  private:
    mutable std::mutex mutex_;
    std::map<std::string, Place> frames_;
};

class Context {
  public:
    Context(AssetSink& out, AssetSink* preview, FrameRegistry& frames)
        : out_(out), preview_(preview), frames_(frames) {}

    void file(const std::string& path, Bytes bytes) { out_.add(path, std::move(bytes)); }
    void text(const std::string& path, const std::string& s) { out_.addText(path, s); }
    void png(const std::string& path, const Canvas& c) { out_.add(path, c.png()); }
    void jpeg(const std::string& path, const Canvas& c, int quality);

    bool previewing() const { return preview_ != nullptr; }
    void previewPng(const std::string& name, const Canvas& c) {
        if (preview_ != nullptr) {
            preview_->add(name, c.png());
        }
    }
    FrameRegistry& frames() { return frames_; }
    const AssetSink& out() const { return out_; }

  private:
    AssetSink& out_;
    AssetSink* preview_;
    FrameRegistry& frames_;
};

// A contact sheet for review: a titled grid of labelled thumbnails on a checkerboard.
class ContactSheet {
  public:
    explicit ContactSheet(std::string title, int cellPx = 200, int columns = 6)
        : title_(std::move(title)), cellPx_(cellPx), columns_(columns) {}
    // Keeps a copy of the picture (scaled down to the cell when larger).
    void add(const std::string& label, const Canvas& picture, bool darkBackground = false);
    Canvas render() const;
    bool empty() const { return items_.empty(); }

  private:
    struct Item {
        std::string label;
        Canvas thumb;
        bool dark;
    };
    std::string title_;
    int cellPx_;
    int columns_;
    std::vector<Item> items_;
};

// A generator group: writes a coherent set of files and prints one progress line.
struct Group {
    const char* name;
    void (*run)(Context&);
};

// Every group, heaviest first (so threads finish together).
const std::vector<Group>& allGroups();

// Group entry points (one source file each).
void generateMusic(Context& ctx);
void generateSounds(Context& ctx);
void generateBackgrounds(Context& ctx);
void generatePlanets(Context& ctx);
void generateBubbles(Context& ctx);
void generateEffects(Context& ctx);
void generateHud(Context& ctx);
void generatePanels(Context& ctx);
void generateMenus(Context& ctx);
void generateFonts(Context& ctx);
void generateSkeletons(Context& ctx);
void generateParticles(Context& ctx);
void generateAnimations(Context& ctx);
void generateLauncherIcons(Context& ctx);

// Preview only: whole screens composed from the written files.
void writeMockups(const AssetSink& out, const FrameRegistry& frames, AssetSink& preview);

}  // namespace assetgen
