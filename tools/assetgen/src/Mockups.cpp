// Preview only: whole screens composed from the generated files exactly where the game puts
// them (positions, anchors, scales, z order), at 1 px per design unit, so the art can be judged
// in place. Everything is read back from the written bytes (PNG, JPEG, plist places, .fnt,
// skeleton JSON), which also exercises the formats.
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "Context.h"
#include "Skeleton.h"

namespace assetgen {

namespace {

constexpr double kW = 768;
constexpr double kH = 1165;

struct Reader {
    const Bytes* bytes;
    std::size_t pos = 0;
};

cairo_status_t readPng(void* closure, unsigned char* data, unsigned int length) {
    auto* r = static_cast<Reader*>(closure);
    if (r->pos + length > r->bytes->size()) {
        return CAIRO_STATUS_READ_ERROR;
    }
    std::copy(r->bytes->begin() + static_cast<long>(r->pos),
              r->bytes->begin() + static_cast<long>(r->pos + length), data);
    r->pos += length;
    return CAIRO_STATUS_SUCCESS;
}

Canvas decode(const std::string& path, const Bytes& b) {
    if (path.size() > 4 && path.substr(path.size() - 4) == ".jpg") {
        jpeg_decompress_struct cinfo{};
        jpeg_error_mgr jerr{};
        cinfo.err = jpeg_std_error(&jerr);
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, b.data(), static_cast<unsigned long>(b.size()));
        jpeg_read_header(&cinfo, TRUE);
        cinfo.out_color_space = JCS_RGB;
        jpeg_start_decompress(&cinfo);
        Canvas c = Canvas::pixels(static_cast<int>(cinfo.output_width),
                                  static_cast<int>(cinfo.output_height));
        std::vector<unsigned char> row(cinfo.output_width * 3);
        unsigned char* data = cairo_image_surface_get_data(c.surface());
        const int stride = cairo_image_surface_get_stride(c.surface());
        while (cinfo.output_scanline < cinfo.output_height) {
            const int y = static_cast<int>(cinfo.output_scanline);
            JSAMPROW rows[1] = {row.data()};
            jpeg_read_scanlines(&cinfo, rows, 1);
            auto* out = reinterpret_cast<std::uint32_t*>(data + y * stride);
            for (unsigned x = 0; x < cinfo.output_width; ++x) {
                out[x] = 0xff000000u | (static_cast<std::uint32_t>(row[x * 3]) << 16) |
                         (static_cast<std::uint32_t>(row[x * 3 + 1]) << 8) | row[x * 3 + 2];
            }
        }
        cairo_surface_mark_dirty(c.surface());
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        return c;
    }
    Reader r{&b};
    cairo_surface_t* s = cairo_image_surface_create_from_png_stream(readPng, &r);
    Canvas c = Canvas::pixels(cairo_image_surface_get_width(s), cairo_image_surface_get_height(s));
    cairo_set_source_surface(c.cr(), s, 0, 0);
    cairo_paint(c.cr());
    cairo_surface_destroy(s);
    return c;
}

struct Font {
    int lineHeight = 0;
    struct G {
        int x, y, w, h, xo, yo, adv;
    };
    std::map<int, G> glyphs;
    std::map<std::pair<int, int>, int> kern;
    std::string page;
};

int field(const std::string& line, const std::string& key) {
    const std::size_t p = line.find(" " + key + "=");
    return p == std::string::npos ? 0 : std::atoi(line.c_str() + p + key.size() + 2);
}

Font parseFnt(const std::string& text, const std::string& folder) {
    Font f;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("common ", 0) == 0) {
            f.lineHeight = field(line, "lineHeight");
        } else if (line.rfind("page ", 0) == 0) {
            const std::size_t a = line.find('"');
            const std::size_t b = line.find('"', a + 1);
            f.page = folder + line.substr(a + 1, b - a - 1);
        } else if (line.rfind("char ", 0) == 0) {
            f.glyphs[field(line, "id")] = {field(line, "x"),       field(line, "y"),
                                           field(line, "width"),   field(line, "height"),
                                           field(line, "xoffset"), field(line, "yoffset"),
                                           field(line, "xadvance")};
        } else if (line.rfind("kerning ", 0) == 0) {
            f.kern[{field(line, "first"), field(line, "second")}] = field(line, "amount");
        }
    }
    return f;
}

