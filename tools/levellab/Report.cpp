#include "levellab/Report.h"

#include <cairo.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include "board/BoardPreview.h"
#include "board/Bubble.h"
#include "board/LevelReadFromJson.h"
#include "bot/GameHarness.h"
#include "engine/audio/AudioEngine.h"

namespace lab {

namespace fs = std::filesystem;

void describeBoard(LevelRow& row) {
    std::set<int> colours;
    std::set<std::string> kinds;
    row.specials = 0;
    for (int v : row.draft.cells) {
        if (v >= 1 && v <= 9)
            colours.insert(v >= 5 ? v - 5 : v);
        if (v >= 50 && v <= 54)
            colours.insert(v - 50);
        if (v >= 10 && v != 30 && v != 31 && v != 32 && v != 33) {
            ++row.specials;
            kinds.insert(specialName(v >= 50 ? 50 : v));
        }
    }
    row.colours = static_cast<int>(colours.size());
    row.kinds.clear();
    for (const std::string& k : kinds)
        row.kinds += (row.kinds.empty() ? "" : "; ") + k;
}

bool writeCsv(const std::vector<LevelRow>& rows, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    if (!out)
        return false;
    out << "level,planet,type,rows,colours,specials,kinds,moves,star1,star2,star3,peak,teaches,"
           "band_low,band_high,human_win_rate,human_shots,human_stars,greedy_win_rate,"
           "greedy_shots,greedy_stars,undecided\n";
    char line[512];
    for (const LevelRow& r : rows) {
        if (!r.present) {
            std::snprintf(line, sizeof line, "%d,%d,,,,,,,,,,,,%.2f,%.2f,,,,,,,\n", r.level,
                          r.slot.planet, r.slot.bandLow, r.slot.bandHigh);
            out << line;
            continue;
        }
        std::snprintf(line, sizeof line,
                      "%d,%d,%d,%d,%d,%d,\"%s\",%d,%d,%d,%d,%d,%s,%.2f,%.2f,%.2f,%.1f,%.2f,%.2f,"
                      "%.1f,%.2f,%d\n",
                      r.level, r.slot.planet, r.draft.type, r.draft.rows, r.colours, r.specials,
                      r.kinds.c_str(), r.draft.moves, r.draft.stars[0], r.draft.stars[1],
                      r.draft.stars[2], r.slot.peak ? 1 : 0,
                      r.slot.teaches ? specialName(r.slot.teaches).c_str() : "", r.slot.bandLow,
                      r.slot.bandHigh, r.human.winRate(), r.human.meanShots, r.human.meanStars,
                      r.greedy.winRate(), r.greedy.meanShots, r.greedy.meanStars,
                      r.human.undecided + r.greedy.undecided);
        out << line;
    }
    return static_cast<bool>(out);
}

namespace {

struct Plot {
    cairo_surface_t* surface;
    cairo_t* cr;
    double left = 70, right = 20, top = 40, bottom = 50;
    double width, height;
    double x0 = 0, x1 = 1, y0 = 0, y1 = 1;

    Plot(int w, int h, const std::string& title) : width(w), height(h) {
        surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
        cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                               CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, 16);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_move_to(cr, left, 24);
        cairo_show_text(cr, title.c_str());
    }
    ~Plot() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    double px(double x) const { return left + (x - x0) / (x1 - x0) * (width - left - right); }
    double py(double y) const {
        return height - bottom - (y - y0) / (y1 - y0) * (height - top - bottom);
    }
    void rgb(double r, double g, double b, double a = 1) { cairo_set_source_rgba(cr, r, g, b, a); }
    void axes(const char* yLabel, double yStep, bool percent) {
        cairo_set_line_width(cr, 1);
        cairo_set_font_size(cr, 12);
        for (double y = y0; y <= y1 + 1e-9; y += yStep) {
            rgb(0.85, 0.85, 0.85);
            cairo_move_to(cr, px(x0), py(y));
            cairo_line_to(cr, px(x1), py(y));
            cairo_stroke(cr);
            rgb(0, 0, 0);
            char t[32];
            std::snprintf(t, sizeof t, percent ? "%.0f %%" : "%.0f", percent ? y * 100 : y);
            cairo_move_to(cr, 8, py(y) + 4);
            cairo_show_text(cr, t);
        }
        // Planets.
        for (int p = 0; p <= 6; ++p) {
            const double x = p * 60 + 0.5;
            rgb(0.5, 0.5, 0.5);
            cairo_move_to(cr, px(x), py(y0));
            cairo_line_to(cr, px(x), py(y1));
            cairo_stroke(cr);
            if (p < 6) {
                rgb(0, 0, 0);
                char t[32];
                std::snprintf(t, sizeof t, "planet %d", p + 1);
                cairo_move_to(cr, px(x + 22), height - bottom + 18);
                cairo_show_text(cr, t);
            }
        }
        rgb(0, 0, 0);
        cairo_move_to(cr, px(x1) - 60, height - 10);
        cairo_show_text(cr, "level");
        cairo_move_to(cr, 8, top - 8);
        cairo_show_text(cr, yLabel);
    }
    // Along the title line, right of it, so it never hides a curve.
    void legend(int slot, const char* name, double r, double g, double b) {
        const double x = width - right - 480 + slot * 160, y = 24;
        rgb(r, g, b);
        cairo_rectangle(cr, x, y - 9, 14, 10);
        cairo_fill(cr);
        rgb(0, 0, 0);
        cairo_move_to(cr, x + 20, y);
        cairo_show_text(cr, name);
    }
    template <typename F>
    void line(const std::vector<LevelRow>& rows, F&& value, double r, double g, double b,
              double w) {
        rgb(r, g, b);
        cairo_set_line_width(cr, w);
        bool drawing = false;
        for (const LevelRow& row : rows) {
            double v = 0;
            if (!row.present || !value(row, v)) {
                if (drawing)
                    cairo_stroke(cr);
                drawing = false;
                continue;
            }
            if (!drawing)
                cairo_move_to(cr, px(row.level), py(v));
            else
                cairo_line_to(cr, px(row.level), py(v));
            drawing = true;
        }
        if (drawing)
            cairo_stroke(cr);
    }
    bool save(const std::string& path) {
        return cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    }
};

}  // namespace

