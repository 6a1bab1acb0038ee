// Group "panels": the intro / results panel and everything on it ("Panel/..." images): the
// base panel, goal ribbon, result banners, score box, out-of-bubbles banner, buttons and stars.
#include <cmath>
#include <string>

#include "BubbleArt.h"
#include "Context.h"
#include "Noise.h"
#include "Palette.h"
#include "Styles.h"

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A ribbon banner across w x h with folded ends.
void ribbon(cairo_t* cr, double x, double y, double w, double h, Rgba colour) {
    const double tail = h * 0.55;
    x += tail * 0.5;
    w -= tail;
    const Rgba dark = darken(colour, 0.45);
    for (int s = -1; s <= 1; s += 2) {
        const double ex = s < 0 ? x : x + w;
        polygonPath(cr, {{ex - s * tail * 0.9, y + h * 0.28},
                         {ex + s * tail * 0.45, y + h * 0.28},
                         {ex + s * tail * 0.05, y + h * 0.64},
                         {ex + s * tail * 0.45, y + h},
                         {ex - s * tail * 0.9, y + h}});
        setColor(cr, darken(colour, 0.25));
        fillWithOutline(cr, palette::kInk, 2.2);
    }
    roundRectPath(cr, x + tail * 0.3, y, w - tail * 0.6, h * 0.8, h * 0.16);
    Pattern body = linear(0, y, 0, y + h * 0.8,
                          {{0, lighten(colour, 0.35)}, {0.5, colour}, {1, darken(colour, 0.15)}});
    body.use(cr);
    fillWithOutline(cr, palette::kInk, 2.4);
    roundRectPath(cr, x + tail * 0.3 + 8, y + 5, w - tail * 0.6 - 16, h * 0.26, h * 0.1);
    setColor(cr, Rgba{1, 1, 1, 0.28});
    cairo_fill(cr);
    (void)dark;
}

Canvas readyBase() {
    const double w = 620;
    const double h = 820;
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    PanelLook look;
    look.radius = 46;
    look.rimWidth = 10;
    drawPanel(cr, 0, 0, w, h, look);
    // Inner frame line and sparkles.
    roundRectPath(cr, 26, 26, w - 52, h - 58, 30);
    setColor(cr, hex(0xffffff, 0.12));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    Rng rng(62);
    for (int i = 0; i < 40; ++i) {
        const double x = rng.uniform(40, w - 40);
        const double y = rng.uniform(150, h - 60);
        const double s = rng.uniform(1.5, 4.5);
        starPath(cr, x, y, 4, s, s * 0.25, rng.uniform(0, 45));
        setColor(cr, Rgba{1, 1, 1, rng.uniform(0.15, 0.4)});
        cairo_fill(cr);
    }
    // Header band with "LEVEL"; the level number label follows it a word space on, 95 from the
    // top (ScreenLayout::placeAfterLevelWord).
    roundRectPath(cr, 110, 58, w - 220, 74, 37);
    Pattern band = linear(0, 58, 0, 132, {{0, hex(0x1a0c4a)}, {1, hex(0x2e1a78)}});
    band.use(cr);
    fillWithOutline(cr, hex(0xffd45c, 0.9), 2.5);
    drawText(cr, "LEVEL", w / 2 + 28, 95 + 15, goldText(40), 1.0);
    // Little bubbles in the corners.
    drawColourBubble(cr, 62, 62, 22, 0);
    drawColourBubble(cr, w - 62, 62, 22, 5);
    return c;
}

Canvas goalRibbon() {
    Canvas c(360, 70);
    ribbon(c.cr(), 4, 4, 352, 62, hex(0x2f9cff));
    drawTextCentered(c.cr(), "GOAL", 180, 28, buttonText(30, hex(0x0a2a6a)));
    return c;
}

Canvas resultBanner(bool won) {
    Canvas c(460, 90);
    cairo_t* cr = c.cr();
    ribbon(cr, 6, 2, 448, 72, won ? hex(0x3cc84a) : hex(0xec3442));
    drawTextCentered(cr, won ? "LEVEL COMPLETE!" : "LEVEL FAILED", 230, 31,
                     buttonText(32, won ? hex(0x0a4a1a) : hex(0x5a0a14)));
    return c;
}

Canvas scoreBox() {
    Canvas c(300, 70);
    cairo_t* cr = c.cr();
    roundRectPath(cr, 2, 2, 296, 66, 22);
    Pattern rim =
        linear(0, 2, 0, 68, {{0, hex(0xfff0a0)}, {0.5, palette::kGold}, {1, palette::kGoldDark}});
    rim.use(cr);
    fillWithOutline(cr, palette::kInk, 1.5);
    roundRectPath(cr, 8, 8, 284, 54, 17);
    Pattern face = linear(0, 8, 0, 62, {{0, hex(0x0c0630)}, {1, hex(0x2a1a6a)}});
    face.use(cr);
    cairo_fill(cr);
    return c;
}

