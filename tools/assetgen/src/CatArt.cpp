/*
 * Draws cartoon cats from separate vector parts, each sized as fractions of the dimensions passed
 * in, so a part keeps its proportions at any scale. A CatLook supplies the colours and says
 * whether stripes are drawn. Each part lays down its silhouette first and then its details on top,
 * so the order of the drawing steps decides what is visible. Filling or stroking consumes the
 * Cairo path, which is why shapes needed twice are built twice. Colour and line settings may stay
 * changed in the context after a call; only clips are wrapped in save and restore.
 */
#include "CatArt.h"

#include <cmath>

namespace assetgen {

namespace {
constexpr double kPi = 3.14159265358979323846;

// Derives the outline from the darkest fur tone, so a new look gets a matching outline without a
// colour of its own.
Rgba outlineOf(const CatLook& l) {
    return darken(l.furDark, 0.45);
}

// Only sets the source to a vertical gradient; the caller still has to fill its path. The top and
// bottom are absolute y values, so each part spans the full light-to-dark range over its own
// height.
void furFill(cairo_t* cr, double top, double bottom, const CatLook& l) {
    Pattern p = linear(0, top, 0, bottom, {{0.0, l.furLight}, {0.55, l.fur}, {1.0, l.furDark}});
    p.use(cr);
}
}  // namespace

CatLook motherLook() {
    CatLook l;
    l.fur = hex(0xb9a6e0);
    l.furLight = hex(0xe6dcff);
    l.furDark = hex(0x7f69b8);
    l.belly = hex(0xfff4e6);
    l.earInner = hex(0xff9fc4);
    l.iris = hex(0x3fd0a0);
    l.nose = hex(0xff6f9c);
    l.stripe = hex(0x8a74c4);
    // With stripes off, the parts drawn here never read the stripe colour, and the tail tip takes
    // the belly colour instead.
    l.stripes = false;
    return l;
}

CatLook kittyLook() {
    CatLook l;
    l.fur = hex(0xffa54a);
    l.furLight = hex(0xffd59a);
    l.furDark = hex(0xd9712a);
    l.belly = hex(0xfff3de);
    l.earInner = hex(0xff9fb4);
    l.iris = hex(0x4aa8ff);
    l.nose = hex(0xff6f8c);
    l.stripe = hex(0xd0601e);
    // Turns on the forehead, cheek and body stripes, the band on plain tail segments and the
    // stripe-coloured tail tip.
    l.stripes = true;
    return l;
}

// Layers the head from back to front: outline, fur, top light, optional stripes, then the muzzle,
// which covers whatever lies under it. The head is an ellipse slightly flatter than a circle, with
// a half height of 0.84 r.
void catHead(cairo_t* cr, double cx, double cy, double r, const CatLook& l) {
    const double ry = 0.84 * r;
    const double lw = 0.045 * r;
    // The path is the head ellipse plus two tilted cheek ellipses, which reach 1.06 r from the
    // centre line before tilting.
    auto shape = [&] {
        ellipsePath(cr, cx, cy, r, ry);
        // Cheek fluff.
        ellipsePath(cr, cx - 0.72 * r, cy + 0.38 * r, 0.34 * r, 0.3 * r, 20);
        ellipsePath(cr, cx + 0.72 * r, cy + 0.38 * r, 0.34 * r, 0.3 * r, -20);
    };
    shape();
    setColor(cr, outlineOf(l));
    // The outline is stroked first at double width and the fur then covers its inner half. For r =
    // 100, lw is 4.5, the stroke is 9 and 4.5 stays visible. The fill also hides the arcs where
    // the cheeks cross the head, which stroking last would leave showing.
    cairo_set_line_width(cr, 2 * lw);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    shape();
    furFill(cr, cy - ry, cy + ry, l);
    cairo_fill(cr);
    // Soft top light.
    {
        Pattern g = radial(cx - 0.25 * r, cy - 0.45 * r, 0, cx - 0.25 * r, cy - 0.45 * r, 0.8 * r,
                           {{0.0, Rgba{1, 1, 1, 0.35}}, {1.0, Rgba{1, 1, 1, 0}}});
        g.use(cr);
        // The light is limited to the head ellipse, so the cheek fluff outside it gets none.
        ellipsePath(cr, cx, cy, r, ry);
        cairo_fill(cr);
    }
    if (l.stripes) {
        setColor(cr, withAlpha(l.stripe, 0.85));
        // Three forehead stripes fan out from the crown, the middle one longer. The offset of 0.55
        // len against a half length of 0.5 len starts each just below the top: for r = 100 the
        // middle one runs from about 82 to 48 above the centre.
        for (int i = -1; i <= 1; ++i) {
            const double x = cx + i * 0.17 * r;
            const double len = (i == 0 ? 0.34 : 0.26) * r;
            ellipsePath(cr, x, cy - ry + len * 0.55, 0.045 * r, len * 0.5, i * 12.0);
            cairo_fill(cr);
        }
        // Side stripes.
        for (int s = -1; s <= 1; s += 2) {
            // Multiplying both the offset and the tilt by s mirrors the pair; the lower stripe
            // tilts more, 18 against 8.
            for (int k = 0; k < 2; ++k) {
                ellipsePath(cr, cx + s * (0.9 * r), cy + (k * 0.18 - 0.05) * r, 0.16 * r, 0.04 * r,
                            s * (8.0 + k * 10));
                cairo_fill(cr);
            }
        }
    }
    // Muzzle.
    {
        // The gradient is fully transparent at 0.45 r, inside the ellipse's half width of 0.48 r,
        // so the patch melts into the fur sideways. Above and below, the ellipse cuts it while it
        // is still mostly opaque.
        Pattern m = radial(cx, cy + 0.3 * r, 0, cx, cy + 0.3 * r, 0.45 * r,
                           {{0.0, withAlpha(l.belly, 1.0)},
                            {0.7, withAlpha(l.belly, 0.9)},
                            {1.0, withAlpha(l.belly, 0.0)}});
        m.use(cr);
        ellipsePath(cr, cx, cy + 0.32 * r, 0.48 * r, 0.32 * r);
        cairo_fill(cr);
    }
}

// Draws each eye completely before the next, with side = -1 for the left of the picture and 1 for
// the right. lookX affects only the Open and Worried eyes, since the Closed and Happy ones are
// single arcs without an iris.
void catEyes(cairo_t* cr, double cx, double cy, double r, const CatLook& l, CatEyes eyes,
             double lookX) {
    const Rgba ink = hex(0x2a1838);
    for (int side = -1; side <= 1; side += 2) {
        const double ex = cx + side * 0.38 * r;
        const double ey = cy - 0.02 * r;
        const double rx = 0.17 * r;
        const double ry = 0.22 * r;
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        switch (eyes) {
            case CatEyes::Open:
            case CatEyes::Worried: {
                ellipsePath(cr, ex, ey, rx, ry);
                setColor(cr, ink);
                cairo_fill(cr);
                // Iris glow in the lower half.
                Pattern iris = radial(ex + lookX * rx * 0.25, ey + ry * 0.45, 0,
                                      ex + lookX * rx * 0.25, ey + ry * 0.45, ry * 0.9,
                                      {{0.0, lighten(l.iris, 0.3)},
                                       {0.6, withAlpha(l.iris, 0.85)},
                                       {1.0, withAlpha(l.iris, 0.0)}});
                // The glow is centred 0.45 ry below the middle with a radius of 0.9 ry, so it
                // would spill to 1.35 ry without the clip. The restore is needed so that the brow
                // and the second eye are not clipped away.
                cairo_save(cr);
                ellipsePath(cr, ex, ey, rx, ry);
                cairo_clip(cr);
                iris.use(cr);
                cairo_paint(cr);
                cairo_restore(cr);
                setColor(cr, Rgba{1, 1, 1, 1});
                circlePath(cr, ex - 0.35 * rx + lookX * rx * 0.3, ey - 0.4 * ry, 0.42 * rx);
                cairo_fill(cr);
                circlePath(cr, ex + 0.4 * rx + lookX * rx * 0.3, ey + 0.35 * ry, 0.2 * rx);
                cairo_fill(cr);
                if (eyes == CatEyes::Worried) {
                    setColor(cr, ink);
                    cairo_set_line_width(cr, 0.06 * r);
                    // Side mirrors the brow so that its inner end is the higher one on both eyes:
                    // for r = 100 it sits 38 above the eye centre and the outer end 28.
                    cairo_move_to(cr, ex - side * 0.2 * r, ey - ry - 0.16 * r);
                    cairo_line_to(cr, ex + side * 0.14 * r, ey - ry - 0.06 * r);
                    cairo_stroke(cr);
                }
                break;
            }
            case CatEyes::Closed:
                setColor(cr, ink);
                cairo_set_line_width(cr, 0.065 * r);
                cairo_new_sub_path(cr);
                // With y pointing down, going backwards from 0.85 pi to 0.15 pi passes through the
                // bottom of the circle, giving a lid that sags. The raised centre puts its lowest
                // point at 0.04 r below the eye centre.
                cairo_arc_negative(cr, ex, ey - 0.12 * r, 0.16 * r, kPi * 0.85, kPi * 0.15);
                cairo_stroke(cr);
                break;
            case CatEyes::Happy:
                setColor(cr, ink);
                cairo_set_line_width(cr, 0.07 * r);
                cairo_new_sub_path(cr);
                // Here the arc passes through 1.5 pi, the top of the circle, so the eye becomes an
                // upward arch.
                cairo_arc(cr, ex, ey + 0.08 * r, 0.15 * r, kPi * 1.1, kPi * 1.9);
                cairo_stroke(cr);
                break;
        }
    }
}

// Draws the blush, whiskers and nose the same way for every expression; only the final switch
// depends on the mouth. The vertical positions of the mouth all hang from ny, so moving the nose
// moves the mouth with it.
void catMouth(cairo_t* cr, double cx, double cy, double r, const CatLook& l, CatMouth mouth) {
    const Rgba ink = hex(0x2a1838);
    // Blush.
    for (int s = -1; s <= 1; s += 2) {
        Pattern b = radial(cx + s * 0.56 * r, cy + 0.3 * r, 0, cx + s * 0.56 * r, cy + 0.3 * r,
                           0.16 * r, {{0.0, hex(0xff7fa8, 0.55)}, {1.0, hex(0xff7fa8, 0.0)}});
        b.use(cr);
        circlePath(cr, cx + s * 0.56 * r, cy + 0.3 * r, 0.16 * r);
        cairo_fill(cr);
    }
    // Whiskers.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 0.022 * r);
    setColor(cr, withAlpha(darken(l.furDark, 0.4), 0.75));
    // Whiskers spread as they leave the muzzle: their starts are 0.06 r apart and their ends 0.12
    // r. All six gather in one path and are stroked once, so the translucent colour does not build
    // up where they meet.
    for (int s = -1; s <= 1; s += 2) {
        for (int k = -1; k <= 1; ++k) {
            cairo_move_to(cr, cx + s * 0.42 * r, cy + (0.3 + 0.06 * k) * r);
            cairo_line_to(cr, cx + s * 0.98 * r, cy + (0.24 + 0.12 * k) * r);
        }
    }
    cairo_stroke(cr);
    // Nose.
    const double ny = cy + 0.2 * r;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx - 0.08 * r, ny - 0.04 * r);
    // The curve bulges the top edge upwards, and the lines then run to a point at ny + 0.05 r,
    // where the smile's stem begins.
    cairo_curve_to(cr, cx - 0.08 * r, ny - 0.08 * r, cx + 0.08 * r, ny - 0.08 * r, cx + 0.08 * r,
                   ny - 0.04 * r);
    cairo_line_to(cr, cx, ny + 0.05 * r);
    cairo_close_path(cr);
    setColor(cr, l.nose);
    fillWithOutline(cr, withAlpha(ink, 0.8), 0.015 * r);
    setColor(cr, ink);
    cairo_set_line_width(cr, 0.035 * r);
    switch (mouth) {
        case CatMouth::Smile:
            cairo_move_to(cr, cx, ny + 0.05 * r);
            cairo_line_to(cr, cx, ny + 0.1 * r);
            cairo_stroke(cr);
            cairo_new_sub_path(cr);
            // Running backwards from pi to 0 traces the lower half of a circle. Both circles have
            // radius 0.08 r and centres 0.08 r off the middle, so the two cups meet exactly at the
            // end of the stem.
            cairo_arc_negative(cr, cx - 0.08 * r, ny + 0.1 * r, 0.08 * r, kPi, 0);
            cairo_stroke(cr);
            cairo_new_sub_path(cr);
            cairo_arc_negative(cr, cx + 0.08 * r, ny + 0.1 * r, 0.08 * r, kPi, 0);
            cairo_stroke(cr);
            break;
        case CatMouth::Open:
        case CatMouth::Wail: {
            // Open and Wail share the drawing and differ in height and position: Open spans ny +
            // 0.06 r to ny + 0.32 r, Wail the shorter ny + 0.11 r to ny + 0.29 r.
            const double my = ny + (mouth == CatMouth::Open ? 0.19 : 0.2) * r;
            const double mh = (mouth == CatMouth::Open ? 0.13 : 0.09) * r;
            ellipsePath(cr, cx, my, 0.11 * r, mh);
            setColor(cr, hex(0x7a1f3a));
            fillWithOutline(cr, ink, 0.02 * r);
            setColor(cr, hex(0xff7f9f));
            // The tongue ends at 0.85 mh below the mouth centre, so a dark rim remains under it.
            ellipsePath(cr, cx, my + mh * 0.45, 0.07 * r, mh * 0.4);
            cairo_fill(cr);
            break;
        }
    }
}

