// A small evaluator of the skeleton format, used only to preview rigs as the engine will show
// them: it reads the written JSON back, applies an animation at a time and draws the regions.
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "Skeleton.h"

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;  // x' = a x + c y + tx; y' = b x + d y + ty
    Affine operator*(const Affine& o) const {
        Affine r;
        r.a = a * o.a + c * o.b;
        r.b = b * o.a + d * o.b;
        r.c = a * o.c + c * o.d;
        r.d = b * o.c + d * o.d;
        r.tx = a * o.tx + c * o.ty + tx;
        r.ty = b * o.tx + d * o.ty + ty;
        return r;
    }
};

Affine local(double x, double y, double rotDeg, double sx, double sy) {
    const double r = rotDeg * kPi / 180;
    Affine m;
    m.a = std::cos(r) * sx;
    m.b = std::sin(r) * sx;
    m.c = -std::sin(r) * sy;
    m.d = std::cos(r) * sy;
    m.tx = x;
    m.ty = y;
    return m;
}

// Value of a numeric timeline at t (field names fa, fb), linear or stepped.
std::pair<double, double> sample(const OJson& keys, double t, const char* fa, const char* fb,
                                 double defA, double defB) {
    if (!keys.is_array() || keys.empty()) {
        return {defA, defB};
    }
    auto val = [&](const OJson& k) {
        return std::pair<double, double>{k.value(fa, defA),
                                         fb != nullptr ? k.value(fb, defB) : defB};
    };
    if (t <= keys.front().value("time", 0.0)) {
        return val(keys.front());
    }
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
        const double t0 = keys[i].value("time", 0.0);
        const double t1 = keys[i + 1].value("time", 0.0);
        if (t >= t0 && t < t1) {
            const auto v0 = val(keys[i]);
            if (keys[i].value("curve", std::string()) == "stepped") {
                return v0;
            }
            const auto v1 = val(keys[i + 1]);
            const double u = (t - t0) / (t1 - t0);
            return {v0.first + (v1.first - v0.first) * u, v0.second + (v1.second - v0.second) * u};
        }
    }
    return val(keys.back());
}

}  // namespace

Canvas renderPose(const OJson& sk,
                  const std::vector<std::tuple<std::string, int, int, int, int>>& atlas,
                  const Canvas& page, const std::string& animation, double time, int w, int h,
                  double scale, double originX, double originY) {
    const OJson empty = OJson::object();
    const OJson& anim = sk["animations"].contains(animation) ? sk["animations"][animation] : empty;
    const OJson& animBones = anim.contains("bones") ? anim["bones"] : empty;
    const OJson& animSlots = anim.contains("slots") ? anim["slots"] : empty;
    std::map<std::string, Affine> world;
    for (const OJson& b : sk["bones"]) {
        const std::string name = b["name"];
        double x = b.value("x", 0.0);
        double y = b.value("y", 0.0);
        double rot = b.value("rotation", 0.0);
        double sx = b.value("scaleX", 1.0);
        double sy = b.value("scaleY", 1.0);
        if (animBones.contains(name)) {
            const OJson& tl = animBones[name];
            if (tl.contains("rotate")) {
                rot += sample(tl["rotate"], time, "angle", nullptr, 0, 0).first;
            }
            if (tl.contains("translate")) {
                const auto v = sample(tl["translate"], time, "x", "y", 0, 0);
                x += v.first;
                y += v.second;
            }
            if (tl.contains("scale")) {
                const auto v = sample(tl["scale"], time, "x", "y", 1, 1);
                sx *= v.first;
                sy *= v.second;
            }
        }
        const Affine l = local(x, y, rot, sx, sy);
        world[name] = b.contains("parent") ? world[b["parent"].get<std::string>()] * l : l;
    }
    std::map<std::string, std::tuple<int, int, int, int>> regions;
    for (const auto& [name, x, y, rw, rh] : atlas) {
        regions[name] = {x, y, rw, rh};
    }
    Canvas out = Canvas::pixels(w, h);
    cairo_t* cr = out.cr();
    for (const OJson& s : sk["slots"]) {
        const std::string slotName = s["name"];
        std::string att = s.contains("attachment") && s["attachment"].is_string()
                              ? s["attachment"].get<std::string>()
                              : "";
        if (animSlots.contains(slotName) && animSlots[slotName].contains("attachment")) {
            const OJson& keys = animSlots[slotName]["attachment"];
            if (!keys.empty()) {
                const OJson* chosen = &keys.front();
                for (const OJson& k : keys) {
                    if (k.value("time", 0.0) <= time) {
                        chosen = &k;
                    }
                }
                att = (*chosen)["name"].is_string() ? (*chosen)["name"].get<std::string>() : "";
            }
        }
        if (att.empty()) {
            continue;
        }
        const OJson& a = sk["attachments"][slotName][att];
        const std::string regionName = a.value("region", att);
        const auto [rx, ry, rw, rh] = regions[regionName];
        const double aw = a.value("width", rw / 2.0);
        const double ah = a.value("height", rh / 2.0);
        const Affine m =
            world[s["bone"].get<std::string>()] *
            local(a.value("x", 0.0), a.value("y", 0.0), a.value("rotation", 0.0), 1, 1);
        cairo_save(cr);
        // Output space: y down, origin at (originX, originY), `scale` px per unit.
        cairo_matrix_t cm;
        cairo_matrix_init(&cm, m.a * scale, -m.b * scale, m.c * scale, -m.d * scale,
                          originX + m.tx * scale, originY - m.ty * scale);
        cairo_transform(cr, &cm);
        // Now in attachment space (y up). Map the region image (y down) onto aw x ah, centred.
        cairo_scale(cr, aw / rw, -ah / rh);
        cairo_translate(cr, -rw / 2.0, -rh / 2.0);
        cairo_rectangle(cr, 0, 0, rw, rh);
        cairo_clip(cr);
        cairo_set_source_surface(cr, page.surface(), -rx, -ry);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    return out;
}

}  // namespace assetgen