bool writePlots(const std::vector<LevelRow>& rows, const std::string& folder) {
    fs::create_directories(folder);
    bool ok = true;
    {
        Plot p(1800, 560,
               "Win rate per level: the designed band (grey), the human-like player "
               "(blue) and the greedy bot (orange)");
        p.x0 = 0.5;
        p.x1 = 360.5;
        p.axes("win rate", 0.1, true);
        p.rgb(0.6, 0.6, 0.6, 0.45);
        for (const LevelRow& r : rows) {
            cairo_rectangle(p.cr, p.px(r.level - 0.5), p.py(r.slot.bandHigh),
                            p.px(r.level + 0.5) - p.px(r.level - 0.5),
                            p.py(r.slot.bandLow) - p.py(r.slot.bandHigh));
        }
        cairo_fill(p.cr);
        p.line(
            rows,
            [](const LevelRow& r, double& v) { return v = r.greedy.winRate(), r.greedy.runs > 0; },
            0.95, 0.55, 0.1, 1.5);
        p.line(
            rows,
            [](const LevelRow& r, double& v) { return v = r.human.winRate(), r.human.runs > 0; },
            0.1, 0.3, 0.85, 1.5);
        p.legend(0, "designed band", 0.6, 0.6, 0.6);
        p.legend(1, "human-like", 0.1, 0.3, 0.85);
        p.legend(2, "greedy", 0.95, 0.55, 0.1);
        ok = p.save(folder + "/winrate.png") && ok;
    }
    {
        Plot p(1800, 480,
               "Shots per level: moves given (grey), shots used by the human-like "
               "player (blue) and the greedy bot (orange), means over all games");
        p.x0 = 0.5;
        p.x1 = 360.5;
        p.y1 = 70;
        p.axes("shots", 10, false);
        p.line(
            rows, [](const LevelRow& r, double& v) { return v = r.draft.moves, true; }, 0.55, 0.55,
            0.55, 1.5);
        p.line(
            rows,
            [](const LevelRow& r, double& v) { return v = r.greedy.meanShots, r.greedy.runs > 0; },
            0.95, 0.55, 0.1, 1.2);
        p.line(
            rows,
            [](const LevelRow& r, double& v) { return v = r.human.meanShots, r.human.runs > 0; },
            0.1, 0.3, 0.85, 1.2);
        p.legend(0, "moves", 0.55, 0.55, 0.55);
        p.legend(1, "human-like", 0.1, 0.3, 0.85);
        p.legend(2, "greedy", 0.95, 0.55, 0.1);
        ok = p.save(folder + "/shots.png") && ok;
    }
    {
        Plot p(1800, 420,
               "Stars per game (all games, lost ones with theirs): human-like (blue), "
               "greedy (orange)");
        p.x0 = 0.5;
        p.x1 = 360.5;
        p.y1 = 3;
        p.axes("stars", 1, false);
        p.line(
            rows,
            [](const LevelRow& r, double& v) { return v = r.greedy.meanStars, r.greedy.runs > 0; },
            0.95, 0.55, 0.1, 1.2);
        p.line(
            rows,
            [](const LevelRow& r, double& v) { return v = r.human.meanStars, r.human.runs > 0; },
            0.1, 0.3, 0.85, 1.2);
        p.legend(0, "human-like", 0.1, 0.3, 0.85);
        p.legend(1, "greedy", 0.95, 0.55, 0.1);
        ok = p.save(folder + "/stars.png") && ok;
    }
    {
        Plot p(1800, 420,
               "Board content per level: colours (green) and special bubbles (purple "
               "bars); goals and cages not counted");
        p.x0 = 0.5;
        p.x1 = 360.5;
        p.y1 = 20;
        p.axes("count", 5, false);
        p.rgb(0.55, 0.3, 0.7, 0.8);
        for (const LevelRow& r : rows)
            if (r.present) {
                cairo_rectangle(p.cr, p.px(r.level - 0.4), p.py(r.specials),
                                p.px(r.level + 0.4) - p.px(r.level - 0.4),
                                p.py(0) - p.py(r.specials));
            }
        cairo_fill(p.cr);
        p.line(
            rows, [](const LevelRow& r, double& v) { return v = r.colours, true; }, 0.1, 0.6, 0.2,
            2.0);
        p.legend(0, "colours", 0.1, 0.6, 0.2);
        p.legend(1, "specials", 0.55, 0.3, 0.7);
        ok = p.save(folder + "/content.png") && ok;
    }
    return ok;
}

