// Builds rigs in the engine's skeleton format (docs/SKELETON_FORMAT.md): bones, slots, region
// attachments and keyframed animations, written as "<name>.json" + "<name>.atlas" + page PNG.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

#include "Canvas.h"
#include "Context.h"

namespace assetgen {

using OJson = nlohmann::ordered_json;

class Rig {
  public:
    // `density` = page pixels per skeleton unit (2 for full 2x art; less for rigs shown small).
    Rig(std::string folder, std::string name, double density)
        : folder_(std::move(folder)), name_(std::move(name)), density_(density) {}

    void bone(const std::string& name, const std::string& parent, double x, double y,
              double rotation = 0, double sx = 1, double sy = 1);
    // A region w x h skeleton units, drawn by `draw` on a canvas whose context is in skeleton
    // units with (0, 0) at the region's centre (cairo's y down = image down = skeleton down).
    // Stored trimmed to the pixels drawn; attachments of it are placed to match.
    void region(const std::string& name, double w, double h,
                const std::function<void(cairo_t*)>& draw);
    void slot(const std::string& name, const std::string& bone, const std::string& attachment);
    // Region attachment `name` of slot, centred at (x, y) in bone space.
    void attachment(const std::string& slot, const std::string& name, const std::string& region,
                    double x, double y, double rotation = 0);

    struct Key {
        Key(double t, double va, double vb = 0, bool step = false)
            : time(t), a(va), b(vb), stepped(step) {}
        double time;
        double a;
        double b;
        bool stepped;
    };
    void rotate(const std::string& anim, const std::string& bone, const std::vector<Key>& keys);
    void translate(const std::string& anim, const std::string& bone, const std::vector<Key>& keys);
    void scale(const std::string& anim, const std::string& bone, const std::vector<Key>& keys);
    void attachmentKeys(const std::string& anim, const std::string& slot,
                        const std::vector<std::pair<double, std::string>>& keys);
    void colorKeys(const std::string& anim, const std::string& slot,
                   const std::vector<std::pair<double, std::string>>& keys);

    // Preview framing: pixels per skeleton unit and the origin's y in the 216 px pose cell.
    void setPreview(double pxPerUnit, double originY) {
        previewScale_ = pxPerUnit;
        previewOriginY_ = originY;
    }
    // Writes json, atlas and page; adds pose strips to the preview.
    void write(Context& ctx);

  private:
    struct Region {
        std::string name;
        double w, h;  // skeleton units, as trimmed
        // From the centre of the region as asked for to the centre of the trimmed one,
        // skeleton units (y up).
        double shiftX, shiftY;
        Canvas canvas;
    };
    OJson& animBones(const std::string& anim, const std::string& bone);
    std::string folder_;
    std::string name_;
    double density_;
    OJson bones_ = OJson::array();
    OJson slots_ = OJson::array();
    OJson attachments_ = OJson::object();
    OJson animations_ = OJson::object();
    std::vector<Region> regions_;
    double previewScale_ = 0.3;
    double previewOriginY_ = 200;
};

// Renders a rig (as written) at time t of an animation, for previews. `scale` is pixels per
// skeleton unit of the output; the origin is placed at (originX, originY) pixels.
Canvas renderPose(const OJson& skeleton,
                  const std::vector<std::tuple<std::string, int, int, int, int>>& atlas,
                  const Canvas& page, const std::string& animation, double time, int w, int h,
                  double scale, double originX, double originY);

}  // namespace assetgen
