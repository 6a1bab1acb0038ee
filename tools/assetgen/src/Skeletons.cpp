// Group "skeletons": the mother cat ("Cat/cat", animations idle, hit, idle-2) and the kitty
// ("Chotacat/cat-chota", animations animation, trapped) in the engine's skeleton format, with
// breathing, tail, blinking, waving and a jump. The preview shows poses through each animation.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <sstream>

#include "CatArt.h"
#include "Skeleton.h"
#include "SpriteSheet.h"

namespace assetgen {

namespace {

double r3(double v) {
    return std::round(v * 1000.0) / 1000.0;
}

}  // namespace

void Rig::bone(const std::string& name, const std::string& parent, double x, double y,
               double rotation, double sx, double sy) {
    OJson b;
    b["name"] = name;
    if (!parent.empty()) {
        b["parent"] = parent;
    }
    b["x"] = r3(x);
    b["y"] = r3(y);
    b["rotation"] = r3(rotation);
    b["scaleX"] = r3(sx);
    b["scaleY"] = r3(sy);
    bones_.push_back(b);
}

void Rig::region(const std::string& name, double w, double h,
                 const std::function<void(cairo_t*)>& draw) {
    const int pw = static_cast<int>(std::ceil(w * density_));
    const int ph = static_cast<int>(std::ceil(h * density_));
    Canvas c = Canvas::pixels(pw, ph, density_);
    cairo_t* cr = c.cr();
    cairo_translate(cr, w / 2, h / 2);
    draw(cr);
    // Trimmed to what it draws: a rig is drawn every frame it moves, and a transparent margin
    // costs as much to blend as the picture. The attachments move by the trim, so every pixel
    // stays where it was.
    cairo_surface_flush(c.surface());
    const unsigned char* data = cairo_image_surface_get_data(c.surface());
    const int stride = cairo_image_surface_get_stride(c.surface());
    int x0 = pw, y0 = ph, x1 = 0, y1 = 0;
    for (int y = 0; y < ph; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < pw; ++x) {
            if ((row[x] >> 24) != 0) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x + 1);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y + 1);
            }
        }
    }
    if (x0 >= x1 || y0 >= y1 || (x0 == 0 && y0 == 0 && x1 == pw && y1 == ph)) {
        regions_.push_back(Region{name, w, h, 0, 0, std::move(c)});
        return;
    }
    // Units per pixel as the whole canvas had them, so the picture keeps its scale exactly.
    const double ux = w / pw, uy = h / ph;
    Canvas trimmed = Canvas::pixels(x1 - x0, y1 - y0, density_);
    trimmed.blit(c, -x0 / density_, -y0 / density_);
    // Canvas y runs down, skeleton y up.
    const double shiftX = ((x0 + x1) / 2.0 - pw / 2.0) * ux;
    const double shiftY = -((y0 + y1) / 2.0 - ph / 2.0) * uy;
    regions_.push_back(
        Region{name, (x1 - x0) * ux, (y1 - y0) * uy, shiftX, shiftY, std::move(trimmed)});
}

void Rig::slot(const std::string& name, const std::string& bone, const std::string& attachment) {
    OJson s;
    s["name"] = name;
    s["bone"] = bone;
    s["attachment"] = attachment;
    s["color"] = "ffffffff";
    slots_.push_back(s);
}

void Rig::attachment(const std::string& slot, const std::string& name, const std::string& region,
                     double x, double y, double rotation) {
    for (const Region& r : regions_) {
        if (r.name == region) {
            OJson a;
            a["region"] = region;
            // The trim's shift turns with the attachment (counter-clockwise degrees).
            const double rad = rotation * std::numbers::pi / 180.0;
            a["x"] = r3(x + r.shiftX * std::cos(rad) - r.shiftY * std::sin(rad));
            a["y"] = r3(y + r.shiftX * std::sin(rad) + r.shiftY * std::cos(rad));
            a["rotation"] = r3(rotation);
            a["width"] = r3(r.w);
            a["height"] = r3(r.h);
            attachments_[slot][name] = a;
            return;
        }
    }
    std::fprintf(stderr, "assetgen: rig %s has no region %s\n", name_.c_str(), region.c_str());
    std::abort();
}

OJson& Rig::animBones(const std::string& anim, const std::string& bone) {
    return animations_[anim]["bones"][bone];
}

