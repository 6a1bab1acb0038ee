// Group "menus": the main page (title, play, like, more games, music, policy), the planet page
// extras (completed badges, locked message), the level page buttons and stars, and the icon.
#include <cmath>
#include <string>

#include "BubbleArt.h"
#include "CatArt.h"
#include "Context.h"
#include "Noise.h"
#include "Palette.h"
#include "Styles.h"

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

Canvas title() {
    // "Starpop": bouncy candy letters, each its own bubble colour, over a soft glow.
    const double w = 620;
    const double h = 220;
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    const std::string word = "Starpop";
    const int colours[7] = {0, 1, 2, 3, 4, 5, 6};
    const double size = 128;
    TextStyle base;
    base.font = FontId::Display;
    base.size = size;
    cairo_save(cr);
    selectFont(cr, FontId::Display, size);
    double total = 0;
    double adv[7];
    for (int i = 0; i < 7; ++i) {
        cairo_text_extents_t e;
        const char s[2] = {word[static_cast<std::size_t>(i)], 0};
        cairo_text_extents(cr, s, &e);
        adv[i] = e.x_advance - 4;
        total += adv[i];
    }
    cairo_restore(cr);
    // An elliptic glow that fades out inside the canvas: a round one of the word's width was
    // cut off at the top and bottom and showed as a pale box on the title screen.
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2 + 10);
    cairo_scale(cr, 1.0, (h / 2 - 12) / 290.0);
    glow(cr, 0, 0, 290, hex(0xb06aff, 0.35));
    cairo_restore(cr);
    double x = (w - total) / 2;
    for (int pass = 0; pass < 2; ++pass) {
        double px = x;
        for (int i = 0; i < 7; ++i) {
            const char s[2] = {word[static_cast<std::size_t>(i)], 0};
            const double bounce = std::sin(i * 1.1) * 9;
            const double rot = std::sin(i * 1.7 + 0.5) * 6;
            const Rgba col = palette::kBubble[colours[i]];
            cairo_save(cr);
            cairo_translate(cr, px + adv[i] / 2, 150 + bounce);
            cairo_rotate(cr, rot * kPi / 180);
            TextStyle t = base;
            if (pass == 0) {
                // Thick ink outline and a drop shadow behind all letters first.
                t.top = palette::kInk;
                t.bottom = palette::kInk;
                t.outline = 13;
                t.outlineColor = palette::kInk;
                t.shadowDy = 9;
                t.shadowColor = hex(0x000000, 0.45);
            } else {
                t.top = lighten(col, 0.55);
                t.bottom = darken(col, 0.05);
                t.outline = 4;
                t.outlineColor = lighten(col, 0.75);
                t.gloss = 0.9;
            }
            drawText(cr, s, 0, 0, t, 0.5);
            cairo_restore(cr);
            px += adv[i];
        }
    }
    // Bubbles and sparkles around the word.
    drawColourBubble(cr, 40, 70, 22, 7);
    drawColourBubble(cr, 585, 168, 18, 4);
    drawColourBubble(cr, 560, 48, 12, 2);
    for (int i = 0; i < 5; ++i) {
        const double sx[5] = {96, 300, 470, 150, 600};
        const double sy[5] = {26, 20, 32, 200, 96};
        starPath(cr, sx[i], sy[i], 4, 11, 2.5, 0);
        setColor(cr, Rgba{1, 1, 1, 0.9});
        cairo_fill(cr);
    }
    return c;
}

Canvas roundButton(double size, Rgba colour) {
    Canvas c(size, size);
    cairo_t* cr = c.cr();
    const double cx = size / 2;
    const double r = size / 2 - 3;
    circlePath(cr, cx, cx + 2, r);
    setColor(cr, Rgba{0, 0, 0, 0.35});
    cairo_fill(cr);
    circlePath(cr, cx, cx, r);
    Pattern ring =
        linear(0, 0, 0, size, {{0, hex(0xfff4b0)}, {0.5, palette::kGold}, {1, palette::kGoldDark}});
    ring.use(cr);
    fillWithOutline(cr, palette::kInk, 2);
    BubbleLook look;
    look.base = colour;
    drawBubble(cr, cx, cx, r * 0.84, look);
    return c;
}

Canvas iconButton(Rgba colour, void (*icon)(cairo_t*, double, double, double),
                  bool slashed = false) {
    Canvas c = roundButton(110, colour);
    cairo_t* cr = c.cr();
    icon(cr, 55, 57, 50);
    setColor(cr, Rgba{1, 1, 1, 1});
    fillWithOutline(cr, darken(colour, 0.6), 3.5);
    if (slashed) {
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, 28, 28);
        cairo_line_to(cr, 82, 82);
        setColor(cr, palette::kInk);
        cairo_set_line_width(cr, 15);
        cairo_stroke_preserve(cr);
        setColor(cr, hex(0xff4050));
        cairo_set_line_width(cr, 8);
        cairo_stroke(cr);
    }
    return c;
}

Canvas mainPlay() {
    Canvas c = roundButton(240, palette::kButtonGreen);
    cairo_t* cr = c.cr();
    iconPlay(cr, 128, 120, 104);
    setColor(cr, Rgba{1, 1, 1, 1});
    fillWithOutline(cr, hex(0x0a4a1a), 6);
    return c;
}

Canvas policyButton() {
    Canvas c(240, 100);
    cairo_t* cr = c.cr();
    drawButtonBase(cr, 2, 2, 236, 96, 44, palette::kButtonBlue);
    iconShield(cr, 46, 46, 42);
    setColor(cr, Rgba{1, 1, 1, 1});
    fillWithOutline(cr, hex(0x0a2a6a), 3);
    drawText(cr, "PRIVACY", 148, 58, buttonText(29, hex(0x0a2a6a)), 0.5);
    return c;
}