// Builds the ear from one outline used at two scales: the full fur shape, then a smaller inner
// shape on top. The sign of lean mirrors the tip for left and right.
void catEar(cairo_t* cr, double cx, double cy, double size, const CatLook& l, bool left) {
    const double lean = (left ? -1 : 1) * 0.18 * size;
    const double w = 0.5 * size;
    // Scale shrinks the shape towards the base centre, while drop lowers the tip fully but the
    // base by only a fifth. With size 100, the outer tip is 100 above the base; the inner one, at
    // 0.62 and a drop of 8, is 54 above it, and its base 1.6 below.
    auto ear = [&](double scale, double drop) {
        cairo_new_sub_path(cr);
        const double tipX = cx + lean * scale;
        const double tipY = cy - size * scale + drop;
        cairo_move_to(cr, cx - w * scale, cy + drop * 0.2);
        cairo_curve_to(cr, cx - w * 0.7 * scale, cy - size * 0.5 * scale,
                       tipX - 0.12 * size * scale, tipY + 0.05 * size, tipX, tipY);
        cairo_curve_to(cr, tipX + 0.12 * size * scale, tipY + 0.05 * size, cx + w * 0.7 * scale,
                       cy - size * 0.5 * scale, cx + w * scale, cy + drop * 0.2);
        cairo_close_path(cr);
    };
    ear(1.0, 0);
    furFill(cr, cy - size, cy, l);
    fillWithOutline(cr, outlineOf(l), 0.06 * size);
    ear(0.62, 0.08 * size);
    Pattern inner =
        linear(0, cy - size * 0.6, 0, cy, {{0.0, lighten(l.earInner, 0.2)}, {1.0, l.earInner}});
    inner.use(cr);
    cairo_fill(cr);
}