static OJson keyArray(const std::vector<Rig::Key>& keys, const char* fa, const char* fb) {
    OJson arr = OJson::array();
    for (const Rig::Key& k : keys) {
        OJson o;
        o["time"] = r3(k.time);
        o[fa] = r3(k.a);
        if (fb != nullptr) {
            o[fb] = r3(k.b);
        }
        if (k.stepped) {
            o["curve"] = "stepped";
        }
        arr.push_back(o);
    }
    return arr;
}

void Rig::rotate(const std::string& anim, const std::string& bone, const std::vector<Key>& keys) {
    animBones(anim, bone)["rotate"] = keyArray(keys, "angle", nullptr);
}
void Rig::translate(const std::string& anim, const std::string& bone,
                    const std::vector<Key>& keys) {
    animBones(anim, bone)["translate"] = keyArray(keys, "x", "y");
}
void Rig::scale(const std::string& anim, const std::string& bone, const std::vector<Key>& keys) {
    animBones(anim, bone)["scale"] = keyArray(keys, "x", "y");
}
void Rig::attachmentKeys(const std::string& anim, const std::string& slot,
                         const std::vector<std::pair<double, std::string>>& keys) {
    OJson arr = OJson::array();
    for (const auto& [t, n] : keys) {
        OJson o;
        o["time"] = r3(t);
        o["name"] = n.empty() ? OJson(nullptr) : OJson(n);
        arr.push_back(o);
    }
    animations_[anim]["slots"][slot]["attachment"] = arr;
}
void Rig::colorKeys(const std::string& anim, const std::string& slot,
                    const std::vector<std::pair<double, std::string>>& keys) {
    OJson arr = OJson::array();
    for (const auto& [t, c] : keys) {
        arr.push_back(OJson{{"time", r3(t)}, {"color", c}});
    }
    animations_[anim]["slots"][slot]["color"] = arr;
}

void Rig::write(Context& ctx) {
    std::vector<std::pair<int, int>> sizes;
    for (const Region& r : regions_) {
        sizes.emplace_back(r.canvas.pxWidth(), r.canvas.pxHeight());
    }
    const PackResult pack = packRects(sizes, 2, 1024);
    Canvas page = Canvas::pixels(pack.width, pack.height);
    std::ostringstream atlas;
    atlas << "# " << name_ << " rig pages (generated by assetgen)\n";
    atlas << "page " << name_ << ".png " << pack.width << " " << pack.height << "\n";
    std::vector<std::tuple<std::string, int, int, int, int>> atlasRegions;
    for (std::size_t i = 0; i < regions_.size(); ++i) {
        const PackedRect& r = pack.rects[i];
        page.blit(regions_[i].canvas, r.x, r.y);
        atlas << "region " << regions_[i].name << " " << r.x << " " << r.y << " " << r.w << " "
              << r.h << "\n";
        atlasRegions.emplace_back(regions_[i].name, r.x, r.y, r.w, r.h);
    }
    OJson sk;
    sk["format"] = "starpop-skeleton-1";
    sk["bones"] = bones_;
    sk["slots"] = slots_;
    sk["attachments"] = attachments_;
    sk["animations"] = animations_;
    const std::string base = folder_ + "/" + name_;
    ctx.text(base + ".json", sk.dump(1) + "\n");
    ctx.text(base + ".atlas", atlas.str());
    ctx.png(base + ".png", page);

    if (ctx.previewing()) {
        // Pose strips: six moments of every animation, as the engine's player would show them.
        const OJson parsed = OJson::parse(sk.dump());
        ContactSheet cs(base + ": poses", 220, 6);
        for (auto it = animations_.begin(); it != animations_.end(); ++it) {
            double length = 0;
            for (auto& [bn, tl] : it.value()["bones"].items()) {
                for (auto& [kind, keys] : tl.items()) {
                    length = std::max(length, keys.back()["time"].get<double>());
                }
            }
            for (int k = 0; k < 6; ++k) {
                const double t = length * k / 6.0;
                Canvas pose = renderPose(parsed, atlasRegions, page, it.key(), t, 216, 216,
                                         previewScale_, 108, previewOriginY_);
                char label[64];
                std::snprintf(label, sizeof label, "%s t=%.2f", it.key().c_str(), t);
                cs.add(label, pose);
            }
        }
        ContactSheet atlasSheet(base + ".png (atlas page)", 700, 1);
        atlasSheet.add(name_ + ".png", page);
        std::string n = base;
        std::replace(n.begin(), n.end(), '/', '_');
        ctx.previewPng("skeleton_" + n + ".png", cs.render());
        ctx.previewPng("skeleton_" + n + "_atlas.png", atlasSheet.render());
    }
}

}  // namespace assetgen