class Screen {
  public:
    Screen(const AssetSink& out, const FrameRegistry& frames)
        : out_(out), frames_(frames), c_(Canvas::pixels(768, 1165)) {
        cairo_set_source_rgb(c_.cr(), 0, 0, 0);
        cairo_paint(c_.cr());
    }
    const Canvas& image(const std::string& path) {
        auto it = images_.find(path);
        if (it == images_.end()) {
            const Bytes* b = out_.find(path);
            it =
                images_.emplace(path, b != nullptr ? decode(path, *b) : Canvas::pixels(4, 4)).first;
        }
        return it->second;
    }
    const Canvas& frame(const std::string& name) {
        auto it = frameCache_.find(name);
        if (it == frameCache_.end()) {
            const FrameRegistry::Place p = frames_.find(name);
            Canvas f = Canvas::pixels(std::max(1, p.w), std::max(1, p.h));
            if (!p.sheet.empty()) {
                const Canvas& sheet = image(p.sheet + ".png");
                cairo_set_source_surface(f.cr(), sheet.surface(), -p.x, -p.y);
                cairo_paint(f.cr());
            }
            it = frameCache_.emplace(name, std::move(f)).first;
        }
        return it->second;
    }
    // Draws a 2x picture with its anchor at design point (x, y) (y up).
    void draw(const Canvas& img, double x, double y, double sx = 1, double sy = 1, double rot = 0,
              double alpha = 1, double ax = 0.5, double ay = 0.5) {
        cairo_t* cr = c_.cr();
        cairo_save(cr);
        cairo_translate(cr, x, kH - y);
        cairo_rotate(cr, rot * 3.14159265358979323846 / 180);
        cairo_scale(cr, sx / 2, sy / 2);
        cairo_translate(cr, -ax * img.pxWidth(), -(1 - ay) * img.pxHeight());
        cairo_set_source_surface(cr, img.surface(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint_with_alpha(cr, alpha);
        cairo_restore(cr);
    }
    void sprite(const std::string& path, double x, double y, double s = 1, double alpha = 1) {
        draw(image(path), x, y, s, s, 0, alpha);
    }
    void frameSprite(const std::string& name, double x, double y, double s = 1, double rot = 0) {
        draw(frame(name), x, y, s, s, rot);
    }
    // A bitmap-font label centred at (x, y), as the engine's label lays it out.
    void label(const std::string& fnt, const std::string& text, double x, double y, double s = 1) {
        auto it = fonts_.find(fnt);
        if (it == fonts_.end()) {
            const Bytes* b = out_.find(fnt);
            const std::string folder =
                fnt.find('/') == std::string::npos ? "" : fnt.substr(0, fnt.find_last_of('/') + 1);
            it = fonts_
                     .emplace(fnt, parseFnt(b != nullptr ? std::string(b->begin(), b->end()) : "",
                                            folder))
                     .first;
        }
        const Font& f = it->second;
        const Canvas& page = image(f.page);
        int width = 0;
        int prev = -1;
        for (char ch : text) {
            const int id = static_cast<unsigned char>(ch);
            if (prev >= 0 && f.kern.count({prev, id}) != 0) {
                width += f.kern.at({prev, id});
            }
            width += f.glyphs.count(id) != 0 ? f.glyphs.at(id).adv : 0;
            prev = id;
        }
        cairo_t* cr = c_.cr();
        cairo_save(cr);
        cairo_translate(cr, x, kH - y);
        cairo_scale(cr, s / 2, s / 2);
        cairo_translate(cr, -width / 2.0, -f.lineHeight / 2.0);
        int pen = 0;
        prev = -1;
        for (char ch : text) {
            const int id = static_cast<unsigned char>(ch);
            if (prev >= 0 && f.kern.count({prev, id}) != 0) {
                pen += f.kern.at({prev, id});
            }
            if (f.glyphs.count(id) != 0) {
                const Font::G& g = f.glyphs.at(id);
                cairo_save(cr);
                cairo_rectangle(cr, pen + g.xo, g.yo, g.w, g.h);
                cairo_clip(cr);
                cairo_set_source_surface(cr, page.surface(), pen + g.xo - g.x, g.yo - g.y);
                cairo_paint(cr);
                cairo_restore(cr);
                pen += g.adv;
            }
            prev = id;
        }
        cairo_restore(cr);
    }
    // A skeleton pose with its origin at (x, y), node scale (sx, sy).
    void skeleton(const std::string& base, const std::string& anim, double t, double x, double y,
                  double sx, double sy) {
        const Bytes* json = out_.find(base + ".json");
        const Bytes* atlas = out_.find(base + ".atlas");
        if (json == nullptr || atlas == nullptr) {
            return;
        }
        const OJson sk = OJson::parse(std::string(json->begin(), json->end()));
        std::vector<std::tuple<std::string, int, int, int, int>> regions;
        std::istringstream in(std::string(atlas->begin(), atlas->end()));
        std::string kind;
        std::string pageFile;
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream ls(line);
            ls >> kind;
            if (kind == "page") {
                ls >> pageFile;
            } else if (kind == "region") {
                std::string n;
                int rx, ry, rw, rh;
                ls >> n >> rx >> ry >> rw >> rh;
                regions.emplace_back(n, rx, ry, rw, rh);
            }
        }
        const std::string folder = base.substr(0, base.find_last_of('/') + 1);
        const int size = 700;
        const double scale = std::fabs(sy);
        Canvas pose = renderPose(sk, regions, image(folder + pageFile), anim, t, size, size, scale,
                                 size / 2.0, size / 2.0);
        cairo_t* cr = c_.cr();
        cairo_save(cr);
        cairo_translate(cr, x, kH - y);
        cairo_scale(cr, sx < 0 ? -1 : 1, 1);
        cairo_set_source_surface(cr, pose.surface(), -size / 2.0, -size / 2.0);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    void dim(double alpha) {
        cairo_set_source_rgba(c_.cr(), 0, 0, 0, alpha);
        cairo_paint(c_.cr());
    }
    const Canvas& canvas() const { return c_; }

  private:
    const AssetSink& out_;
    const FrameRegistry& frames_;
    Canvas c_;
    std::map<std::string, Canvas> images_;
    std::map<std::string, Canvas> frameCache_;
    std::map<std::string, Font> fonts_;
};

double cellX(int c, int r) {
    return 56.75 + (c + (r % 2 == 1 ? 1.0 : 0.5)) * 57;
}
double cellY(int r) {
    return kH - 100 - 50.0 * r - 25;
}

void gameplay(Screen& s, bool kittyLevel) {
    s.sprite(kittyLevel ? "bg2.jpg" : "bg1.jpg", kW / 2, kH / 2);
    s.frameSprite("baseportaltop.png", kW / 2, 0 + 60 + 50);
    for (double dx : {-260.0, -130.0, 0.0, 130.0, 260.0}) {
        s.sprite("light.png", kW / 2 + dx, 120);
    }
    // The board: eleven columns of coloured rows with special bubbles.
    const char* grid[10] = {
        "0123.45.601", "2231145506", "7701b22q34", "3344r15566", "66f0012w37",
        "12H..4z.55",  "0g1122.h33", "4455k66770", "11223z3400", "5 6 .7 .2 ",
    };
    std::vector<std::pair<int, int>> cageCells;
    for (int r = 0; r < 10; ++r) {
        for (int c = 0; c < 11; ++c) {
            const char ch = grid[r][c];
            const double x = cellX(c, r);
            const double y = cellY(r);
            if (ch >= '0' && ch <= '8') {
                s.frameSprite(std::string(1, ch) + ".png", x, y);
            } else if (ch == '.' && r == 0) {
                s.frameSprite("atomic0.png", x, y, 0.6);
            } else if (ch == 'b') {
                s.frameSprite("bomb1.png", x, y);
            } else if (ch == 'q') {
                s.frameSprite("question.png", x, y);
            } else if (ch == 'r') {
                s.frameSprite("r1.png", x, y);
                s.frameSprite("elec0.png", x, y, 1.3);
            } else if (ch == 'f') {
                s.frameSprite("freezed.png", x, y);
            } else if (ch == 'w') {
                s.frameSprite("wood.png", x, y);
            } else if (ch == 'z') {
                s.frameSprite("zombie1.png", x, y);
            } else if (ch == 'g') {
                s.frameSprite("gabriz.png", x, y);
                s.frameSprite("gabrizchild2.png", x - 0.5, y - 0.5);
                s.frameSprite("emptybubble.png", x - 0.5, y - 0.5);
            } else if (ch == 'h') {
                s.frameSprite("back.png", x - 0.5, y - 0.5);
                s.frameSprite("emptybubble.png", x, y);
            } else if (ch == 'k') {
                s.frameSprite("blur.png", x, y);
                s.skeleton("Chotacat/cat-chota", "animation", 0.2, x - 0.5, y - 0.5, 0.35, 0.35);
                s.frameSprite("emptybubble.png", x - 0.5, y - 0.5);
            } else if (ch == 'H') {
                cageCells.emplace_back(c, r);
            }
        }
    }
    for (const auto& [c, r] : cageCells) {
        s.frameSprite(kittyLevel ? "bottomforhexagon.png" : "reapercell.png", cellX(c, r),
                      cellY(r));
    }
    // Side shades, vine, portal front, the cat, the cannon and the magazine.
    const double minX = 56.5;
    const double maxX = 711.5;
    s.draw(s.image("rect.png"), minX - 30, kH / 2, -2, 2, 0, 80.0 / 255);
    s.draw(s.image("rect.png"), maxX + 30, kH / 2, 2, 2, 0, 80.0 / 255);
    s.sprite("vine.png", kW / 2, 48 * 23 - 10);
    s.skeleton("Cat/cat", "idle", 0.4, 200, 200, -0.2, 0.2);
    const double cx = kW / 2;
    const double cy = kH - 50 * (13 + 4);
    // Aim dots towards 70 degrees.
    for (int i = 2; i < 12; ++i) {
        const double a = 70 * 3.14159265358979323846 / 180;
        s.sprite("particle.png", cx + 50 * i * std::cos(a), cy + 50 * i * std::sin(a),
                 i == 4 ? 3.0 : 1.0);
    }
    s.frameSprite("leg-new.png", cx, cy, 0.75);
    s.frameSprite("cannon-new.png", cx, cy, 0.75, 20);
    s.frameSprite("glass-trim.png", cx, cy, 0.6, 20);
    s.frameSprite("3.png", cx, cy, 0.6, 20);
    s.frameSprite("6.png", 220, 230);
    s.frameSprite("baseportal.png", kW / 2, 60 + 50);
    s.label("Panel/newFont/score.fnt", "23", cx, cy - 300 / 3.0);
    // Top panels.
    const double top = kH - 28;
    s.sprite("newPanels/bar_base.png", kW / 2, top - 66 / 3.0);
    {
        // Loading bar at 55 %: the left part of the fill texture.
        const Canvas& fill = s.image("newPanels/bar_top.png");
        Canvas part = Canvas::pixels(static_cast<int>(fill.pxWidth() * 0.55), fill.pxHeight());
        part.blit(fill, 0, 0);
        const double bx = kW / 2 - 140;
        const double by = top - 22 - 33;
        s.draw(part, bx + 140 - 132, by + 0.7 * 66, 1, 1, 0, 1, 0.0, 0.5);
        for (int i = 1; i <= 3; ++i) {
            s.sprite(i == 1 ? "newPanels/star.png" : "newPanels/star1.png", bx + 0.3 * i * 280,
                     by + 0.3 * 66);
        }
    }
    s.sprite("newPanels/scorepanel.png", kW / 2 - 250, top - 28);
    s.label("Panel/newFont/panelscore.fnt", "1240", kW / 2 - 250, top - 28 - 42 + 84 * 0.7);
    s.sprite("newPanels/scorepanel.png", kW / 2 + 250, top - 28);
    s.label("Panel/newFont/panelscore.fnt", " 2/5", kW / 2 + 250 + 15, top - 28 - 42 + 84 * 0.75);
    if (kittyLevel) {
        s.skeleton("Chotacat/cat-chota", "animation", 0.5, kW / 2 + 250 - 105 + 50,
                   top - 28 - 42 + 42 + 20, 0.4, 0.4);
    } else {
        s.frameSprite("symbol.png", kW / 2 + 250 - 105 + 50, top - 28 - 42 + 84 * 0.7);
    }
}

void mainPage(Screen& s) {
    s.sprite("mainbg.jpg", kW / 2, kH / 2);
    s.sprite("titlename.png", kW / 2, kH / 2 + 300);
    s.sprite("mainplay.png", kW / 2, kH / 2);
    s.sprite("like.png", 0.8 * kW, 0.5 * kH);
    s.sprite("moregames.png", 0.8 * kW, 0.2 * kH);
    s.sprite("musicon.png", 0.8 * kW, 0.35 * kH);
    s.sprite("policy_btn.png", 0.12 * kW, 0.96 * kH, 0.4);
}

void panelScreen(Screen& s, int mode) {
    // mode 0: intro of a free-the-kitty level, 1: won, 2: lost.
    s.sprite("bg1.jpg", kW / 2, kH / 2, 1, 100.0 / 255);
    const double px = kW / 2 - 310;
    const double py = kH / 2 - 410;
    s.sprite("Panel/readybase.png", kW / 2, kH / 2);
    if (mode == 0) {
        s.sprite("Panel/button/play.png", px + 310, py + 50);
        s.label("Panel/newFont/levelNo.fnt", "12", px + 310 + 70, py + 820 - 95);
        s.sprite("Panel/target.png", px + 310, py + 410 - 35);
        s.label("Panel/newFont/targetpanel.fnt", "free the kitty", px + 310, py + 375 - 70, 1.5);
        s.skeleton("Chotacat/cat-chota", "trapped", 0.3, px + 310, py + 410 + 50, 0.6, 0.6);
        return;
    }
    const bool won = mode == 1;
    if (won) {
        s.sprite("Panel/button/next.png", px + 310, py + 50);
    } else {
        s.sprite("Panel/button/home.png", px + 310 - 55, py + 50);
        s.sprite("Panel/button/reload.png", px + 310 + 55, py + 50);
    }
    s.label("Panel/newFont/levelNo.fnt", "12", px + 310 + 65, py + 820 - 95);
    s.sprite(won ? "Panel/completed.png" : "Panel/failed.png", px + 310, py + 410 - 135);
    s.label("Panel/newFont/targetpanel.fnt", "score", px + 310, py + 275 - 45);
    s.sprite("Panel/score_rect.png", px + 310, py + 230 - 70);
    s.label("Panel/newFont/score.fnt", won ? "12450" : "3120", px + 310,
            py + 160 - 35 + 35 + 45.5 / 2 - 25 + 0);
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i);
        s.sprite("Panel/starblank" + n + ".png", px + (i + 1) * 155, py + 820 - 150 - 70);
        if (i < (won ? 2 : 1)) {
            s.sprite("Panel/star" + n + ".png", px + (i + 1) * 155, py + 820 - 150 - 70);
        }
    }
}

