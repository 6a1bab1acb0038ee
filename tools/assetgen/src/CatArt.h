// The cats: the mother cat and her kitties, drawn as separate parts (for the skeleton atlases)
// or as a whole face (cages, icon, title). Coordinates: cairo's (y down), sizes in the caller's
// units; every part carries the same dark outline so the rig reads as one drawing.
#pragma once

#include <cairo.h>

#include "Draw.h"

namespace assetgen {

struct CatLook {
    Rgba fur, furLight, furDark, belly, earInner, iris, nose, stripe;
    bool stripes = false;
};
CatLook motherLook();
CatLook kittyLook();

enum class CatEyes { Open, Closed, Happy, Worried };
enum class CatMouth { Smile, Open, Wail };

// Head without ears (ellipse with cheek fluff, muzzle, stripes), centred on (cx, cy); r = half
// width.
void catHead(cairo_t* cr, double cx, double cy, double r, const CatLook& look);
// Both eyes for a head of half width r centred on (cx, cy); lookX in [-1, 1] moves the pupils.
void catEyes(cairo_t* cr, double cx, double cy, double r, const CatLook& look, CatEyes eyes,
             double lookX = 0);
// Nose, mouth, whiskers and blush for a head of half width r centred on (cx, cy).
void catMouth(cairo_t* cr, double cx, double cy, double r, const CatLook& look, CatMouth mouth);
// One ear whose base centre is (cx, cy), pointing up, `size` high; left ears lean left.
void catEar(cairo_t* cr, double cx, double cy, double size, const CatLook& look, bool left);
// Sitting body (pear shape) w wide and h high centred on (cx, cy), with the belly patch.
void catBody(cairo_t* cr, double cx, double cy, double w, double h, const CatLook& look);
// A front leg hanging down from (cx, top): a rounded capsule `len` long and `w` wide with a paw.
void catArm(cairo_t* cr, double cx, double top, double w, double len, const CatLook& look);
// A hind leg seen from the front: haunch and foot, centred on (cx, cy).
void catLeg(cairo_t* cr, double cx, double cy, double w, double h, const CatLook& look);
// A tail segment from (x0, cy) to the right, `len` long, `w` thick; tip = light or striped end.
void catTail(cairo_t* cr, double x0, double cy, double len, double w, const CatLook& look,
             bool tip);
// The whole face: ears, head, eyes and mouth.
void catFace(cairo_t* cr, double cx, double cy, double r, const CatLook& look, CatEyes eyes,
             CatMouth mouth, double lookX = 0);

}  // namespace assetgen