// Paints fur, belly, stripes and finally the side shading, which therefore darkens the details as
// well as the fur.
void catBody(cairo_t* cr, double cx, double cy, double w, double h, const CatLook& l) {
    const double top = cy - h / 2;
    const double bottom = cy + h / 2;
    // Traces the right half down from the top and returns up the left with mirrored numbers;
    // change both halves together to keep the body symmetrical. The pear is widest, at half of w
    // on each side, 0.28 h below the centre.
    auto shape = [&] {
        cairo_new_sub_path(cr);
        cairo_move_to(cr, cx, top);
        cairo_curve_to(cr, cx + w * 0.32, top, cx + w * 0.5, cy + h * 0.05, cx + w * 0.5,
                       cy + h * 0.28);
        cairo_curve_to(cr, cx + w * 0.5, bottom, cx + w * 0.2, bottom, cx, bottom);
        cairo_curve_to(cr, cx - w * 0.2, bottom, cx - w * 0.5, bottom, cx - w * 0.5, cy + h * 0.28);
        cairo_curve_to(cr, cx - w * 0.5, cy + h * 0.05, cx - w * 0.32, top, cx, top);
        cairo_close_path(cr);
    };
    shape();
    furFill(cr, top, bottom, l);
    fillWithOutline(cr, outlineOf(l), 0.025 * w);
    // Belly patch.
    {
        Pattern b =
            linear(0, top + h * 0.2, 0, bottom, {{0.0, lighten(l.belly, 0.3)}, {1.0, l.belly}});
        b.use(cr);
        ellipsePath(cr, cx, cy + h * 0.12, w * 0.27, h * 0.36);
        cairo_fill(cr);
    }
    if (l.stripes) {
        setColor(cr, withAlpha(l.stripe, 0.8));
        for (int s = -1; s <= 1; s += 2) {
            // Three stripes per side sit at -0.05 h, 0.11 h and 0.27 h from the centre, their tilt
            // mirrored by s.
            for (int k = 0; k < 3; ++k) {
                ellipsePath(cr, cx + s * w * 0.4, cy - h * 0.05 + k * h * 0.16, w * 0.09, h * 0.025,
                            s * -15.0);
                cairo_fill(cr);
            }
        }
    }
    // Side shading.
    cairo_save(cr);
    // The earlier fill consumed the path, so it is rebuilt to serve as the clip; cairo_paint would
    // otherwise shade everything the context can reach.
    shape();
    cairo_clip(cr);
    // Darkness fades from each side to nothing at 30% of the width, leaving the middle 40%
    // untouched.
    Pattern sh = linear(cx - w / 2, 0, cx + w / 2, 0,
                        {{0.0, Rgba{0, 0, 0, 0.18}},
                         {0.3, Rgba{0, 0, 0, 0}},
                         {0.7, Rgba{0, 0, 0, 0}},
                         {1.0, Rgba{0, 0, 0, 0.18}}});
    sh.use(cr);
    cairo_paint(cr);
    cairo_restore(cr);
}