void levelPage(Screen& s) {
    s.sprite("Locked/LevelPage.jpg", kW / 2, kH / 2);
    int n = 0;
    for (int r = 1; r <= 5; ++r) {
        for (int c = 0; c < 4; ++c) {
            ++n;
            const double x = kW / 2 - (4 * 130 + 60) / 2.0 + 65 + c * 150;
            const double y = kH - (65 + r * 160);
            const bool open = n <= 7;
            s.sprite(open ? "unlocked.png" : "locked.png", x, y);
            if (open) {
                s.label("levelbuttonfont.fnt", std::to_string(n), x, y);
                if (n <= 6) {
                    s.sprite("star" + std::to_string(1 + n % 3) + ".png", x, y);
                }
            }
        }
    }
}

void planetPage(Screen& s, int planet) {
    s.sprite("res/planetpagebg.jpg", kW / 2, kH / 2);
    s.sprite("res/planet_" + std::to_string(planet) + ".png", kW / 2, kH / 2);
    s.sprite("res/planet" + std::to_string(planet + 1) + ".png", kW / 2, kH / 2 - 230 - 46);
    s.sprite("res/lockedPlanet.png", kW / 2, kH / 2 + 330, 0.8);
}

void loading(Screen& s) {
    s.sprite("res/planetpagebg.jpg", kW / 2, kH / 2);
    s.sprite("res/icon.png", kW / 2, kH / 2, 2);
}

}  // namespace

void writeMockups(const AssetSink& out, const FrameRegistry& frames, AssetSink& preview) {
    struct Shot {
        const char* name;
        void (*make)(Screen&);
    };
    const Shot shots[] = {
        {"screen_1_loading.png", loading},
        {"screen_2_main.png", mainPage},
        {"screen_3_planets.png", [](Screen& s) { planetPage(s, 0); }},
        {"screen_4_levels.png", levelPage},
        {"screen_5_intro.png", [](Screen& s) { panelScreen(s, 0); }},
        {"screen_6_play_clear_top.png", [](Screen& s) { gameplay(s, false); }},
        {"screen_7_play_free_kitty.png", [](Screen& s) { gameplay(s, true); }},
        {"screen_8_won.png", [](Screen& s) { panelScreen(s, 1); }},
        {"screen_9_lost.png", [](Screen& s) { panelScreen(s, 2); }},
    };
    for (const Shot& shot : shots) {
        Screen s(out, frames);
        shot.make(s);
        preview.add(shot.name, s.canvas().png());
    }
}

}  // namespace assetgen
