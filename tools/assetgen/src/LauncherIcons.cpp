// Group "icons": the app's launcher icon at every size a desktop or a phone asks for, each
// drawn at its own pixel size rather than scaled from one picture. The desktop's go to the
// icon theme (icons/hicolor/NxN/apps), the phone's to the app's mipmap folders, square and
// round (icons/android/mipmap-*). Neither is read by the game.
#include <string>

#include "BubbleArt.h"
#include "CatArt.h"
#include "Context.h"
#include "Draw.h"
#include "Noise.h"

namespace assetgen {

namespace {

constexpr double kSide = 128;  // the artwork's own units

struct Density {
    const char* folder;
    int pixels;  // 48 dp at this density
};

constexpr int kDesktopSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};
constexpr Density kAndroidDensities[] = {{"mipmap-mdpi", 48},
                                         {"mipmap-hdpi", 72},
                                         {"mipmap-xhdpi", 96},
                                         {"mipmap-xxhdpi", 144},
                                         {"mipmap-xxxhdpi", 192}};

enum class Outline { RoundedSquare, Circle };

void outlinePath(cairo_t* cr, Outline outline) {
    if (outline == Outline::Circle)
        circlePath(cr, kSide / 2, kSide / 2, kSide / 2 - 2);
    else
        roundRectPath(cr, 2, 2, kSide - 4, kSide - 4, 28);
}

// A kitty in a bubble over a starry sky. Below 32 pixels the stars and the small bubbles
// would be noise, so the kitty's bubble is drawn alone and larger; the round icon has no
// corners for the small bubbles.
Canvas launcherIcon(int pixels, Outline outline) {
    Canvas c = Canvas::pixels(pixels, pixels, pixels / kSide);
    cairo_t* cr = c.cr();
    const bool small = pixels < 32;
    outlinePath(cr, outline);
    Pattern sky = linear(0, 0, 0, kSide, {{0, hex(0x3a1a8a)}, {1, hex(0x120838)}});
    sky.use(cr);
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    glow(cr, 30, 100, 70, hex(0xff5cb6, 0.35));
    glow(cr, 100, 30, 60, hex(0x1fc6e6, 0.35));
    if (!small) {
        Rng rng(8);
        for (int i = 0; i < 30; ++i) {
            const double x = rng.uniform(4, 124);
            const double y = rng.uniform(4, 124);
            const double r = rng.uniform(0.4, 1.2);
            circlePath(cr, x, y, r);
            setColor(cr, Rgba{1, 1, 1, rng.uniform(0.4, 1)});
            cairo_fill(cr);
        }
    }
    cairo_restore(cr);
    const double bubble = small ? 56 : 48;
    drawCageBackdrop(cr, 64, 66, bubble);
    catFace(cr, 64, 66 + bubble * 8 / 48, bubble * 28 / 48, kittyLook(), CatEyes::Open,
            CatMouth::Smile, 0);
    drawGlassBubble(cr, 64, 66, bubble);
    if (!small && outline == Outline::RoundedSquare) {
        drawColourBubble(cr, 20, 22, 13, 0);
        drawColourBubble(cr, 108, 104, 12, 2);
        drawColourBubble(cr, 106, 22, 8, 5);
    }
    outlinePath(cr, outline);
    setColor(cr, hex(0xffd45c));
    cairo_set_line_width(cr, small ? 6 : 3);
    cairo_stroke(cr);
    return c;
}

}  // namespace

void generateLauncherIcons(Context& ctx) {
    ContactSheet cs("launcher icons", 160, 6);
    for (int size : kDesktopSizes) {
        const std::string n = std::to_string(size);
        Canvas icon = launcherIcon(size, Outline::RoundedSquare);
        ctx.png("icons/hicolor/" + n + "x" + n + "/apps/org.starpop.Starpop.png", icon);
        if (ctx.previewing())
            cs.add(n + " px", icon);
    }
    for (const Density& d : kAndroidDensities) {
        const std::string folder = std::string("icons/android/") + d.folder + "/";
        Canvas square = launcherIcon(d.pixels, Outline::RoundedSquare);
        Canvas round = launcherIcon(d.pixels, Outline::Circle);
        ctx.png(folder + "ic_launcher.png", square);
        ctx.png(folder + "ic_launcher_round.png", round);
        if (ctx.previewing()) {
            cs.add(std::string(d.folder) + " square", square);
            cs.add(std::string(d.folder) + " round", round);
        }
    }
    if (ctx.previewing())
        ctx.previewPng("images_launcher_icons.png", cs.render());
}

}  // namespace assetgen