bool writeContactSheets(const std::vector<LevelRow>& rows, const std::string& folder,
                        const PlaySettings& settings) {
    fs::create_directories(folder);
    // The board fills the top of the screen: render a small phone frame and keep its top part.
    constexpr int kShotW = 270, kShotH = 480, kKeepH = 330;
    constexpr double kScale = 2.0 / 3.0;
    constexpr int kThumbW = 180, kThumbH = static_cast<int>(kKeepH * kScale), kPerRow = 10,
                  kLabel = 30;
    const fs::path scratch =
        fs::temp_directory_path() / ("levellab-thumbs-" + std::to_string(getpid()));
    fs::create_directories(scratch);
    bool ok = true;
    for (int planet = 1; planet <= 6; ++planet) {
        const int w = kThumbW * kPerRow, h = (kThumbH + kLabel) * 6 + 40;
        cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
        cairo_t* cr = cairo_create(sheet);
        cairo_set_source_rgb(cr, 0.12, 0.12, 0.16);
        cairo_paint(cr);
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, 20);
        cairo_set_source_rgb(cr, 1, 1, 1);
        char title[64];
        std::snprintf(title, sizeof title, "Planet %d: levels %d-%d", planet, planet * 60 - 59,
                      planet * 60);
        cairo_move_to(cr, 10, 28);
        cairo_show_text(cr, title);
        for (const LevelRow& row : rows) {
            if (row.slot.planet != planet)
                continue;
            const int i = row.slot.index - 1;
            const double x = (i % kPerRow) * kThumbW, y = 40 + (i / kPerRow) * (kThumbH + kLabel);
            if (row.present) {
                const fs::path file = scratch / ("board" + std::to_string(row.level) + ".png");
                const fs::path levelFile =
                    scratch / ("level" + std::to_string(row.level) + ".json");
                std::ofstream(levelFile, std::ios::binary) << toFileText(row.draft);
                {
                    GameHarness::Options options;
                    options.keepCaches = true;
                    options.frameSize = {kShotW, kShotH};
                    if (!settings.assetDir.empty())
                        options.assetRoot = settings.assetDir;
                    GameHarness harness(options);
                    engine::AudioEngine::getInstance()->setMuted(true);
                    loadGameSheets();
                    Bubble::resetStaticElements();
                    harness.runScene(BoardPreview::createScene(levelFile.string()));
                    harness.step(30);
                    harness.screenshot(file.string());
                    LevelReadFromJson::clear();
                    Bubble::resetStaticElements();
                }
                if (cairo_surface_t* thumb = cairo_image_surface_create_from_png(file.c_str());
                    cairo_surface_status(thumb) == CAIRO_STATUS_SUCCESS) {
                    cairo_save(cr);
                    cairo_rectangle(cr, x, y, kThumbW, kThumbH);
                    cairo_clip(cr);
                    cairo_translate(cr, x, y);
                    cairo_scale(cr, kScale, kScale);
                    cairo_set_source_surface(cr, thumb, 0, 0);
                    cairo_paint(cr);
                    cairo_restore(cr);
                    cairo_surface_destroy(thumb);
                }
            } else {
                cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
                cairo_rectangle(cr, x + 4, y + 4, kThumbW - 8, kThumbH - 8);
                cairo_stroke(cr);
            }
            char label[96];
            if (row.present)
                std::snprintf(label, sizeof label, "%d %s %dm %.0f%%", row.level,
                              row.draft.type == 1   ? "top"
                              : row.draft.type == 2 ? "kitty"
                                                    : "rot",
                              row.draft.moves, row.human.winRate() * 100);
            else
                std::snprintf(label, sizeof label, "%d (none)", row.level);
            cairo_set_font_size(cr, 15);
            cairo_set_source_rgb(cr, row.slot.peak ? 1.0 : 0.9, row.slot.peak ? 0.6 : 0.9,
                                 row.slot.peak ? 0.4 : 0.9);
            cairo_move_to(cr, x + 6, y + kThumbH + 20);
            cairo_show_text(cr, label);
        }
        char name[64];
        std::snprintf(name, sizeof name, "/planet%d.png", planet);
        ok = cairo_surface_write_to_png(sheet, (folder + name).c_str()) == CAIRO_STATUS_SUCCESS &&
             ok;
        cairo_destroy(cr);
        cairo_surface_destroy(sheet);
    }
    std::error_code ec;
    fs::remove_all(scratch, ec);
    return ok;
}

}  // namespace lab