// The paw is drawn after the capsule to cover its lower end. For w = 20 and len = 60, it is
// centred at top + 51.6, is 22.4 wide against the arm's 20, and ends at top + 60.4, just past the
// requested length.
void catArm(cairo_t* cr, double cx, double top, double w, double len, const CatLook& l) {
    roundRectPath(cr, cx - w / 2, top, w, len, w / 2);
    furFill(cr, top, top + len, l);
    fillWithOutline(cr, outlineOf(l), 0.07 * w);
    // Paw.
    ellipsePath(cr, cx, top + len - w * 0.42, w * 0.56, w * 0.44);
    setColor(cr, l.belly);
    fillWithOutline(cr, outlineOf(l), 0.07 * w);
    setColor(cr, withAlpha(outlineOf(l), 0.7));
    cairo_set_line_width(cr, 0.05 * w);
    for (int k = -1; k <= 1; k += 2) {
        cairo_move_to(cr, cx + k * w * 0.16, top + len - w * 0.6);
        cairo_line_to(cr, cx + k * w * 0.16, top + len - w * 0.3);
    }
    cairo_stroke(cr);
}

// The haunch spans -0.5 h to 0.26 h and the foot 0.1 h to 0.5 h, so together they fill exactly h.
// The foot comes second and hides the haunch where they overlap.
void catLeg(cairo_t* cr, double cx, double cy, double w, double h, const CatLook& l) {
    ellipsePath(cr, cx, cy - h * 0.12, w * 0.5, h * 0.38);
    furFill(cr, cy - h / 2, cy + h / 2, l);
    fillWithOutline(cr, outlineOf(l), 0.04 * w);
    ellipsePath(cr, cx, cy + h * 0.3, w * 0.42, h * 0.2);
    setColor(cr, l.belly);
    fillWithOutline(cr, outlineOf(l), 0.04 * w);
    setColor(cr, withAlpha(outlineOf(l), 0.7));
    cairo_set_line_width(cr, 0.035 * w);
    for (int k = -1; k <= 1; k += 2) {
        cairo_move_to(cr, cx + k * w * 0.12, cy + h * 0.2);
        cairo_line_to(cr, cx + k * w * 0.12, cy + h * 0.38);
    }
    cairo_stroke(cr);
}

