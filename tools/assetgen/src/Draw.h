// Drawing helpers shared by every group: colours, paths, gradients and the house styles
// (glossy bubble, candy panel, round button) that keep the art coherent.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace assetgen {

struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
};

constexpr Rgba hex(std::uint32_t rgb, double a = 1.0) {
    return Rgba{((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, a};
}
Rgba mix(Rgba a, Rgba b, double t);
Rgba lighten(Rgba c, double t);  // towards white
Rgba darken(Rgba c, double t);   // towards black
Rgba withAlpha(Rgba c, double a);

void setColor(cairo_t* cr, Rgba c);

// Gradient stops: (offset, colour).
using Stops = std::initializer_list<std::pair<double, Rgba>>;
class Pattern {
  public:
    explicit Pattern(cairo_pattern_t* p) : p_(p) {}
    ~Pattern() { cairo_pattern_destroy(p_); }
    Pattern(const Pattern&) = delete;
    Pattern& operator=(const Pattern&) = delete;
    cairo_pattern_t* get() const { return p_; }
    void use(cairo_t* cr) const { cairo_set_source(cr, p_); }

  private:
    cairo_pattern_t* p_;
};
Pattern linear(double x0, double y0, double x1, double y1, Stops stops);
Pattern radial(double cx0, double cy0, double r0, double cx1, double cy1, double r1, Stops stops);

// Paths (they start a new sub-path; they do not fill).
void circlePath(cairo_t* cr, double cx, double cy, double r);
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry, double angleDeg = 0);
void roundRectPath(cairo_t* cr, double x, double y, double w, double h, double r);
void starPath(cairo_t* cr, double cx, double cy, int points, double outer, double inner,
              double rotationDeg = 0);
void heartPath(cairo_t* cr, double cx, double cy, double size);
void dropPath(cairo_t* cr, double cx, double cy, double size);
void polygonPath(cairo_t* cr, const std::vector<std::pair<double, double>>& pts);
void regularPolygonPath(cairo_t* cr, double cx, double cy, double r, int n, double rotationDeg);
void hexagonRoundPath(cairo_t* cr, double cx, double cy, double r, double corner,
                      double rotationDeg);

// A soft round glow (radial gradient to transparent), painted with the current operator.
void glow(cairo_t* cr, double cx, double cy, double r, Rgba c);

// The house bubble: glossy sphere with rim, highlight and a soft bottom rim light.
struct BubbleLook {
    Rgba base;
    double rimDarkness = 0.55;
    double highlight = 0.9;
    bool glassy = false;  // mostly transparent shell (the empty bubble)
};
void drawBubble(cairo_t* cr, double cx, double cy, double r, const BubbleLook& look);
// Only the gloss layers (highlight and rim light) of the house bubble, for custom bodies.
void drawBubbleGloss(cairo_t* cr, double cx, double cy, double r, double strength = 1.0);

// The house panel: rounded candy panel with a light rim, an inner face and a drop shadow.
struct PanelLook {
    Rgba top = hex(0x3b2a7a);
    Rgba bottom = hex(0x1d1547);
    Rgba rim = hex(0xffd45c);
    Rgba rimDark = hex(0xc27a12);
    double rimWidth = 6;
    double radius = 28;
    bool shadow = true;
};
void drawPanel(cairo_t* cr, double x, double y, double w, double h, const PanelLook& look);

// The house button: a glossy candy pill or circle with a dark outline and a bottom lip.
void drawButtonBase(cairo_t* cr, double x, double y, double w, double h, double radius,
                    Rgba colour);

// Icons drawn centred at (cx, cy) fitting a box of `size`, in the current source colour.
void iconPlay(cairo_t* cr, double cx, double cy, double size);
void iconHome(cairo_t* cr, double cx, double cy, double size);
void iconReload(cairo_t* cr, double cx, double cy, double size);
void iconNext(cairo_t* cr, double cx, double cy, double size);
void iconLock(cairo_t* cr, double cx, double cy, double size, Rgba body, Rgba shackle);
void iconNote(cairo_t* cr, double cx, double cy, double size);
void iconHeart(cairo_t* cr, double cx, double cy, double size);
void iconGrid(cairo_t* cr, double cx, double cy, double size);
void iconShield(cairo_t* cr, double cx, double cy, double size);

// A five-point star in the house style (gold when filled, dark socket when empty).
void drawStar(cairo_t* cr, double cx, double cy, double r, bool filled, double rotationDeg = 0);

// Fills the current path with the source and strokes an outline of width w behind it.
void fillWithOutline(cairo_t* cr, Rgba outline, double w);

}  // namespace assetgen