Canvas outOfBubbles() {
    Canvas c(560, 150);
    cairo_t* cr = c.cr();
    PanelLook look;
    look.radius = 36;
    look.rimWidth = 8;
    look.rim = hex(0xff8a9a);
    look.rimDark = hex(0xb02a4a);
    look.top = hex(0x5a1a6a);
    look.bottom = hex(0x2a0a3a);
    drawPanel(cr, 0, 6, 560, 138, look);
    // A sad empty bubble on each side.
    for (int s = -1; s <= 1; s += 2) {
        const double bx = 280 + s * 222;
        drawGlassBubble(cr, bx, 72, 34);
        setColor(cr, hex(0x2a1838));
        circlePath(cr, bx - 10, 66, 4);
        circlePath(cr, bx + 10, 66, 4);
        cairo_fill(cr);
        cairo_set_line_width(cr, 3);
        cairo_new_sub_path(cr);
        cairo_arc(cr, bx, 92, 10, kPi * 1.15, kPi * 1.85);
        cairo_stroke(cr);
    }
    drawTextCentered(cr, "OUT OF", 280, 52, goldText(40));
    drawTextCentered(cr, "BUBBLES!", 280, 100, goldText(46));
    return c;
}

Canvas pillButton(const std::string& label, Rgba colour,
                  void (*icon)(cairo_t*, double, double, double)) {
    Canvas c(240, 100);
    cairo_t* cr = c.cr();
    drawButtonBase(cr, 2, 2, 236, 96, 44, colour);
    const TextStyle t = buttonText(38, darken(colour, 0.6));
    const double tw = textWidth(cr, label, t);
    const double iconSize = 36;
    const double total = tw + 12 + iconSize;
    const double x0 = 120 - total / 2;
    drawText(cr, label, x0, 46 + 14, t, 0.0);
    icon(cr, x0 + tw + 12 + iconSize / 2, 45, iconSize);
    setColor(cr, Rgba{1, 1, 1, 1});
    fillWithOutline(cr, darken(colour, 0.6), 3.5);
    return c;
}

Canvas squareButton(Rgba colour, void (*icon)(cairo_t*, double, double, double)) {
    Canvas c(110, 100);
    cairo_t* cr = c.cr();
    drawButtonBase(cr, 3, 2, 104, 96, 30, colour);
    icon(cr, 55, 46, 50);
    setColor(cr, Rgba{1, 1, 1, 1});
    fillWithOutline(cr, darken(colour, 0.6), 3.5);
    return c;
}

Canvas resultStar(int slot, bool filled) {
    Canvas c(155, 150);
    cairo_t* cr = c.cr();
    const double rot = slot == 0 ? -14 : (slot == 2 ? 14 : 0);
    const double r = slot == 1 ? 64 : 54;
    const double cy = slot == 1 ? 70 : 82;
    if (filled) {
        glow(cr, 77.5, cy, r * 1.15, hex(0xfff0a0, 0.45));
    }
    drawStar(cr, 77.5, cy, r, filled, rot);
    return c;
}

}  // namespace

void generatePanels(Context& ctx) {
    ContactSheet cs("Panel/ images", 300, 5);
    auto emit = [&](const std::string& path, Canvas c) {
        ctx.png(path, c);
        if (ctx.previewing()) {
            cs.add(path, c, true);
        }
    };
    emit("Panel/readybase.png", readyBase());
    emit("Panel/target.png", goalRibbon());
    emit("Panel/completed.png", resultBanner(true));
    emit("Panel/failed.png", resultBanner(false));
    emit("Panel/score_rect.png", scoreBox());
    emit("Panel/out_of_bubbles.png", outOfBubbles());
    emit("Panel/button/play.png", pillButton("PLAY", palette::kButtonGreen, iconPlay));
    emit("Panel/button/next.png", pillButton("NEXT", palette::kButtonBlue, iconNext));
    emit("Panel/button/home.png", squareButton(palette::kButtonOrange, iconHome));
    emit("Panel/button/reload.png", squareButton(palette::kButtonPurple, iconReload));
    for (int i = 0; i < 3; ++i) {
        emit("Panel/star" + std::to_string(i) + ".png", resultStar(i, true));
        emit("Panel/starblank" + std::to_string(i) + ".png", resultStar(i, false));
    }
    if (ctx.previewing()) {
        ctx.previewPng("images_panels.png", cs.render());
    }
}

}  // namespace assetgen