Canvas completedBadge(int planet) {
    const palette::Planet& p = palette::kPlanets[planet - 1];
    Canvas c(360, 90);
    cairo_t* cr = c.cr();
    roundRectPath(cr, 20, 18, 320, 56, 28);
    Pattern body = linear(0, 18, 0, 74, {{0, lighten(p.base, 0.3)}, {1, darken(p.base, 0.25)}});
    body.use(cr);
    fillWithOutline(cr, palette::kInk, 3);
    for (int i = 0; i < 3; ++i) {
        drawStar(cr, 60 + i * 30 - (i == 1 ? 0 : 0), i == 1 ? 38 : 44, i == 1 ? 20 : 16, true,
                 (i - 1) * 12.0);
    }
    drawText(cr, "COMPLETE", 235, 60, buttonText(30, darken(p.base, 0.65)), 0.5);
    return c;
}

Canvas lockedMessage() {
    Canvas c(440, 170);
    cairo_t* cr = c.cr();
    PanelLook look;
    look.radius = 36;
    look.rimWidth = 8;
    drawPanel(cr, 0, 8, 440, 156, look);
    iconLock(cr, 80, 86, 88, hex(0xffc83a), hex(0xd0d4e0));
    drawText(cr, "LOCKED", 280, 86, goldText(48), 0.5);
    // Body text stays in the plain face: it reads better small.
    TextStyle small = buttonText(20, palette::kInk);
    small.font = FontId::SansBold;
    drawText(cr, "Clear the planet before!", 280, 122, small, 0.5);
    return c;
}

Canvas levelButton(bool unlocked) {
    Canvas c(130, 130);
    cairo_t* cr = c.cr();
    if (unlocked) {
        drawButtonBase(cr, 4, 4, 122, 122, 34, hex(0x2fa8ff));
        // A little planet ring motif behind the number.
        ellipsePath(cr, 65, 60, 44, 14, -12);
        setColor(cr, Rgba{1, 1, 1, 0.18});
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
    } else {
        drawButtonBase(cr, 4, 4, 122, 122, 34, hex(0x6a6488));
        iconLock(cr, 65, 58, 64, hex(0xb8b2d0), hex(0xe0e0f0));
    }
    return c;
}

Canvas levelStars(int count) {
    // Laid over a level button (same size): three small stars along its lower edge.
    Canvas c(130, 130);
    cairo_t* cr = c.cr();
    for (int i = 0; i < 3; ++i) {
        const double x = 65 + (i - 1) * 34;
        const double y = i == 1 ? 108 : 104;
        drawStar(cr, x, y, i == 1 ? 17 : 15, i < count, (i - 1) * 14.0);
    }
    return c;
}

Canvas appIcon() {
    // 128 x 128 design units = 256 px: a kitty in a bubble over a starry sky.
    Canvas c(128, 128);
    cairo_t* cr = c.cr();
    roundRectPath(cr, 2, 2, 124, 124, 28);
    Pattern sky = linear(0, 0, 0, 128, {{0, hex(0x3a1a8a)}, {1, hex(0x120838)}});
    sky.use(cr);
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    glow(cr, 30, 100, 70, hex(0xff5cb6, 0.35));
    glow(cr, 100, 30, 60, hex(0x1fc6e6, 0.35));
    Rng rng(8);
    for (int i = 0; i < 30; ++i) {
        const double x = rng.uniform(4, 124);
        const double y = rng.uniform(4, 124);
        const double r = rng.uniform(0.4, 1.2);
        circlePath(cr, x, y, r);
        setColor(cr, Rgba{1, 1, 1, rng.uniform(0.4, 1)});
        cairo_fill(cr);
    }
    cairo_restore(cr);
    drawCageBackdrop(cr, 64, 66, 48);
    catFace(cr, 64, 74, 28, kittyLook(), CatEyes::Open, CatMouth::Smile, 0);
    drawGlassBubble(cr, 64, 66, 48);
    drawColourBubble(cr, 20, 22, 13, 0);
    drawColourBubble(cr, 108, 104, 12, 2);
    drawColourBubble(cr, 106, 22, 8, 5);
    roundRectPath(cr, 2, 2, 124, 124, 28);
    setColor(cr, hex(0xffd45c));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    return c;
}

}  // namespace

void generateMenus(Context& ctx) {
    ContactSheet cs("menu images", 260, 5);
    auto emit = [&](const std::string& path, Canvas c) {
        ctx.png(path, c);
        if (ctx.previewing()) {
            cs.add(path, c, true);
        }
    };
    emit("titlename.png", title());
    emit("mainplay.png", mainPlay());
    emit("like.png", iconButton(palette::kButtonPink, iconHeart));
    emit("moregames.png", iconButton(palette::kButtonBlue, iconGrid));
    emit("musicon.png", iconButton(palette::kButtonPurple, iconNote));
    emit("musicoff.png", iconButton(hex(0x7a7290), iconNote, true));
    emit("policy_btn.png", policyButton());
    emit("res/icon.png", appIcon());
    for (int i = 1; i <= 5; ++i) {
        emit("res/planet" + std::to_string(i) + ".png", completedBadge(i));
    }
    emit("res/lockedPlanet.png", lockedMessage());
    emit("unlocked.png", levelButton(true));
    emit("locked.png", levelButton(false));
    for (int n = 1; n <= 3; ++n) {
        emit("star" + std::to_string(n) + ".png", levelStars(n));
    }
    if (ctx.previewing()) {
        ctx.previewPng("images_menus.png", cs.render());
    }
}

}  // namespace assetgen