namespace assetgen {

namespace {

using K = Rig::Key;

// --- the mother cat ---------------------------------------------------------------------------

void motherCat(Context& ctx) {
    const CatLook look = motherLook();
    Rig rig("Cat", "cat", 0.5);
    rig.setPreview(0.27, 200);
    const double headR = 150;
    rig.region("body", 340, 330, [&](cairo_t* cr) { catBody(cr, 0, 0, 330, 320, look); });
    rig.region("head", 330, 290, [&](cairo_t* cr) { catHead(cr, 0, 0, headR, look); });
    rig.region("ear_l", 120, 140, [&](cairo_t* cr) { catEar(cr, 0, 62, 125, look, true); });
    rig.region("ear_r", 120, 140, [&](cairo_t* cr) { catEar(cr, 0, 62, 125, look, false); });
    rig.region("eyes_open", 330, 290,
               [&](cairo_t* cr) { catEyes(cr, 0, 0, headR, look, CatEyes::Open, -0.5); });
    rig.region("eyes_closed", 330, 290,
               [&](cairo_t* cr) { catEyes(cr, 0, 0, headR, look, CatEyes::Closed); });
    rig.region("eyes_happy", 330, 290,
               [&](cairo_t* cr) { catEyes(cr, 0, 0, headR, look, CatEyes::Happy); });
    rig.region("mouth_smile", 330, 290,
               [&](cairo_t* cr) { catMouth(cr, 0, 0, headR, look, CatMouth::Smile); });
    rig.region("mouth_open", 330, 290,
               [&](cairo_t* cr) { catMouth(cr, 0, 0, headR, look, CatMouth::Open); });
    rig.region("arm", 84, 230, [&](cairo_t* cr) { catArm(cr, 0, -112, 78, 224, look); });
    rig.region("leg", 150, 120, [&](cairo_t* cr) { catLeg(cr, 0, 0, 146, 116, look); });
    rig.region("tail1", 150, 56, [&](cairo_t* cr) { catTail(cr, -74, 0, 148, 52, look, false); });
    rig.region("tail2", 140, 52, [&](cairo_t* cr) { catTail(cr, -69, 0, 138, 48, look, false); });
    rig.region("tail3", 125, 48, [&](cairo_t* cr) { catTail(cr, -61, 0, 122, 44, look, true); });

    // Setup pose: sitting, origin between the feet; the next bubble is held in front of her.
    rig.bone("root", "", 0, 0);
    rig.bone("hip", "root", -80, 40);
    rig.bone("body", "hip", 0, 170);
    rig.bone("head", "body", 0, 290);
    rig.bone("ear_l", "head", -100, 95, 12);
    rig.bone("ear_r", "head", 100, 95, -12);
    rig.bone("arm_l", "body", -105, 95, -15);
    rig.bone("arm_r", "body", 105, 95, 15);
    rig.bone("leg_l", "hip", -110, 20);
    rig.bone("leg_r", "hip", 110, 20);
    rig.bone("tail1", "hip", 140, 10, 20);
    rig.bone("tail2", "tail1", 130, 0, 35);
    rig.bone("tail3", "tail2", 120, 0, 45);

    for (const char* s : {"tail3", "tail2", "tail1"}) {
        rig.slot(s, s, s);
    }
    rig.slot("leg_l", "leg_l", "leg");
    rig.slot("leg_r", "leg_r", "leg");
    rig.slot("body", "body", "body");
    rig.slot("ear_l", "ear_l", "ear_l");
    rig.slot("ear_r", "ear_r", "ear_r");
    rig.slot("head", "head", "head");
    rig.slot("eyes", "head", "eyes_open");
    rig.slot("mouth", "head", "mouth_smile");
    rig.slot("arm_l", "arm_l", "arm");
    rig.slot("arm_r", "arm_r", "arm");

    rig.attachment("tail1", "tail1", "tail1", 62, 0);
    rig.attachment("tail2", "tail2", "tail2", 58, 0);
    rig.attachment("tail3", "tail3", "tail3", 52, 0);
    rig.attachment("leg_l", "leg", "leg", 0, 0);
    rig.attachment("leg_r", "leg", "leg", 0, 0);
    rig.attachment("body", "body", "body", 0, 0);
    rig.attachment("ear_l", "ear_l", "ear_l", 0, 60);
    rig.attachment("ear_r", "ear_r", "ear_r", 0, 60);
    rig.attachment("head", "head", "head", 0, 0);
    for (const char* e : {"eyes_open", "eyes_closed", "eyes_happy"}) {
        rig.attachment("eyes", e, e, 0, 0);
    }
    for (const char* m : {"mouth_smile", "mouth_open"}) {
        rig.attachment("mouth", m, m, 0, 0);
    }
    rig.attachment("arm_l", "arm", "arm", 0, -105);
    rig.attachment("arm_r", "arm", "arm", 0, -105);

    // idle (2 s): breathing, head bob, tail sway, an ear twitch and a blink. It loops for the
    // whole level, so the head bobs straight up and down: upright, the head, eyes and mouth
    // are plain copies on a software renderer instead of turned triangles.
    rig.scale("idle", "body", {{0, 1, 1}, {1.0, 1.025, 1.045}, {2.0, 1, 1}});
    rig.translate("idle", "head", {{0, 0, 0}, {1.0, 0, 10}, {2.0, 0, 0}});
    rig.rotate("idle", "tail1", {{0, 0}, {1.0, 10}, {2.0, 0}});
    rig.rotate("idle", "tail2", {{0, 6}, {0.5, -8}, {1.5, 12}, {2.0, 6}});
    rig.rotate("idle", "tail3", {{0, -10}, {0.7, 18}, {1.6, -14}, {2.0, -10}});
    rig.rotate("idle", "arm_l", {{0, 0}, {1.0, -3}, {2.0, 0}});
    rig.rotate("idle", "arm_r", {{0, 0}, {1.0, 3}, {2.0, 0}});
    rig.rotate("idle", "ear_r", {{0, 0}, {1.3, 0}, {1.4, -14}, {1.5, 4}, {1.6, 0}, {2.0, 0}});
    rig.attachmentKeys("idle", "eyes",
                       {{0, "eyes_open"}, {1.62, "eyes_closed"}, {1.74, "eyes_open"}});

    // hit (1.2 s): crouch, jump for joy with both arms up, land.
    rig.translate("hit", "root",
                  {{0, 0, 0},
                   {0.15, 0, -18},
                   {0.45, 0, 170},
                   {0.55, 0, 175},
                   {0.85, 0, 0},
                   {0.95, 0, -12},
                   {1.2, 0, 0}});
    rig.scale("hit", "body",
              {{0, 1, 1},
               {0.15, 1.08, 0.88},
               {0.45, 0.95, 1.08},
               {0.7, 1, 1},
               {0.92, 1.07, 0.9},
               {1.2, 1, 1}});
    rig.rotate("hit", "arm_l", {{0, 0}, {0.3, -150}, {0.6, -135}, {0.9, -20}, {1.2, 0}});
    rig.rotate("hit", "arm_r", {{0, 0}, {0.3, 150}, {0.6, 135}, {0.9, 20}, {1.2, 0}});
    rig.rotate("hit", "head", {{0, 0}, {0.3, -6}, {0.6, 6}, {1.2, 0}});
    rig.rotate("hit", "ear_l", {{0, 0}, {0.3, 10}, {0.9, 10}, {1.2, 0}});
    rig.rotate("hit", "ear_r", {{0, 0}, {0.3, -10}, {0.9, -10}, {1.2, 0}});
    rig.rotate("hit", "tail1", {{0, 0}, {0.3, 30}, {0.6, -10}, {0.9, 20}, {1.2, 0}});
    rig.rotate("hit", "tail2", {{0, 0}, {0.35, 25}, {0.7, -15}, {1.2, 0}});
    rig.rotate("hit", "tail3", {{0, 0}, {0.4, 35}, {0.8, -20}, {1.2, 0}});
    rig.attachmentKeys("hit", "eyes", {{0, "eyes_open"}, {0.1, "eyes_happy"}, {1.1, "eyes_open"}});
    rig.attachmentKeys("hit", "mouth",
                       {{0, "mouth_smile"}, {0.1, "mouth_open"}, {1.1, "mouth_smile"}});

    // idle-2 (2.4 s): a happy wave with the right paw and a head tilt.
    rig.rotate(
        "idle-2", "arm_r",
        {{0, 0}, {0.3, 150}, {0.6, 122}, {0.9, 155}, {1.2, 122}, {1.5, 150}, {1.9, 0}, {2.4, 0}});
    rig.rotate("idle-2", "head", {{0, 0}, {0.5, -9}, {1.5, -9}, {2.0, 0}, {2.4, 0}});
    rig.scale("idle-2", "body", {{0, 1, 1}, {1.2, 1.02, 1.04}, {2.4, 1, 1}});
    rig.rotate("idle-2", "tail1", {{0, 0}, {0.6, 15}, {1.2, -5}, {1.8, 15}, {2.4, 0}});
    rig.rotate("idle-2", "tail3", {{0, 0}, {0.8, 25}, {1.6, -15}, {2.4, 0}});
    rig.attachmentKeys("idle-2", "eyes",
                       {{0, "eyes_open"}, {0.3, "eyes_happy"}, {1.7, "eyes_open"}});
    rig.attachmentKeys("idle-2", "mouth",
                       {{0, "mouth_smile"}, {0.4, "mouth_open"}, {1.5, "mouth_smile"}});
    rig.write(ctx);
}

// --- the kitty --------------------------------------------------------------------------------

void kitty(Context& ctx) {
    const CatLook look = kittyLook();
    // Origin at the kitty's middle: it is shown centred in a bubble (scale 0.35), on the
    // target panel (0.4) and on the intro panel (0.6). About 145 units tall.
    const double k = 0.72;
    Rig rig("Chotacat", "cat-chota", 2.0);
    rig.setPreview(1.1, 120);
    const double headR = 60 * k;
    rig.region("body", 96 * k, 86 * k,
               [&](cairo_t* cr) { catBody(cr, 0, 0, 92 * k, 82 * k, look); });
    rig.region("head", 130 * k, 112 * k, [&](cairo_t* cr) { catHead(cr, 0, 0, headR, look); });
    rig.region("ear_l", 50 * k, 56 * k,
               [&](cairo_t* cr) { catEar(cr, 0, 25 * k, 50 * k, look, true); });
    rig.region("ear_r", 50 * k, 56 * k,
               [&](cairo_t* cr) { catEar(cr, 0, 25 * k, 50 * k, look, false); });
    rig.region("eyes_open", 130 * k, 112 * k,
               [&](cairo_t* cr) { catEyes(cr, 0, 0, headR, look, CatEyes::Open); });
    rig.region("eyes_closed", 130 * k, 112 * k,
               [&](cairo_t* cr) { catEyes(cr, 0, 0, headR, look, CatEyes::Closed); });
    rig.region("eyes_worried", 130 * k, 112 * k,
               [&](cairo_t* cr) { catEyes(cr, 0, 0, headR, look, CatEyes::Worried); });
    rig.region("mouth_smile", 130 * k, 112 * k,
               [&](cairo_t* cr) { catMouth(cr, 0, 0, headR, look, CatMouth::Smile); });
    rig.region("mouth_wail", 130 * k, 112 * k,
               [&](cairo_t* cr) { catMouth(cr, 0, 0, headR, look, CatMouth::Wail); });
    rig.region("arm", 30 * k, 52 * k,
               [&](cairo_t* cr) { catArm(cr, 0, -25 * k, 27 * k, 50 * k, look); });
    rig.region("foot", 46 * k, 32 * k,
               [&](cairo_t* cr) { catLeg(cr, 0, 0, 44 * k, 30 * k, look); });
    rig.region("tail1", 62 * k, 24 * k,
               [&](cairo_t* cr) { catTail(cr, -30 * k, 0, 60 * k, 22 * k, look, false); });
    rig.region("tail2", 52 * k, 22 * k,
               [&](cairo_t* cr) { catTail(cr, -25 * k, 0, 50 * k, 20 * k, look, true); });

    rig.bone("root", "", 0, 0);
    rig.bone("body", "root", 0, -32 * k);
    rig.bone("head", "body", 0, 64 * k);
    rig.bone("ear_l", "head", -36 * k, 38 * k, 14);
    rig.bone("ear_r", "head", 36 * k, 38 * k, -14);
    rig.bone("arm_l", "body", -32 * k, 22 * k, -12);
    rig.bone("arm_r", "body", 32 * k, 22 * k, 12);
    rig.bone("foot_l", "body", -22 * k, -38 * k);
    rig.bone("foot_r", "body", 22 * k, -38 * k);
    rig.bone("tail1", "body", 40 * k, -22 * k, 30);
    rig.bone("tail2", "tail1", 54 * k, 0, 40);

    rig.slot("tail2", "tail2", "tail2");
    rig.slot("tail1", "tail1", "tail1");
    rig.slot("foot_l", "foot_l", "foot");
    rig.slot("foot_r", "foot_r", "foot");
    rig.slot("body", "body", "body");
    rig.slot("ear_l", "ear_l", "ear_l");
    rig.slot("ear_r", "ear_r", "ear_r");
    rig.slot("head", "head", "head");
    rig.slot("eyes", "head", "eyes_open");
    rig.slot("mouth", "head", "mouth_smile");
    rig.slot("arm_l", "arm_l", "arm");
    rig.slot("arm_r", "arm_r", "arm");

    rig.attachment("tail1", "tail1", "tail1", 27 * k, 0);
    rig.attachment("tail2", "tail2", "tail2", 22 * k, 0);
    rig.attachment("foot_l", "foot", "foot", 0, 0);
    rig.attachment("foot_r", "foot", "foot", 0, 0);
    rig.attachment("body", "body", "body", 0, 0);
    rig.attachment("ear_l", "ear_l", "ear_l", 0, 22 * k);
    rig.attachment("ear_r", "ear_r", "ear_r", 0, 22 * k);
    rig.attachment("head", "head", "head", 0, 0);
    for (const char* e : {"eyes_open", "eyes_closed", "eyes_worried"}) {
        rig.attachment("eyes", e, e, 0, 0);
    }
    for (const char* m : {"mouth_smile", "mouth_wail"}) {
        rig.attachment("mouth", m, m, 0, 0);
    }
    rig.attachment("arm_l", "arm", "arm", 0, -22 * k);
    rig.attachment("arm_r", "arm", "arm", 0, -22 * k);

    // animation (1.6 s): waiting in the bubble: breathing, bobbing head, tail, blink, a paw wave.
    rig.scale("animation", "body", {{0, 1, 1}, {0.8, 1.04, 1.06}, {1.6, 1, 1}});
    rig.translate("animation", "head", {{0, 0, 0}, {0.8, 0, 3}, {1.6, 0, 0}});
    rig.rotate("animation", "head", {{0, -4}, {0.8, 4}, {1.6, -4}});
    rig.rotate("animation", "tail1", {{0, -10}, {0.8, 15}, {1.6, -10}});
    rig.rotate("animation", "tail2", {{0, 10}, {0.4, -15}, {1.2, 20}, {1.6, 10}});
    rig.rotate("animation", "arm_r",
               {{0, 0}, {0.9, 0}, {1.1, 120}, {1.25, 100}, {1.4, 120}, {1.6, 0}});
    rig.rotate("animation", "ear_l", {{0, 0}, {0.5, 0}, {0.58, 14}, {0.66, 0}, {1.6, 0}});
    rig.attachmentKeys("animation", "eyes",
                       {{0, "eyes_open"}, {0.5, "eyes_closed"}, {0.62, "eyes_open"}});

    // trapped (1.2 s): knocks on the glass with both paws, worried, hopping a little.
    rig.rotate("trapped", "arm_l",
               {{0, -150},
                {0.15, -118},
                {0.3, -150},
                {0.45, -118},
                {0.6, -150},
                {0.75, -118},
                {0.9, -150},
                {1.05, -118},
                {1.2, -150}});
    rig.rotate("trapped", "arm_r",
               {{0, 118},
                {0.15, 150},
                {0.3, 118},
                {0.45, 150},
                {0.6, 118},
                {0.75, 150},
                {0.9, 118},
                {1.05, 150},
                {1.2, 118}});
    rig.translate("trapped", "root",
                  {{0, 0, 0}, {0.3, 0, 8}, {0.6, 0, 0}, {0.9, 0, 8}, {1.2, 0, 0}});
    rig.rotate("trapped", "head", {{0, -6}, {0.3, 6}, {0.6, -6}, {0.9, 6}, {1.2, -6}});
    rig.rotate("trapped", "ear_l", {{0, 30}, {1.2, 30}});
    rig.rotate("trapped", "ear_r", {{0, -30}, {1.2, -30}});
    rig.rotate("trapped", "tail1", {{0, -20}, {0.6, 10}, {1.2, -20}});
    rig.attachmentKeys("trapped", "eyes", {{0, "eyes_worried"}});
    rig.attachmentKeys("trapped", "mouth", {{0, "mouth_wail"}});
    rig.write(ctx);
}

}  // namespace

void generateSkeletons(Context& ctx) {
    motherCat(ctx);
    kitty(ctx);
}

}  // namespace assetgen