// Draws a capsule and then at most one marking: an end cap when tip is set, otherwise a band if
// the look has stripes. An unstriped segment without a tip stays plain.
void catTail(cairo_t* cr, double x0, double cy, double len, double w, const CatLook& l, bool tip) {
    roundRectPath(cr, x0, cy - w / 2, len, w, w / 2);
    Pattern p =
        linear(0, cy - w / 2, 0, cy + w / 2, {{0.0, l.furLight}, {0.5, l.fur}, {1.0, l.furDark}});
    p.use(cr);
    fillWithOutline(cr, outlineOf(l), 0.08 * w);
    if (tip) {
        cairo_save(cr);
        roundRectPath(cr, x0, cy - w / 2, len, w, w / 2);
        cairo_clip(cr);
        setColor(cr, l.stripes ? l.stripe : l.belly);
        // The rectangle deliberately overshoots the end and both edges; the clip trims it to the
        // rounded capsule. For len = 100, the tip colour starts 62 along.
        cairo_rectangle(cr, x0 + len * 0.62, cy - w, len, 2 * w);
        cairo_fill(cr);
        cairo_restore(cr);
    } else if (l.stripes) {
        cairo_save(cr);
        roundRectPath(cr, x0, cy - w / 2, len, w, w / 2);
        cairo_clip(cr);
        setColor(cr, withAlpha(l.stripe, 0.85));
        // The band covers 0.45 to 0.61 of the length, and the clip cuts it at the segment's edges.
        cairo_rectangle(cr, x0 + len * 0.45, cy - w, len * 0.16, 2 * w);
        cairo_fill(cr);
        cairo_restore(cr);
    }
}

void catFace(cairo_t* cr, double cx, double cy, double r, const CatLook& look, CatEyes eyes,
             CatMouth mouth, double lookX) {
    // Ears go first because their base centres lie inside the head, which then hides the lower
    // edges. The tips still rise to 1.2 r above the face centre. The features follow the head, or
    // its fur would cover them.
    catEar(cr, cx - 0.55 * r, cy - 0.45 * r, 0.75 * r, look, true);
    catEar(cr, cx + 0.55 * r, cy - 0.45 * r, 0.75 * r, look, false);
    catHead(cr, cx, cy, r, look);
    catEyes(cr, cx, cy, r, look, eyes, lookX);
    catMouth(cr, cx, cy, r, look, mouth);
}

}  // namespace assetgen
